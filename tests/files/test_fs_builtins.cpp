// Names, folders, the file search, attributes, file-name parts and programs.
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "core/game_loading.h"
#include "files_test_util.h"
#include "core/program.h"

namespace {

using FileSystem = FilesTest;

std::set<std::string> FindAll(const std::string& mask, double attr) {
  std::set<std::string> names;
  for (std::string n = Call("file_find_first", {S(mask), R(attr)}).Text(); !n.empty();
       n = Call("file_find_next").Text())
    EXPECT_TRUE(names.insert(n).second) << "listed twice: " << n;
  Call("file_find_close");
  return names;
}

TEST_F(FileSystem, FindListsByAttributes) {
  WriteAll(save_ / "saves/a.sav", "1");
  WriteAll(save_ / "saves/b.sav", "2");
  WriteAll(save_ / "saves/.hidden.sav", "3");
  WriteAll(save_ / "saves/notes.txt", "4");
  fs::create_directories(save_ / "saves/sub.sav");
  WriteAll(game_ / "saves/a.sav", "game copy");
  WriteAll(game_ / "saves/c.sav", "game only");

  using Set = std::set<std::string>;
  EXPECT_EQ(FindAll("saves/*.sav", 0), (Set{"a.sav", "b.sav", ".hidden.sav", "c.sav"}));
  EXPECT_EQ(FindAll("saves/*.sav", 16), (Set{"a.sav", "b.sav", ".hidden.sav", "c.sav", "sub.sav"}));
  EXPECT_EQ(FindAll("saves/*.sav", 2), (Set{".hidden.sav"}));
  EXPECT_EQ(FindAll("saves/*.*", 0).count("notes.txt"), 1u);
  EXPECT_TRUE(FindAll("nothing/*", 16).empty());
  EXPECT_EQ(Call("file_find_next").Text(), "");
}

TEST_F(FileSystem, AttributesOnLinux) {
  WriteAll(save_ / "plain.txt", "x");
  WriteAll(save_ / "locked.txt", "x");
  WriteAll(save_ / ".dot", "x");
  fs::create_directories(save_ / "folder");
  chmod((save_ / "locked.txt").c_str(), 0444);
  const struct {
    const char* name;
    int bits;
  } cases[] = {{"plain.txt", 32}, {"locked.txt", 33}, {".dot", 34}, {"folder", 16}, {"absent", 0}};
  for (const auto& c : cases) {
    const std::string name = c.name;
    // file_attributes finds files; a folder's bits come from the shared routine.
    const int got = name == "folder" ? File_GetAttributes((save_ / "folder").c_str())
                                     : int(Call("file_attributes", {S(name), R(0)}).Real());
    EXPECT_EQ(got, c.bits) << c.name;
  }
}

TEST_F(FileSystem, ExistsDeleteRenameCopy) {
  WriteAll(game_ / "bundled.txt", "from game");
  WriteAll(save_ / "saved.txt", "from save");
  EXPECT_EQ(Call("file_exists", {S("bundled.txt")}).Real(), 1);
  EXPECT_EQ(Call("file_exists", {S("saved.txt")}).Real(), 1);
  EXPECT_EQ(Call("file_exists", {S("none.txt")}).Real(), 0);

  EXPECT_EQ(Call("file_delete", {S("bundled.txt")}).Real(), 0);
  EXPECT_EQ(Call("file_rename", {S("bundled.txt"), S("x.txt")}).Real(), 0);
  EXPECT_TRUE(fs::exists(game_ / "bundled.txt"));

  EXPECT_EQ(Call("file_copy", {S("bundled.txt"), S("copies/b.txt")}).Real(), 0);
  EXPECT_EQ(ReadAll(save_ / "copies/b.txt"), "from game");
  EXPECT_EQ(Call("file_copy", {S("none.txt"), S("c.txt")}).Real(), -1);

  EXPECT_EQ(Call("file_rename", {S("saved.txt"), S("renamed.txt")}).Real(), 1);
  EXPECT_EQ(ReadAll(save_ / "renamed.txt"), "from save");
  EXPECT_EQ(Call("file_rename", {S("renamed.txt"), S("../out.txt")}).Real(), 0);
  EXPECT_EQ(Call("file_delete", {S("renamed.txt")}).Real(), 1);
  EXPECT_FALSE(fs::exists(save_ / "renamed.txt"));
  EXPECT_TRUE(FilesOutsideSave().empty());
}

TEST_F(FileSystem, Directories) {
  EXPECT_EQ(Call("directory_create", {S("d1/d2")}).Real(), 1);
  EXPECT_TRUE(fs::is_directory(save_ / "d1/d2"));
  EXPECT_EQ(Call("directory_exists", {S("d1/d2")}).Real(), 1);
  fs::create_directories(game_ / "levels");
  EXPECT_EQ(Call("directory_exists", {S("levels")}).Real(), 1);
  EXPECT_EQ(Call("directory_create", {S("../outside")}).Real(), 0);

  // Destroying follows no link out of the save area.
  WriteAll(scratch_ / "keep.txt", "keep");
  WriteAll(save_ / "d1/d2/f.txt", "x");
  fs::create_directory_symlink(scratch_, save_ / "d1/link");
  Call("directory_destroy", {S("d1")});
  EXPECT_FALSE(fs::exists(save_ / "d1"));
  EXPECT_EQ(ReadAll(scratch_ / "keep.txt"), "keep");
  Call("directory_destroy", {S("../scratch")});
  EXPECT_TRUE(fs::exists(scratch_ / "keep.txt"));
}

TEST_F(FileSystem, FileNameParts) {
  const struct {
    const char* fn;
    const char* in;
    const char* out;
  } cases[] = {
      {"filename_name", "/a/b/c.txt", "c.txt"},
      {"filename_name", "c:\\x\\y.png", "y.png"},
      {"filename_name", "plain", "plain"},
      {"filename_path", "/a/b/c.txt", "/a/b/"},
      {"filename_dir", "/a/b/c.txt", "/a/b"},
      {"filename_path", "nowhere.txt", ""},
      {"filename_dir", "nowhere.txt", ""},
      {"filename_ext", "/a.dir/file", ".dir/file"},
      {"filename_ext", "noext", ""},
      {"filename_ext", "x.tar.gz", ".gz"},
      {"filename_drive", "/a/b", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Call(c.fn, {S(c.in)}).Text(), c.out) << c.fn << " " << c.in;
  const struct {
    const char* path;
    const char* ext;
    const char* out;
  } change[] = {{"a.txt", ".png", "a.png"},
                {"a", "png", "a.png"},
                {"a", ".png", "a.png"},
                {"a.txt", "png", "apng"},
                {"a", "", "a"}};
  for (const auto& c : change) EXPECT_EQ(Call("filename_change_ext", {S(c.path), S(c.ext)}).Text(), c.out) << c.path;
  WriteAll(save_ / "found.txt", "x");
  EXPECT_EQ(Call("filename_path", {S("found.txt")}).Text(), save_.string() + "/");
  ErrorCapture::ExpectFatal([] { Call("filename_path", {R(0)}); });
}

TEST_F(FileSystem, ProgramsGetAnArgumentVector) {
  const std::string a = (scratch_ / "a b").string();
  const std::string b = (scratch_ / ";touch x").string();
  EXPECT_EQ(Call("execute_program", {S("/usr/bin/touch"), S("\"" + a + "\" \"" + b + "\""), R(1)}).Real(), 0);
  EXPECT_TRUE(fs::exists(a));
  EXPECT_TRUE(fs::exists(b));
  EXPECT_FALSE(fs::exists(game_ / "x"));
  EXPECT_EQ(Call("execute_program", {S("/nonexistent/program"), S(""), R(1)}).Real(), -1);
  EXPECT_EQ(Call("execute_shell", {S(""), S("")}).Real(), 0);
}

TEST_F(FileSystem, CommandLineAndEnvironment) {
  Game_SettingsToFill().parameters = {"game", "-flag", "value"};
  EXPECT_EQ(Call("parameter_count").Real(), 3);
  EXPECT_EQ(Call("parameter_string", {R(1)}).Text(), "-flag");
  EXPECT_EQ(Call("parameter_string", {R(-1)}).Text(), "");
  EXPECT_EQ(Call("parameter_string", {R(3)}).Text(), "");
  Game_SettingsToFill().parameters.clear();
  setenv("VESK_FILES_TEST_VAR", "v\xC3\xA9", 1);
  EXPECT_EQ(Call("environment_get_variable", {S("VESK_FILES_TEST_VAR")}).Text(), "v\xC3\xA9");
  EXPECT_EQ(Call("environment_get_variable", {S("VESK_FILES_UNSET_VAR")}).Text(), "");
}

TEST_F(FileSystem, IniFilesGoToTheSaveArea) {
  Call("ini_open", {S("cfg/settings.ini")});
  Call("ini_write_string", {S("s"), S("k"), S("v")});
  Call("ini_close");
  EXPECT_EQ(ReadAll(save_ / "cfg/settings.ini"), "[s]\r\nk=\"v\"\r\n");
  Call("ini_open", {S("../evil.ini")});
  Call("ini_write_string", {S("s"), S("k"), S("v")});
  Call("ini_close");
  EXPECT_TRUE(FilesOutsideSave().empty());
  WriteAll(game_ / "shipped.ini", "[a]\nb=c\n");
  Call("ini_open", {S("shipped.ini")});
  EXPECT_EQ(Call("ini_read_string", {S("a"), S("b"), S("none")}).Text(), "c");
  Call("ini_close");
}

}  // namespace
