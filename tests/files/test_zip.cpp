// Archive extraction: entries land below the destination in the save area,
// or nowhere.
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "core/diagnostics.h"

#include "files_test_util.h"

// Every sync this process makes is counted on its way to the C library.
namespace {
std::atomic<int> g_syncs{0};
template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  ++g_syncs;
  return next(fd);
}

extern "C" int syncfs(int fd) {
  static const auto next = Next<int (*)(int)>("syncfs");
  ++g_syncs;
  return next(fd);
}

namespace {

using Unzip = FilesTest;

TEST_F(Unzip, HostileNamesExtractNothingOutside) {
  const std::string archive = (save_ / "pack.zip").string();
  RunPython(R"(
import zipfile, stat
z = zipfile.ZipFile(")" +
            archive + R"(", "w")
z.writestr("good.txt", "good")
z.writestr("dir/inner.txt", "inner")
z.writestr("folder/", "")
z.writestr("../evil", "evil")
z.writestr("/abs", "abs")
z.writestr("a/../../b", "b")
z.writestr("..\\win", "win")
info = zipfile.ZipInfo("link")
info.external_attr = (stat.S_IFLNK | 0o777) << 16
info.create_system = 3
z.writestr(info, "/etc/passwd")
z.close()
)");
  ASSERT_TRUE(fs::exists(archive));
  EXPECT_EQ(Call("zip_unzip", {S("pack.zip"), S("out")}).Real(), 8);
  EXPECT_EQ(ReadAll(save_ / "out/good.txt"), "good");
  EXPECT_EQ(ReadAll(save_ / "out/dir/inner.txt"), "inner");
  EXPECT_FALSE(fs::exists(save_ / "out/link"));
  EXPECT_FALSE(fs::exists(save_ / "evil"));
  EXPECT_FALSE(fs::exists(save_ / "b"));
  EXPECT_FALSE(fs::exists(root_ / "abs"));
  EXPECT_FALSE(fs::exists("/abs"));
  EXPECT_TRUE(FilesOutsideSave().empty());
  // Nothing under the save area but the archive and the good entries.
  std::vector<std::string> written;
  for (auto& e : fs::recursive_directory_iterator(save_))
    if (e.is_regular_file()) written.push_back(fs::relative(e.path(), save_).string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"out/dir/inner.txt", "out/good.txt", "pack.zip"}));
}

TEST_F(Unzip, DestinationOutsideTheSaveAreaIsRefused) {
  RunPython("import zipfile\nz = zipfile.ZipFile('" + (game_ / "p.zip").string() +
            "', 'w')\nz.writestr('x.txt', 'x')\nz.close()\n");
  EXPECT_EQ(Call("zip_unzip", {S("p.zip"), S("../escape")}).Real(), 0);
  EXPECT_EQ(Call("zip_unzip", {S("p.zip"), S("in")}).Real(), 1);
  EXPECT_EQ(ReadAll(save_ / "in/x.txt"), "x");
  EXPECT_EQ(Call("zip_unzip", {S("missing.zip"), S("in")}).Real(), 0);
  EXPECT_TRUE(FilesOutsideSave().empty());
}

}  // namespace

namespace {

// An archive our test writes with Python's zipfile, then damages: one entry's
// CRC is wrong, one declares more bytes than it holds, one fewer.
const char* kDamage = R"(
import struct, sys, zipfile
path = sys.argv[1]
z = zipfile.ZipFile(path, "w", zipfile.ZIP_STORED)
for name in ("good.txt", "badcrc.txt", "longer.txt", "shorter.txt"):
    z.writestr(name, "0123456789" * 10)
z.close()
data = bytearray(open(path, "rb").read())
def patch(name, crc=0, size=0):
    raw = name.encode()
    for sig, name_at, crc_at, sizes in ((b"PK\x03\x04", 30, 14, (18, 22)), (b"PK\x01\x02", 46, 16, (20, 24))):
        at = data.find(sig)
        while at >= 0:
            if data[at + name_at:at + name_at + len(raw)] == raw:
                struct.pack_into("<I", data, at + crc_at, struct.unpack_from("<I", data, at + crc_at)[0] ^ crc)
                for s in sizes:
                    struct.pack_into("<I", data, at + s, struct.unpack_from("<I", data, at + s)[0] + size)
            at = data.find(sig, at + 1)
patch("badcrc.txt", crc=1)
patch("longer.txt", size=7)
patch("shorter.txt", size=-7)
open(path, "wb").write(data)
)";

TEST_F(Unzip, DamagedEntriesAreReportedAndLeaveNothingBehind) {
  const std::string archive = (game_ / "damaged.zip").string();
  WriteAll(scratch_ / "damage.py", kDamage);
  ASSERT_EQ(std::system(("python3 " + (scratch_ / "damage.py").string() + " " + archive).c_str()), 0);
  WriteAll(save_ / "out/badcrc.txt", "the old file");
  Console_EnableDebugOutput(true);
  testing::internal::CaptureStdout();
  Call("zip_unzip", {S("damaged.zip"), S("out")});
  const std::string out = testing::internal::GetCapturedStdout();
  Console_EnableDebugOutput(false);
  std::string tenTimes;
  for (int i = 0; i < 10; ++i) tenTimes += "0123456789";
  EXPECT_EQ(ReadAll(save_ / "out/good.txt"), tenTimes);
  for (const char* name : {"badcrc.txt", "longer.txt", "shorter.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(out.find(std::string("UNZIP: entry ") + name + " is damaged"), std::string::npos) << out;
  }
  EXPECT_EQ(ReadAll(save_ / "out/badcrc.txt"), "the old file");
  EXPECT_FALSE(fs::exists(save_ / "out/longer.txt"));
  EXPECT_FALSE(fs::exists(save_ / "out/shorter.txt"));
  // No temporary file is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(save_ / "out"), fs::directory_iterator()), 2);
}

TEST_F(Unzip, ExtractionStopsAtTheTotalLimit) {
  RunPython("import zipfile\nz = zipfile.ZipFile('" + (game_ / "big.zip").string() +
            "', 'w', zipfile.ZIP_DEFLATED)\nz.writestr('a.bin', b'a' * 600)\nz.writestr('b.bin', b'b' * 600)\n"
            "z.writestr('c.bin', b'c' * 10)\nz.close()\n");
  Unzip_SetTotalLimit(1000);
  Console_EnableDebugOutput(true);
  testing::internal::CaptureStdout();
  Call("zip_unzip", {S("big.zip"), S("out")});
  const std::string out = testing::internal::GetCapturedStdout();
  Console_EnableDebugOutput(false);
  Unzip_SetTotalLimit(kUnzipDefaultTotalLimit);
  EXPECT_EQ(ReadAll(save_ / "out/a.bin"), std::string(600, 'a'));
  EXPECT_FALSE(fs::exists(save_ / "out/b.bin"));
  EXPECT_FALSE(fs::exists(save_ / "out/c.bin"));
  EXPECT_NE(out.find("UNZIP: stopped at b.bin: the archive holds more than 1000 bytes"), std::string::npos) << out;
}

// An archive of many small entries: every one lands whole, with a few syncs
// for all of them together rather than two for each (20,000 entries once
// took minutes of the frame loop).
TEST_F(Unzip, ManyEntriesLandWithOneSyncForAll) {
  RunPython("import zipfile\nz = zipfile.ZipFile('" + (game_ / "many.zip").string() +
            "', 'w')\n"
            "for i in range(300):\n    z.writestr('d%d/f%03d.txt' % (i % 3, i), chr(65 + i % 26))\nz.close()\n");
  WriteAll(save_ / "out/d0/f000.txt", "the old file");
  g_syncs = 0;
  EXPECT_EQ(Call("zip_unzip", {S("many.zip"), S("out")}).Real(), 300);
  EXPECT_LE(g_syncs.load(), 4);
  int files = 0;
  for (auto& e : fs::recursive_directory_iterator(save_ / "out")) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 300);  // no temporary file left
  EXPECT_EQ(ReadAll(save_ / "out/d0/f000.txt"), "A");
  EXPECT_EQ(ReadAll(save_ / "out/d2/f299.txt"), std::string(1, char(65 + 299 % 26)));
}

}  // namespace
