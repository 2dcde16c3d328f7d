#include "data/value_serialise.h"

#include <gtest/gtest.h>

#include "core/array_ref.h"
#include "core/memory.h"
#include "core/string_ref.h"
#include "data/buffer.h"
#include "python_oracle.h"

namespace {

TEST(ValueSerialiseTest, ScalarsMatchStructPack) {
  Buffer_Standard b(1, buffer_grow, 1);
  RValue r = RValue_MakeReal(2.5), i = RValue_MakeInt32(-7), q = RValue_MakeInt64(1ll << 40), s;
  RValue_CreateString(&s, "hi");
  RValue_Serialise(&r, &b);
  RValue_Serialise(&i, &b);
  RValue_Serialise(&q, &b);
  RValue_Serialise(&s, &b);
  const std::string want = RunPython(
      "import struct\nprint((struct.pack('<id', 0, 2.5) + struct.pack('<ii', 7, -7) + struct.pack('<iQ', 10, 1 << 40)"
      " + struct.pack('<i', 1) + b'hi\\0').hex())");
  EXPECT_EQ(ToHex(b.GetData(), size_t(b.m_Position)), want);
  b.Seek(buffer_seek_start, 0);
  RValue out[4];
  for (RValue& o : out) RValue_Deserialise(&o, &b);
  EXPECT_EQ(out[0].real, 2.5);
  EXPECT_EQ(out[1].i32, -7);
  EXPECT_EQ(out[2].i64, 1ll << 40);
  EXPECT_STREQ(RValue_StringText(&out[3]), "hi");
  RValue_Destruct(&out[3]);
  RValue_Destruct(&s);
}

TEST(ValueSerialiseTest, MalformedInputNeverHoldsForeignReferences) {
  Buffer_Standard b(64, buffer_fixed, 1);
  RValue w = RValue_MakeInt32(0);
  // An array claiming a million rows in a 64-byte buffer.
  w.i32 = VALUE_ARRAY;
  b.Write(buffer_s32, &w);
  w.i32 = 1000000;
  b.Write(buffer_s32, &w);
  // A marked string kind with no payload.
  w.i32 = int32_t(0x80000001u);
  b.Write(buffer_s32, &w);
  b.Seek(buffer_seek_start, 0);
  RValue a, m;
  RValue_Deserialise(&a, &b);
  EXPECT_TRUE(a.IsUndefined());
  RValue_Deserialise(&m, &b);
  EXPECT_FALSE(m.HoldsReference());
  RValue t;
  RValue_Deserialise(&t, &b);  // zero bytes: kind 0, a real
  RValue_Destruct(&t);
}

}  // namespace
