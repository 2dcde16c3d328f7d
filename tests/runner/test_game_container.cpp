// The game's own container, as the build places it beside the client: the
// client loads it and runs it, and holds every resource of the asset
// manifest under its name and at its index.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/game_file.h"

namespace {

using namespace testing_support;

std::vector<std::string> Lines(const std::string& text, bool onlyTables) {
  static const char* kKinds[] = {"object ",     "sprite ", "sound ",    "room ",
                                 "background ", "view ",   "instance ", "current "};
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    bool table = false;
    for (const char* kind : kKinds) table = table || line.rfind(kind, 0) == 0;
    if (table || !onlyTables) lines.push_back(line);
  }
  return lines;
}

// What the client (with the game's own units) holds after loading the
// game's container. Not headless: a headless run ends with the first room's
// creation code, before the first frame, where the tables are printed (the
// probe's window is a dummy one).
std::vector<std::string> LoadedTables() {
  const RunResult run =
      testing_support::Run(Quote(VESK_GAME_PROBE) + " --dump-resources -game " + Quote(VESK_GAME_CONTAINER));
  EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
  return Lines(run.output, true);
}

std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

TEST(GameContainer, HoldsEveryResourceOfTheManifestUnderItsNameAndIndex) {
  const RunResult expected =
      testing_support::Run("python3 " + Quote(std::string(VESK_TOOLS_DIR) + "/gameassets/__main__.py") + " " +
                           Quote(std::string(VESK_GAME_DIR) + "/assets") + " " + Quote(VESK_GAME_DIR) + " --expect");
  ASSERT_EQ(expected.exitCode, 0) << expected.output;
  const std::vector<std::string> want = Lines(expected.output, false);
  const std::vector<std::string> have = LoadedTables();
  ASSERT_GT(want.size(), 1000u);
  EXPECT_EQ(have.size(), want.size());
  for (size_t i = 0; i < want.size() && i < have.size(); ++i) {
    ASSERT_EQ(have[i], want[i]) << "line " << i;
  }
}

// The three rooms as the game defines them, checked against the game's own
// facts rather than the manifest.
TEST(GameContainer, HasTheThreeRoomsWithTheirSettingsAndPlacedInstances) {
  const std::vector<std::string> have = LoadedTables();
  EXPECT_EQ(Matching(have, "room "),
            (std::vector<std::string>{
                "room 0 rm_welcome size 1280 720 speed 30 persistent 0 views 1 physics 0 gravity 0 10 scale 0.1",
                "room 1 rm_world size 90000 10000 speed 30 persistent 1 views 1 physics 1 gravity 0 -13 scale 0.1",
                "room 2 rm_squared_1 size 3072 1024 speed 30 persistent 0 views 1 physics 0 gravity 0 10 scale 0.1"}));
  EXPECT_EQ(Matching(have, "current room "), std::vector<std::string>{"current room 0"});
  EXPECT_EQ(Matching(have, "instance 0 ").size(), 8u);
  EXPECT_EQ(Matching(have, "instance 1 ").size(), 136u);
  EXPECT_EQ(Matching(have, "instance 2 ").size(), 0u);
  // The welcome room's login screen, in the room's order.
  EXPECT_EQ(Matching(have, "instance 0 0 ").front(), "instance 0 0 object 0 at 0 0 id 100000");
  EXPECT_EQ(Matching(have, "instance 0 7 ").front(), "instance 0 7 object 7 at 672 320 id 100007");
  // The world's client object first; its twelve spawn flags (31) and shops
  // (30) with creation code last, in their order.
  EXPECT_EQ(Matching(have, "instance 1 0 ").front(), "instance 1 0 object 10 at 23 15 id 100008");
  EXPECT_EQ(Matching(have, "instance 1 124 ").front(), "instance 1 124 object 31 at 1312 9504 id 100132");
  EXPECT_EQ(Matching(have, "instance 1 127 ").front(), "instance 1 127 object 30 at 6112 9888 id 100135");
  EXPECT_EQ(Matching(have, "instance 1 135 ").front(), "instance 1 135 object 31 at 60928 8576 id 100143");
  EXPECT_EQ(Matching(have, "view 1 ").size(), 2u);
  EXPECT_EQ(Matching(have, "view 1 0 ").front(),
            "view 1 0 visible 0 region 0 0 1280 720 port 0 0 1280 720 border 340 240 follow 11");
}

TEST(GameContainer, RunsHeadlessForFramesAndEndsCleanly) {
  ScratchDir dir;
  const std::string log = dir / "debug.log";
  const RunResult run = testing_support::Run(Quote(VESK_GAME_PROBE) + " --frames 40 -game " +
                                             Quote(VESK_GAME_CONTAINER) + " -debugoutput " + Quote(log));
  EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
  const std::string text = ReadFile(log);
  EXPECT_NE(text.find("Preparing 111 objects:"), std::string::npos) << text.substr(0, 4000);
  EXPECT_NE(text.find("\tObjects 110: obj_parallax\n"), std::string::npos);
  EXPECT_NE(text.find("Entering main loop."), std::string::npos);
}

}  // namespace
