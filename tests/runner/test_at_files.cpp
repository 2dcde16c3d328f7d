// The "@" rule on a scratch folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "runner/at_files.h"

namespace fs = std::filesystem;

namespace {

class AtFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vesk-at-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override { fs::remove_all(root); }
  void Touch(const std::string& name) { std::ofstream(root / name) << name; }

  fs::path root;
};

TEST_F(AtFiles, MovesWritableFilesIntoTheFoldersTheirNamesSpell) {
  Touch("levels@world1@map.txt");
  Touch("a@b.txt");
  Touch("c@d.txt");
  fs::permissions(root / "c@d.txt", fs::perms::owner_write, fs::perm_options::remove);
  Touch("plain.txt");

  auto moved = unpack_at_named_files(root.string());
  std::sort(moved.begin(), moved.end());
  const std::vector<std::string> expected{"a/b.txt", "levels/world1/map.txt"};
  EXPECT_EQ(moved, expected);
  EXPECT_TRUE(fs::is_regular_file(root / "levels/world1/map.txt"));
  EXPECT_TRUE(fs::is_regular_file(root / "a/b.txt"));
  EXPECT_TRUE(fs::exists(root / "c@d.txt"));
  EXPECT_TRUE(fs::exists(root / "plain.txt"));
  // A second run finds nothing more to do.
  EXPECT_TRUE(unpack_at_named_files(root.string()).empty());
}

TEST_F(AtFiles, RefusesNamesThatLeaveTheFolderOrFollowLinks) {
  fs::create_directory(root / "inside");
  const fs::path outside = root / "outside";
  fs::create_directory(outside);
  fs::create_directory_symlink(outside, root / "inside" / "link");
  for (const char* name : {"..@escape.txt", "@abs.txt", "a@@b.txt", "x@..@y.txt", "trail@", "inside@link@z.txt"}) {
    Touch(name);
  }
  fs::create_symlink(root / "plain", root / "sym@t.txt");

  EXPECT_TRUE(unpack_at_named_files((root / "inside").string()).empty());
  const auto moved = unpack_at_named_files(root.string());
  EXPECT_TRUE(moved.empty()) << moved.front();
  EXPECT_FALSE(fs::exists(outside / "z.txt"));
  EXPECT_FALSE(fs::exists(root.parent_path() / "escape.txt"));
}

}  // namespace
