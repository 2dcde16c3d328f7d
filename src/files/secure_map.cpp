// Secure map files: a map's JSON text, Base64-encoded, behind an 80-character
// machine text. Loading refuses data whose machine text is not this
// machine's, so a file copied from elsewhere loads as nothing. It hides the
// content from casual reading; it is not encryption.
#include "secure_map.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/value.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/hash.h"
#include "data/save_path.h"
#include "files/files.h"
#include "files_internal.h"
#include "files/json.h"
#include "load_save_file.h"

using namespace files_detail;

namespace {

constexpr size_t kMachineTextLength = 80;
// Fixed mixing constants of the machine text.
constexpr uint8_t kMixA = 0x5B;
constexpr uint8_t kMixB = 0xC7;

std::string g_machineIdPath = "/etc/machine-id";

std::string MachineIdentifier() {
  std::ifstream in(g_machineIdPath);
  std::string id;
  if (!in || !std::getline(in, id) || id.empty()) return "NOT SUPPORTED";
  while (!id.empty() && (id.back() == '\r' || id.back() == ' ')) id.pop_back();
  return id.empty() ? "NOT SUPPORTED" : id;
}

std::string Sha1Hex(const std::string& text) {
  SHA1Context ctx;
  SHA1_Start(&ctx);
  SHA1_AddData(&ctx, text.c_str(), text.size() + 1);  // with the terminator
  SHA1_Finish(&ctx);
  char hex[41];
  SHA1_ToHex(ctx.state, hex);
  return hex;
}

bool CheckMachineText(const uint8_t* data, size_t length) {
  return length >= kMachineTextLength && std::memcmp(data, SecureMap_MachineText().c_str(), kMachineTextLength) == 0;
}

// The Base64 part, with its JSON text and terminator.
std::string EncodedMap(int32_t mapId) {
  std::string json;
  if (!JSON_EncodeMapToText(mapId, &json)) json = "{ }";
  std::vector<char> out(4 * ((json.size() + 1 + 2) / 3) + 1);
  Base64_Encode(json.c_str(), json.size() + 1, out.data());
  return SecureMap_MachineText() + out.data();
}

int32_t DecodeAfterMachineText(const uint8_t* data, size_t length) {
  if (!CheckMachineText(data, length)) return -1;
  const std::string base64(reinterpret_cast<const char*>(data) + kMachineTextLength, length - kMachineTextLength);
  std::vector<uint8_t> decoded((base64.size() + 1) * 3 / 4 + 4, 0);
  Base64_Decode(base64.c_str(), decoded.size(), decoded.data(), true);
  decoded.back() = 0;
  return JSON_DecodeTextToMap(reinterpret_cast<const char*>(decoded.data()), -1);
}

void F_SecureSave(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, 0);
  const int32_t mapId = Arg_Int32(args, 0);
  const char* name = ArgText(args, 1);
  const std::string bytes = EncodedMap(mapId);
  File_CreateParentDirectory(name);
  LoadSave_WriteSaveFile(name, bytes.data(), bytes.size());
}

void F_SecureSaveBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t mapId = Arg_Int32(args, 0);
  const int32_t bufferId = Arg_Int32(args, 1);
  const std::string bytes = EncodedMap(mapId);
  RValue text = RValue_MakeUndefined();
  RValue_CreateString(&text, bytes.c_str());
  const int r = Buffer_Write(bufferId, buffer_text, &text);
  RValue_Destruct(&text);
  ResultReal(result, r);
}

void F_SecureLoad(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  char path[kPathSize];
  if (!LoadSave_MapSavePath(path, sizeof path, ArgText(args, 0))) return;
  LoadSaveFile* f = LoadSave_FOpen(path, "rb");
  if (f == nullptr) return;
  ResultReal(result, DecodeAfterMachineText(f->buffer->m_Data, size_t(LoadSave_FSize(f))));
  LoadSave_FClose(f);
}

void F_SecureLoadBuffer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  IBuffer* b = Buffer_GetFromIndex(Arg_Int32(args, 0));
  if (b == nullptr) return;
  const int32_t start = std::max(0, b->m_Position);
  const int32_t end = std::max(b->m_UsedSize, start);
  if (start >= b->m_Size) return;
  const size_t length = size_t(std::min(end, b->m_Size) - start);
  b->m_Position = start + int32_t(std::min<size_t>(length, kMachineTextLength));
  if (!CheckMachineText(b->m_Data + start, length)) return;
  b->m_Position = start + int32_t(length);
  ResultReal(result, DecodeAfterMachineText(b->m_Data + start, length));
}

}  // namespace

void SecureMap_SetMachineIdPath(const char* path) { g_machineIdPath = path != nullptr ? path : "/etc/machine-id"; }

std::string SecureMap_MachineText() {
  const std::string id = MachineIdentifier();
  // The code and its place come from the identifier's own characters.
  uint32_t sum = 0, mix = kMixB;
  for (unsigned char c : id) {
    sum += c;
    mix = (mix * 31u + (c ^ kMixA)) & 0xFFFFFFu;
  }
  const std::string code = std::to_string((mix ^ (uint32_t(kMixA) << 8)) % 100000u);
  const size_t at = (sum + kMixB) % (id.size() + 1);
  const std::string first = Sha1Hex(id.substr(0, at) + code + id.substr(at));
  const std::string second = Sha1Hex(code);
  std::string text;
  for (int i = 0; i < 5; ++i) text += first.substr(size_t(i) * 8, 8) + second.substr(size_t(i) * 8, 8);
  return text;
}

namespace files_detail {

void RegisterSecureMapBuiltins() {
  static const BuiltinSpec kSecureMapBuiltins[] = {
      {"ds_map_secure_save", F_SecureSave, 2, true},
      {"ds_map_secure_load", F_SecureLoad, 1, true},
      {"ds_map_secure_save_buffer", F_SecureSaveBuffer, 2, true},
      {"ds_map_secure_load_buffer", F_SecureLoadBuffer, 1, true},
  };
  Builtin_RegisterTable(kSecureMapBuiltins);
}

}  // namespace files_detail
