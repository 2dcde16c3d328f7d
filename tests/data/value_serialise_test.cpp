#include "data/value_serialise.h"

#include <gtest/gtest.h>

#include "core/value.h"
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

namespace {

TEST(ValueSerialiseTest, EveryKindRoundTripsAndNoAddressIsWritten) {
  // A two-row array of a real, a string, a nested array and an int64.
  RValue array = RValue_MakeUndefined();
  *RValue_ElementForWrite(&array, 0) = RValue_MakeReal(1.5);
  RValue_CreateString(RValue_ElementForWrite(&array, 1), "two");
  *RValue_ElementForWrite(&array, ARRAY_ROW_STRIDE) = RValue_MakeInt64(int64_t(1) << 40);
  RValue* nested = RValue_ElementForWrite(&array, ARRAY_ROW_STRIDE + 1);
  *RValue_ElementForWrite(nested, 0) = RValue_MakeInt32(-3);
  RValue pointer = RValue_MakeUndefined();
  pointer.kind = VALUE_PTR;
  pointer.ptr = &array;

  Buffer_Standard b(1, buffer_grow, 1);
  RValue_Serialise(&array, &b);
  RValue_Serialise(&pointer, &b);
  const size_t written = size_t(b.m_Position);
  // The pointer's record is its kind and eight zero bytes.
  EXPECT_EQ(ToHex(b.GetData() + written - 12, 12), "030000000000000000000000");
  b.Seek(buffer_seek_start, 0);
  RValue back = RValue_MakeUndefined(), pointerBack = RValue_MakeUndefined();
  RValue_Deserialise(&back, &b);
  RValue_Deserialise(&pointerBack, &b);
  ASSERT_EQ(back.Kind(), VALUE_ARRAY);
  ASSERT_NE(back.arr, nullptr);
  ASSERT_EQ(back.arr->rowCount, 2);
  EXPECT_EQ(back.arr->rows[0].items[0].real, 1.5);
  EXPECT_STREQ(RValue_StringText(&back.arr->rows[0].items[1]), "two");
  EXPECT_EQ(back.arr->rows[1].items[0].i64, int64_t(1) << 40);
  const RValue& inner = back.arr->rows[1].items[1];
  ASSERT_EQ(inner.Kind(), VALUE_ARRAY);
  EXPECT_EQ(inner.arr->rows[0].items[0].i32, -3);
  EXPECT_EQ(pointerBack.Kind(), VALUE_PTR);
  EXPECT_EQ(pointerBack.ptr, nullptr);
  RValue_FreeToUndefined(&back);
  RValue_FreeToUndefined(&array);
}

}  // namespace
