// Files and values that would make the data builtins ask for gigabytes or
// write an address out: refused with a message, or written without it.
#include "ds/containers.h"
#include "ds/ds.h"
#include "files_test_util.h"

namespace {

struct HostileFilesTest : FilesTest {
  void TearDown() override {
    DS_DestroyAll();
    FilesTest::TearDown();
  }
};

TEST_F(HostileFilesTest, ACsvOfCommasAndLineEndsIsRefusedByTheCellLimit) {
  // 92 KB: 46,000 commas on the first line, then 46,000 line ends, which
  // would be a grid of 46,001 x 46,000 cells (34 GB of values).
  WriteAll(game_ / "wide.csv", std::string(46000, ',') + std::string(46000, '\n'));
  testing::internal::CaptureStdout();
  const double id = Call("load_csv", {S("wide.csv")}).Real();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(id, -1);
  EXPECT_NE(out.find("load_csv: 2116046000 values is more than a data structure holds"), std::string::npos) << out;
  // A wide file within the limit still loads.
  WriteAll(game_ / "ok.csv", std::string(999, ',') + std::string(999, '\n'));
  EXPECT_GE(Call("load_csv", {S("ok.csv")}).Real(), 0);
}

TEST_F(HostileFilesTest, JsonEncodeWritesAPointerWithoutItsAddress) {
  const int32_t id = DS_MapCreate();
  RValue key;
  RValue_CreateString(&key, "p");
  RValue pointer = RValue_MakeUndefined();
  pointer.kind = VALUE_PTR;
  pointer.ptr = &key;
  DS_MapAdd(id, &key, &pointer);
  RValue_Destruct(&key);
  EXPECT_EQ(Call("json_encode", {R(id)}).Text(), R"({"p":"0000000000000000"})");
}

}  // namespace

namespace {

TEST_F(HostileFilesTest, DirectoryDestroyNeverDeletesTheSaveAreaItself) {
  WriteAll(save_ / "slot1.sav", "progress");
  WriteAll(save_ / "old/slot0.sav", "older");
  for (const char* name : {".", "./", save_.c_str()}) {
    SCOPED_TRACE(name);
    Call("directory_destroy", {S(name)});
    EXPECT_EQ(ReadAll(save_ / "slot1.sav"), "progress");
  }
  Call("directory_destroy", {S("old")});  // a folder inside still goes
  EXPECT_FALSE(fs::exists(save_ / "old"));
}

}  // namespace
