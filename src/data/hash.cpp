// Checksums and digests are the libraries' (zlib, libcrypto); this file only
// adapts them to the runner's streaming interface and CRC form.
#include "data/hash.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <climits>
#include <cstdio>
#include <cstring>

// ===========================================================================
// CRC-32

namespace {
const z_crc_t* g_crcTable = nullptr;
}

void CRC32_BuildTable() {
  // zlib's table is the reflected 0xEDB88320 one; it is built once.
  g_crcTable = get_crc_table();
}

const uint32_t* CRC32_Table() {
  if (!g_crcTable) CRC32_BuildTable();
  static_assert(sizeof(z_crc_t) == sizeof(uint32_t));
  return reinterpret_cast<const uint32_t*>(g_crcTable);
}

uint32_t CRC32_Update(const void* data, size_t length, uint32_t reg) {
  if (!data || length == 0) return reg;
  // zlib inverts on entry and on exit; undoing both gives the bare register.
  return ~static_cast<uint32_t>(crc32_z(~reg, static_cast<const Bytef*>(data), length));
}

uint32_t CRC32_Compute(const void* data, size_t length) { return CRC32_Update(data, length, 0xFFFFFFFFu); }

uint32_t CRC32_String(const char* text) {
  if (!text) return 0xFFFFFFFFu;
  return CRC32_Update(text, strlen(text), 0xFFFFFFFFu);
}

// ===========================================================================
// MD5 and SHA-1

namespace {
EVP_MD_CTX* NewDigest(const EVP_MD* md) {
  EVP_MD_CTX* c = EVP_MD_CTX_new();
  if (c && EVP_DigestInit_ex(c, md, nullptr) != 1) {
    EVP_MD_CTX_free(c);
    c = nullptr;
  }
  return c;
}
}  // namespace

MD5Context::~MD5Context() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(evp)); }

void MD5_Start(MD5Context* ctx) {
  EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx->evp));
  ctx->evp = NewDigest(EVP_md5());
  memset(ctx->digest, 0, sizeof ctx->digest);
}

void MD5_AddData(MD5Context* ctx, const void* data, size_t length) {
  if (!ctx->evp) MD5_Start(ctx);
  if (length == 0 || !data || !ctx->evp) return;
  EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx->evp), data, length);
}

void MD5_Finish(MD5Context* ctx) {
  if (!ctx->evp) MD5_Start(ctx);
  if (!ctx->evp) return;
  unsigned int n = 0;
  EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx->evp), ctx->digest, &n);
  EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx->evp));
  ctx->evp = nullptr;
}

SHA1Context::~SHA1Context() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(evp)); }

void SHA1_Start(SHA1Context* ctx) {
  EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx->evp));
  ctx->evp = NewDigest(EVP_sha1());
  ctx->state[0] = 0x67452301u;
  ctx->state[1] = 0xEFCDAB89u;
  ctx->state[2] = 0x98BADCFEu;
  ctx->state[3] = 0x10325476u;
  ctx->state[4] = 0xC3D2E1F0u;
  ctx->lengthLow = ctx->lengthHigh = 0;
  ctx->computed = false;
  ctx->corrupted = ctx->evp == nullptr;
}

void SHA1_AddData(SHA1Context* ctx, const void* data, size_t length) {
  if (length == 0) return;
  if (ctx->computed || ctx->corrupted || !ctx->evp || !data) {
    ctx->corrupted = true;
    return;
  }
  // The message may not exceed 2^64 - 1 bits.
  const uint64_t bits = (uint64_t(ctx->lengthHigh) << 32) | ctx->lengthLow;
  if (length > (UINT64_MAX >> 3) || bits + uint64_t(length) * 8 < bits) {
    ctx->corrupted = true;
    return;
  }
  const uint64_t total = bits + uint64_t(length) * 8;
  ctx->lengthLow = uint32_t(total);
  ctx->lengthHigh = uint32_t(total >> 32);
  EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx->evp), data, length);
}

int SHA1_Finish(SHA1Context* ctx) {
  if (ctx->corrupted) return 0;
  if (ctx->computed) return 1;
  if (!ctx->evp) SHA1_Start(ctx);
  if (!ctx->evp) return 0;
  uint8_t out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx->evp), out, &n);
  EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx->evp));
  ctx->evp = nullptr;
  for (int i = 0; i < 5; ++i)
    ctx->state[i] = uint32_t(out[4 * i]) << 24 | uint32_t(out[4 * i + 1]) << 16 | uint32_t(out[4 * i + 2]) << 8 |
                    uint32_t(out[4 * i + 3]);
  ctx->computed = true;
  return 1;
}

void MD5_ToHex(const uint8_t digest[16], char out[33]) {
  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = kHex[digest[i] >> 4];
    out[2 * i + 1] = kHex[digest[i] & 15];
  }
  out[32] = 0;
}

void SHA1_ToHex(const uint32_t state[5], char out[41]) {
  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < 5; ++i)
    for (int d = 0; d < 8; ++d) out[8 * i + d] = kHex[(state[i] >> (28 - 4 * d)) & 15];
  out[40] = 0;
}

// ===========================================================================
// Base64

void Base64_Encode(const void* data, size_t length, char* output) {
  const auto* in = static_cast<const unsigned char*>(data);
  auto* out = reinterpret_cast<unsigned char*>(output);
  *out = 0;
  // The library takes int lengths: feed whole groups of three in large pieces.
  constexpr size_t kPiece = size_t(INT_MAX / 4 / 3) * 3;
  while (length > 0) {
    const size_t n = length < kPiece ? length : kPiece;
    out += EVP_EncodeBlock(out, in, int(n));
    in += n;
    length -= n;
  }
  *out = 0;
}

namespace {
int Base64Digit(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

size_t Base64_Decode(const char* text, size_t capacity, uint8_t* output, bool terminate) {
  if (!text || !output || capacity == 0) return 0;
  const size_t limit = capacity - 1;
  size_t written = 0;
  uint32_t group = 0;
  int have = 0;
  auto put = [&](uint8_t b) {
    if (written < limit) output[written++] = b;
  };
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text);; ++p) {
    const int d = Base64Digit(*p);
    if (d < 0) break;  // "=", NUL and any other character end the text
    group = (group << 6) | uint32_t(d);
    if (++have == 4) {
      put(uint8_t(group >> 16));
      put(uint8_t(group >> 8));
      put(uint8_t(group));
      group = 0;
      have = 0;
    }
  }
  if (have == 2) {
    put(uint8_t(group >> 4));
  } else if (have == 3) {
    put(uint8_t(group >> 10));
    put(uint8_t(group >> 2));
  }
  if (terminate && written < capacity) output[written] = 0;
  return written;
}
