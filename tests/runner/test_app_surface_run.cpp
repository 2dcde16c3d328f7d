// Whole clients on a real window (ctest runs these inside xvfb-run): a
// 320 x 240 game keeping its aspect in a window grown to 800 x 480. The room
// is drawn into the application surface, which is shown twice as large in
// the letterbox from x 80 to 720; the GUI layer lies over the letterbox at
// the size the game gives it; the cursor sprite follows the pointer; shown
// virtual keys are white rectangles over the frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "support/frame_file_reader.h"
#include "support/game_file.h"
#include "support/scratch_dir.h"
#include "window_shot.h"

namespace {

using namespace testing_support;

constexpr uint32_t kRoom = 0x404040, kBar = 0x602060, kGreen = 0x00FF00, kMagenta = 0xFF00FF;
constexpr uint32_t kYellow = 0xFFFF00, kWhite = 0xFFFFFF;

std::string SubtypedEvent(const std::string& object, int type, int subtype, const char* name) {
  return R"({"type": )" + std::to_string(type) + R"(, "subtype": )" + std::to_string(subtype) +
         R"(, "code": "qel_Object_)" + object + "_" + name + "_" + std::to_string(subtype) + "\"}";
}

// `objects` names the instances placed in the room, in order.
std::string SurfaceGame(std::initializer_list<const char*> objects) {
  std::string instances;
  for (const char* object : objects) {
    if (!instances.empty()) instances += ", ";
    instances += R"({"x": 0, "y": 0, "object": ")" + std::string(object) + "\"}";
  }
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_surface", "display_name": "Vesk surface",
               "window_width": 320, "window_height": 240, "flags": 80},
    "code": )" +
         ClientCodeEntries() + R"(,
    "textures": [{"png": {"width": 8, "height": 8, "rgba": [255, 255, 0, 255]}}],
    "texture_pages": [{"width": 8, "height": 8, "target_width": 8, "target_height": 8,
                       "bound_width": 8, "bound_height": 8, "page": 0}],
    "sprites": [{"name": "spr_cursor", "width": 8, "height": 8, "frames": [0]}],
    "objects": [{"name": "obj_grower", "events": [)" +
         SubtypedEvent("obj_grower", 0, 0, "Create") + R"(]},
                {"name": "obj_liner", "events": [)" +
         SubtypedEvent("obj_liner", 8, 0, "Draw") + R"(]},
                {"name": "obj_gui_square", "events": [)" +
         SubtypedEvent("obj_gui_square", 8, 64, "Draw") + R"(]},
                {"name": "obj_gui_small", "events": [)" +
         SubtypedEvent("obj_gui_small", 0, 0, "Create") + R"(]},
                {"name": "obj_gui_max", "events": [)" +
         SubtypedEvent("obj_gui_max", 0, 0, "Create") + R"(]},
                {"name": "obj_surface_off", "events": [)" +
         SubtypedEvent("obj_surface_off", 0, 0, "Create") + R"(]},
                {"name": "obj_pointer", "events": [)" +
         SubtypedEvent("obj_pointer", 0, 0, "Create") + ", " + SubtypedEvent("obj_pointer", 3, 0, "Step") + R"(]},
                {"name": "obj_keys", "events": [)" +
         SubtypedEvent("obj_keys", 0, 0, "Create") + R"(]},
                {"name": "obj_shooter", "events": [)" +
         SubtypedEvent("obj_shooter", 8, 75, "Draw") + R"(]},
                {"name": "obj_copies", "events": [)" +
         SubtypedEvent("obj_copies", 8, 64, "Draw") + R"(]}],
    "rooms": [{"name": "rm_surface", "width": 320, "height": 240, "colour": 4210752,
               "instances": [)" +
         instances + R"(]}]
  })";
}

// The frames a run takes: the window has its new size from frame 11 on.
constexpr int kFrames = 14;

struct Expected {
  int x, y;
  uint32_t colour;
};
void ExpectPixels(const WindowFrame& f, std::initializer_list<Expected> pixels) {
  for (const Expected& p : pixels) EXPECT_EQ(f.At(p.x, p.y), p.colour) << "pixel " << p.x << ", " << p.y;
}

// The rows of column x whose colour is `colour`, from y0 to y1.
int RowsOf(const WindowFrame& f, int x, int y0, int y1, uint32_t colour) {
  int rows = 0;
  for (int y = y0; y <= y1; ++y) rows += f.At(x, y) == colour ? 1 : 0;
  return rows;
}

TEST(AppSurfaceWindow, TheRoomIsDrawnThroughTheSurfaceIntoTheLetterbox) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  WindowFrame f;
  std::string output;
  ASSERT_TRUE(
      ShootWindow(SurfaceGame({"obj_grower", "obj_liner", "obj_gui_square", "obj_shooter"}), &f, &output, kFrames));
  ASSERT_EQ(f.image.width, 800);
  ASSERT_EQ(f.image.height, 480);
  // (The resize made the device anew, and with it the surface.)
  EXPECT_NE(output.find(" exists 1 width 320 window 800"), std::string::npos) << output;
  ExpectPixels(f, {
                      // The bars, in the window's colour, and the room between them.
                      {79, 240, kBar},
                      {720, 240, kBar},
                      {80, 240, kRoom},
                      {719, 479, kRoom},
                      // The square (20, 20) - (39, 39) at twice its size.
                      {120, 40, kGreen},
                      {159, 79, kGreen},
                      {160, 80, kRoom},
                      {119, 60, kRoom},
                      // The GUI is the surface's size over the letterbox: GUI
                      // (10, 10) - (19, 19) lies at window (100, 20) - (119, 39).
                      {100, 20, kMagenta},
                      {119, 39, kMagenta},
                      {99, 20, kRoom},
                      {100, 19, kRoom},
                  });
  // The one-pixel line became two window rows, side by side and at an even
  // row: it was drawn into the surface, then scaled.
  EXPECT_EQ(RowsOf(f, 400, 190, 210, kGreen), 2);
  int first = 190;
  while (first < 210 && f.At(400, first) != kGreen) ++first;
  EXPECT_EQ(first % 2, 0) << first;
  EXPECT_EQ(f.At(400, first + 1), kGreen);
}

// At the window's own size the surface covers the window whole: the room
// fills it to the corners, the GUI over it. It got there by a copy, every
// frame.
TEST(AppSurfaceWindow, ASurfaceOfTheWindowsSizeFillsItToTheCorners) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  WindowFrame f;
  std::string output;
  ASSERT_TRUE(ShootWindow(SurfaceGame({"obj_liner", "obj_gui_square", "obj_shooter", "obj_copies"}), &f, &output, 3));
  EXPECT_NE(output.find("surface copies 3\n"), std::string::npos) << output;
  ASSERT_EQ(f.image.width, 320);
  ASSERT_EQ(f.image.height, 240);
  ExpectPixels(f, {{0, 0, kRoom},
                   {319, 239, kRoom},
                   {20, 20, kGreen},
                   {39, 39, kGreen},
                   {10, 10, kMagenta},
                   {19, 19, kMagenta},
                   {9, 9, kRoom}});
}

TEST(AppSurfaceWindow, TheGuiIsDrawnAtTheSizeTheGameGivesIt) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  WindowFrame f;
  // 160 x 120 over the 640 x 480 letterbox: four window pixels a GUI unit.
  ASSERT_TRUE(
      ShootWindow(SurfaceGame({"obj_grower", "obj_gui_small", "obj_gui_square", "obj_shooter"}), &f, nullptr, kFrames));
  ExpectPixels(f, {{120, 40, kMagenta}, {159, 79, kMagenta}, {160, 80, kRoom}, {119, 39, kRoom}});
  // Maximised, the GUI is the window's own pixels, from its corner, over the
  // bar.
  ASSERT_TRUE(
      ShootWindow(SurfaceGame({"obj_grower", "obj_gui_max", "obj_gui_square", "obj_shooter"}), &f, nullptr, kFrames));
  ExpectPixels(f, {{10, 10, kMagenta}, {19, 19, kMagenta}, {20, 20, kBar}});
}

TEST(AppSurfaceWindow, WithoutTheSurfaceTheRoomIsDrawnStraightIntoTheWindow) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  WindowFrame f;
  std::string output;
  ASSERT_TRUE(ShootWindow(SurfaceGame({"obj_grower", "obj_surface_off", "obj_liner", "obj_gui_square", "obj_shooter"}),
                          &f, &output, kFrames));
  EXPECT_NE(output.find("exists 0 width -1 window 800"), std::string::npos) << output;
  // No bars: the room stretched over the whole window, the line one pixel.
  EXPECT_EQ(f.At(2, 240), kRoom);
  EXPECT_EQ(f.At(797, 240), kRoom);
  EXPECT_EQ(RowsOf(f, 400, 190, 210, kGreen), 1);
}

// Headless, keeping a frame file of its second frame, the client sends the
// recording device what it sends the OpenGL device: the surface of the
// window's size reaches the window by a copy, and the window's colour is
// never cleared, the copy covering it; the GUI is drawn over the copy.
TEST(AppSurfaceFrameFile, TheFrameKeptShowsTheSurfaceByACopyOverAWindowNeverCleared) {
  ScratchDir dir;
  const std::string game = dir / "game.win", kept = dir / "kept.frame";
  ASSERT_TRUE(BuildGameFile(SurfaceGame({"obj_liner", "obj_gui_square"}), game));
  const RunResult run = testing_support::Run("VESK_RECORDING_FRAME_FILE=" + Quote(kept) + " VESK_RECORDING_FRAME=2 " +
                                             Quote(VESK_TEST_CLIENT) + " --frames 3 -headless -noerrors -game " +
                                             Quote(game));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const FrameFile f = ReadFrameFile(kept);
  ASSERT_EQ(f.header.width, 320);
  uint32_t target = 0, copies = 0, windowDrawsAfter = 0;
  for (const FrameCommand& c : f.commands) {
    if (c.kind == GR_FRAME_TARGET) target = c.As<GR_FrameTarget>().texture;
    if (target != 0) continue;
    if (c.kind == GR_FRAME_CLEAR) {
      EXPECT_EQ(c.As<GR_FrameClear>().flags & 1u, 0u) << "the window's colour cleared";
    }
    if (c.kind == GR_FRAME_DRAW) {
      const GR_FrameDraw d = c.As<GR_FrameDraw>();
      for (const FrameTexture& t : f.textures) {
        EXPECT_FALSE(t.head.handle == d.texture && t.head.flags == GR_FRAME_TEXTURE_RENDER_TARGET)
            << "a render target drawn into the window";
      }
      windowDrawsAfter += copies;
    }
    if (c.kind != GR_FRAME_COPY) continue;
    const GR_FrameCopy copy = c.As<GR_FrameCopy>();
    ++copies;
    EXPECT_EQ(copy.destination, 0u);
    const int32_t whole[4] = {0, 0, 320, 240};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy.from[i], whole[i]) << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy.to[i], whole[i]) << i;
  }
  EXPECT_EQ(copies, 1u);
  EXPECT_GT(windowDrawsAfter, 0u) << "the GUI's square";
}

// ---------------------------------------------------------------------------
// Over the finished frame
// ---------------------------------------------------------------------------

// The last "pointer <step> <x> <y>" line of a run.
bool LastPointer(const std::string& output, int* step, int* x, int* y) {
  std::istringstream in(output);
  std::string line;
  bool found = false;
  while (std::getline(in, line)) {
    if (std::sscanf(line.c_str(), "pointer %d %d %d", step, x, y) == 3) found = true;
  }
  return found;
}

TEST(CursorAndKeysWindow, TheCursorSpriteFollowsThePointer) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  int lastPoint = -1;
  for (int frames : {kFrames + 2, kFrames + 5}) {
    WindowFrame f;
    std::string output;
    ASSERT_TRUE(ShootWindow(SurfaceGame({"obj_grower", "obj_pointer"}), &f, &output, frames, "", Shot::FinishedFrame));
    int step = 0, x = 0, y = 0;
    ASSERT_TRUE(LastPointer(output, &step, &x, &y)) << output;
    // The pointer is on the scripted path (the window system reports a move
    // a step or so after the script asked for it), further on in a longer run.
    const int point = (x - 100) / 20;
    EXPECT_TRUE(point >= 0 && x == 100 + 20 * point && y == 60 + 10 * point) << output;
    EXPECT_GT(point, lastPoint) << output;
    lastPoint = point;
    // The 8 x 8 cursor sprite at the pointer, over the letterboxed room.
    SCOPED_TRACE(testing::Message() << "pointer at " << x << ", " << y);
    ExpectPixels(f, {{x, y, kYellow}, {x + 7, y + 7, kYellow}, {x + 8, y + 8, kRoom}, {x - 1, y, kRoom}});
  }
}

TEST(CursorAndKeysWindow, ShownVirtualKeysAreDrawnOverTheFrame) {
  if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
  WindowFrame f;
  ASSERT_TRUE(ShootWindow(SurfaceGame({"obj_grower", "obj_keys"}), &f, nullptr, kFrames, "", Shot::FinishedFrame));
  // The shown key, (160, 120) 40 x 20 in a 320 x 240 GUI, over the 640 x 480
  // letterbox: window (400, 240) - (480, 280).
  ExpectPixels(f, {{400, 240, kWhite}, {479, 279, kWhite}, {480, 280, kRoom}, {399, 239, kRoom}});
  // The hidden one is not drawn.
  EXPECT_EQ(f.At(120, 40), kRoom);
}

}  // namespace
