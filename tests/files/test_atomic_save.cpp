// Writes into the save area are whole or nothing: a full disk (a file-size
// limit in a child process) makes every writer report the failure and keeps
// the previous file byte for byte; a process killed mid-save leaves the old
// file or the new one, never a torn one.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "data/atomic_file.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "files/json.h"
#include "files_test_util.h"

namespace {

constexpr size_t kPayload = 64 * 1024;  // well over the child's file-size limit
constexpr rlim_t kFileSizeLimit = 4096;
const std::string kPrevious = "the previous save\n";

struct Writer {
  const char* name;
  const char* file;  // below the save area
  std::function<void()> write;
};

int32_t BufferOfPayload() {
  const int32_t id = Buffer_Create(int32_t(kPayload), buffer_fixed, 1);
  std::memset(Buffer_GetFromIndex(id)->m_Data, 'n', kPayload);
  return id;
}

const std::vector<Writer>& Writers() {
  static const std::string big(kPayload, 'n');
  static const std::vector<Writer> writers = {
      {"file_text", "victim",
       [] {
         const Value id = Call("file_text_open_write", {S("victim")});
         Call("file_text_write_string", {id, S(big)});
         Call("file_text_close", {id});
       }},
      {"file_bin", "victim",
       [] {
         const Value id = Call("file_bin_open", {S("victim"), R(1)});
         for (size_t i = 0; i < 2 * kFileSizeLimit; ++i) Call("file_bin_write_byte", {id, R(7)});
         Call("file_bin_close", {id});
       }},
      {"legacy file", "victim",
       [] {
         Call("file_open_write", {S("victim")});
         Call("file_write_string", {S(big)});
         Call("file_close");
       }},
      {"ini", "victim",
       [] {
         Call("ini_open", {S("victim")});
         Call("ini_write_string", {S("section"), S("key"), S(big)});
         Call("ini_close");
       }},
      {"buffer_save", "victim",
       [] {
         Call("buffer_save", {R(BufferOfPayload()), S("victim")});
       }},
      {"secure map", "victim",
       [] {
         const int32_t map = JSON_DecodeTextToMap(("{\"k\": \"" + big + "\"}").c_str(), -1);
         Call("ds_map_secure_save", {R(map), S("victim")});
       }},
      {"file_copy", "victim",
       [] {
         Call("file_copy", {S("big.src"), S("victim")});
       }},
      {"buffer_save_async", "default/victim",
       [] {
         Call("buffer_save_async", {R(BufferOfPayload()), S("victim"), R(0), R(double(kPayload))});
         Async_ProcessRequests();
       }},
  };
  return writers;
}

struct AtomicSaveTest : FilesTest {
  void SetUp() override {
    FilesTest::SetUp();
    RegisterBufferFunctionsOnce();
    WriteAll(game_ / "big.src", std::string(kPayload, 'n'));  // the source of file_copy
  }
  void TearDown() override {
    DS_DestroyAll();
    Buffer_FreeAll();
    FilesTest::TearDown();
  }
  // Files in the folder other than `keep`: temporary files left behind.
  static std::vector<std::string> OthersIn(const fs::path& folder, const std::string& keep) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename() != keep) out.push_back(e.path().filename().string());
    return out;
  }
};

TEST_F(AtomicSaveTest, EveryWriterReportsAFullDiskAndKeepsThePreviousFile) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    const fs::path victim = save_ / w.file;
    WriteAll(victim, kPrevious);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child writes with a file-size limit, as a full disk would stop it.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{kFileSizeLimit, kFileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &limit);
      Error_ResetState();
      Error_State().showDialog = false;
      w.write();
      const bool reported = ErrorCapture::LastReport().find("Could not save the file") != std::string::npos;
      _exit(reported ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "child died with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure was not reported";
    EXPECT_EQ(ReadAll(victim), kPrevious);
    EXPECT_EQ(OthersIn(victim.parent_path(), victim.filename().string()), std::vector<std::string>{});
    fs::remove(victim);
  }
}

TEST_F(AtomicSaveTest, EveryWriterReplacesTheFileWhenThereIsRoom) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    const fs::path victim = save_ / w.file;
    WriteAll(victim, kPrevious);
    w.write();
    EXPECT_EQ(ErrorCapture::LastReport(), "");
    EXPECT_GE(fs::file_size(victim), kFileSizeLimit);
    EXPECT_EQ(OthersIn(victim.parent_path(), victim.filename().string()), std::vector<std::string>{});
    fs::remove(victim);
  }
}

// A child saves two large contents in turn until it is killed; whenever the
// kill lands, the file holds one of them whole.
TEST_F(AtomicSaveTest, AKillDuringASaveLeavesTheOldOrTheNewFile) {
  constexpr size_t kSize = 2 << 20;
  const fs::path target = save_ / "big.sav";
  for (int round = 0; round < 3; ++round) {
    fs::remove(target);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string a(kSize, 'a'), b(kSize, 'b');
      for (int i = 0;; ++i) LoadSave_WriteSaveFile("big.sav", i % 2 ? b.data() : a.data(), kSize);
    }
    while (!fs::exists(target)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 17 * round));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string bytes = ReadAll(target);
    ASSERT_EQ(bytes.size(), kSize);
    EXPECT_TRUE(bytes == std::string(kSize, 'a') || bytes == std::string(kSize, 'b'));
  }
  // What the killed writers left is removed; a live process's temporary file,
  // and files of other names, stay.
  const std::string live = ".other.sav." + std::to_string(getppid()) + "-0.tmp";
  for (const std::string& name : {live, std::string(".notes.tmp"), std::string(".x.sav.12-.tmp")})
    WriteAll(save_ / name, "kept");
  AtomicFile_RemoveStale(save_.string());
  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(save_)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".notes.tmp", live, ".x.sav.12-.tmp", "big.sav"}));
}

TEST(AtomicFileWriterTest, ADroppedWriterLeavesTheTargetAndNoTemporaryFile) {
  char pattern[] = "/tmp/vesk_atomic_XXXXXX";
  const fs::path folder = mkdtemp(pattern);
  const fs::path target = folder / "t.txt";
  WriteAll(target, "old");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    AtomicFileWriter writer(target.c_str());
    ASSERT_TRUE(writer.Ok());
    writer.Write("new", 3);
  }
  EXPECT_EQ(ReadAll(target), "old");
  {
    AtomicFileWriter writer(target.c_str());
    ASSERT_TRUE(writer.CopyExistingTarget());
    writer.Write("+more", 5);
    ASSERT_TRUE(writer.Commit());
  }
  EXPECT_EQ(ReadAll(target), "old+more");
  // The replaced file keeps its permissions.
  EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::string error;
  EXPECT_FALSE(AtomicFile_Write((folder / "missing/x").c_str(), "x", 1, &error));
  EXPECT_NE(error.find("open"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  fs::remove_all(folder);
}

// A batch replaces its targets only when finished; dropped unfinished it
// leaves every target as it was and no temporary file.
TEST(AtomicFileWriterTest, ABatchReplacesItsTargetsOnlyWhenFinished) {
  char pattern[] = "/tmp/vesk_atomic_XXXXXX";
  const fs::path folder = mkdtemp(pattern);
  WriteAll(folder / "a.txt", "old a");
  auto add = [&](AtomicFileBatch& batch, const char* name, const char* text) {
    const std::string target = (folder / name).string();
    AtomicFileWriter writer(target.c_str());
    writer.Write(text, std::strlen(text));
    return batch.Add(writer, target.c_str());
  };
  {
    AtomicFileBatch batch;
    ASSERT_TRUE(add(batch, "a.txt", "new a"));
    ASSERT_TRUE(add(batch, "b.txt", "new b"));
    EXPECT_EQ(ReadAll(folder / "a.txt"), "old a");
  }
  EXPECT_EQ(ReadAll(folder / "a.txt"), "old a");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  AtomicFileBatch batch;
  ASSERT_TRUE(add(batch, "a.txt", "new a"));
  ASSERT_TRUE(add(batch, "b.txt", "new b"));
  ASSERT_TRUE(add(batch, "a.txt", "newer a"));  // the later one wins, as written in order
  EXPECT_EQ(batch.Finish(), 3u);
  EXPECT_EQ(ReadAll(folder / "a.txt"), "newer a");
  EXPECT_EQ(ReadAll(folder / "b.txt"), "new b");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
  fs::remove_all(folder);
}

}  // namespace
