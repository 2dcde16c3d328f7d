// Cloud files and workshop publishing on the fake library: files round-trip
// through the cloud, local files are found by the runner's path rules, and
// a publish shares its files before it publishes.
#include <filesystem>
#include <fstream>

#include "data/save_path.h"
#include "steam_fixture.h"
#include "support/scratch_dir.h"

namespace {

using namespace steam_test;

// The names of the files shared, in order.
std::vector<std::string> Shares(const FakeSteam& fake) {
  const std::string share = "ISteamRemoteStorage::FileShare(\"";
  std::vector<std::string> names;
  for (const std::string& call : fake.calls) {
    if (call.rfind(share, 0) == 0) names.push_back(call.substr(share.size(), call.size() - share.size() - 2));
  }
  return names;
}

using SteamCloud = SteamFilesTest;

TEST_F(SteamCloud, AFileIsWrittenReadAndDeleted) {
  FakeSteam& fake = Start();
  EXPECT_EQ(CallBuiltinReal("steam_file_exists", {S("save.txt")}), 0);
  EXPECT_EQ(CallBuiltinReal("steam_file_write", {S("save.txt"), S("level=3"), R(7)}), 1);
  EXPECT_EQ(std::vector<std::string>(fake.calls.end() - 3, fake.calls.end()),
            (std::vector<std::string>{"ISteamRemoteStorage::FileForget(\"save.txt\")",
                                      "ISteamRemoteStorage::FileWrite(\"save.txt\", <const void *>, 7)",
                                      "ISteamRemoteStorage::SetSyncPlatforms(\"save.txt\", -1)"}));
  EXPECT_EQ(CallBuiltinReal("steam_file_exists", {S("save.txt")}), 1);
  EXPECT_EQ(CallBuiltinReal("steam_file_size", {S("save.txt")}), 7);
  EXPECT_EQ(CallBuiltin("steam_file_read", {S("save.txt")}).Text(), "level=3");

  // Rewritten: the new bytes replace the old.
  EXPECT_EQ(CallBuiltinReal("steam_file_write", {S("save.txt"), S("x"), R(1)}), 1);
  EXPECT_EQ(CallBuiltin("steam_file_read", {S("save.txt")}).Text(), "x");

  EXPECT_EQ(CallBuiltinReal("steam_file_delete", {S("save.txt")}), 1);
  EXPECT_EQ(CallBuiltinReal("steam_file_delete", {S("save.txt")}), 0);
  EXPECT_EQ(CallBuiltin("steam_file_read", {S("save.txt")}).Text(), "");
  EXPECT_TRUE(Logged("File read failed: file does not exist\n"));
}

TEST_F(SteamCloud, WrittenSizesAreHeldToTheTextAndReadsStopAtAZeroByte) {
  FakeSteam& fake = Start();
  // At most the text and its terminating zero go; a negative size writes nothing.
  EXPECT_EQ(CallBuiltinReal("steam_file_write", {S("a"), S("abc"), R(100)}), 1);
  EXPECT_EQ(fake.cloud["a"], (std::vector<char>{'a', 'b', 'c', '\0'}));
  EXPECT_EQ(CallBuiltin("steam_file_read", {S("a")}).Text(), "abc");
  EXPECT_EQ(CallBuiltinReal("steam_file_write", {S("b"), S("abc"), R(-4)}), 0);
  EXPECT_EQ(fake.cloud.count("b"), 0u);
  EXPECT_EQ(CallBuiltinReal("steam_file_write", {S("c"), S("abc"), R(2)}), 1);
  EXPECT_EQ(CallBuiltin("steam_file_read", {S("c")}).Text(), "ab");
  fake.cloud["z"] = {'h', 'i', '\0', 'x'};
  EXPECT_EQ(CallBuiltin("steam_file_read", {S("z")}).Text(), "hi");
  fake.cloud["empty"] = {};
  EXPECT_EQ(CallBuiltin("steam_file_read", {S("empty")}).Text(), "");
}

TEST_F(SteamCloud, ALocalFileIsFoundInTheSaveAreaThenTheGameFolderAndNeverOutside) {
  FakeSteam& fake = Start();
  std::ofstream(dir_ / "game/level.dat", std::ios::binary) << std::string("game\0copy", 9);
  EXPECT_EQ(CallBuiltinReal("steam_file_write_file", {S("cloud.dat"), S("level.dat")}), 1);
  EXPECT_EQ(fake.cloud["cloud.dat"], (std::vector<char>{'g', 'a', 'm', 'e', '\0', 'c', 'o', 'p', 'y'}));
  std::ofstream(dir_ / "save/level.dat", std::ios::binary) << "saved";
  EXPECT_EQ(CallBuiltinReal("steam_file_write_file", {S("cloud.dat"), S("level.dat")}), 1);
  EXPECT_EQ(CallBuiltin("steam_file_read", {S("cloud.dat")}).Text(), "saved");

  std::ofstream(dir_ / "outside.txt") << "secret";
  for (const char* name : {"../outside.txt", "../../outside.txt", "missing.dat"}) {
    EXPECT_EQ(CallBuiltinReal("steam_file_write_file", {S("leak"), S(name)}), 0) << name;
    EXPECT_TRUE(Logged(std::string("Failed to find local file ") + name + "\n")) << name;
  }
  EXPECT_EQ(fake.cloud.count("leak"), 0u);
}

TEST_F(SteamCloud, SharingNeedsALoggedOnUserAndAWrittenFile) {
  FakeSteam& fake = Start();
  EXPECT_EQ(CallBuiltinReal("steam_file_share", {S("../nofile")}), 0);
  EXPECT_TRUE(Logged("File share failed: \"../nofile\" does not exist, must write first\n"));
  fake.cloud["f"] = {'1'};
  EXPECT_EQ(CallBuiltinReal("steam_file_share", {S("f")}), 1);
  EXPECT_TRUE(Logged("Uploading f to cloud...\n"));
  Frame();
  EXPECT_TRUE(Logged("File share success\n"));
  EXPECT_TRUE(Events().empty());  // sharing reports in the log only
  fake.loggedOn = false;
  EXPECT_EQ(CallBuiltinReal("steam_file_share", {S("f")}), 0);
  EXPECT_TRUE(Logged("File share failed: must be logged on\n"));
}

TEST_F(SteamCloud, APublishSharesItsFilesThenPublishesOnce) {
  FakeSteam& fake = Start();
  fake.cloud["map.dat"] = {'m'};
  fake.cloud["map.png"] = {'p'};
  EXPECT_EQ(CallBuiltinReal("steam_publish_workshop_file", {S("map.dat"), S("nopreview.png"), S("T"), S("D")}), 0);
  EXPECT_TRUE(Logged("Write file \"nopreview.png\" to remote storage first\n"));

  EXPECT_EQ(CallBuiltinReal("steam_publish_workshop_file", {S("map.dat"), S("map.png"), S("My map"), S("D")}), 1);
  EXPECT_EQ(CallBuiltinReal("steam_publish_workshop_file", {S("map.dat"), S(""), S("Again"), S("D")}), 0);
  EXPECT_TRUE(Logged("Workshop publish already in progress...\n"));
  EXPECT_EQ(Shares(fake), (std::vector<std::string>{"map.dat", "map.png"}));
  Frame();  // both shares: then the publish
  EXPECT_EQ(fake.calls.back(),
            "ISteamRemoteStorage::PublishWorkshopFile(\"map.dat\", \"map.png\", 480, \"My map\", \"D\", 0, null, 0)");
  Frame();
  EXPECT_TRUE(Logged("workshop publish success\n"));

  // Without a preview there is one share.
  fake.calls.clear();
  EXPECT_EQ(CallBuiltinReal("steam_publish_workshop_file", {S("map.dat"), S(""), S("Second"), S("D")}), 1);
  EXPECT_EQ(Shares(fake), std::vector<std::string>{"map.dat"});
  Frame();
  EXPECT_EQ(fake.calls.back(),
            "ISteamRemoteStorage::PublishWorkshopFile(\"map.dat\", \"\", 480, \"Second\", \"D\", 0, null, 0)");
}

}  // namespace
