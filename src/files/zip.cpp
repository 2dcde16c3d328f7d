// Archive extraction into the save area through libzip.
#include <zip.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/memory.h"
#include "data/buffer.h"
#include "data/save_path.h"
#include "files/files.h"
#include "files/files_internal.h"

using namespace files_detail;

namespace {

// Unix file kinds in the upper half of an entry's external attributes.
constexpr uint32_t kUnixTypeMask = 0170000;
constexpr uint32_t kUnixLink = 0120000;

// An entry name that stays below the folder: relative, no ".." part (with
// either separator), no drive letter, no control characters.
bool EntryNameIsSafe(const char* name) {
  if (name == nullptr || *name == 0 || name[0] == '/' || name[0] == '\\') return false;
  if (std::strlen(name) >= 2 && name[1] == ':') return false;
  std::string part;
  for (const char* p = name;; ++p) {
    if (*p == 0 || *p == '/' || *p == '\\') {
      if (part == "..") return false;
      part.clear();
      if (*p == 0) break;
      continue;
    }
    if (static_cast<unsigned char>(*p) < 0x20) return false;
    part += *p;
  }
  return true;
}

bool EntryIsLink(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
  return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & kUnixTypeMask) == kUnixLink;
}

void F_ZipUnzip(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* archive = ArgText(args, 0);
  const char* folder = ArgText(args, 1);
  char archivePath[kPathSize], folderPath[kPathSize];
  File_MapReadSide(archivePath, sizeof archivePath, archive, true);
  if (!LoadSave_MapSavePath(folderPath, sizeof folderPath, folder)) {
    DebugConsole()->Output("Unable to open %s for decompression\n", archivePath);
    ResultReal(result, 0);
    return;
  }
  ResultReal(result, Command_Unzip(archivePath, folderPath));
}

}  // namespace

int32_t Command_Unzip(const char* archivePath, const char* folderPath) {
  int error = 0;
  zip_t* archive = archivePath != nullptr && *archivePath ? zip_open(archivePath, ZIP_RDONLY, &error) : nullptr;
  if (archive == nullptr) {
    DebugConsole()->Output("Unable to open %s for decompression\n", archivePath != nullptr ? archivePath : "");
    return 0;
  }
  // Every entry must land below the folder as the save-path rules map it.
  char folder[4096];
  const bool folderOk = LoadSave_MapSavePath(folder, sizeof folder, folderPath);
  const std::string prefix = std::string(folder) + "/";
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_uint64_t index = zip_uint64_t(i);
    const char* name = zip_get_name(archive, index, 0);
    zip_stat_t st;
    zip_stat_init(&st);
    if (name == nullptr || zip_stat_index(archive, index, 0, &st) != 0) continue;
    if (!(st.valid & ZIP_STAT_SIZE) || st.size == 0) continue;  // folders and empty files
    char target[4096];
    const std::string joined = std::string(folderPath) + "/" + name;
    const bool mapped = folderOk && joined.size() < 1024 && LoadSave_MapSavePath(target, sizeof target, joined.c_str()) &&
                        std::strncmp(target, prefix.c_str(), prefix.size()) == 0;
    if (!EntryNameIsSafe(name) || EntryIsLink(archive, index) || !mapped) {
      DebugConsole()->Output("UNZIP: refused entry %s\n", name);
      continue;
    }
    if (st.size > zip_uint64_t(BUFFER_MAX_SIZE)) {
      DebugConsole()->Output("UNZIP: refused entry %s\n", name);
      continue;
    }
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (entry == nullptr) continue;
    const size_t size = size_t(st.size);
    auto* bytes = static_cast<uint8_t*>(MEM_ALLOC(size));
    size_t got = 0;
    while (got < size) {
      const zip_int64_t n = zip_fread(entry, bytes + got, size - got);
      if (n <= 0) break;
      got += size_t(n);
      if (got < size) DebugConsole()->Output("read underflow detected");
    }
    zip_fclose(entry);
    if (!LoadSave_WriteSaveFile(target, bytes, got)) DebugConsole()->Output("UNZIP: Failed to write compressed file entry :o");
    MEM_FREE(bytes);
  }
  zip_close(archive);
  return int32_t(count);
}

namespace files_detail {

void RegisterZipBuiltin() {
  static const BuiltinSpec kZipBuiltins[] = {{"zip_unzip", F_ZipUnzip, 2, false}};
  Builtin_RegisterTable(kZipBuiltins);
}

}  // namespace files_detail

namespace files_detail {

// The family's last builtins, in their fixed order.
void RegisterDataFileBuiltins() {
  RegisterJsonBuiltins();
  RegisterCsvBuiltin();
  RegisterHttpBuiltins();
  RegisterZipBuiltin();
}

}  // namespace files_detail
