// The sprite builtins of the resource family on sprites made at run time:
// strips cut from image files, the refusals and their messages, copies,
// merges, alpha, deletion, the boxes of the instances a sprite shapes, and
// PNG strips read back by Python alone.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "assets/background.h"
#include "assets/sprite.h"
#include "core/diagnostics.h"
#include "data/save_path.h"
#include "graphics/device_recording.h"
#include "graphics/pipeline.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "core/value.h"
#include "resources/resources.h"
#include "resources/sprite_runtime.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/python_png.h"
#include "support/scratch_dir.h"
#include "world/instance.h"

namespace {

using testing_support::RunPythonProgram;
using testing_support::ScratchDir;

// Every console line, gathered while a test runs.
std::string g_consoleText;
void GatherLine(const char* text) { g_consoleText += text; }

class SpriteBuiltins : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Resource_RegisterFunctions(true); }

  void SetUp() override {
    device_ = std::make_unique<GR_RecordingDevice>(64, 64);
    GR_Graphics_Init(device_.get());
    Sprite_ResetTable();
    std::filesystem::create_directories(dir_ / "game");
    std::filesystem::create_directories(dir_ / "save");
    LoadSave_Places() = SavePathPlaces{};
    LoadSave_Places().gameDirectory = dir_ / "game";
    LoadSave_Places().saveArea = dir_ / "save";
    LoadSave_Places().currentDirectory = dir_ / "game";
    ArmReturningErrors();
    g_consoleText.clear();
    Console_Settings().remoteSink = GatherLine;
  }
  void TearDown() override {
    Console_Settings().remoteSink = nullptr;
    Sprite_ResetTable();
    GR_Graphics_Init(nullptr);
    GR_Texture_SetCreation({});
  }

  // A w x h PNG in the game's folder whose pixel (x, y) is red x, green y,
  // blue 7, opaque; written by Python.
  void WriteStripPng(const std::string& name, int w, int h) {
    testing_support::WriteGradientPngWithPython(dir_ / ("game/" + name), w, h);
  }

  int32_t AddStrip(const std::string& name, int frames) {
    return int32_t(CallBuiltinReal("sprite_add", {Value(name.c_str()), R(frames), R(0), R(0), R(0), R(0)}));
  }

  std::string Output() const { return g_consoleText; }

  ScratchDir dir_;
  std::unique_ptr<GR_RecordingDevice> device_;
};

TEST_F(SpriteBuiltins, AStripIsCutIntoFramesOfWidthDividedByTheCount) {
  const struct {
    int width, height, frames;
    int expectedFrames, expectedWidth;
  } cases[] = {
      {96, 32, 3, 3, 32},
      {96, 32, 0, 1, 96},   // below one frame: one frame
      {100, 32, 3, 3, 33},  // the last column is dropped
      {100, 32, 1, 1, 100},
  };
  for (const auto& c : cases) {
    const std::string name = "strip" + std::to_string(c.width) + "_" + std::to_string(c.frames) + ".png";
    WriteStripPng(name, c.width, c.height);
    const int32_t sprite = AddStrip(name, c.frames);
    ASSERT_GE(sprite, 0) << name;
    EXPECT_EQ(CallBuiltinReal("sprite_get_number", {R(sprite)}), c.expectedFrames) << name;
    EXPECT_EQ(CallBuiltinReal("sprite_get_width", {R(sprite)}), c.expectedWidth) << name;
    EXPECT_EQ(CallBuiltinReal("sprite_get_height", {R(sprite)}), c.height) << name;
    EXPECT_EQ(CallBuiltin("sprite_get_name", {R(sprite)}), S("__newsprite" + std::to_string(sprite))) << name;
    // The last frame starts where the frames before it end.
    const CBitmap32* last = Sprite_Get(sprite)->GetFrameBitmap(c.expectedFrames - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ((last->At(0, 0) >> 16) & 0xFF, uint32_t((c.expectedFrames - 1) * c.expectedWidth)) << name;
    EXPECT_EQ(last->At(0, 5) & 0xFF00, 5u << 8) << name;
  }
}

TEST_F(SpriteBuiltins, FilesThatCannotBeLoadedAddNoSprite) {
  WriteStripPng("small.png", 4, 4);
  {
    std::ofstream corrupt(dir_ / "game/corrupt.png", std::ios::binary);
    corrupt << "\x89PNG\r\n\x1a\n" << std::string(64, '\x55');
  }
  { std::ofstream empty(dir_ / "game/empty.png", std::ios::binary); }
  const int32_t before = Sprite_GetCount();
  EXPECT_EQ(AddStrip("missing.png", 1), -1);
  EXPECT_EQ(AddStrip("corrupt.png", 1), -1);
  EXPECT_EQ(AddStrip("empty.png", 1), -1);
  EXPECT_EQ(AddStrip("small.png", 10), -1);                  // more frames than columns
  EXPECT_EQ(AddStrip("HTTP://127.0.0.1/small.png", 1), -1);  // a capital scheme names a file
  EXPECT_EQ(AddStrip("vector.ZRS", 1), -1);
  EXPECT_EQ(AddStrip("../outside.png", 1), -1);
  EXPECT_EQ(Sprite_GetCount(), before);
  EXPECT_EQ(CallBuiltinReal("sprite_replace", {R(99), S("small.png"), R(1), R(0), R(0), R(0), R(0)}), -1);
  EXPECT_EQ(CallBuiltinReal("sprite_get_width", {R(-1)}), -1);
  EXPECT_EQ(CallBuiltin("sprite_get_name", {R(1000)}), S("<undefined>"));
}

TEST_F(SpriteBuiltins, AFileInTheSaveAreaWinsOverTheGamesOwn) {
  WriteStripPng("both.png", 8, 2);
  std::filesystem::copy_file(dir_ / "game/both.png", dir_ / "save/both.png");
  WriteStripPng("both.png", 6, 2);  // the game's own copy differs
  const int32_t sprite = AddStrip("both.png", 1);
  EXPECT_EQ(CallBuiltinReal("sprite_get_width", {R(sprite)}), 8);
  EXPECT_EQ(CallBuiltinReal("sprite_replace", {R(sprite), S("both.png"), R(2), R(0), R(0), R(1), R(1)}), 1);
  EXPECT_EQ(CallBuiltinReal("sprite_get_width", {R(sprite)}), 4);
  EXPECT_EQ(CallBuiltinReal("sprite_get_xoffset", {R(sprite)}), 1);
  EXPECT_EQ(CallBuiltinReal("sprite_get_precise", {R(sprite)}), 1);
}

// Python decodes the strip (frames 16 wide side by side) and one frame.
TEST_F(SpriteBuiltins, ASavedStripHoldsTheFramesSideBySide) {
  WriteStripPng("three.png", 48, 8);
  const int32_t sprite = AddStrip("three.png", 3);
  CallBuiltin("sprite_save_strip", {R(sprite), S("strip.png")});
  CallBuiltin("sprite_save", {R(sprite), R(1), S("frame1.png")});
  EXPECT_EQ(testing_support::PngPixelsByPython(dir_ / "save/strip.png", "(0, 0), (16, 3), (47, 7)"),
            "48 8 0,0,7,255 16,3,7,255 47,7,7,255\n");
  EXPECT_EQ(testing_support::PngPixelsByPython(dir_ / "save/frame1.png", "(0, 2), (15, 7)"),
            "16 8 16,2,7,255 31,7,7,255\n");
}

TEST_F(SpriteBuiltins, SavingAFrameWithoutPixelsWritesNothing) {
  WriteStripPng("three.png", 48, 8);
  const int32_t sprite = AddStrip("three.png", 3);
  CallBuiltin("sprite_save", {R(sprite), R(3), S("past.png")});  // frame index = frame count
  EXPECT_NE(Output().find("sprite_save() failed - no bitmap data available\n"), std::string::npos) << Output();
  // A sprite drawn from the container's pages holds no frame pixels.
  auto onPages = std::make_unique<CSprite>();
  onPages->numFrames = 1;
  onPages->pageEntries = {0};
  const int32_t pages = Sprite_Append(std::move(onPages));
  CallBuiltin("sprite_save_strip", {R(pages), S("pages.png")});
  EXPECT_NE(Output().find("sprite_save_strip() failed - Missing bitmap data\n"), std::string::npos) << Output();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "save/past.png"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "save/pages.png"));
}

TEST_F(SpriteBuiltins, MergingResizesTheSourceFramesToTheDestination) {
  WriteStripPng("big.png", 192, 64);
  WriteStripPng("small.png", 64, 32);
  const int32_t big = AddStrip("big.png", 3), small = AddStrip("small.png", 2);
  CallBuiltin("sprite_merge", {R(big), R(small)});
  EXPECT_EQ(CallBuiltinReal("sprite_get_number", {R(big)}), 5);
  EXPECT_EQ(CallBuiltinReal("sprite_get_width", {R(big)}), 64);
  const CBitmap32* merged = Sprite_Get(big)->GetFrameBitmap(4);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->width, 64);
  EXPECT_EQ(merged->height, 64);
  EXPECT_EQ((merged->At(63, 0) >> 16) & 0xFF, 63u);  // source frame 1's column 31 (x 63 of the image)
  EXPECT_EQ(Sprite_Get(big)->textureIds.size(), 5u);

  // A sprite drawn from pages cannot take part.
  auto onPages = std::make_unique<CSprite>();
  onPages->numFrames = 1;
  onPages->pageEntries = {0};
  const int32_t pages = Sprite_Append(std::move(onPages));
  CallBuiltin("sprite_merge", {R(pages), R(small)});
  EXPECT_NE(LastErrorReport().find("sprite_merge() requires the destination sprite to have been duplicated"),
            std::string::npos);
  CallBuiltin("sprite_merge", {R(small), R(pages)});
  EXPECT_NE(LastErrorReport().find("sprite_merge() requires the source sprite to have been duplicated"),
            std::string::npos);
  EXPECT_EQ(CallBuiltinReal("sprite_get_number", {R(small)}), 2);
}

TEST_F(SpriteBuiltins, AlphaComesFromTheSourceFramesInTurn) {
  WriteStripPng("four.png", 16, 2);
  WriteStripPng("two.png", 8, 2);
  const int32_t four = AddStrip("four.png", 4), two = AddStrip("two.png", 2);
  CallBuiltin("sprite_set_alpha_from_sprite", {R(four), R(two)});
  // Source frame f, pixel (x, y): (red 4f + x + green y + 7) / 3.
  const int expected[4] = {(0 + 0 + 7) / 3, (4 + 0 + 7) / 3, (0 + 0 + 7) / 3, (4 + 0 + 7) / 3};
  for (int f = 0; f < 4; ++f) {
    const CBitmap32* frame = Sprite_Get(four)->GetFrameBitmap(f);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->At(0, 0) >> 24, uint32_t(expected[f])) << f;
  }
}

TEST_F(SpriteBuiltins, ADeletedSpriteIsGoneButItsSlotStays) {
  WriteStripPng("one.png", 4, 4);
  const int32_t sprite = AddStrip("one.png", 1);
  const int32_t count = Sprite_GetCount();
  EXPECT_EQ(Sprite_Find(("__newsprite" + std::to_string(sprite)).c_str()), sprite);
  EXPECT_EQ(CallBuiltinReal("sprite_delete", {R(sprite)}), 1);
  EXPECT_EQ(CallBuiltinReal("sprite_exists", {R(sprite)}), 0);
  EXPECT_EQ(CallBuiltinReal("sprite_get_transparent", {R(sprite)}), -1);
  EXPECT_EQ(CallBuiltinReal("sprite_delete", {R(sprite)}), -1);
  EXPECT_EQ(Sprite_GetCount(), count);
  EXPECT_EQ(Sprite_Find(("__newsprite" + std::to_string(sprite)).c_str()), -1);
  // The next sprite takes a new slot.
  EXPECT_EQ(AddStrip("one.png", 1), count);
}

// An instance at (50, 60) in the room, shown with `sprite` and masked by
// `mask` (-1: its own sprite), its box brought up to date.
CInstance* ShapedInstance(int32_t sprite, int32_t mask) {
  static int32_t nextId = 100000;
  auto* instance = new CInstance(50, 60, nextId++, -1, false);
  Instance_MapInsert(instance->id, instance);
  InstanceList_InsertByDepth(Room_ActiveList(), instance);
  instance->SetSpriteIndex(sprite);
  instance->SetMaskIndex(mask);
  instance->UpdateBoundingBox();
  return instance;
}

std::array<int32_t, 4> Box(const CInstance* in) { return {in->bboxLeft, in->bboxTop, in->bboxRight, in->bboxBottom}; }

// The boxes of the instances a sprite shapes, as their sprite or as the mask
// over another sprite, follow each change of it (a deleted sprite leaves
// them the box of their position): after each, their boxes are those of
// instances made afresh with the same sprite and mask.
TEST_F(SpriteBuiltins, TheBoxesOfTheInstancesASpriteShapesFollowItsChanges) {
  Code_Variable_Init(0, 4);
  WriteStripPng("one.png", 8, 8);
  WriteStripPng("wide.png", 20, 4);
  const double shape = AddStrip("one.png", 1), other = AddStrip("wide.png", 1);
  const struct {
    const char* builtin;
    std::vector<double> args;
    bool moves = true;  // the box it gives differs from the one before
  } changes[] = {
      {"sprite_set_offset", {shape, 4, 3}},
      {"sprite_collision_mask", {shape, 0, 2, 1, 2, 5, 6, 1, 0}},
      {"sprite_set_bbox_mode", {shape, 1}},
      {"sprite_set_bbox_mode", {shape, 2}, false},
      {"sprite_set_bbox", {shape, 0, 0, 3, 3}},
      {"sprite_assign", {shape, other}},
      {"sprite_delete", {shape}},
  };
  CInstance* shown = ShapedInstance(int32_t(shape), -1);
  CInstance* masked = ShapedInstance(int32_t(other), int32_t(shape));
  for (const auto& change : changes) {
    const std::array<int32_t, 4> before = Box(shown);
    CallBuiltin(change.builtin, std::vector<Value>(change.args.begin(), change.args.end()));
    for (CInstance* in : {shown, masked}) {
      in->UpdateBoundingBox();
      EXPECT_EQ(Box(in), Box(ShapedInstance(in->sprite_index, in->mask_index)))
          << change.builtin << (in == shown ? ", shown" : ", masked");
    }
    if (change.moves) {
      EXPECT_NE(Box(shown), before) << change.builtin << " changed nothing to see";
    }
  }
  Instance_DeleteAll();
  Code_Variable_Free();
}

TEST_F(SpriteBuiltins, CopiesOwnTheirPixels) {
  WriteStripPng("two.png", 8, 4);
  const int32_t original = AddStrip("two.png", 2);
  const int32_t copy = int32_t(CallBuiltinReal("sprite_duplicate", {R(original)}));
  ASSERT_GT(copy, original);
  EXPECT_EQ(CallBuiltinReal("sprite_get_number", {R(copy)}), 2);
  EXPECT_NE(Sprite_Get(copy)->textureIds[0], Sprite_Get(original)->textureIds[0]);
  CallBuiltin("sprite_delete", {R(original)});
  ASSERT_NE(Sprite_Get(copy)->GetFrameBitmap(1), nullptr);
  EXPECT_EQ((Sprite_Get(copy)->GetFrameBitmap(1)->At(0, 0) >> 16) & 0xFF, 4u);

  WriteStripPng("wide.png", 30, 3);
  const int32_t wide = AddStrip("wide.png", 1);
  CallBuiltin("sprite_assign", {R(copy), R(wide)});
  EXPECT_EQ(CallBuiltinReal("sprite_get_width", {R(copy)}), 30);
  EXPECT_EQ(CallBuiltinReal("sprite_get_number", {R(copy)}), 1);
  EXPECT_EQ(CallBuiltin("sprite_get_name", {R(copy)}), S("__newsprite" + std::to_string(copy)));
}

// The refusals, in the order each builtin tests them.
TEST_F(SpriteBuiltins, RefusalsReportTheirMessages) {
  WriteStripPng("one.png", 4, 4);
  const int32_t bitmap = AddStrip("one.png", 1);
  auto vector = std::make_unique<CSprite>();
  vector->kind = SPRITE_KIND_VECTOR;
  const int32_t vectorSprite = Sprite_Append(std::move(vector));
  auto skeleton = std::make_unique<CSprite>();
  skeleton->kind = SPRITE_KIND_SKELETON;
  skeleton->numFrames = SPRITE_SKELETON_FRAMES;
  const int32_t skeletonSprite = Sprite_Append(std::move(skeleton));
  const struct {
    const char* builtin;
    std::vector<double> args;
    const char* message;
  } cases[] = {
      {"sprite_assign", {double(bitmap), 500}, "Cannot assign to or from non-existing sprite"},
      {"sprite_assign",
       {double(vectorSprite), double(bitmap)},
       "sprite_assign: not supported for vector sprites - destination sprite is a vector sprite"},
      {"sprite_assign",
       {double(bitmap), double(skeletonSprite)},
       "sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite"},
      {"sprite_merge", {500, double(bitmap)}, "Cannot merge to or from non-existing sprite"},
      {"sprite_merge",
       {double(bitmap), double(vectorSprite)},
       "sprite_merge: not supported for vector sprites - source sprite is a vector sprite"},
      {"sprite_merge",
       {double(skeletonSprite), double(bitmap)},
       "sprite_merge: not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
      {"sprite_duplicate", {double(vectorSprite)}, "sprite_duplicate: not supported for vector sprites"},
      {"sprite_duplicate", {double(skeletonSprite)}, "sprite_duplicate: not supported for skeleton based sprites"},
      {"sprite_set_alpha_from_sprite",
       {double(vectorSprite), double(bitmap)},
       "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite"},
      {"sprite_save", {double(vectorSprite), 0}, nullptr},
      {"sprite_collision_mask",
       {double(skeletonSprite), 0, 0, 0, 0, 0, 0, 0, 0},
       "sprite_collision_mask: not supported for vector sprites"},
      {"sprite_set_precise",
       {double(vectorSprite), 1},
       "sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated"},
      {"sprite_add_from_surface",
       {double(skeletonSprite), 0, 0, 0, 4, 4, 0, 0},
       "sprite_add_from_surface: not supported with vector sprites"},
  };
  const int32_t count = Sprite_GetCount();
  for (const auto& c : cases) {
    Error_ResetState();
    std::vector<Value> args(c.args.begin(), c.args.end());
    if (std::string(c.builtin) == "sprite_save") args.push_back(S("x.png"));
    const Value result = CallBuiltin(c.builtin, args);
    if (c.message != nullptr) {
      EXPECT_NE(LastErrorReport().find(c.message), std::string::npos) << c.builtin << " " << LastErrorReport();
    }
    if (std::string(c.builtin) == "sprite_duplicate") {
      EXPECT_TRUE(result.IsUndefined());
    }
  }
  EXPECT_EQ(Sprite_GetCount(), count);
  EXPECT_EQ(CallBuiltinReal("sprite_get_width", {R(bitmap)}), 4);
}

TEST_F(SpriteBuiltins, PrefetchAndFlushAnswerForEachKindOfReference) {
  WriteStripPng("one.png", 4, 4);
  const int32_t bitmap = AddStrip("one.png", 1);
  auto skeleton = std::make_unique<CSprite>();
  skeleton->kind = SPRITE_KIND_SKELETON;
  const int32_t skeletonSprite = Sprite_Append(std::move(skeleton));
  EXPECT_EQ(CallBuiltinReal("sprite_prefetch", {R(bitmap)}), 0);
  EXPECT_EQ(CallBuiltinReal("sprite_prefetch", {R(77)}), 0);
  EXPECT_NE(Output().find("sprite_prefetch: Sprite id 77 not found\n"), std::string::npos);
  EXPECT_EQ(CallBuiltinReal("sprite_prefetch", {R(skeletonSprite)}), -1);

  // Textures made whole keep their device copies through a flush.
  TextureD3D* texture = GR_Texture_GetD3D(Sprite_Get(bitmap)->textureIds[0]);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(CallBuiltinReal("sprite_flush", {R(bitmap)}), 0);
  EXPECT_NE(texture->device, 0u);

  // On demand, a flushed texture loses its device copy and gets it back on use.
  GR_Texture_SetCreation({.onDemand = true});
  EXPECT_EQ(CallBuiltinReal("sprite_flush", {R(bitmap)}), 0);
  EXPECT_EQ(texture->device, 0u);
  EXPECT_EQ(CallBuiltinReal("sprite_prefetch", {R(bitmap)}), 0);
  EXPECT_NE(texture->device, 0u);
  CallBuiltinReal("sprite_flush", {R(bitmap)});
  GR_D3D_StartFrame();
  GR_Sprite_DrawStretched(*Sprite_Get(bitmap), 0, 10, 10, 4, 4, 0xFFFFFF, 1);  // drawing makes it again
  GR_Batch_Flush();
  EXPECT_NE(texture->device, 0u);
  ASSERT_FALSE(device_->draws.empty());
  EXPECT_NE(device_->draws.back().texture, 0u);

  RValue list = RValue_MakeUndefined();
  *RValue_ElementForWrite(&list, 0) = RValue_MakeReal(bitmap);
  RValue_CreateString(RValue_ElementForWrite(&list, 1), "text");
  *RValue_ElementForWrite(&list, 2) = RValue_MakeReal(55);
  EXPECT_EQ(CallBuiltinReal("sprite_flush_multi", {Value(list)}), 0);
  EXPECT_NE(Output().find("sprite_flush_multi: array entry 1 has wrong type\n"), std::string::npos) << Output();
  EXPECT_NE(Output().find("sprite_flush_multi: Sprite id 55 not found\n"), std::string::npos) << Output();
  *RValue_ElementForWrite(&list, 3) = RValue_MakeReal(skeletonSprite);
  EXPECT_EQ(CallBuiltinReal("sprite_prefetch_multi", {Value(list)}), -1);
  EXPECT_EQ(CallBuiltinReal("sprite_prefetch_multi", {R(3)}), -1);
  EXPECT_NE(Output().find("sprite_prefetch_multi: parameter should be array of sprite indices\n"), std::string::npos);
  RValue_FreeToUndefined(&list);
}

TEST_F(SpriteBuiltins, CollisionMaskAndBoundingBoxSettings) {
  WriteStripPng("one.png", 8, 8);
  const int32_t sprite = AddStrip("one.png", 1);
  CallBuiltin("sprite_set_precise", {R(sprite), R(0)});
  EXPECT_EQ(CallBuiltinReal("sprite_get_precise", {R(sprite)}), 0);
  CallBuiltin("sprite_collision_mask", {R(sprite), R(0), R(2), R(1), R(2), R(5), R(6), R(1), R(0)});
  EXPECT_EQ(CallBuiltinReal("sprite_get_precise", {R(sprite)}), 1);
  EXPECT_EQ(CallBuiltinReal("sprite_get_bbox_left", {R(sprite)}), 1);
  EXPECT_EQ(CallBuiltinReal("sprite_get_bbox_bottom", {R(sprite)}), 6);
  CallBuiltin("sprite_set_offset", {R(sprite), R(4), R(3)});
  EXPECT_EQ(CallBuiltinReal("sprite_get_yoffset", {R(sprite)}), 3);
  CallBuiltin("sprite_set_speed", {R(sprite), R(12.5), R(1)});
  EXPECT_EQ(CallBuiltinReal("sprite_get_speed", {R(sprite)}), 12.5);
  EXPECT_EQ(CallBuiltinReal("sprite_get_speed_type", {R(sprite)}), 1);
  EXPECT_EQ(CallBuiltinReal("sprite_get_speed", {R(900)}), -1);
  EXPECT_NE(Output().find("Sprite id 900 not found\n"), std::string::npos);
  EXPECT_EQ(CallBuiltinReal("sprite_add_sprite", {R(0)}), -1);
  EXPECT_NE(Output().find("unsupported function"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(SpriteBuiltins, BackgroundsMadeAtRunTimeOwnTheirPixels) {
  Background_Reset();
  const double filled = CallBuiltinReal("background_create_colour", {R(6), R(3), R(0x0000FF)});  // red
  EXPECT_EQ(CallBuiltinReal("background_get_width", {R(filled)}), 6);
  EXPECT_EQ(CallBuiltinReal("background_get_height", {R(filled)}), 3);
  EXPECT_EQ(CallBuiltin("background_get_name", {R(filled)}), S("__newbackground" + std::to_string(int(filled))));
  const double copy = CallBuiltinReal("background_duplicate", {R(filled)});
  EXPECT_EQ(CallBuiltinReal("background_delete", {R(filled)}), 1);
  EXPECT_EQ(CallBuiltinReal("background_exists", {R(filled)}), 0);
  CallBuiltin("background_save", {R(copy), S("bg.png")});
  const std::string decoded = RunPythonProgram(
      "import struct, zlib\ndata = open('" + dir_ / "save/bg.png" +
      "', 'rb').read()\nw, h = struct.unpack('>II', data[16:24])\n"
      "i = data.index(b'IDAT')\nn = struct.unpack('>I', data[i - 4:i])[0]\nraw = zlib.decompress(data[i + 4:i + 4 + n])\n"
      "print(w, h, raw[1], raw[2], raw[3], raw[4])\n");
  EXPECT_EQ(decoded, "6 3 255 0 0 255\n");

  WriteStripPng("bg_file.png", 5, 4);
  const double loaded = CallBuiltinReal("background_add", {S("bg_file.png"), R(0), R(0)});
  EXPECT_EQ(CallBuiltinReal("background_get_width", {R(loaded)}), 5);
  const int32_t count = Background_GetCount();
  EXPECT_EQ(CallBuiltinReal("background_add", {S("missing.png"), R(0), R(0)}), -1);
  EXPECT_EQ(Background_GetCount(), count);
  CallBuiltin("background_set_alpha_from_background", {R(loaded), R(copy)});
  EXPECT_EQ(Background_Get(int32_t(loaded))->bitmap.At(0, 0) >> 24, (0u + 0u + 255u) / 3u);

  const struct {
    const char* builtin;
    std::vector<Value> args;
    const char* message;
    double result;
  } refusals[] = {
      {"background_replace", {R(filled), S("bg_file.png"), R(0), R(0)}, "Trying to replace non-existing background.", 0},
      {"background_delete", {R(filled)}, "Trying to delete non-existing background.", 0},
      {"background_duplicate", {R(500)}, "Trying to duplicate non-existing background.", -1},
      {"background_assign", {R(copy), R(500)}, "Error assigning a background.", NAN},
      {"background_save", {R(500), S("x.png")}, "Trying to save non-existing background bitmap.", NAN},
  };
  for (const auto& r : refusals) {
    Error_ResetState();
    const double result = CallBuiltinReal(r.builtin, r.args);
    EXPECT_NE(LastErrorReport().find(r.message), std::string::npos) << r.builtin;
    if (!std::isnan(r.result)) {
      EXPECT_EQ(result, r.result) << r.builtin;
    }
  }
  EXPECT_EQ(CallBuiltinReal("background_prefetch", {R(500)}), 0);
  EXPECT_NE(Output().find("background_prefetch: Background id 500 not found\n"), std::string::npos);
  Background_Reset();
}

}  // namespace
