// Fonts for the text tests: a "FONT" chunk made in memory (one font whose
// glyphs have chosen shifts), selected as the current font, on the
// recording device.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/program.h"
#include "graphics/device_recording.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "text/font.h"
#include "text/text.h"

namespace text_testing {

struct GlyphSpec {
  uint16_t code;
  int16_t x, y, width, height, shift, offset;
};

// The test font: letters and digits advance 10 (8 wide, offset 1, 15 high,
// each in its own 10 x 16 cell), the space 5, "W" 30, "i" 4.
inline std::vector<GlyphSpec> TestGlyphs() {
  std::vector<GlyphSpec> glyphs;
  glyphs.push_back({32, 0, 0, 0, 0, 5, 0});
  int16_t cell = 1;
  for (int c = 33; c < 127; ++c, ++cell) {
    const int16_t shift = c == 'W' ? 30 : c == 'i' ? 4 : 10;
    glyphs.push_back({uint16_t(c), int16_t(cell % 16 * 10), int16_t(cell / 16 * 16), 8, 15, shift, 1});
  }
  return glyphs;
}

// A game file holding only a "FONT" chunk with one font ("fnt_test", typeface
// "Test Sans", size 11) of the given glyphs.
class FontFile {
 public:
  explicit FontFile(const std::vector<GlyphSpec>& glyphs, uint32_t firstWord = 32) {
    auto u32 = [this](uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes_.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [this](uint32_t v) { bytes_.push_back(uint8_t(v)), bytes_.push_back(uint8_t(v >> 8)); };
    auto at = [this](size_t offset, uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes_[offset + size_t(i)] = uint8_t(v >> (8 * i));
    };
    bytes_ = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    const uint32_t body = uint32_t(bytes_.size());
    u32(1);
    u32(body + 8);  // the entry follows
    const size_t entry = bytes_.size();
    for (int i = 0; i < 11; ++i) u32(0);  // fixed part, filled below
    at(entry + 8, 11);
    at(entry + 20, firstWord);
    at(entry + 24, 126);
    const float one = 1.0f;
    uint32_t oneBits;
    std::memcpy(&oneBits, &one, 4);
    at(entry + 32, oneBits);
    at(entry + 36, oneBits);
    at(entry + 40, uint32_t(glyphs.size()));
    const size_t list = bytes_.size();
    for (size_t i = 0; i < glyphs.size(); ++i) u32(0);
    for (size_t i = 0; i < glyphs.size(); ++i) {
      at(list + 4 * i, uint32_t(bytes_.size()));
      const GlyphSpec& g = glyphs[i];
      u16(g.code);
      for (int16_t v : {g.x, g.y, g.width, g.height, g.shift, g.offset}) u16(uint16_t(v));
      u16(0);
    }
    at(entry, uint32_t(bytes_.size()));
    for (char c : std::string("fnt_test")) bytes_.push_back(uint8_t(c));
    bytes_.push_back(0);
    at(entry + 4, uint32_t(bytes_.size()));
    for (char c : std::string("Test Sans")) bytes_.push_back(uint8_t(c));
    bytes_.push_back(0);
    chunkLength_ = uint32_t(bytes_.size()) - body;
    container_ = Container(bytes_);
  }
  ChunkView Chunk() const { return ChunkView(container_, ::Chunk{ChunkTag("FONT"), 8, chunkLength_}); }
  const Container& File() const { return container_; }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t chunkLength_ = 0;
  Container container_;
};

// The recording device in an open frame, with the test font loaded as font
// 0 (drawn from a texture of its own) and selected.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = std::make_unique<GR_RecordingDevice>(640, 480);
    GR_Graphics_Init(device.get());
    GR_SetViewport(0, 0, 640, 480);
    GR_State_ApplyDefaults();
    GR_D3D_StartFrame();
    GR_SetViewProjection(0, 0, 640, 480, 0);
    GR_Batch_Flush();
    device->ClearLog();
    Text_Shutdown();
    Font_Load(file.Chunk());
    Font_Get(0)->textureWidth = 160;
    Font_Get(0)->textureHeight = 112;
    Font_Get(0)->CreateTexture();
    ASSERT_TRUE(Text_SetFont(0));
  }
  void TearDown() override {
    Text_Shutdown();
    Font_Shutdown();
    GR_Graphics_Init(nullptr);
    device.reset();
  }

  // The quads drawn since the last call: corners top-left, top-right,
  // bottom-right, bottom-left.
  struct Quad {
    float x[4], y[4];
    float u[4], v[4];
    uint32_t colour[4];
  };
  std::vector<Quad> Quads() {
    GR_Batch_Flush();
    std::vector<Quad> quads;
    for (const GR_RecordedDraw& d : device->draws) {
      std::vector<GR_VertexTextured> v(d.vertices.size() / 24);
      std::memcpy(v.data(), d.vertices.data(), v.size() * 24);
      for (size_t q = 0; q + 5 < v.size(); q += 6) {
        Quad quad;
        const size_t corner[4] = {q, q + 1, q + 2, q + 4};
        for (int k = 0; k < 4; ++k) {
          const GR_VertexTextured& c = v[corner[k]];
          quad.x[k] = c.x, quad.y[k] = c.y, quad.u[k] = c.u, quad.v[k] = c.v, quad.colour[k] = c.colour;
        }
        quads.push_back(quad);
      }
    }
    device->ClearLog();
    return quads;
  }

  FontFile file{TestGlyphs()};
  std::unique_ptr<GR_RecordingDevice> device;
};

// Debug-console lines written while it lives.
class ConsoleCapture {
 public:
  ConsoleCapture() {
    Console_EnableDebugOutput(true);
    text().clear();
    Console_Settings().remoteSink = [](const char* line) { text() += line; };
  }
  ~ConsoleCapture() {
    Console_Settings().remoteSink = nullptr;
    Console_EnableDebugOutput(false);
  }
  static std::string& text() {
    static std::string captured;
    return captured;
  }
};

}  // namespace text_testing
