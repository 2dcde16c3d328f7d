// The frame file the recording device keeps: the frame asked for and no
// other (or the first, from it on, that ends a run of frames with the same
// draw list), the textures it used with their pixels, and its targets,
// viewports, clears, draws (with their state, and vertices in the file's
// one layout whatever layout they were drawn with) and copies in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/device_recording.h"
#include "graphics/frame_capture.h"
#include "graphics/pipeline.h"
#include "support/frame_file_reader.h"

namespace {

using testing_support::FrameFile;
using Command = testing_support::FrameCommand;
FrameFile Read(const std::string& path) { return testing_support::ReadFrameFile(path); }

class FrameCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (std::filesystem::temp_directory_path() / ("vesk_frame_" + std::to_string(getpid()) + ".frame")).string();
    std::filesystem::remove(path);
    device.CaptureFrames(std::make_unique<GR_FrameCapture>(path, 2));
  }
  void TearDown() override { std::filesystem::remove(path); }

  // A quad list of one quad at (x, y), 8 x 8, in the textured layout.
  void Quad(float x, float y) { Quads(x, y, 1); }
  // A quad list of `count` such quads, each 2 to the right of the last.
  void Quads(float x, float y, uint32_t count) {
    device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    std::vector<GR_VertexTextured> v;
    for (uint32_t q = 0; q < count; ++q, x += 2) {
      v.insert(v.end(), {{x, y, 0.5f, 0x80FF0000u, 0, 0},
                         {x + 8, y, 0.5f, 0x80FF0000u, 1, 0},
                         {x + 8, y + 8, 0.5f, 0x80FF0000u, 1, 1},
                         {x, y + 8, 0.5f, 0x80FF0000u, 0, 1}});
    }
    device.DrawPrimitiveUP(GR_PT_QUADLIST, count, v.data(), sizeof(GR_VertexTextured));
  }

  std::string path;
  GR_RecordingDevice device{64, 48};
};

TEST_F(FrameCapture, KeepsTheFrameAskedForWithItsTexturesAndCommandsInOrder) {
  const GR_Texture target = device.CreateTexture(16, 8, GR_TEXTURE_RENDERTARGET);
  const GR_Texture texture = device.CreateTexture(2, 2, GR_TEXTURE_PLAIN);
  const uint32_t pixels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80808080u};
  ASSERT_TRUE(device.WriteTexture(texture, pixels));
  Quad(1, 1);  // the first frame: not kept
  device.Present();
  EXPECT_FALSE(std::filesystem::exists(path));

  ASSERT_TRUE(device.SetRenderTarget(target));
  device.SetViewport(GR_Viewport{0, 0, 16, 8, 0, 1});
  device.Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF112233u, 1.0f, 0);
  device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device.SetRenderState(D3DRS_SRCBLEND, 5);
  device.SetRenderState(D3DRS_DESTBLEND, 6);
  device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device.SetTexture(0, texture);
  float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1};
  device.SetTransform(D3DTS_WORLD, world);
  Quad(2, 3);
  ASSERT_TRUE(device.SetRenderTarget(0));
  ASSERT_TRUE(device.CopyRect(target, 0, 0, 0, 4, 2, 16, 8));
  // Positions and texture coordinates of a layout of their own; no colour.
  const GR_VertexElement layout[2] = {{0, GR_VERTEX_FLOAT2, GR_USAGE_POSITION, 0},
                                      {8, GR_VERTEX_FLOAT2, GR_USAGE_TEXCOORD, 0}};
  const GR_VertexDecl declaration = device.CreateVertexDeclaration(layout, 2);
  device.SetVertexDeclaration(declaration);
  const float triangle[12] = {1, 2, 0.25f, 0.5f, 3, 4, 0.75f, 0.5f, 5, 6, 1, 1};
  device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 16);
  device.Present();
  ASSERT_TRUE(std::filesystem::exists(path));
  const auto written = std::filesystem::last_write_time(path);
  device.SetVertexDeclaration(0);
  Quad(5, 5);
  device.Present();  // later frames leave the file alone
  EXPECT_EQ(std::filesystem::last_write_time(path), written);

  const FrameFile f = Read(path);
  EXPECT_EQ(std::string(f.header.magic, 8), GR_FRAME_FILE_MAGIC);
  EXPECT_EQ(f.header.version, GR_FRAME_FILE_VERSION);
  EXPECT_EQ(f.header.width, 64);
  EXPECT_EQ(f.header.height, 48);
  // Textures in the order the frame first used them.
  ASSERT_EQ(f.textures.size(), 2u);
  EXPECT_EQ(f.textures[0].head.handle, target);
  EXPECT_EQ(f.textures[0].head.flags, uint32_t{GR_FRAME_TEXTURE_RENDER_TARGET});
  EXPECT_EQ(f.textures[0].head.width, 16);
  EXPECT_EQ(f.textures[1].head.handle, texture);
  EXPECT_EQ(f.textures[1].head.flags, 0u);
  EXPECT_EQ(f.textures[1].pixels, std::vector<uint32_t>(std::begin(pixels), std::end(pixels)));

  std::vector<uint32_t> kinds;
  for (const Command& c : f.commands) kinds.push_back(c.kind);
  // The frame starts on the target and viewport the last one left.
  const std::vector<uint32_t> order = {GR_FRAME_TARGET,   GR_FRAME_VIEWPORT, GR_FRAME_TARGET,
                                       GR_FRAME_VIEWPORT, GR_FRAME_CLEAR,    GR_FRAME_DRAW,
                                       GR_FRAME_TARGET,   GR_FRAME_COPY,     GR_FRAME_DRAW};
  ASSERT_EQ(kinds, order);
  EXPECT_EQ(f.commands[0].As<GR_FrameTarget>().texture, 0u);
  EXPECT_EQ(f.commands[2].As<GR_FrameTarget>().texture, target);
  EXPECT_EQ(f.commands[3].As<GR_FrameViewport>().width, 16);
  const GR_FrameClear clear = f.commands[4].As<GR_FrameClear>();
  EXPECT_EQ(clear.flags, uint32_t{D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER});
  EXPECT_EQ(clear.colour, 0xFF112233u);

  const GR_FrameDraw quad = f.commands[5].As<GR_FrameDraw>();
  EXPECT_EQ(quad.type, uint32_t{GR_PT_QUADLIST});
  EXPECT_EQ(quad.primitives, 1u);
  EXPECT_EQ(quad.vertexCount, 4u);
  EXPECT_EQ(quad.texture, texture);
  EXPECT_EQ(quad.blend, 1u);
  EXPECT_EQ(quad.sourceBlend, 5u);
  EXPECT_EQ(quad.destinationBlend, 6u);
  EXPECT_EQ(quad.magFilter, uint32_t{D3DTEXF_LINEAR});
  EXPECT_EQ(quad.minFilter, uint32_t{D3DTEXF_POINT});  // never set: Direct3D's default
  EXPECT_EQ(quad.colourWrite, 15u);
  EXPECT_EQ(quad.transform[12], 10.0f);  // the world's move, with the identity view and projection
  EXPECT_EQ(quad.transform[13], 20.0f);
  const GR_FrameVertex corner = f.commands[5].Vertex(2);
  EXPECT_EQ(corner.x, 10.0f);
  EXPECT_EQ(corner.y, 11.0f);
  EXPECT_EQ(corner.z, 0.5f);
  EXPECT_EQ(corner.colour, 0x80FF0000u);
  EXPECT_EQ(corner.u, 1.0f);

  const GR_FrameCopy copy = f.commands[7].As<GR_FrameCopy>();
  EXPECT_EQ(copy.source, target);
  EXPECT_EQ(copy.destination, 0u);
  EXPECT_EQ(copy.to[0], 4);
  EXPECT_EQ(copy.to[3], 10);

  const GR_FrameDraw laidOut = f.commands[8].As<GR_FrameDraw>();
  EXPECT_EQ(laidOut.type, uint32_t{D3DPT_TRIANGLELIST});
  ASSERT_EQ(laidOut.vertexCount, 3u);
  const GR_FrameVertex second = f.commands[8].Vertex(1);
  EXPECT_EQ(second.x, 3.0f);
  EXPECT_EQ(second.y, 4.0f);
  EXPECT_EQ(second.z, 0.0f);
  EXPECT_EQ(second.colour, 0xFFFFFFFFu);  // no colour: opaque white
  EXPECT_EQ(second.u, 0.75f);
  EXPECT_EQ(second.v, 0.5f);
}

// The draw scissor as the frame kept starts (set in the frame before) and as
// it is taken away and set again.
TEST_F(FrameCapture, KeepsTheDrawScissorFromTheFramesStartOn) {
  const int32_t first[4] = {1, 2, 30, 40}, second[4] = {5, 6, 7, 8};
  device.SetDrawScissor(first);
  device.Present();
  Quad(1, 1);
  device.SetDrawScissor(nullptr);
  Quad(1, 1);
  device.SetDrawScissor(second);
  device.Present();

  const FrameFile f = Read(path);
  std::vector<uint32_t> kinds;
  for (const Command& c : f.commands) kinds.push_back(c.kind);
  const std::vector<uint32_t> order = {GR_FRAME_TARGET,  GR_FRAME_VIEWPORT, GR_FRAME_SCISSOR, GR_FRAME_DRAW,
                                       GR_FRAME_SCISSOR, GR_FRAME_DRAW,     GR_FRAME_SCISSOR};
  ASSERT_EQ(kinds, order);
  const auto expect = [&](size_t at, uint32_t on, const int32_t* box) {
    const GR_FrameScissor s = f.commands[at].As<GR_FrameScissor>();
    EXPECT_EQ(s.on, on) << at;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.box[i], box[i]) << at << " " << i;
  };
  const int32_t none[4] = {0, 0, 0, 0};
  expect(2, 1, first);
  expect(4, 0, none);
  expect(6, 1, second);
}


// The back buffer's clears the OpenGL device leaves out are left out of the
// frame kept: one that a later clear of at least the same buffers and box
// takes the place of before the window is next drawn into, copied into or
// read, and the colour of one that the present then covers. Each case runs
// its steps in the frame kept and names the clears that stay.
TEST_F(FrameCapture, LeavesOutTheBackBuffersClearsTheOpenGLDeviceLeavesOut) {
  constexpr uint32_t kAll = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kColour = D3DCLEAR_TARGET;
  constexpr uint32_t kDepths = D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
  const GR_Texture target = device.CreateTexture(64, 48, GR_TEXTURE_RENDERTARGET);
  uint32_t colour = 0xFF000000u;  // each clear its own colour, to tell them apart
  enum Step { kClear, kClearColour, kClearPart, kDraw, kCopyIn, kRead, kDrawIntoTarget, kDiscard };
  const auto run = [&](Step step) {
    switch (step) {
      case kClear: device.Clear(kAll, ++colour, 1, 0); break;
      case kClearColour: device.Clear(kColour, ++colour, 1, 0); break;
      case kClearPart:
        device.SetViewport(GR_Viewport{8, 8, 16, 16, 0, 1});
        device.Clear(kAll, ++colour, 1, 0);
        device.SetViewport(GR_Viewport{0, 0, 64, 48, 0, 1});
        break;
      case kDraw: Quad(1, 1); break;
      case kCopyIn: ASSERT_TRUE(device.CopyRect(target, 0, 0, 0, 0, 0, 8, 8)); break;
      case kRead: {
        uint32_t pixel = 0;
        ASSERT_TRUE(device.ReadPixels(0, 0, 1, 1, &pixel));
        break;
      }
      case kDrawIntoTarget:
        ASSERT_TRUE(device.SetRenderTarget(target));
        Quad(1, 1);
        ASSERT_TRUE(device.SetRenderTarget(0));
        break;
      case kDiscard: device.DiscardBackBufferColour(); break;
    }
  };
  struct Kept {
    uint32_t colour, flags;  // the clear's colour: the nth clear of the case is 0xFF000000 + n
    bool operator==(const Kept&) const = default;
  };
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<Kept> kept;
  } cases[] = {
      {"a clear replaced by the next", {kClear, kClear}, {{2, kAll}}},
      {"drawn into between", {kClear, kDraw, kClear}, {{1, kAll}, {2, kAll}}},
      {"copied into between", {kClear, kCopyIn, kClear}, {{1, kAll}, {2, kAll}}},
      {"read between", {kClear, kRead, kClear}, {{1, kAll}, {2, kAll}}},
      {"a target drawn into between", {kClear, kDrawIntoTarget, kClear}, {{2, kAll}}},
      {"the next clears less of the box", {kClear, kClearPart}, {{1, kAll}, {2, kAll}}},
      {"the next clears fewer buffers", {kClear, kClearColour}, {{1, kAll}, {2, kColour}}},
      {"the next clears more buffers", {kClearColour, kClear}, {{2, kAll}}},
      {"the colour covered", {kClear, kDiscard}, {{1, kDepths}}},
      {"nothing left but the colour", {kClearColour, kDiscard}, {}},
      {"the colour covered after a draw", {kClear, kDraw, kDiscard}, {{1, kAll}}},
      {"both replaced and covered", {kClear, kClear, kDiscard, kDraw}, {{2, kDepths}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path);
    device.CaptureFrames(std::make_unique<GR_FrameCapture>(path, 2));
    device.Present();
    colour = 0xFF000000u;
    for (Step step : c.steps) run(step);
    device.Present();
    std::vector<Kept> kept;
    for (const Command& command : Read(path).commands) {
      if (command.kind != GR_FRAME_CLEAR) continue;
      const GR_FrameClear clear = command.As<GR_FrameClear>();
      kept.push_back({clear.colour - 0xFF000000u, clear.flags});
    }
    EXPECT_EQ(kept, c.kept);
  }
}

// Waiting for the scene to settle, the frame kept is the first, from the
// one asked for on, that ends a run of frames with the same draw list (three
// here). What moves over a still view leaves the list alike: vertices, how
// many quads a draw holds, clears, a surface made again under another
// handle. A texture, a blend, a scissor or a draw more makes another. Each
// case draws its frames from the first present on and names the present
// kept (0: none).
TEST_F(FrameCapture, WaitingForTheSceneToSettleKeepsTheFirstFrameOfARunAlike) {
  const GR_Texture sprites = device.CreateTexture(2, 2, GR_TEXTURE_PLAIN);
  const GR_Texture others = device.CreateTexture(2, 2, GR_TEXTURE_PLAIN);
  // clang-format off
  enum Frame { kStill, kMoved, kMoreQuads, kCleared, kSurfaceMadeAgain, kOtherTexture, kBlended, kScissored,
               kDrawMore };
  // clang-format on
  // Two surfaces of one size, as one surface made again would be.
  const GR_Texture surfaces[2] = {device.CreateTexture(16, 8, GR_TEXTURE_RENDERTARGET),
                                  device.CreateTexture(16, 8, GR_TEXTURE_RENDERTARGET)};
  const auto draw = [&](Frame frame) {
    const GR_Texture surface = surfaces[frame == kSurfaceMadeAgain ? 1 : 0];
    ASSERT_TRUE(device.SetRenderTarget(surface));
    if (frame == kCleared) device.Clear(D3DCLEAR_TARGET, 0, 1, 0);
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, frame == kBlended ? 1 : 0);
    if (frame == kScissored) {
      const int32_t box[4] = {0, 0, 4, 4};
      device.SetDrawScissor(box);
    }
    device.SetTexture(0, frame == kOtherTexture ? others : sprites);
    Quads(frame == kMoved ? 5.0f : 1.0f, 1, frame == kMoreQuads ? 2 : 1);
    if (frame == kDrawMore) {
      device.SetTexture(0, others);
      Quad(1, 1);
    }
    device.SetDrawScissor(nullptr);
    ASSERT_TRUE(device.SetRenderTarget(0));
    ASSERT_TRUE(device.CopyRect(surface, 0, 0, 0, 0, 0, 16, 8));
    device.Present();
  };
  const struct {
    const char* name;
    std::vector<Frame> frames;
    uint64_t kept;
  } cases[] = {
      {"alike from the first", {kStill, kStill, kStill, kOtherTexture}, 3},
      {"a change starts the run again", {kStill, kOtherTexture, kOtherTexture, kOtherTexture}, 4},
      {"a frame of a change within a run", {kStill, kStill, kDrawMore, kStill, kStill, kStill}, 6},
      {"never alike for long enough", {kStill, kBlended, kStill, kScissored, kStill, kOtherTexture}, 0},
      {"moved", {kStill, kMoved, kStill}, 3},
      {"more quads in a draw", {kStill, kMoreQuads, kStill}, 3},
      {"cleared", {kCleared, kStill, kStill}, 3},
      {"a surface made again", {kStill, kSurfaceMadeAgain, kStill}, 3},
      {"another texture", {kStill, kStill, kOtherTexture, kStill, kStill}, 0},
      {"blended", {kStill, kStill, kBlended, kStill, kStill}, 0},
      {"scissored", {kStill, kStill, kScissored, kStill, kStill}, 0},
      {"a draw more", {kStill, kStill, kDrawMore, kStill, kStill}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path);
    auto capture = std::make_unique<GR_FrameCapture>(path, 1, 3);
    const GR_FrameCapture& watched = *capture;
    device.CaptureFrames(std::move(capture));
    for (Frame frame : c.frames) draw(frame);
    EXPECT_EQ(watched.Kept(), c.kept);
    EXPECT_EQ(std::filesystem::exists(path), c.kept != 0);
  }
}

// Keeping a frame file, the recording device takes the application surface's
// present as a copy, as the OpenGL device does; without one it draws the
// quad, as Direct3D's device would.
TEST_F(FrameCapture, TheWholeBackBufferIsCopiedOverWhileAFrameIsKept) {
  const GR_Texture surface = device.CreateTexture(64, 48, GR_TEXTURE_RENDERTARGET);
  const GR_Texture smaller = device.CreateTexture(32, 48, GR_TEXTURE_RENDERTARGET);
  ASSERT_TRUE(device.SetRenderTarget(surface));
  device.Clear(D3DCLEAR_TARGET, 0xFF405060u, 1, 0);
  ASSERT_TRUE(device.SetRenderTarget(0));
  device.Present();
  ASSERT_TRUE(device.CopiesOverBackBuffer());
  EXPECT_FALSE(device.CopyOverBackBuffer(smaller));
  ASSERT_TRUE(device.CopyOverBackBuffer(surface));
  device.Present();
  uint32_t corner = 0;
  ASSERT_TRUE(device.ReadTargetPixels(0, 63, 47, 1, 1, &corner));
  EXPECT_EQ(corner, 0xFF405060u);

  std::vector<GR_FrameCopy> copies;
  for (const Command& command : Read(path).commands)
    if (command.kind == GR_FRAME_COPY) copies.push_back(command.As<GR_FrameCopy>());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].source, surface);
  EXPECT_EQ(copies[0].destination, 0u);
  EXPECT_EQ(copies[0].filter, uint32_t{D3DTEXF_POINT});
  for (const int32_t* rect : {copies[0].from, copies[0].to}) {
    EXPECT_EQ(rect[0], 0);
    EXPECT_EQ(rect[1], 0);
    EXPECT_EQ(rect[2], 64);
    EXPECT_EQ(rect[3], 48);
  }

  GR_RecordingDevice plain{64, 48};
  const GR_Texture other = plain.CreateTexture(64, 48, GR_TEXTURE_RENDERTARGET);
  EXPECT_FALSE(plain.CopiesOverBackBuffer());
  EXPECT_FALSE(plain.CopyOverBackBuffer(other));
}

}  // namespace
