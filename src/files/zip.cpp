// Archive extraction into the save area through libzip.
#include <zip.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/atomic_file.h"
#include "data/save_path.h"
#include "files/files.h"
#include "files_internal.h"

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

// What one archive may write in all; an archive of a few megabytes can
// declare gigabytes.
uint64_t g_totalLimit = kUnzipDefaultTotalLimit;

void ReportWriteFailure(const char* target, const std::string& reason) {
  LoadSave_ReportWriteFailure(target, reason);
  DebugConsole()->Output("UNZIP: Failed to write compressed file entry :o");
}

// Streams one entry into the batch that replaces its target, which it joins
// only when the entry was read whole: its bytes match the size it declares,
// libzip found its CRC right, and the archive's total stays within the limit.
// Otherwise nothing is left of it (the target keeps what it held) and the
// reason is printed.
bool ExtractEntry(zip_t* archive, zip_uint64_t index, const char* name, zip_uint64_t declared, const char* target,
                  uint64_t* written, AtomicFileBatch& batch) {
  zip_file_t* entry = zip_fopen_index(archive, index, 0);
  if (entry == nullptr) {
    DebugConsole()->Output("UNZIP: entry %s cannot be read: %s\n", name, zip_strerror(archive));
    return false;
  }
  LoadSave_CreateFoldersOf(target);
  AtomicFileWriter out(target);
  std::vector<uint8_t> chunk(1 << 16);
  uint64_t got = 0;
  const char* damage = nullptr;
  for (;;) {
    const zip_int64_t n = zip_fread(entry, chunk.data(), chunk.size());
    if (n < 0) {
      damage = zip_file_strerror(entry);  // a CRC or data error
      break;
    }
    if (n == 0) break;
    got += uint64_t(n);
    *written += uint64_t(n);
    if (got > declared) {
      damage = "it holds more bytes than it declares";
      break;
    }
    if (*written > g_totalLimit) {
      zip_fclose(entry);
      return false;
    }
    if (!out.Write(chunk.data(), size_t(n))) break;
  }
  if (damage == nullptr && got < declared) damage = "it holds fewer bytes than it declares";
  if (damage != nullptr) {
    DebugConsole()->Output("UNZIP: entry %s is damaged (%s); not extracted\n", name, damage);
    zip_fclose(entry);
    return false;
  }
  zip_fclose(entry);
  if (!batch.Add(out, target)) {
    ReportWriteFailure(target, out.Error());
    return false;
  }
  return true;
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

void Unzip_SetTotalLimit(uint64_t bytes) { g_totalLimit = bytes; }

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
  uint64_t written = 0;  // bytes of every entry so far
  // The entries' files replace their targets together at the end, with one
  // sync for all of them rather than two for each.
  AtomicFileBatch batch;
  for (zip_int64_t i = 0; i < count; ++i) {
    const zip_uint64_t index = zip_uint64_t(i);
    const char* name = zip_get_name(archive, index, 0);
    zip_stat_t st;
    zip_stat_init(&st);
    if (name == nullptr || zip_stat_index(archive, index, 0, &st) != 0) continue;
    if (!(st.valid & ZIP_STAT_SIZE) || st.size == 0) continue;  // folders and empty files
    char target[4096];
    const std::string joined = std::string(folderPath) + "/" + name;
    const bool mapped = folderOk && joined.size() < 1024 &&
                        LoadSave_MapSavePath(target, sizeof target, joined.c_str()) &&
                        std::strncmp(target, prefix.c_str(), prefix.size()) == 0;
    if (!EntryNameIsSafe(name) || EntryIsLink(archive, index) || !mapped) {
      DebugConsole()->Output("UNZIP: refused entry %s\n", name);
      continue;
    }
    if (!ExtractEntry(archive, index, name, st.size, target, &written, batch) && written > g_totalLimit) {
      DebugConsole()->Output("UNZIP: stopped at %s: the archive holds more than %llu bytes\n", name,
                             (unsigned long long)g_totalLimit);
      break;
    }
  }
  zip_close(archive);
  std::vector<std::pair<std::string, std::string>> failed;
  batch.Finish(&failed);
  for (const auto& [target, reason] : failed) ReportWriteFailure(target.c_str(), reason);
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
