#include "data/stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "core/value.h"

namespace {

TEST(StreamTest, IntegersGrowAndRoundTripThroughHex) {
  CStream s(0);
  s.WriteInteger(1);
  EXPECT_EQ(s.GetSize(), 4);
  EXPECT_EQ(memcmp(s.GetMemory(), "\x01\0\0\0", 4), 0);
  s.WriteInteger(2);
  EXPECT_EQ(s.GetSize(), 8);
  CStream h(0);
  h.WriteInteger(255);
  char* hex = nullptr;
  h.ToHexString(&hex);
  EXPECT_STREQ(hex, "FF000000");
  MEM_FREE(hex);
  CStream back(0);
  back.FromHexString("ff000000");
  EXPECT_EQ(back.GetSize(), 4);
  EXPECT_EQ(back.ReadInteger(), 255);
  EXPECT_EQ(back.ReadInteger(), 0);  // at the end: 0, position kept
  EXPECT_EQ(back.GetPosition(), 4);
  CStream ten(10);
  EXPECT_EQ(ten.Seek(-4, 2), 6);
  EXPECT_EQ(ten.ReadLong(), 0);  // would run past the end
  EXPECT_EQ(ten.GetPosition(), 6);
}

TEST(StreamTest, StringsAndBadLengths) {
  CStream s(0);
  s.WriteString("");
  s.WriteString("hello");
  s.Seek(0, 0);
  char* text = reinterpret_cast<char*>(1);
  s.ReadString(&text);
  EXPECT_EQ(text, nullptr);
  s.ReadString(&text);
  EXPECT_STREQ(text, "hello");
  MEM_FREE(text);
  CStream bad(0);
  bad.WriteInteger(1000);  // a length beyond the data
  bad.WriteInteger(0);
  bad.Seek(0, 0);
  bad.ReadString(&text);
  EXPECT_EQ(text, nullptr);
}

TEST(StreamTest, ZDecompressStream) {
  const char plain[] = "a stream of text, a stream of text, a stream of text";
  uLongf n = compressBound(sizeof plain);
  std::vector<uint8_t> z(n);
  ASSERT_EQ(compress(z.data(), &n, reinterpret_cast<const Bytef*>(plain), sizeof plain), Z_OK);
  CStream src(0);
  src.WriteInteger(int32_t(n));
  src.WriteBuffer(z.data(), int64_t(n));
  src.WriteInteger(77);
  src.Seek(0, 0);
  CStream* out = ZDecompressStream(&src);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->GetPosition(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out->GetMemory()), sizeof plain), std::string(plain, sizeof plain));
  EXPECT_EQ(src.ReadInteger(), 77);  // the source is left after the n bytes
  delete out;
  CStream junk(0);
  junk.WriteInteger(4);
  junk.WriteInteger(0x12345678);
  junk.Seek(0, 0);
  EXPECT_EQ(ZDecompressStream(&junk), nullptr);
}

TEST(StreamTest, SubstitutionRestoresScrambledBytes) {
  uint8_t forward[256], inverse[256];
  CStream_BuildSubstitutionTables(STREAM_SOURCE_SEED, forward, inverse);
  EXPECT_EQ(forward[0], 0);
  CStream s(0);
  const char text[] = "source text";
  for (char c : text) {
    const uint8_t b = forward[uint8_t(c)];
    s.WriteBuffer(&b, 1);
  }
  s.ApplySubstitution(STREAM_SOURCE_SEED, 0, 0);
  EXPECT_STREQ(reinterpret_cast<char*>(s.GetMemory()), text);
}

}  // namespace
