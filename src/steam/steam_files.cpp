#include "steam_files.h"

#include <sys/stat.h>

#include "data/save_path.h"

namespace {

constexpr size_t kPathCapacity = 1024;  // paths of at most 1,023 characters

bool Exists(const char* path, bool folder) {
  struct stat info {};
  if (stat(path, &info) != 0) return false;
  return folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

}  // namespace

std::string Steam_FindLocal(const char* name, bool folder) {
  char path[kPathCapacity];
  if (LoadSave_MapSavePath(path, sizeof path, name) && Exists(path, folder)) return path;
  if (LoadSave_MapBundlePath(path, sizeof path, name) && Exists(path, folder)) return path;
  return "";
}
