// The header, options and language readers on files from our writer, and
// "options.ini".
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/program.h"
#include "platform/timing.h"
#include "runner/command_line.h"
#include "runner/game_header.h"
#include "runner/game_readers.h"
#include "runner/startup.h"
#include "stdlib/ini_file.h"
#include "support/game_file.h"

namespace {

using namespace testing_support;

// Builds a file from `json` and returns it with the chunk of `tag`.
struct WrittenFile {
  Container data;
  Chunk chunk{};
  ChunkView View() const { return ChunkView(data, chunk); }
};

WrittenFile Write(const std::string& json, const char (&tag)[5]) {
  ScratchDir dir;
  const std::string path = dir / "game.win";
  EXPECT_TRUE(BuildGameFile(json, path));
  WrittenFile file{Container(*File_ReadAll(path))};
  for (const Chunk& c : file.data.Chunks()) {
    if (c.tag == ChunkTag(tag)) file.chunk = c;
  }
  EXPECT_EQ(file.chunk.tag, ChunkTag(tag));
  return file;
}

TEST(GameHeader, FieldsOfBothPasses) {
  const WrittenFile f = Write(R"({"header": {"bytecode_version": 15, "major": 2, "game_name": "vesk",
      "display_name": "Vesk", "config_name": "Release", "window_width": 800, "window_height": 600,
      "flags": 32769, "game_id": 42, "room_order": [2, 0, 1], "game_speed": 50.0, "usage_report": 1},
      "rooms": [{"name": "a"}, {"name": "b"}, {"name": "c"}]})",
                              "GEN8");
  GameHeader h;
  Runner_ReadHeaderPrePass(f.View(), h, /*inAWindow=*/true, false);
  Runner_ReadGEN8(f.View(), h, true);
  EXPECT_EQ(h.gameName, "vesk");
  EXPECT_EQ(h.displayName, "Vesk");
  EXPECT_EQ(h.configName, "Release");
  EXPECT_EQ(h.windowWidth, 800);
  EXPECT_EQ(h.windowHeight, 600);
  EXPECT_EQ(h.flags, 32768u);  // "-inawindow" cleared the full-screen bit
  EXPECT_TRUE(h.objectScript);
  EXPECT_TRUE(h.secondGeneration);
  EXPECT_TRUE(h.newBytecodeFormat);
  EXPECT_EQ(h.gameId, 42);
  EXPECT_EQ(h.roomOrder, (std::vector<int32_t>{2, 0, 1}));
  EXPECT_EQ(h.gameSpeed, 50.0);
  EXPECT_TRUE(h.sendUsageReport);
}

TEST(GameHeader, VersionSevenKeepsTheWindowAsItWas) {
  const WrittenFile f = Write(R"({"header": {"bytecode_version": 7, "window_width": 123}})", "GEN8");
  GameHeader h;
  h.windowWidth = 640;
  h.windowHeight = 480;
  Runner_ReadHeaderPrePass(f.View(), h, false, false);
  Runner_ReadGEN8(f.View(), h, false);
  EXPECT_EQ(h.windowWidth, 640);
  EXPECT_EQ(h.windowHeight, 480);
  EXPECT_EQ(h.featureFlags, -1);  // all bits for versions before 12
}

TEST(GameOptions, NewLayoutConstantsAndSpecialNames) {
  const WrittenFile f = Write(R"({"options": {"layout": "new", "errors_fatal": true, "scale": 75,
      "constants": [["@@SleepMargin", "10"], ["@@DrawColour", "4294967295"], ["VersionMinor", "4"]]}})",
                              "OPTN");
  GameOptions o;
  GameOptions_Reset(o);
  GameHeader h;
  EXPECT_TRUE(Runner_ReadOPTN(f.View(), o, h, false));
  EXPECT_TRUE(o.allErrorsFatal);
  EXPECT_EQ(o.scale, 75);
  EXPECT_TRUE(o.sleepMarginSet);
  EXPECT_EQ(o.sleepMargin, 10);
  EXPECT_TRUE(o.drawColourSet);
  EXPECT_EQ(o.drawColour, 0xFFFFFFFFu);
  ASSERT_EQ(o.constants.size(), 1u);
  EXPECT_EQ(o.constants[0].name, "VersionMinor");
  EXPECT_EQ(o.versionMinor, 4);
}

TEST(GameOptions, NewLayoutOfAnotherVersionAppliesNothing) {
  const WrittenFile f = Write(R"({"options": {"layout": "new", "layout_version": 3, "scale": 5}})", "OPTN");
  GameOptions o;
  GameOptions_Reset(o);
  GameHeader h;
  EXPECT_FALSE(Runner_ReadOPTN(f.View(), o, h, false));
  EXPECT_EQ(o.scale, 100);
}

TEST(GameOptions, OldLayoutAndWindowedStart) {
  const WrittenFile f = Write(R"({"options": {"layout": "old", "fullscreen": true, "freeze_inactive": true,
      "show_cursor": false, "window_colour": 255}})",
                              "OPTN");
  GameOptions o;
  GameOptions_Reset(o);
  GameHeader h;
  EXPECT_TRUE(Runner_ReadOPTN(f.View(), o, h, /*inAWindow=*/true));
  EXPECT_FALSE(o.fullScreen);
  EXPECT_TRUE(o.freezeWhenInactive);
  EXPECT_FALSE(o.showCursor);
  EXPECT_EQ(o.windowColour, 255u);
}

TEST(Languages, TableAndEmptyTable) {
  const WrittenFile f = Write(R"({"languages": {"entries": ["hi", "bye"], "languages": [
      {"name": "English", "region": "GB", "translations": ["Hello", "Goodbye"]},
      {"name": "Deutsch", "region": "DE", "translations": ["Hallo", "Tschuess"]}]}})",
                              "LANG");
  LanguageTable table;
  Language_Load(f.View(), table);
  ASSERT_EQ(table.languages.size(), 2u);
  EXPECT_STREQ(table.languages[1].translations[0], "Hallo");
  EXPECT_STREQ(table.entryNames[1], "bye");
  EXPECT_EQ(table.current, 0);

  const WrittenFile empty = Write(R"({"languages": {"entries": [], "languages": [
      {"name": "English", "region": "GB", "translations": []}]}})",
                                  "LANG");
  Language_Load(empty.View(), table);
  EXPECT_TRUE(table.languages.empty());
  EXPECT_EQ(table.current, -1);
}

class OptionsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Runner_Options() = RunnerOptions{};
    Runner_WindowsOptions() = WindowsOptions{};
    Timing_SetSleepMargin(10);
  }
  void TearDown() override { Timing_SetSleepMargin(10); }
  void Load(const std::string& text) {
    const std::string path = dir_ / "options.ini";
    std::ofstream(path) << text;
    IniFile ini(path.c_str());
    Options_ReadDefaultSection(ini);
  }
  ScratchDir dir_;
};

TEST_F(OptionsFile, SectionsSteerTheRun) {
  Load(
      "[Windows]\nSleepMargin=-3\nVertexBufferMethod=5\nCreateTexturesOnDemand=1\n"
      "[DEFAULT]\nDebug=1\nOrientLandscape=True\nOrientPortrait=false\n");
  EXPECT_EQ(Timing_GetSleepMargin(), 0);                      // negative margins are taken as 0
  EXPECT_EQ(Runner_WindowsOptions().vertexBufferMethod, -1);  // 5 is no method: still not given
  EXPECT_TRUE(Runner_WindowsOptions().createTexturesOnDemand);
  EXPECT_TRUE(Runner_Options().debug);
  EXPECT_TRUE(Runner_WindowsOptions().orientation[0]);
  EXPECT_FALSE(Runner_WindowsOptions().orientation[2]);  // "false" is not "True" and reads as 0
}

TEST_F(OptionsFile, TheCommandLineWins) {
  Runner_ParseCommandLine("vesk -sleepmargin 4 -novb");
  Timing_SetSleepMargin(4);
  Load("[Windows]\nSleepMargin=7\nVertexBufferMethod=1\n");
  EXPECT_EQ(Timing_GetSleepMargin(), 4);
  EXPECT_EQ(Runner_WindowsOptions().vertexBufferMethod, -1);  // the file's value is not taken
}


// The collision mode follows option bits 25 to 27 and the project's
// generation, whether or not the file has an options chunk; the load sets it.
TEST(GameOptions, CollisionModeFromTheFile) {
  struct Case {
    const char* json;
    bool spatialIndex, roundedBoxes, pairTable;
  } cases[] = {
      {R"({"header": {"major": 1}, "options": {"layout": "new"}})", false, false, false},
      {R"({"header": {"major": 1}, "options": {"layout": "new", "extra_bits": {"26": true}}})", true, false, false},
      {R"({"header": {"major": 1}, "options": {"layout": "new", "extra_bits": {"27": true}}})", false, true, false},
      {R"({"header": {"major": 1}, "options": {"layout": "new", "extra_bits": {"25": true, "26": true}}})", true, false,
       true},
      {R"({"header": {"major": 1}, "options": {"layout": "old"}})", false, false, false},
      {R"({"header": {"major": 2}, "options": {"layout": "new"}})", true, true, false},
      {R"({"header": {"major": 2}})", true, true, false},
  };
  const RunnerConfig saved = Runner_Config();
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = dir / "game.win";
    ASSERT_TRUE(BuildGameFile(c.json, path));
    const Container data(*File_ReadAll(path));
    RunnerConfig& config = Runner_Config();
    config = RunnerConfig{};
    GameOptions_Reset(config.options);
    for (const Chunk& chunk : data.Chunks()) {
      if (chunk.tag == ChunkTag("GEN8")) Runner_ReadHeaderPrePass(ChunkView(data, chunk), config.header, false, false);
    }
    for (const Chunk& chunk : data.Chunks()) {
      if (chunk.tag == ChunkTag("OPTN")) Runner_ReadOPTN(ChunkView(data, chunk), config.options, config.header, false);
    }
    Collision_Settings() = CollisionSettings{!c.spatialIndex, !c.roundedBoxes, !c.pairTable};
    Loader_FinishChunks();
    const CollisionSettings got = Collision_Settings();
    EXPECT_EQ(got.spatialIndex, c.spatialIndex) << c.json;
    EXPECT_EQ(got.roundedBoxes, c.roundedBoxes) << c.json;
    EXPECT_EQ(got.pairTable, c.pairTable) << c.json;
  }
  Runner_Config() = saved;
  Collision_Settings() = CollisionSettings{};
}

}  // namespace
