// Every field type through every buffer kind and several alignments, against
// python's struct.pack of the same values.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/value.h"
#include "data/buffer.h"
#include "python_oracle.h"

namespace {

struct Field {
  int32_t type;
  RValue value;  // plain numbers; strings are made per use
  const char* text;
  const char* pyFormat;  // struct format, "" for text, "-" for nothing written
  const char* pyValue;
};

const Field kFields[] = {
    {buffer_u8, RValue_MakeReal(200), nullptr, "<B", "200"},
    {buffer_s8, RValue_MakeReal(-5), nullptr, "<b", "-5"},
    {buffer_u16, RValue_MakeReal(0xBEEF), nullptr, "<H", "0xBEEF"},
    {buffer_s16, RValue_MakeInt32(-1234), nullptr, "<h", "-1234"},
    {buffer_u32, RValue_MakeReal(3735928559.0), nullptr, "<I", "0xDEADBEEF"},
    {buffer_s32, RValue_MakeReal(-123456789), nullptr, "<i", "-123456789"},
    {buffer_f16, RValue_MakeReal(1.0), nullptr, "-", ""},
    {buffer_f32, RValue_MakeReal(1.5), nullptr, "<f", "1.5"},
    {buffer_f64, RValue_MakeReal(-2.25e10), nullptr, "<d", "-2.25e10"},
    {buffer_bool, RValue_MakeReal(5), nullptr, "<B", "1"},
    {buffer_string, {}, "h\xC3\xA9llo", "", "'h\\u00e9llo'.encode() + b'\\0'"},
    {buffer_u64, RValue_MakeInt64(0x0123456789ABCDEFll), nullptr, "<Q", "0x0123456789ABCDEF"},
    {buffer_text, {}, "abc", "", "b'abc'"},
    {buffer_u8, RValue_MakeInt32(7), nullptr, "<B", "7"},
};

// The expected bytes for one alignment, computed by python.
std::string Expected(int alignment) {
  std::ostringstream p;
  p << "import struct\nout = bytearray()\na = " << alignment << "\n";
  for (const Field& f : kFields) {
    p << "out += bytes((-len(out)) % a)\n";
    if (std::string(f.pyFormat) == "-") continue;
    if (*f.pyFormat) p << "out += struct.pack('" << f.pyFormat << "', " << f.pyValue << ")\n";
    else p << "out += " << f.pyValue << "\n";
  }
  p << "print(out.hex())\n";
  return RunPython(p.str());
}

int WriteField(IBuffer& b, const Field& f) {
  RValue v = f.value;
  if (f.text) RValue_CreateString(&v, f.text);
  const int r = b.Write(f.type, &v);
  RValue_Destruct(&v);
  return r;
}

void CheckReadBack(IBuffer& b, const Field& f) {
  RValue r = RValue_MakeUndefined();
  const int rc = b.Read(f.type, &r);
  switch (f.type) {
    case buffer_f16:
      EXPECT_EQ(rc, -1);
      EXPECT_EQ(r.Kind(), VALUE_REAL);
      EXPECT_EQ(r.real, 0.0);
      // The read consumed two bytes the write never stored: step back over them.
      b.Seek(buffer_seek_relative, -2);
      break;
    case buffer_string:
    case buffer_text:
      ASSERT_EQ(r.Kind(), VALUE_STRING);
      // A text field has no terminator: it reads up to the next NUL, so only
      // its start is checked there.
      EXPECT_EQ(std::string(RValue_StringText(&r)).substr(0, strlen(f.text)), f.text);
      if (f.type == buffer_text)  // step back to just after the field's own bytes
        b.Seek(buffer_seek_relative, int32_t(strlen(f.text)) - int32_t(strlen(RValue_StringText(&r))) - 1);
      break;
    case buffer_u32:
    case buffer_u64:
      ASSERT_EQ(rc, 0);
      EXPECT_EQ(r.Kind(), VALUE_INT64);
      EXPECT_EQ(r.i64, f.type == buffer_u32 ? 0xDEADBEEFll : 0x0123456789ABCDEFll);
      break;
    case buffer_f32:
    case buffer_f64:
      ASSERT_EQ(rc, 0);
      EXPECT_EQ(r.Kind(), VALUE_REAL);
      EXPECT_EQ(r.real, f.value.real);
      break;
    default: {
      ASSERT_EQ(rc, 0);
      EXPECT_EQ(r.Kind(), VALUE_INT32);
      RValue in = f.value;
      const int64_t want = f.type == buffer_bool ? 1 : (in.Kind() == VALUE_INT32 ? in.i32 : int64_t(in.real));
      EXPECT_EQ(r.i32, want) << "type " << f.type;
    }
  }
  RValue_Destruct(&r);
}

TEST(BufferTypesTest, EveryTypeKindAndAlignmentMatchesStructPack) {
  for (int alignment : {1, 2, 4, 8, 16}) {
    const std::vector<unsigned char> want = FromHex(Expected(alignment));
    ASSERT_FALSE(want.empty());
    const int32_t n = int32_t(want.size());
    for (int32_t kind : {buffer_fixed, buffer_grow, buffer_wrap, buffer_vbuffer}) {
      SCOPED_TRACE(testing::Message() << "alignment " << alignment << " kind " << kind);
      Buffer_Standard b(kind == buffer_grow ? 1 : n, kind, alignment);
      for (const Field& f : kFields) {
        const int rc = WriteField(b, f);
        EXPECT_EQ(rc, f.type == buffer_f16 ? -1 : 0) << "type " << f.type;
      }
      ASSERT_GE(b.m_Size, n);
      EXPECT_EQ(ToHex(b.GetData(), size_t(n)), ToHex(want.data(), want.size()));
      b.Seek(buffer_seek_start, 0);
      for (const Field& f : kFields) CheckReadBack(b, f);
    }
  }
}

TEST(BufferTypesTest, FastBufferCarriesBytesOnly) {
  Buffer_Fast b(4, buffer_fast, 8);
  for (const Field& f : kFields) {
    if (f.type == buffer_u8) continue;
    EXPECT_EQ(WriteField(b, f), -4) << f.type;
  }
  RValue v = RValue_MakeReal(200);
  ASSERT_EQ(b.Write(buffer_u8, &v), 0);
  EXPECT_EQ(b.m_Position, 1);  // no alignment
  b.Seek(buffer_seek_start, 0);
  RValue r = RValue_MakeUndefined();
  ASSERT_EQ(b.Read(buffer_u8, &r), 0);
  EXPECT_EQ(r.Kind(), VALUE_REAL);  // a number, where standard buffers give int32
  EXPECT_EQ(r.real, 200);
  EXPECT_EQ(b.Read(buffer_u16, &r), -4);
  b.Seek(buffer_seek_start, 4);
  EXPECT_EQ(b.Write(buffer_u8, &v), -2);
  EXPECT_EQ(b.Read(buffer_u8, &r), -2);
}

TEST(BufferTypesTest, SizeOfType) {
  const int32_t sizes[] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0, 0};
  for (int32_t t = 0; t < 15; ++t) EXPECT_EQ(Buffer_SizeOfType(t), sizes[t]) << t;
}

}  // namespace
