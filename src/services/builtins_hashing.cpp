// Base64 text and MD5 / SHA-1 digests of strings and files, written as
// lower-case hexadecimal. The primitives are the data area's.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/value.h"
#include "data/hash.h"
#include "data/save_path.h"
#include "platform_builtins.h"
#include "stdlib/utf8.h"

namespace {

struct Md5 {
  MD5Context ctx;
  Md5() { MD5_Start(&ctx); }
  void Add(const void* data, size_t length) { MD5_AddData(&ctx, data, length); }
  std::string Hex() {
    MD5_Finish(&ctx);
    char hex[33];
    MD5_ToHex(ctx.digest, hex);
    return hex;
  }
};

struct Sha1 {
  SHA1Context ctx;
  Sha1() { SHA1_Start(&ctx); }
  void Add(const void* data, size_t length) { SHA1_AddData(&ctx, data, length); }
  std::string Hex() {
    SHA1_Finish(&ctx);
    char hex[41];
    SHA1_ToHex(ctx.state, hex);
    return hex;
  }
};

// Each character as one 16-bit code unit, low byte first.
std::vector<uint8_t> CodeUnits(const char* text) {
  std::vector<uint8_t> bytes;
  while (*text != '\0') {
    const uint32_t c = UTF8_DecodeChar(&text);
    bytes.push_back(uint8_t(c & 0xFF));
    bytes.push_back(uint8_t((c >> 8) & 0xFF));
  }
  return bytes;
}

template <typename Digest>
void DigestUtf8(RValue& r, RValue* args) {
  const char* text = ArgText(args, 0);
  Digest digest;
  digest.Add(text, std::strlen(text));
  ResultText(r, digest.Hex().c_str());
}

template <typename Digest>
void DigestUnicode(RValue& r, RValue* args) {
  const std::vector<uint8_t> bytes = CodeUnits(ArgText(args, 0));
  Digest digest;
  digest.Add(bytes.data(), bytes.size());
  ResultText(r, digest.Hex().c_str());
}

// The save area's copy is read in blocks; the game's own copy whole. A file
// found nowhere, or one that cannot be read, gives a string without text.
template <typename Digest>
void DigestFile(RValue& r, RValue* args) {
  const char* name = ArgText(args, 0);
  Digest digest;
  if (LoadSave_SaveFileExists(name)) {
    char path[2048];
    FILE* file = LoadSave_MapSavePath(path, sizeof path, name) ? LoadSave_OpenFile(path, "rb") : nullptr;
    if (file == nullptr) return ResultText(r, "");
    uint8_t block[2048];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) digest.Add(block, got);
    std::fclose(file);
  } else if (LoadSave_BundleFileExists(name)) {
    size_t size = 0;
    uint8_t* bytes = LoadSave_ReadBundleFile(name, &size);
    if (bytes == nullptr) return ResultText(r, "");
    digest.Add(bytes, size);
    MEM_FREE(bytes);
  } else {
    return ResultText(r, "");
  }
  ResultText(r, digest.Hex().c_str());
}

}  // namespace

void F_Base64Encode(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const char* text = ArgText(args, 0);
  const size_t length = std::strlen(text);
  std::string encoded(4 * ((length + 2) / 3) + 1, '\0');
  Base64_Encode(text, length, encoded.data());
  ResultText(r, encoded.c_str());
}

void F_Base64Decode(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const char* text = ArgText(args, 0);
  // Decoded data is cut at its first zero byte, as every string ends there.
  std::vector<uint8_t> decoded(std::strlen(text) * 3 / 4 + 4, 0);
  Base64_Decode(text, decoded.size(), decoded.data(), true);
  ResultText(r, reinterpret_cast<const char*>(decoded.data()));
}

void F_Md5StringUtf8(RValue& r, CInstance*, CInstance*, int, RValue* args) { DigestUtf8<Md5>(r, args); }
void F_Md5StringUnicode(RValue& r, CInstance*, CInstance*, int, RValue* args) { DigestUnicode<Md5>(r, args); }
void F_Md5File(RValue& r, CInstance*, CInstance*, int, RValue* args) { DigestFile<Md5>(r, args); }
void F_Sha1StringUtf8(RValue& r, CInstance*, CInstance*, int, RValue* args) { DigestUtf8<Sha1>(r, args); }
void F_Sha1StringUnicode(RValue& r, CInstance*, CInstance*, int, RValue* args) { DigestUnicode<Sha1>(r, args); }
void F_Sha1File(RValue& r, CInstance*, CInstance*, int, RValue* args) { DigestFile<Sha1>(r, args); }
