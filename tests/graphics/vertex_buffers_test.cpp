// Vertex formats and vertex buffers on the recording device: layouts, the
// checked and unchecked writers, submission in chunks, freezing, and binary
// buffers made from vertex buffers.
#include <gtest/gtest.h>

#include <cstring>

#include "data/buffer_table.h"
#include "graphics/draw.h"
#include "graphics/vertex_buffer.h"
#include "recording_fixture.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"

namespace {

class VertexBuffers : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    RegisterGraphicsBuiltinsOnce();
    static const bool buffers = [] {
      InitBufferFunctions();
      return true;
    }();
    (void)buffers;
    ArmReturningErrors();
  }
  // The last report holds `text`; errors are armed again for the next one.
  void ExpectReport(const char* text) {
    EXPECT_NE(LastErrorReport().find(text), std::string::npos) << LastErrorReport();
    ArmReturningErrors();
  }
  double Call(const char* name, const std::vector<double>& args = {}) { return CallBuiltinReal(name, args); }
  // Position, colour, texture coordinate: stride 20.
  double MakeFormat() {
    Call("vertex_format_begin");
    Call("vertex_format_add_position");
    Call("vertex_format_add_colour");
    Call("vertex_format_add_texcoord");
    return Call("vertex_format_end");
  }
  // n vertices of a triangle list in a new buffer.
  double Fill(double format, int n) {
    const double b = Call("vertex_create_buffer");
    Call("vertex_begin", {b, format});
    for (int i = 0; i < n; ++i) {
      Call("vertex_position", {b, double(i % 7), double(i % 5)});
      Call("vertex_colour", {b, 0x0000FF, 1});
      Call("vertex_texcoord", {b, 0.5, 0.25});
    }
    Call("vertex_end", {b});
    return b;
  }
};

TEST_F(VertexBuffers, AFormatLaysItsElementsOutInOrder) {
  const double id = MakeFormat();
  EXPECT_EQ(id, double(0x1000000));
  const CVertexFormat* f = VertexFormat_Find(int32_t(id));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->stride, 20u);
  EXPECT_EQ(f->elements[2].offset, 12u);
  const std::vector<GR_VertexElement> layout = device->DeclarationElements(f->declaration);
  ASSERT_EQ(layout.size(), 3u);
  EXPECT_EQ(layout[1].type, GR_VERTEX_COLOUR_ARGB);
  EXPECT_EQ(layout[2].usage, GR_USAGE_TEXCOORD);
  // The 33rd element is refused with the adder's own name.
  Call("vertex_format_begin");
  for (int i = 0; i < 33; ++i) Call("vertex_format_add_position");
  ExpectReport("vertex_format_add_position(): Too many elements");
  const double big = Call("vertex_format_end");
  EXPECT_EQ(VertexFormat_Find(int32_t(big))->elements.size(), 32u);
  EXPECT_EQ(big, double(0x1000001));
}

// Graphics start empties the format table and numbers again from the first
// id; a format left open across it is gone too.
TEST_F(VertexBuffers, GraphicsStartNumbersFormatsFromTheFirstIdAgain) {
  MakeFormat();
  const double second = MakeFormat();
  Call("vertex_format_begin");
  GR_Graphics_Init(device.get());
  EXPECT_EQ(VertexFormat_Find(int32_t(second)), nullptr);
  Call("vertex_format_end");
  ExpectReport("vertex_format_end(): Can't end format, you haven't started one yet.");
  EXPECT_EQ(MakeFormat(), double(GR_VERTEX_FORMAT_ID_BASE));
}

TEST_F(VertexBuffers, CheckedWritersFillTheFormatAndRefuseRepeats) {
  const double format = MakeFormat();
  const double b = Fill(format, 2);
  EXPECT_EQ(Call("vertex_get_number", {b}), 2);
  const CVertexBuffer* v = VertexBuffer_Get(int32_t(b));
  uint32_t colour = 0;
  std::memcpy(&colour, v->data.data() + 20 + 8, 4);
  EXPECT_EQ(colour, 0xFFFF0000u);  // engine red as ARGB
  Call("vertex_begin", {b, format});
  Call("vertex_colour", {b, 0, 1});
  Call("vertex_colour", {b, 0, 1});
  ExpectReport("VERTEX BUILDER: element already written, must write the whole vertex first");
  Call("vertex_end", {b});  // a partial vertex
  ExpectReport("Must finish writing vertex before end.");
  Call("vertex_submit", {99, 4, -1});
  ExpectReport("vertex_submit: Illegal vertex buffer specified.");
}

TEST_F(VertexBuffers, CapacityStartsAt256AndGrowsByHalfAndAStride) {
  const double format = MakeFormat();
  const double b = Call("vertex_create_buffer_ext", {10});
  EXPECT_EQ(Call("vertex_get_buffer_size", {b}), 256);
  Call("vertex_begin", {b, format});
  for (int i = 0; i < 13; ++i) {  // 260 bytes
    Call("vertex_position", {b, 0, 0});
    Call("vertex_colour", {b, 0, 1});
    Call("vertex_texcoord", {b, 0, 0});
  }
  EXPECT_EQ(Call("vertex_get_buffer_size", {b}), 256 + 128 + 20);
}

TEST_F(VertexBuffers, ALargeListIsDrawnInChunksAndALargeStripNotAtAll) {
  const double format = MakeFormat();
  const double b = Fill(format, 100000);
  Call("vertex_submit", {b, 4, -1});
  GR_Batch_Flush();
  ASSERT_EQ(device->draws.size(), 2u);
  EXPECT_EQ(device->draws[0].primitives, 65535u / 3);
  EXPECT_EQ(device->draws[1].primitives, (100000u - 65535u) / 3);
  EXPECT_EQ(device->draws[0].stride, 20u);
  EXPECT_NE(device->draws[0].declaration, 0u);
  device->ClearLog();
  Call("vertex_submit", {b, 5, -1});
  GR_Batch_Flush();
  EXPECT_TRUE(device->draws.empty());
}

TEST_F(VertexBuffers, AFrozenBufferDrawsFromTheDeviceButNotAsAFan) {
  const double format = MakeFormat();
  const double b = Fill(format, 6);
  Call("vertex_freeze", {b});
  EXPECT_TRUE(VertexBuffer_Get(int32_t(b))->frozen);
  Call("vertex_submit", {b, 4, -1});
  ASSERT_EQ(device->draws.size(), 1u);
  EXPECT_EQ(device->draws[0].primitives, 2u);
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::DrawPrimitive), 1u);
  Call("vertex_submit", {b, 6, -1});
  ExpectReport("vertex_submit: Primitive type error.");
  Call("vertex_begin", {b, format});
  ExpectReport("Illegal vertex buffer specified");
}

TEST_F(VertexBuffers, UncheckedWritersAppendInCallOrder) {
  const double format = MakeFormat();
  Function_Vertex_BindChecked(false);
  const double b = Call("vertex_create_buffer");
  Call("vertex_begin", {b, format});
  Call("vertex_texcoord", {b, 7, 8});  // written first, lands first
  Call("vertex_position", {b, 1, 2});
  Call("vertex_colour", {b, 0, 1});
  Function_Vertex_BindChecked(true);
  const CVertexBuffer* v = VertexBuffer_Get(int32_t(b));
  EXPECT_EQ(v->vertexCount, 1);
  float first = 0;
  std::memcpy(&first, v->data.data(), 4);
  EXPECT_EQ(first, 7.0f);
}

TEST_F(VertexBuffers, BinaryBuffersCarryVerticesBothWays) {
  const double format = MakeFormat();
  const double b = Fill(format, 3);
  const double bytes = Call("buffer_create_from_vertex_buffer", {b, 1, 1});
  ASSERT_GE(bytes, 0);
  EXPECT_EQ(Buffer_GetFromIndex(int32_t(bytes))->m_Size, 60);
  const double again = Call("vertex_create_buffer_from_buffer", {bytes, format});
  EXPECT_EQ(Call("vertex_get_number", {again}), 3);  // the bytes copied in are the used size
  const double part = Call("buffer_create_from_vertex_buffer_ext", {b, 1, 1, 1, 5});
  EXPECT_EQ(Buffer_GetFromIndex(int32_t(part))->m_Size, 40);  // cut at the last vertex
  Call("buffer_create_from_vertex_buffer", {b, 1, 0});
  ExpectReport("buffer_create_from_vertex_buffer: Illegal alignment size");
  const double copied = Call("vertex_create_buffer_from_buffer_ext", {part, format, 0, 2});
  EXPECT_EQ(Call("vertex_get_number", {copied}), 2);
  EXPECT_EQ(
      std::memcmp(VertexBuffer_Get(int32_t(copied))->data.data(), VertexBuffer_Get(int32_t(b))->data.data() + 20, 40),
      0);
}

}  // namespace
