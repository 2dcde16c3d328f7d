// The whole-file layer: modes, byte-order marks, write-back, line ends and
// number reading bounded by the data.
#include "files/load_save_file.h"

#include "data/buffer.h"
#include "files_test_util.h"

namespace {

using LoadSaveFileTest = FilesTest;


TEST_F(LoadSaveFileTest, ByteOrderMarkSkippedOnlyInTextMode) {
  WriteAll(save_ / "bom.txt",
           "\xEF\xBB\xBF"
           "A");
  LoadSaveFile* t = LoadSave_FOpen("bom.txt", "rt");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(LoadSave_FGetC(t), 0x41);
  LoadSave_FClose(t);
  LoadSaveFile* b = LoadSave_FOpen("bom.txt", "rb");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(LoadSave_FGetC(b), 0xEF);
  LoadSave_FClose(b);
}

TEST_F(LoadSaveFileTest, WriteModesAndWriteBack) {
  WriteAll(save_ / "ten.bin", "0123456789");
  LoadSave_FClose(LoadSave_FOpen("ten.bin", "w"));
  EXPECT_EQ(ReadAll(save_ / "ten.bin"), "");

  WriteAll(save_ / "ten.bin", "0123456789");
  LoadSaveFile* a = LoadSave_FOpen("ten.bin", "a+");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(LoadSave_FTell(a), 10);
  EXPECT_EQ(LoadSave_FWrite("xy", 1, 2, a), 2);
  LoadSave_FClose(a);
  EXPECT_EQ(ReadAll(save_ / "ten.bin"), "0123456789xy");

  EXPECT_EQ(LoadSave_FOpen("missing.txt", "rt"), nullptr);
  LoadSaveFile* w = LoadSave_FOpen("missing.txt", "wb");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(LoadSave_FSize(w), 0);
  LoadSave_FClose(w);
  EXPECT_TRUE(fs::exists(save_ / "missing.txt"));
}

TEST_F(LoadSaveFileTest, GameFolderFileChangedIsWrittenToSaveArea) {
  WriteAll(game_ / "data.txt", "abc");
  LoadSaveFile* f = LoadSave_FOpen("data.txt", "rw");
  ASSERT_NE(f, nullptr);
  LoadSave_FSeek(f, 0, 2);
  LoadSave_FWrite("d", 1, 1, f);
  LoadSave_FClose(f);
  EXPECT_EQ(ReadAll(save_ / "data.txt"), "abcd");
  EXPECT_EQ(ReadAll(game_ / "data.txt"), "abc");
}

TEST_F(LoadSaveFileTest, PutSWritesCrLf) {
  const struct {
    const char* text;
    const char* written;
  } cases[] = {{"a\nb", "a\r\nb"}, {"a\r\nb", "a\r\nb"}, {"\nx", "\r\nx"}, {"", ""}, {"\n\n", "\r\n\r\n"}};
  for (const auto& c : cases) {
    LoadSaveFile* f = LoadSave_FOpen("puts.txt", "w");
    LoadSave_FPutS(f, c.text);
    LoadSave_FClose(f);
    EXPECT_EQ(ReadAll(save_ / "puts.txt"), c.written) << c.text;
  }
}

TEST_F(LoadSaveFileTest, GetCAtEndGivesMarkerAndAdvances) {
  WriteAll(save_ / "two", "ab");
  LoadSaveFile* f = LoadSave_FOpen("two", "rb");
  LoadSave_FGetC(f);
  LoadSave_FGetC(f);
  EXPECT_EQ(LoadSave_FGetC(f), 0xFF);
  EXPECT_EQ(LoadSave_FTell(f), 3);
  EXPECT_TRUE(LoadSave_FEof(f));
  LoadSave_FClose(f);
}

TEST_F(LoadSaveFileTest, ReadRealStopsAtTheData) {
  const struct {
    const char* text;
    double value;
    int32_t length;
    int32_t positionAfter;
  } cases[] = {
      {"  3.25 x", 3.25, 4, 6}, {"\t-1e3", -1000, 4, 5}, {"+7", 7, 2, 2},
      {"  abc", 0, 0, 2},       {"", 0, 0, 0},           {"12", 12, 2, 2},
  };
  for (const auto& c : cases) {
    LoadSaveFile* f = LoadSave_FOpenMemory(c.text, strlen(c.text));
    double x = -1;
    EXPECT_EQ(LoadSave_FReadReal(f, &x), c.length) << c.text;
    EXPECT_EQ(x, c.value) << c.text;
    EXPECT_EQ(LoadSave_FTell(f), c.positionAfter) << c.text;
    LoadSave_FClose(f);
  }
  // After growth, digits stored past the data must not be read.
  LoadSaveFile* f = LoadSave_FOpen("grown", "w");
  LoadSave_FWrite("12345678", 1, 8, f);
  f->buffer->m_UsedSize = 2;  // as if only "12" were data
  LoadSave_FSeek(f, 0, 0);
  double x = 0;
  EXPECT_EQ(LoadSave_FReadReal(f, &x), 2);
  EXPECT_EQ(x, 12);
  f->writable = false;
  LoadSave_FClose(f);
}

TEST_F(LoadSaveFileTest, WriteBackNeverLeavesTheSaveArea) {
  LoadSaveFile* f = LoadSave_FOpen("../escape.txt", "w");
  ASSERT_NE(f, nullptr);
  LoadSave_FWrite("x", 1, 1, f);
  LoadSave_FClose(f);
  EXPECT_FALSE(fs::exists(root_ / "escape.txt"));
  EXPECT_TRUE(FilesOutsideSave().empty());
}

}  // namespace
