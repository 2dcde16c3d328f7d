// Fuzzes the readers of binary data that games load: the value deserialiser,
// Base64 decoding, buffer decompression, secure map data (behind this
// machine's text, so the Base64 and JSON layers are reached) and buffer_load.
// The first byte picks the reader; the rest is the data.
#include <cstring>

#include "core/value.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/hash.h"
#include "data/value_serialise.h"
#include "ds/ds.h"
#include "files/files.h"
#include "files/secure_map.h"
#include "fuzz_support.h"

namespace {

void Setup() {
  fuzz::SetUpHeadless();
  fuzz::UseScratchPlaces();
  const std::string machineId = fuzz::ScratchFolder() + "/machine-id";
  FILE* f = std::fopen(machineId.c_str(), "wb");
  if (f != nullptr) {
    std::fputs("0123456789abcdef0123456789abcdef\n", f);
    std::fclose(f);
  }
  SecureMap_SetMachineIdPath(machineId.c_str());
  InitDataStructureFunctions();
  InitFileFunctions();
  InitBufferFunctions();
}

// A buffer table entry holding `bytes`.
int32_t BufferOf(const std::string& bytes) {
  const int32_t id = Buffer_Create(int32_t(bytes.size() > 0 ? bytes.size() : 1), buffer_grow, 1);
  IBuffer* b = Buffer_GetFromIndex(id);
  std::memcpy(b->m_Data, bytes.data(), bytes.size());
  b->m_UsedSize = int32_t(bytes.size());
  return id;
}

void Deserialise(const std::string& bytes) {
  IBuffer* b = Buffer_GetFromIndex(BufferOf(bytes));
  for (int i = 0; i < 64 && b->m_Position < b->m_UsedSize; ++i) {
    RValue v = RValue_MakeUndefined();
    RValue_Deserialise(&v, b);
    RValue_FreeToUndefined(&v);
  }
}

void DecodeBase64(const std::string& text) {
  std::vector<uint8_t> out(text.size() * 3 / 4 + 4);
  Base64_Decode(text.c_str(), out.size(), out.data(), true);
}

void Decompress(const std::string& bytes) {
  int32_t length = 0;
  if (uint8_t* out = Buffer_GetFromIndex(BufferOf(bytes))->Decompress(&length)) MEM_FREE(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  const std::string rest = fuzz::Text(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0: Deserialise(rest); break;
    case 1: DecodeBase64(rest); break;
    case 2: Decompress(rest); break;
    case 3:
      fuzz::CallBuiltin("ds_map_secure_load_buffer", {RValue_MakeReal(BufferOf(SecureMap_MachineText() + rest))});
      break;
    default:
      fuzz::WriteGameFile("fuzz.bin", data + 1, size - 1);
      fuzz::CallBuiltin("buffer_load", {fuzz::StringValue("fuzz.bin")});
      break;
  }
  Buffer_FreeAll();
  fuzz::ForgetInput();
  return 0;
}
