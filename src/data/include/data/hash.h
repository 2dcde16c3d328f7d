// Checksums, digests and base64 shared by the buffers, the maps' key hashing,
// the string builtins and the secure map files.
//
// The CRC-32 here is the reflected polynomial 0xEDB88320 started from
// 0xFFFFFFFF *without* the final inversion: its value is the bitwise
// complement of the usual CRC-32. Stored data and network peers depend on it.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// CRC-32

// Prepares the lookup table (done by the first CRC call when not done before).
void CRC32_BuildTable();
// The 256-entry table of the reflected polynomial.
const uint32_t* CRC32_Table();
// Continues `reg` over `length` bytes; feeding one call's result into the next
// equals one call over the concatenation.
uint32_t CRC32_Update(const void* data, size_t length, uint32_t reg);
uint32_t CRC32_Compute(const void* data, size_t length);
// Over the bytes of a NUL-terminated text; 0xFFFFFFFF for null.
uint32_t CRC32_String(const char* text);

// ---------------------------------------------------------------------------
// MD5 (RFC 1321) and SHA-1 (FIPS 180-1), streaming

struct MD5Context {
  void* evp = nullptr;  // the library's digest context while hashing
  uint8_t digest[16] = {};
  ~MD5Context();
};
void MD5_Start(MD5Context* ctx);
void MD5_AddData(MD5Context* ctx, const void* data, size_t length);
// Pads and leaves the digest in `ctx->digest`.
void MD5_Finish(MD5Context* ctx);

struct SHA1Context {
  void* evp = nullptr;
  uint32_t state[5] = {};  // the digest words once computed
  uint32_t lengthLow = 0;  // message length in bits, two halves
  uint32_t lengthHigh = 0;
  bool computed = false;
  bool corrupted = false;
  ~SHA1Context();
};
void SHA1_Start(SHA1Context* ctx);
// Adding after the digest was computed, or past 2^64 bits, corrupts the context.
void SHA1_AddData(SHA1Context* ctx, const void* data, size_t length);
// 1 with the digest in `ctx->state`, 0 when corrupted. Later calls change nothing.
int SHA1_Finish(SHA1Context* ctx);

// Lowercase hexadecimal forms: 33 and 41 bytes with the terminator.
void MD5_ToHex(const uint8_t digest[16], char out[33]);
void SHA1_ToHex(const uint32_t state[5], char out[41]);

// ---------------------------------------------------------------------------
// Base64 (RFC 4648 alphabet, "=" padding)

// Output needs 4 * ceil(length / 3) + 1 bytes; ends with a NUL.
void Base64_Encode(const void* data, size_t length, char* output);
// Decodes up to the first "=" or character outside the alphabet; a final group
// of 2 or 3 characters gives 1 or 2 bytes. Writes at most capacity - 1 bytes,
// then a NUL when `terminate` is set and room remains. Returns the bytes
// decoded (callers that follow the original contract ignore it and rely on a
// zero-filled output block).
size_t Base64_Decode(const char* text, size_t capacity, uint8_t* output, bool terminate);
