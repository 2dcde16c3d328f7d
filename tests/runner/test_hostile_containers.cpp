// Containers whose framing holds but whose values do not: each is refused at
// load with a clear message on the client's output (exit code 1), or, where
// the value can be made safe, runs as it should without stalling or crashing.
#include <gtest/gtest.h>

#include <string>

#include "small_game.h"
#include "support/game_file.h"

namespace {

using namespace testing_support;

// The client's unit list with one entry left out, as a file built for an
// executable that had one unit fewer.
std::string CodeWithout(const std::string& unit) {
  std::string code = ClientCodeEntries();
  const std::string entry = R"({"name": ")" + unit + R"("}, )";
  const size_t at = code.find(entry);
  if (at != std::string::npos) code.erase(at, entry.size());
  return code;
}

RunResult RunGame(const std::string& description, const std::string& arguments = "-headless") {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  if (!BuildGameFile(description, game)) return RunResult{-2, "the writer refused the description"};
  return RunClient(arguments + " -game " + Quote(game));
}

void ExpectNoSanitizerReport(const RunResult& run) {
  EXPECT_EQ(run.output.find("ERROR: AddressSanitizer"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("runtime error:"), std::string::npos) << run.output;  // UBSan
}

TEST(HostileContainers, ValuesNoGameCanHaveAreRefusedWithAMessage) {
  const struct {
    const char* label;
    std::string description;
    const char* message;
  } cases[] = {
      {"room instance with a negative id",
       SmallGame("", R"([{"name": "rm_first", "creation_code": "qel_Room_rm_first_Create",
                          "instances": [{"x": 0, "y": 0, "object": "obj_hero", "id": -5}]}])"),
       "room instance has the id -5, which no instance can have"},
      {"file built for another table of units",
       SmallGame(R"(, "code": )" + CodeWithout("qel_Object_obj_left_Collision_obj_right")),
       // The entry's index and its neighbour follow the test client's units.
       "in the game file but qel_Object_obj_left_Collision_obj_right in this executable"},
      {"parent cycle",
       SmallGame(R"(, "objects": [{"name": "obj_a", "parent": "obj_b"}, {"name": "obj_b", "parent": "obj_a"},
                                  {"name": "obj_hero"}])"),
       "the parents of object obj_a form a cycle"},
      {"first room missing", SmallGame(R"(, "header": {"bytecode_version": 15, "room_order": [5]})"),
       "chunk GEN8: room order entry 0 names room 5, which the file does not have"},
      {"no rooms at all", SmallGame("", "[]"), "its first room (0) is not in the game file"},
      {"huge window",
       SmallGame(R"(, "header": {"bytecode_version": 15, "window_width": 1000000, "window_height": 240})"),
       "window size 1000000 x 240 is outside 0 to 16384"},
      // The first word becomes "FORX".
      {"wrong FORM tag", SmallGame(R"(, "hostile": [{"op": "set_u32", "at": 0, "value": 1481789254}])"),
       "it does not start with FORM"},
      {"unknown chunk", SmallGame(R"(, "chunks": [{"tag": "ABCD", "hex": "00010203"}])"), "unknown Chunk ABCD:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const RunResult run = RunGame(c.description);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    ExpectNoSanitizerReport(run);
  }
}

// A precise sprite whose box reaches 2^31-1 pixels past its 4 x 4 frame: the
// box is held to the frame, so the two instances collide as 4 x 4 boxes and
// the frames run at once instead of walking billions of empty pixels.
TEST(HostileContainers, AFarBoundingBoxIsHeldToTheSpritesFrame) {
  const std::string game = R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_far", "window_width": 320, "window_height": 240},
    "code": )" + ClientCodeEntries() +
                           R"(,
    "textures": [{"png": {"width": 4, "height": 4, "rgba": [255, 255, 255, 255]}}],
    "texture_pages": [{"x": 0, "y": 0, "width": 4, "height": 4, "target_width": 4, "target_height": 4,
                       "bound_width": 4, "bound_height": 4, "page": 0}],
    "sprites": [{"name": "spr_far", "width": 4, "height": 4, "bbox": [-2147483647, -2147483647, 2147483647, 2147483647],
                 "collision_kind": 1, "bbox_mode": 2, "frames": [0], "masks": [["####", "####", "####", "####"]]}],
    "objects": [{"name": "obj_left", "sprite": 0,
                 "events": [{"type": 4, "subtype": 1, "code": "qel_Object_obj_left_Collision_obj_right"}]},
                {"name": "obj_right", "sprite": 0,
                 "events": [{"type": 4, "subtype": 0, "code": "qel_Object_obj_right_Collision_obj_left"}]}],
    "rooms": [{"name": "rm_far", "speed": 60,
               "instances": [{"x": 0, "y": 0, "object": "obj_left", "id": 100001},
                             {"x": 2, "y": 0, "object": "obj_right", "id": 100002},
                             {"x": 100, "y": 0, "object": "obj_right", "id": 100003}]}]
  })";
  const RunResult run = RunGame(game, "--frames 3 -headless -noerrors");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The near pair collides every frame; the instance 100 pixels away never.
  EXPECT_NE(run.output.find("frame 2 qel_Object_obj_left_Collision_obj_right 100001"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("100003"), std::string::npos) << run.output;
  ExpectNoSanitizerReport(run);
}

}  // namespace

namespace {

// A texture page whose image would start past the end of its chunk is
// reported and left out; the game goes on.
TEST(HostileContainers, ATexturePageStartingPastItsChunkIsLeftOut) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  const std::string log = dir / "debug.log";
  ASSERT_TRUE(BuildGameFile(SmallGame(R"(,
      "textures": [{"png": {"width": 2, "height": 2, "rgba": [255, 0, 0, 255]}}],
      "hostile": [{"op": "set_u32", "at": "TXTR:entry:0", "add": 4, "value": 2147483647}])"),
                            game));
  const RunResult run = RunClient("-headless -game " + Quote(game) + " -debugoutput " + Quote(log));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(ReadFile(log).find("Texture page 0 lies outside the TXTR chunk"), std::string::npos) << ReadFile(log);
  ExpectNoSanitizerReport(run);
}

}  // namespace
