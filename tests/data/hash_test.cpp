#include "data/hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "python_oracle.h"

namespace {

std::string Md5Hex(const std::string& s) {
  MD5Context c;
  MD5_Start(&c);
  MD5_AddData(&c, s.data(), s.size());
  MD5_Finish(&c);
  char hex[33];
  MD5_ToHex(c.digest, hex);
  return hex;
}

std::string Sha1Hex(const std::string& s) {
  SHA1Context c;
  SHA1_Start(&c);
  SHA1_AddData(&c, s.data(), s.size());
  EXPECT_EQ(SHA1_Finish(&c), 1);
  char hex[41];
  SHA1_ToHex(c.state, hex);
  return hex;
}

std::string B64(const std::string& s) {
  std::vector<char> out(4 * ((s.size() + 2) / 3) + 1);
  Base64_Encode(s.data(), s.size(), out.data());
  return out.data();
}

TEST(HashTest, Md5MatchesRfc1321Suite) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (auto [in, want] : cases) EXPECT_EQ(Md5Hex(in), want) << in;
}

TEST(HashTest, Sha1MatchesRfc3174Vectors) {
  EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(Sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(HashTest, Sha1AddAfterFinishCorrupts) {
  SHA1Context c;
  SHA1_Start(&c);
  SHA1_AddData(&c, "abc", 3);
  ASSERT_EQ(SHA1_Finish(&c), 1);
  EXPECT_EQ(SHA1_Finish(&c), 1);  // a second finish changes nothing
  char hex[41];
  SHA1_ToHex(c.state, hex);
  EXPECT_STREQ(hex, "a9993e364706816aba3e25717850c26c9cd0d89d");
  SHA1_AddData(&c, "x", 1);
  EXPECT_TRUE(c.corrupted);
  EXPECT_EQ(SHA1_Finish(&c), 0);
}

TEST(HashTest, Crc32IsComplementOfStandardCheck) {
  EXPECT_EQ(CRC32_Compute("123456789", 9), ~0xCBF43926u);
  EXPECT_EQ(CRC32_String(""), 0xFFFFFFFFu);
  EXPECT_EQ(CRC32_String(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(CRC32_String("123456789"), ~0xCBF43926u);
  const char* text = "The quick brown fox jumps over the lazy dog";
  const size_t n = strlen(text);
  EXPECT_EQ(CRC32_Update(text + 10, n - 10, CRC32_Update(text, 10, 0xFFFFFFFFu)), CRC32_Compute(text, n));
  // The table is the reflected 0xEDB88320 one.
  const uint32_t* t = CRC32_Table();
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    ASSERT_EQ(t[i], c) << i;
  }
}

TEST(HashTest, Base64MatchesRfc4648Vectors) {
  const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  for (auto [in, want] : cases) {
    EXPECT_EQ(B64(in), want);
    uint8_t out[16] = {};
    const size_t n = Base64_Decode(want, sizeof out, out, true);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), in);
  }
}

TEST(HashTest, Base64DecodeStopsAtFirstForeignCharacter) {
  uint8_t out[16] = {};
  EXPECT_EQ(Base64_Decode("Zm9v YmFy", sizeof out, out, true), 3u);
  EXPECT_STREQ(reinterpret_cast<char*>(out), "foo");
  memset(out, 0, sizeof out);
  EXPECT_EQ(Base64_Decode("Zm9vY", sizeof out, out, false), 3u);  // a lone leftover character gives nothing
  EXPECT_EQ(Base64_Decode("Zm9vYmFy", 3, out, true), 2u);         // capacity - 1 bytes at most
  EXPECT_EQ(out[2], 0);
}

// Random data against hashlib, zlib and base64.
TEST(HashTest, MatchesPythonOnRandomData) {
  std::mt19937 rng(1234);
  std::ostringstream prog;
  prog << "import hashlib, zlib, base64\n";
  std::vector<std::string> blobs;
  for (size_t len : {0u, 1u, 2u, 3u, 55u, 56u, 63u, 64u, 65u, 1000u, 70000u}) {
    std::string s(len, '\0');
    for (char& c : s) c = char(rng());
    blobs.push_back(s);
    prog << "d = bytes.fromhex('" << ToHex(s.data(), s.size()) << "')\n"
         << "print(hashlib.md5(d).hexdigest(), hashlib.sha1(d).hexdigest(), '%08x' % (zlib.crc32(d) ^ 0xFFFFFFFF),"
         << " base64.b64encode(d).decode() or '-')\n";
  }
  std::istringstream lines(RunPython(prog.str()));
  for (const std::string& s : blobs) {
    std::string md5, sha1, crc, b64;
    ASSERT_TRUE(lines >> md5 >> sha1 >> crc >> b64);
    EXPECT_EQ(Md5Hex(s), md5);
    EXPECT_EQ(Sha1Hex(s), sha1);
    char crcHex[9];
    snprintf(crcHex, sizeof crcHex, "%08x", CRC32_Compute(s.data(), s.size()));
    EXPECT_EQ(crcHex, crc);
    EXPECT_EQ(B64(s).empty() ? "-" : B64(s), b64);
    std::vector<uint8_t> back(s.size() + 4);
    EXPECT_EQ(Base64_Decode(b64.c_str(), back.size(), back.data(), false), s.size());
    EXPECT_EQ(0, memcmp(back.data(), s.data(), s.size()));
  }
}

}  // namespace
