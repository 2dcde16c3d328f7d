// Archive extraction: entries land below the destination in the save area,
// or nowhere.
#include <algorithm>

#include "files_test_util.h"

namespace {

using Unzip = FilesTest;

TEST_F(Unzip, HostileNamesExtractNothingOutside) {
  const std::string archive = (save_ / "pack.zip").string();
  RunPython(R"(
import zipfile, stat
z = zipfile.ZipFile(")" + archive + R"(", "w")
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
  RunPython("import zipfile\nz = zipfile.ZipFile('" + (game_ / "p.zip").string() + "', 'w')\nz.writestr('x.txt', 'x')\nz.close()\n");
  EXPECT_EQ(Call("zip_unzip", {S("p.zip"), S("../escape")}).Real(), 0);
  EXPECT_EQ(Call("zip_unzip", {S("p.zip"), S("in")}).Real(), 1);
  EXPECT_EQ(ReadAll(save_ / "in/x.txt"), "x");
  EXPECT_EQ(Call("zip_unzip", {S("missing.zip"), S("in")}).Real(), 0);
  EXPECT_TRUE(FilesOutsideSave().empty());
}

}  // namespace
