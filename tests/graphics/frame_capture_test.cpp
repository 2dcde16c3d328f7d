// The frame file the recording device keeps: the frame asked for and no
// other, the textures it used with their pixels, and its targets,
// viewports, clears, draws (with their state, and vertices in the file's
// one layout whatever layout they were drawn with) and copies in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/device_recording.h"
#include "graphics/frame_capture.h"
#include "graphics/pipeline.h"

namespace {

struct Command {
  uint32_t kind;
  std::vector<uint8_t> payload;
  template <typename T>
  T As() const {
    T out;
    std::memcpy(&out, payload.data(), sizeof out);
    return out;
  }
  GR_FrameVertex Vertex(size_t i) const {
    GR_FrameVertex v;
    std::memcpy(&v, payload.data() + sizeof(GR_FrameDraw) + i * sizeof v, sizeof v);
    return v;
  }
};

struct Texture {
  GR_FrameFileTexture head;
  std::vector<uint32_t> pixels;
};

struct FrameFile {
  GR_FrameFileHeader header{};
  std::vector<Texture> textures;
  std::vector<Command> commands;
};

FrameFile Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  FrameFile f;
  size_t at = 0;
  auto take = [&](void* out, size_t n) {
    EXPECT_LE(at + n, bytes.size());
    if (at + n > bytes.size()) return;
    std::memcpy(out, bytes.data() + at, n);
    at += n;
  };
  take(&f.header, sizeof f.header);
  for (uint32_t i = 0; i < f.header.textureCount && at < bytes.size(); ++i) {
    Texture t;
    take(&t.head, sizeof t.head);
    t.pixels.resize(size_t(t.head.width) * size_t(t.head.height));
    take(t.pixels.data(), t.pixels.size() * 4);
    f.textures.push_back(t);
  }
  for (uint32_t i = 0; i < f.header.commandCount && at < bytes.size(); ++i) {
    GR_FrameFileCommand c;
    take(&c, sizeof c);
    Command command{c.kind, std::vector<uint8_t>(c.bytes)};
    take(command.payload.data(), c.bytes);
    f.commands.push_back(command);
  }
  EXPECT_EQ(at, bytes.size()) << "bytes after the last command";
  return f;
}

class FrameCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (std::filesystem::temp_directory_path() / ("vesk_frame_" + std::to_string(getpid()) + ".frame")).string();
    std::filesystem::remove(path);
    device.CaptureFrames(std::make_unique<GR_FrameCapture>(path, 2));
  }
  void TearDown() override { std::filesystem::remove(path); }

  // A quad list of one quad at (x, y), 8 x 8, in the textured layout.
  void Quad(float x, float y) {
    device.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    const GR_VertexTextured v[4] = {{x, y, 0.5f, 0x80FF0000u, 0, 0},
                                    {x + 8, y, 0.5f, 0x80FF0000u, 1, 0},
                                    {x + 8, y + 8, 0.5f, 0x80FF0000u, 1, 1},
                                    {x, y + 8, 0.5f, 0x80FF0000u, 0, 1}};
    device.DrawPrimitiveUP(GR_PT_QUADLIST, 1, v, sizeof(GR_VertexTextured));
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
  const std::vector<uint32_t> order = {GR_FRAME_TARGET, GR_FRAME_VIEWPORT, GR_FRAME_TARGET, GR_FRAME_VIEWPORT,
                                       GR_FRAME_CLEAR,  GR_FRAME_DRAW,     GR_FRAME_TARGET, GR_FRAME_COPY,
                                       GR_FRAME_DRAW};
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
  const std::vector<uint32_t> order = {GR_FRAME_TARGET, GR_FRAME_VIEWPORT, GR_FRAME_SCISSOR, GR_FRAME_DRAW,
                                       GR_FRAME_SCISSOR, GR_FRAME_DRAW, GR_FRAME_SCISSOR};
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

}  // namespace
