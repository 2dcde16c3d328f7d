// Script vertex buffers on the OpenGL back end: a buffer of 100,000 vertices
// in a position, colour and texture-coordinate format covers exactly the
// pixels its triangles cover, in memory and frozen.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "graphics/vertex_buffer.h"
#include "recording_fixture.h"
#include "support/builtin_call.h"

namespace {

class GLPixelsVertexBuffers : public GLPixels {
 protected:
  void SetUp() override {
    GLPixels::SetUp();
    RegisterGraphicsBuiltinsOnce();
  }
  double Call(const char* name, const std::vector<double>& args = {}) { return CallBuiltinReal(name, args); }
};

TEST_F(GLPixelsVertexBuffers, AHundredThousandVerticesCoverTheirPixels) {
  if (device == nullptr) return;
  Call("vertex_format_begin");
  Call("vertex_format_add_position");
  Call("vertex_format_add_colour");
  Call("vertex_format_add_textcoord");
  const double format = Call("vertex_format_end");
  const double b = Call("vertex_create_buffer");
  Call("vertex_begin", {b, format});
  // Quads of one pixel each over columns 0-39 of rows 0-9, drawn over and
  // over until nearly 100,000 vertices are written.
  for (int v = 0; v < 100000 / 6 * 6; v += 6) {
    const int quad = (v / 6) % 400;
    const float x = float(quad % 40), y = float(quad / 40);
    const float xs[6] = {x, x + 1, x, x + 1, x + 1, x}, ys[6] = {y, y, y + 1, y, y + 1, y + 1};
    for (int i = 0; i < 6; ++i) {
      Call("vertex_position", {b, xs[i], ys[i]});
      Call("vertex_colour", {b, 0x00FF00, 1});
      Call("vertex_texcoord", {b, 0, 0});
    }
  }
  Call("vertex_end", {b});
  Call("vertex_submit", {b, 4, -1});
  GR_Batch_Flush();
  EXPECT_EQ(Pixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(Pixel(39, 9), 0xFF00FF00u);
  EXPECT_EQ(Pixel(40, 9), kBackground);
  EXPECT_EQ(Pixel(39, 10), kBackground);
  // Frozen, the same vertices drawn moved by the world matrix.
  Call("vertex_freeze", {b});
  GR_Transform_SetTranslation(0, 20, 0);
  Call("vertex_submit", {b, 4, -1});
  GR_Batch_Flush();
  GR_Transform_SetIdentity();
  EXPECT_EQ(Pixel(0, 20), 0xFF00FF00u);
  EXPECT_EQ(Pixel(39, 29), 0xFF00FF00u);
  EXPECT_EQ(Pixel(40, 29), kBackground);
  EXPECT_EQ(Pixel(20, 30), kBackground);
}

}  // namespace
