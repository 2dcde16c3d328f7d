// Saved games in the whole client: a game saved, disturbed in every way the
// save covers, moved to another room and loaded goes on exactly as the same
// game that was never disturbed (its event trace and its state, frame for
// frame); the buffer forms restore at the start of the next step; damaged
// save files are refused while the game goes on; a save that cannot be
// written keeps the previous file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_file.h"

namespace {

using namespace testing_support;

// obj_saver (with a tile or with layers) in the persistent rm_save, then
// rm_visit, whose obj_visitor loads the save.
std::string SaveGame(bool layers) {
  const std::string saveRoomExtra =
      layers ? R"("layers": [{"id": 5, "name": "Back", "type": "background", "depth": 100, "sprite": 0},
                            {"id": 9, "name": "Instances", "type": "instances", "depth": 0,
                             "instances": [100001]}])"
             : R"("tiles": [{"x": 24, "y": 8, "background": 0, "left": 0, "top": 0, "width": 8, "height": 8,
                            "depth": 10, "id": 10000001}])";
  return R"({
    "header": {"bytecode_version": 15, "major": )" +
         std::string(layers ? "2" : "1") + R"(,
               "game_name": "vesk_saves", "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "textures": [{"png": {"width": 16, "height": 16, "rgba": [255, 0, 0, 255]}}],
    "texture_pages": [{"width": 16, "height": 16, "target_width": 16, "target_height": 16,
                       "bound_width": 16, "bound_height": 16, "page": 0}],
    "sprites": [{"name": "spr_red", "width": 16, "height": 16, "frames": [0]}],
    "background_images": [{"name": "bg_tiles", "page": 0}],
    "objects": [{"name": "obj_saver", "events": [
                   {"type": 0, "subtype": 0, "code": "qel_Object_obj_saver_Create_0"},
                   {"type": 2, "subtype": 0, "code": "qel_Object_obj_saver_Alarm_0"},
                   {"type": 3, "subtype": 0, "code": "qel_Object_obj_saver_Step_0"},
                   {"type": 3, "subtype": 2, "code": "qel_Object_obj_saver_Step_2"}]},
                {"name": "obj_visitor", "events": [
                   {"type": 3, "subtype": 0, "code": "qel_Object_obj_visitor_Step_0"}]},
                {"name": "obj_extra"}],
    "rooms": [{"name": "rm_save", "speed": 30, "persistent": true,
               "instances": [{"x": 10, "y": 20, "object": "obj_saver", "id": 100001}], )" +
         saveRoomExtra + R"(},
              {"name": "rm_visit", "speed": 30, "instances": [{"x": 0, "y": 0, "object": "obj_visitor"}]}]
  })";
}

struct SaveRun {
  RunResult run;
  std::vector<std::string> lines;  // what the units printed, in order
};

// `frames` frames of the client on `game` with the mode the units read and
// the save area under `dir`; `shell` goes before the command.
SaveRun RunSaves(const ScratchDir& dir, const std::string& game, const std::string& mode, bool layers, int frames,
                 const std::string& shell = "") {
  SaveRun out;
  // Error reports go to the game's output console, a file in headless runs.
  const std::string console = dir / "console.log";
  std::filesystem::remove(console);
  out.run = Run(shell + "XDG_DATA_HOME=" + Quote(dir / "data") + " VESK_SAVE_MODE=" + mode +
                (layers ? " VESK_SAVE_LAYERS=1" : "") + " " + Quote(VESK_TEST_CLIENT) + " --frames " +
                std::to_string(frames) + " -headless -noerrors -game " + Quote(game) + " -output " + Quote(console));
  out.run.output += ReadFile(console);
  std::istringstream in(out.run.output);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("dump ", 0) == 0 || line.rfind("alarm made ", 0) == 0 || line.rfind("frame ", 0) == 0 ||
        line == "disturbed" || line == "load queued")
      out.lines.push_back(line);
  }
  return out;
}

// The lines from the first one starting with `from` on; trace lines get
// their frame number lowered by `shift`.
std::vector<std::string> From(const std::vector<std::string>& lines, const std::string& from, int shift) {
  std::vector<std::string> out;
  bool on = false;
  for (const std::string& line : lines) {
    on = on || line.rfind(from, 0) == 0;
    if (!on) continue;
    if (line.rfind("frame ", 0) == 0) {
      std::istringstream words(line.substr(6));
      int frame = 0;
      std::string rest;
      words >> frame;
      std::getline(words, rest);
      out.push_back("frame " + std::to_string(frame - shift) + rest);
    } else {
      out.push_back(line);
    }
  }
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class SavedGamesRun : public ::testing::TestWithParam<bool> {};

// Saved in frame 1, disturbed, rm_visit in frame 2 queues the load, frame 3
// restores: from then on the game is the undisturbed game one frame late.
TEST_P(SavedGamesRun, ALoadedGameGoesOnAsTheGameThatWasSaved) {
  const bool layers = GetParam();
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(SaveGame(layers), game));

  const SaveRun reference = RunSaves(dir, game, "plain", layers, 10);
  ASSERT_EQ(reference.run.exitCode, 0) << reference.run.output;
  const SaveRun loaded = RunSaves(dir, game, "load", layers, 11);
  ASSERT_EQ(loaded.run.exitCode, 0) << loaded.run.output;
  EXPECT_TRUE(std::filesystem::exists(dir / "data/vesk_saves/slot.sav"));

  const std::string joinedLoaded = Joined(loaded.lines);
  ASSERT_NE(joinedLoaded.find("disturbed\n"), std::string::npos) << loaded.run.output;
  ASSERT_NE(joinedLoaded.find("load queued\n"), std::string::npos) << loaded.run.output;
  EXPECT_NE(joinedLoaded.find("frame 2 qel_Object_obj_visitor_Step_0"), std::string::npos) << joinedLoaded;
  // The second game_load of the step was refused, the first one restored.
  EXPECT_EQ(loaded.run.output.find("refused"), std::string::npos) << loaded.run.output;

  // Frame 2 of the undisturbed game onwards equals frame 3 of the loaded one.
  const std::vector<std::string> expected = From(reference.lines, "frame 2 ", 0);
  const std::vector<std::string> seen = From(loaded.lines, "frame 3 ", 1);
  ASSERT_GE(expected.size(), 10u) << Joined(reference.lines);
  ASSERT_EQ(seen.size(), expected.size()) << "loaded:\n" << Joined(seen) << "undisturbed:\n" << Joined(expected);
  EXPECT_EQ(Joined(seen), Joined(expected));
  // The state is that of the save: the alarm's instance gets the next id.
  EXPECT_NE(Joined(expected).find("alarm made 100003"), std::string::npos) << Joined(expected);
  EXPECT_NE(Joined(expected).find("dump steps=3 hp=5.5 title=hero bag=2:11,two x=14 level=7 score=120"),
            std::string::npos)
      << Joined(expected);
}

// game_save_buffer, a change, game_load_buffer in one End Step: the next step
// starts from the saved state, as if nothing had changed.
TEST_P(SavedGamesRun, ABufferLoadRestoresAtTheStartOfTheNextStep) {
  const bool layers = GetParam();
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(SaveGame(layers), game));
  const SaveRun reference = RunSaves(dir, game, "plain", layers, 8);
  const SaveRun buffered = RunSaves(dir, game, "buffer", layers, 8);
  ASSERT_EQ(buffered.run.exitCode, 0) << buffered.run.output;
  EXPECT_NE(Joined(buffered.lines).find("disturbed\n"), std::string::npos);
  const std::string expected = Joined(From(reference.lines, "frame 2 ", 0));
  ASSERT_NE(expected.find("dump steps=3 "), std::string::npos) << expected;
  EXPECT_EQ(Joined(From(buffered.lines, "frame 2 ", 0)), expected);
}

// The s32 at `offset` of little-endian bytes.
int32_t WordAt(const std::string& bytes, size_t offset) {
  uint32_t word = 0;
  for (size_t i = 0; i < 4; ++i) word |= uint32_t(uint8_t(bytes[offset + i])) << (8 * i);
  return int32_t(word);
}
std::string WithWord(std::string bytes, size_t offset, int32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = char(uint32_t(value) >> (8 * i));
  return bytes;
}

std::vector<std::string> StateLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (line.rfind("dump ", 0) == 0 || line.rfind("alarm made ", 0) == 0) out.push_back(line);
  return out;
}

// Damaged saves, loaded one a step from rm_visit: each is refused with its
// reason and nothing of the game changes; back in the persistent rm_save the
// game goes on as the game that never tried.
TEST(SavedGamesDamaged, TruncatedBitFlippedAndOversizedSavesAreRefusedAndTheGameGoesOn) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(SaveGame(false), game));
  const SaveRun reference = RunSaves(dir, game, "plain", false, 9);
  ASSERT_EQ(reference.run.exitCode, 0) << reference.run.output;
  const std::string good = ReadFile(dir / "data/vesk_saves/slot.sav");
  ASSERT_GT(good.size(), 200u);
  ASSERT_EQ(WordAt(good, 0), 851);
  // The runner section: eight words, an empty score caption, two words, an
  // empty lives caption, a double, a word, "Health: ", three words; then the
  // number of global variables.
  const size_t globals = 8 * 4 + 1 + 2 * 4 + 1 + 8 + 4 + 9 + 3 * 4;
  const int32_t globalCount = WordAt(good, globals);
  ASSERT_GT(globalCount, 0);
  ASSERT_LT(globalCount, 1000);

  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  std::string flipped = good;
  flipped[globals + 3] = char(flipped[globals + 3] ^ 0x40);  // the count's bit 30
  const Case cases[] = {
      {"empty", "", "ends early"},
      {"only the version", good.substr(0, 4), "ends early"},
      {"cut inside the globals", good.substr(0, globals + 10), "does not fit the data"},
      {"half", good.substr(0, good.size() / 2), "refused"},
      {"all but the last byte", good.substr(0, good.size() - 1), "virtual-key"},
      {"another version", WithWord(good, 0, 850), "not a saved game of this version"},
      {"a bit flipped in a count", flipped, "does not fit the data"},
      {"another game's globals", WithWord(good, globals, globalCount - 1), "Save game format has changed"},
      {"a count past the end", WithWord(good, globals, 0x7FFFFFFF), "does not fit the data"},
  };
  const int n = int(std::size(cases));
  for (int i = 0; i < n; ++i) {
    std::ofstream(dir / ("data/vesk_saves/bad" + std::to_string(i) + ".sav"), std::ios::binary) << cases[i].bytes;
  }
  const SaveRun damaged = RunSaves(dir, game, "damaged", false, 2 + n + 8, "VESK_SAVE_BAD=" + std::to_string(n) + " ");
  ASSERT_EQ(damaged.run.exitCode, 0) << damaged.run.output;
  for (const Case& c : cases) {
    EXPECT_NE(damaged.run.output.find(c.reason), std::string::npos) << c.name << "\n" << damaged.run.output;
  }
  size_t refusals = 0;
  for (size_t at = damaged.run.output.find("the saved game was refused"); at != std::string::npos;
       at = damaged.run.output.find("the saved game was refused", at + 1))
    ++refusals;
  EXPECT_EQ(refusals, size_t(n)) << damaged.run.output;

  std::vector<std::string> expected = StateLines(reference.lines);
  const std::vector<std::string> seen = StateLines(damaged.lines);
  ASSERT_GE(seen.size(), 6u) << damaged.run.output;
  expected.resize(std::min(expected.size(), seen.size()));
  EXPECT_EQ(Joined(std::vector<std::string>(seen.begin(), seen.begin() + long(expected.size()))), Joined(expected));
}

// A save that cannot be written whole (a file-size limit, as a full disk)
// is reported and leaves the previous save file as it was.
TEST(SavedGamesDamaged, ASaveThatCannotBeWrittenKeepsThePreviousFile) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(SaveGame(false), game));
  std::filesystem::create_directories(dir / "data/vesk_saves");
  std::ofstream(dir / "data/vesk_saves/slot.sav", std::ios::binary) << "the previous save";
  const SaveRun run = RunSaves(dir, game, "plain", false, 4, "trap '' XFSZ; ulimit -f 1; ");
  EXPECT_EQ(run.run.exitCode, 0) << run.run.output;
  EXPECT_NE(run.run.output.find("Could not save the file"), std::string::npos) << run.run.output;
  EXPECT_EQ(ReadFile(dir / "data/vesk_saves/slot.sav"), "the previous save");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "data/vesk_saves"))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 1u) << "a temporary file was left behind";
}

// A run killed while it saved leaves temporary files beside its saves (an
// 800 MiB save left 811 MB): the next start removes them, and nothing else.
TEST(SavedGamesDamaged, TemporaryFilesOfAKilledRunAreRemovedAtTheNextStart) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(SaveGame(false), game));
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::filesystem::path area = dir / "data/vesk_saves";
  const std::string stale = "slots/.slot.sav." + std::to_string(gone) + "-3.tmp";
  const std::string live = ".other.sav." + std::to_string(getpid()) + "-0.tmp";
  std::filesystem::create_directories(area / "slots");
  for (const std::string& name : {stale, live, std::string(".notes.tmp"), std::string("slots/slot.sav")})
    std::ofstream(area / name, std::ios::binary) << "bytes";
  const SaveRun run = RunSaves(dir, game, "none", false, 2);
  EXPECT_EQ(run.run.exitCode, 0) << run.run.output;
  EXPECT_FALSE(std::filesystem::exists(area / stale));
  for (const std::string& name : {live, std::string(".notes.tmp"), std::string("slots/slot.sav")})
    EXPECT_TRUE(std::filesystem::exists(area / name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Rooms, SavedGamesRun, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Layers" : "Tiles"; });

}  // namespace
