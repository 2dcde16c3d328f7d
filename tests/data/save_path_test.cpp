// The save-path rules: every name lands inside its place or is refused.
#include "data/save_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/value.h"

namespace fs = std::filesystem;

namespace {

struct SavePathTest : testing::Test {
  std::string root, game, save, cwd, outside;
  void SetUp() override {
    char tmpl[] = "/tmp/vesk_paths_XXXXXX";
    root = mkdtemp(tmpl);
    game = root + "/game";
    save = root + "/share/game";
    cwd = game;
    outside = root + "/outside";
    for (const std::string& d : {game, save, outside, game + "/sub", save + "/saves"}) fs::create_directories(d);
    fs::create_directories(root + "/game2");
    fs::create_symlink(outside, save + "/out_link");
    fs::create_symlink(save + "/saves", save + "/in_link");
    fs::create_symlink(root + "/missing", save + "/dangling");
    fs::create_symlink(outside, game + "/out_link");
    fs::create_symlink("/etc/passwd", save + "/passwd");
    SavePathPlaces& p = LoadSave_Places();
    p = {};
    p.gameDirectory = game;
    p.saveArea = save;
    p.currentDirectory = cwd;
    FileWhitelist_Clear(FileSaveWhitelist);
    FileWhitelist_Clear(FileBundleWhitelist);
  }
  void TearDown() override {
    LoadSave_Places() = {};
    fs::remove_all(root);
  }
  std::string MapSave(const std::string& name) {
    char out[2048];
    return LoadSave_MapSavePath(out, sizeof out, name.c_str()) ? out : "";
  }
  std::string MapBundle(const std::string& name) {
    char out[2048];
    return LoadSave_MapBundlePath(out, sizeof out, name.c_str()) ? out : "";
  }
};

struct Case {
  const char* name;   // "$G" game folder, "$S" save area, "$R" temporary root
  const char* write;  // expected mapping ("" refused)
  const char* read;
};

std::string Expand(std::string s, const SavePathTest& t) {
  for (auto [key, value] : {std::pair<const char*, std::string>{"$G", t.game}, {"$S", t.save}, {"$R", t.root}}) {
    for (size_t at; (at = s.find(key)) != std::string::npos;) s.replace(at, 2, value);
  }
  return s;
}

const Case kCases[] = {
    {"file.sav", "$S/file.sav", "$G/file.sav"},
    {"a/b/c.ini", "$S/a/b/c.ini", "$G/a/b/c.ini"},
    {"./file.sav", "$S/file.sav", "$G/file.sav"},
    {"sub/../file.sav", "$S/file.sav", "$G/file.sav"},
    {"sub/./x/../y", "$S/sub/y", "$G/sub/y"},
    {"a//b", "$S/a/b", "$G/a/b"},
    {"trailing/", "$S/trailing", "$G/trailing"},
    {"../file.sav", "", ""},
    {"../../etc/passwd", "", ""},
    {"sub/../../file", "", ""},
    {"../game2/x", "", ""},
    {"../game/x", "$S/x", "$G/x"},
    {"/etc/passwd", "", ""},
    {"/tmp/x", "", ""},
    {"/", "", ""},
    {"$R/game2/file", "", ""},
    {"$R/share/game2/file", "", ""},
    {"$R/share/gam", "", ""},
    {"$R/gamefile", "", ""},
    {"$G/file.sav", "$S/file.sav", "$G/file.sav"},
    {"$G/sub/f", "$S/sub/f", "$G/sub/f"},
    {"$G", "$S", "$G"},
    {"$S/file.sav", "$S/file.sav", "$S/file.sav"},
    {"$S/saves/1.sav", "$S/saves/1.sav", "$S/saves/1.sav"},
    {"$S/../game2/x", "", ""},
    {"$S/saves/../../game/x", "$S/x", "$S/x"},
    {"$S/saves/../../../game/x", "$S/x", "$G/x"},
    {"$S/out_link/x", "", ""},
    {"$S/out_link", "", ""},
    {"$S/in_link/x", "$S/in_link/x", "$S/in_link/x"},
    {"$S/dangling", "", ""},
    {"$S/passwd", "", ""},
    {"$S/dangling/x", "", ""},
    {"out_link/x", "", ""},
    {"out_link", "", ""},
    {"in_link/x", "$S/in_link/x", "$G/in_link/x"},
    {"passwd", "", "$G/passwd"},
    {"dangling", "", "$G/dangling"},
    {"with space.sav", "$S/with space.sav", "$G/with space.sav"},
    {"back\\slash", "$S/back\\slash", "$G/back\\slash"},
    {"..hidden", "$S/..hidden", "$G/..hidden"},
    {"...", "$S/...", "$G/..."},
    {".", "$S", "$G"},
    {"", "", ""},
};

TEST_F(SavePathTest, EveryCaseLandsInsideOrIsRefused) {
  for (const Case& c : kCases) {
    const std::string name = Expand(c.name, *this);
    SCOPED_TRACE(name);
    const std::string w = MapSave(name), r = MapBundle(name);
    EXPECT_EQ(w, Expand(c.write, *this));
    EXPECT_EQ(r, Expand(c.read, *this));
    // Whatever is accepted lies in its place, and maps to itself again.
    if (!w.empty()) {
      EXPECT_TRUE(w == save || w.rfind(save + "/", 0) == 0);
      EXPECT_EQ(MapSave(w), w);
    }
    if (!r.empty()) {
      EXPECT_TRUE(r == game || r.rfind(game + "/", 0) == 0 || r.rfind(save + "/", 0) == 0);
      EXPECT_EQ(MapBundle(r), r);
    }
  }
}

TEST_F(SavePathTest, VeryLongNamesAreRefusedNotCut) {
  const std::string longName(3000, 'x');
  EXPECT_EQ(MapSave(longName), "");
  char small[16];
  EXPECT_FALSE(LoadSave_MapSavePath(small, sizeof small, "file.sav"));
  EXPECT_STREQ(small, "");
  std::string deep;
  for (int i = 0; i < 100; ++i) deep += "dir/";
  EXPECT_EQ(MapSave(deep + "f"), save + "/" + deep + "f");
}

TEST_F(SavePathTest, WhitelistAllowsPickedPathsOnly) {
  const std::string picked = outside + "/picked.sav";
  EXPECT_EQ(MapSave(picked), "");
  FileWhitelist_Add(FileSaveWhitelist, picked.c_str(), FileWhitelistEntry::Exact);
  EXPECT_EQ(MapSave(picked), picked);
  EXPECT_EQ(MapSave(outside + "/picked.sav2"), "");  // a look-alike of the entry
  EXPECT_EQ(MapSave(picked + "/below"), "");         // an exact entry grants nothing below it
  FileWhitelist_Add(FileSaveWhitelist, (game + "/x.sav").c_str(), FileWhitelistEntry::Exact);
  EXPECT_EQ(MapSave(game + "/x.sav"), save + "/x.sav");  // still redirected
}

// Entries match without regard to letter case, ASCII or not; a folder
// entry grants itself and what lies below it, a file entry itself alone.
TEST_F(SavePathTest, WhitelistIgnoresLetterCase) {
  FileWhitelist_Add(FileSaveWhitelist, (outside + "/Saves/\xC3\x89t\xC3\xA9").c_str(),  // Saves/Été
                    FileWhitelistEntry::Prefix);
  FileWhitelist_Add(FileSaveWhitelist, (outside + "/Picked/File.SAV").c_str(), FileWhitelistEntry::Exact);
  struct Case {
    std::string path;
    bool granted;
  };
  for (const Case& c :
       {Case{outside + "/Saves/\xC3\x89t\xC3\xA9/a.sav", true}, Case{outside + "/SAVES/\xC3\xA9T\xC3\xA9/a.sav", true},
        Case{outside + "/saves/\xC3\xA9t\xC3\xA9", true}, Case{outside + "/saves/\xC3\xA9t\xC3\xA9x/a.sav", false},
        Case{outside + "/saves/ete/a.sav", false}, Case{outside + "/picked/file.sav", true},
        Case{outside + "/PICKED/FILE.sav", true}, Case{outside + "/picked/file.sav/a", false},
        Case{outside + "/picked/other.sav", false}}) {
    EXPECT_EQ(FileWhitelist_Contains(FileSaveWhitelist, c.path.c_str()), c.granted) << c.path;
  }
}

TEST_F(SavePathTest, WriteReadDeleteGoToTheSaveArea) {
  ASSERT_TRUE(LoadSave_WriteSaveFile("deep/new/file.bin", "abc", 3));
  EXPECT_TRUE(fs::exists(save + "/deep/new/file.bin"));
  EXPECT_FALSE(fs::exists(cwd + "/deep"));
  size_t n = 0;
  uint8_t* data = LoadSave_ReadSaveFile("deep/new/file.bin", &n);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), n), "abc");
  MEM_FREE(data);
  EXPECT_FALSE(LoadSave_WriteSaveFile("out_link/evil", "x", 1));
  EXPECT_FALSE(LoadSave_WriteSaveFile("dangling", "x", 1));
  EXPECT_FALSE(fs::exists(root + "/missing"));
  EXPECT_FALSE(fs::exists(outside + "/evil"));
  EXPECT_TRUE(LoadSave_DeleteFile("deep/new/file.bin"));
  EXPECT_FALSE(LoadSave_SaveFileExists("deep/new/file.bin"));
  ASSERT_TRUE(LoadSave_WriteSaveFile("empty", "", 0));
  data = LoadSave_ReadSaveFile("empty", &n);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(n, 0u);
  MEM_FREE(data);
}

TEST(SaveAreaTest, FollowsXdgAndChecksTheGameName) {
  const char* oldXdg = getenv("XDG_DATA_HOME");
  const std::string keep = oldXdg ? oldXdg : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(LoadSave_SaveAreaFor("Vesk"), "/data/home/Vesk");
  for (const char* bad : {"", ".", "..", "a/b", "/abs", "tab\there"}) EXPECT_EQ(LoadSave_SaveAreaFor(bad), "") << bad;
  EXPECT_EQ(LoadSave_SaveAreaFor(std::string(256, 'n').c_str()), "");
  setenv("XDG_DATA_HOME", "relative/dir", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(LoadSave_SaveAreaFor("Vesk"), "/home/player/.local/share/Vesk");
  if (oldXdg) setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

}  // namespace
