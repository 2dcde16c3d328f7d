// The save-path rules and the whole-file functions built on them.
#include "data/save_path.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/diagnostics.h"
#include "data/atomic_file.h"
#include "core/value.h"
#include "platform/env.h"
#include "stdlib/utf8.h"

namespace {

constexpr size_t kMaxPath = 4096;

struct WhitelistEntry {
  std::string path;  // letter case folded
  FileWhitelistEntry kind;
};
struct Whitelists {
  std::mutex lock;
  std::vector<WhitelistEntry> save;
  std::vector<WhitelistEntry> bundle;
};
Whitelists& Lists() {
  static Whitelists w;
  return w;
}

std::string CurrentDirectory() {
  const std::string& fixed = LoadSave_Places().currentDirectory;
  if (!fixed.empty()) return fixed;
  char buf[kMaxPath];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// The absolute form of `name` against `base`, with ".", ".." and repeated
// separators resolved in the text. No trailing "/" (except for "/" itself).
std::string FullPath(const std::string& base, const char* name) {
  std::string joined = name[0] == '/' ? std::string(name) : base + "/" + name;
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= joined.size()) {
    size_t j = joined.find('/', i);
    if (j == std::string::npos) j = joined.size();
    std::string part = joined.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

// True when `path` is `place` or lies below it; `rest` gets the part after
// the place and its separator.
bool Within(const std::string& place, const std::string& path, std::string* rest = nullptr) {
  if (place.empty()) return false;
  if (place == "/") {
    if (rest) *rest = path.substr(1);
    return path[0] == '/';
  }
  if (path.compare(0, place.size(), place) != 0) return false;
  if (path.size() == place.size()) {
    if (rest) rest->clear();
    return true;
  }
  if (path[place.size()] != '/') return false;
  if (rest) *rest = path.substr(place.size() + 1);
  return true;
}

std::string Join(const std::string& place, const std::string& rest) {
  return rest.empty() ? place : place + "/" + rest;
}

// No existing link at or below `place` on the way to `path` may lead out of
// the place or dangle (writing through a dangling link would create its target).
bool LinksStayInside(const std::string& place, const std::string& path) {
  char* real = realpath(place.c_str(), nullptr);
  if (!real) return true;  // the place does not exist, so nothing below it does
  const std::string realPlace = real;
  free(real);
  std::string rest;
  if (!Within(place, path, &rest)) return false;
  std::string prefix = place;
  size_t i = 0;
  while (i < rest.size()) {
    size_t j = rest.find('/', i);
    if (j == std::string::npos) j = rest.size();
    prefix += "/" + rest.substr(i, j - i);
    i = j + 1;
    struct stat st;
    if (lstat(prefix.c_str(), &st) != 0) return true;  // the rest does not exist yet
    if (S_ISLNK(st.st_mode)) {
      char* target = realpath(prefix.c_str(), nullptr);
      if (!target) return false;
      const bool inside = Within(realPlace, target);
      free(target);
      if (!inside) return false;
    }
  }
  return true;
}

// The text with every character in its lower-case form, for comparing paths
// without regard to letter case.
std::string FoldCase(const std::string& text) {
  std::string folded(text.size() * 2, '\0');  // a lower-case form is at most twice as long in UTF-8
  const char* in = text.c_str();
  char* out = folded.data();
  while (*in != '\0') UTF8_EncodeChar(&out, UTF8_ToLower(UTF8_DecodeChar(&in)));
  folded.resize(size_t(out - folded.data()));
  return folded;
}

// An exact entry grants the path it names, a prefix entry that path and
// everything below it (whole folder names only: "/x/ab" is not below
// "/x/a"), whatever the letter case.
bool ListContains(const std::vector<WhitelistEntry>& list, const std::string& path) {
  const std::string foldedPath = FoldCase(path);
  for (const WhitelistEntry& entry : list) {
    if (entry.kind == FileWhitelistEntry::Exact ? entry.path == foldedPath : Within(entry.path, foldedPath))
      return true;
  }
  return false;
}

bool StorePath(char* result, size_t capacity, const std::string& path) {
  if (!result || capacity == 0) return false;
  if (path.empty() || path.size() + 1 > capacity) {
    result[0] = 0;
    return false;
  }
  memcpy(result, path.c_str(), path.size() + 1);
  return true;
}

// The place of a mapped path whose links must stay inside, or null.
const std::string* PlaceOf(const std::string& path, std::initializer_list<const std::string*> places) {
  for (const std::string* p : places)
    if (Within(*p, path)) return p;
  return nullptr;
}

bool IsPlainFolderName(const char* name) {
  if (!name || !*name) return false;
  const size_t n = strlen(name);
  if (n > 255 || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
    if (*p == '/' || *p < 0x20 || *p == 0x7F) return false;
  return true;
}

std::string HomeDirectory() {
  const std::string home = Platform_GetEnv("HOME").value_or("");
  if (home[0] == '/') return home;
  struct passwd pw;
  struct passwd* found = nullptr;
  char buf[4096];
  if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir && found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

}  // namespace

SavePathPlaces& LoadSave_Places() {
  static SavePathPlaces places;
  return places;
}

std::string LoadSave_SaveAreaFor(const char* gameName) {
  if (!IsPlainFolderName(gameName)) return {};
  std::string base;
  const std::string xdg = Platform_GetEnv("XDG_DATA_HOME").value_or("");
  if (xdg[0] == '/') {
    base = xdg;
  } else {
    const std::string home = HomeDirectory();
    if (home.empty()) return {};
    base = home + "/.local/share";
  }
  return FullPath("/", (base + "/" + gameName).c_str());
}

void FileWhitelist_Add(FileWhitelistKind list, const char* path, FileWhitelistEntry kind) {
  if (!path || path[0] != '/') return;
  Whitelists& w = Lists();
  std::lock_guard<std::mutex> hold(w.lock);
  (list == FileSaveWhitelist ? w.save : w.bundle).push_back({FoldCase(FullPath("/", path)), kind});
}

bool FileWhitelist_Contains(FileWhitelistKind list, const char* path) {
  if (!path || path[0] != '/') return false;
  Whitelists& w = Lists();
  std::lock_guard<std::mutex> hold(w.lock);
  return ListContains(list == FileSaveWhitelist ? w.save : w.bundle, FullPath("/", path));
}

void FileWhitelist_Clear(FileWhitelistKind list) {
  Whitelists& w = Lists();
  std::lock_guard<std::mutex> hold(w.lock);
  (list == FileSaveWhitelist ? w.save : w.bundle).clear();
}

// ===========================================================================
// The rules

bool LoadSave_MapSavePath(char* result, size_t capacity, const char* name) {
  if (result && capacity > 0) result[0] = 0;
  if (!name || !*name) return false;
  const SavePathPlaces& places = LoadSave_Places();
  const std::string save = places.saveArea.empty() ? std::string() : FullPath("/", places.saveArea.c_str());
  if (save.empty() || save == "/") return false;
  const std::string full = FullPath(CurrentDirectory(), name);
  const bool picked = FileWhitelist_Contains(FileSaveWhitelist, full.c_str());
  const std::string cwd = CurrentDirectory();
  const std::string work = places.workingDirectory.empty() ? std::string()
                                                           : FullPath("/", places.workingDirectory.c_str());
  const std::string parent =
      places.parentWorkingDirectory.empty() ? std::string() : FullPath("/", places.parentWorkingDirectory.c_str());
  std::string rest;
  std::string mapped;
  const std::string* place = nullptr;
  // The save area is tested first: it may lie inside the current directory,
  // and a path already in it must map to itself.
  if (Within(save, full)) {
    mapped = full;
    place = &save;
  } else if (Within(cwd, full, &rest) || (!work.empty() && Within(work, full, &rest))) {
    mapped = Join(save, rest);
    place = &save;
  } else if (!parent.empty() && Within(parent, full)) {
    mapped = full;
    place = &parent;
    if (picked)
      DebugConsole()->Output("Warning! Save location - redirected to  parent app working dir: '%s'\n", mapped.c_str());
  } else if (picked) {
    return StorePath(result, capacity, full);
  } else {
    DebugConsole()->Output("Error! not allowing save with filename '%s'.", full.c_str());
    return false;
  }
  if (!LinksStayInside(*place, mapped)) {
    DebugConsole()->Output("Error! not allowing save with filename '%s'.", full.c_str());
    return false;
  }
  if (picked && place == &save)
    DebugConsole()->Output("Warning! Save location - redirected to: '%s'\n", mapped.c_str());
  return StorePath(result, capacity, mapped);
}

bool LoadSave_MapBundlePath(char* result, size_t capacity, const char* name) {
  if (result && capacity > 0) result[0] = 0;
  if (!name || !*name) return false;
  const SavePathPlaces& places = LoadSave_Places();
  const std::string game = places.gameDirectory.empty() ? std::string() : FullPath("/", places.gameDirectory.c_str());
  if (game.empty() || game == "/") return false;
  const std::string save = places.saveArea.empty() ? std::string() : FullPath("/", places.saveArea.c_str());
  const std::string work = places.workingDirectory.empty() ? std::string()
                                                           : FullPath("/", places.workingDirectory.c_str());
  const std::string cwd = CurrentDirectory();
  const std::string full = FullPath(cwd, name);
  std::string rest;
  std::string mapped;
  if (Within(game, full) || (save.size() > 1 && Within(save, full))) {
    mapped = full;
  } else if (Within(cwd, full, &rest) || (!work.empty() && Within(work, full, &rest))) {
    mapped = Join(game, rest);
  } else if (FileWhitelist_Contains(FileBundleWhitelist, full.c_str())) {
    return StorePath(result, capacity, full);
  } else {
    return false;
  }
  const std::string* place = PlaceOf(mapped, {&game, &save});
  if (!place || !LinksStayInside(*place, mapped)) return false;
  return StorePath(result, capacity, mapped);
}

// ===========================================================================
// Whole files

FILE* LoadSave_OpenFile(const char* path, const char* mode) {
  if (!path || !*path || !mode) return nullptr;
  return fopen(path, mode);
}

bool LoadSave_FileExists(const char* path) {
  if (!path || !*path) return false;
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  fclose(f);
  return true;
}

uint8_t* LoadSave_ReadFile(const char* path, size_t* outSize) {
  if (outSize) *outSize = 0;
  FILE* f = LoadSave_OpenFile(path, "rb");
  if (!f) return nullptr;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    fclose(f);
    return nullptr;
  }
  const size_t size = size_t(st.st_size);
  auto* block = static_cast<uint8_t*>(MEM_ALLOC(size > 0 ? size : 1));
  const size_t got = size > 0 ? fread(block, 1, size, f) : 0;
  fclose(f);
  if (got != size) {
    MEM_FREE(block);
    return nullptr;
  }
  if (outSize) *outSize = size;
  return block;
}

uint8_t* LoadSave_ReadSaveFile(const char* name, size_t* outSize) {
  char path[kMaxPath];
  if (!LoadSave_MapSavePath(path, sizeof path, name)) {
    if (outSize) *outSize = 0;
    return nullptr;
  }
  return LoadSave_ReadFile(path, outSize);
}

uint8_t* LoadSave_ReadBundleFile(const char* name, size_t* outSize) {
  char path[kMaxPath];
  if (!LoadSave_MapBundlePath(path, sizeof path, name)) {
    if (outSize) *outSize = 0;
    return nullptr;
  }
  return LoadSave_ReadFile(path, outSize);
}

uint8_t* LoadSave_ReadSaveOrBundleFile(const char* name, size_t* outSize) {
  return LoadSave_SaveFileExists(name) ? LoadSave_ReadSaveFile(name, outSize) : LoadSave_ReadBundleFile(name, outSize);
}

bool LoadSave_SaveFileExists(const char* name) {
  char path[kMaxPath];
  return LoadSave_MapSavePath(path, sizeof path, name) && LoadSave_FileExists(path);
}

bool LoadSave_BundleFileExists(const char* name) {
  char path[kMaxPath];
  return LoadSave_MapBundlePath(path, sizeof path, name) && LoadSave_FileExists(path);
}

bool LoadSave_CreateFoldersOf(const char* path) {
  if (!path || path[0] != '/') return false;
  std::string folders(path);
  for (size_t i = 1; i < folders.size(); ++i) {
    if (folders[i] != '/') continue;
    folders[i] = 0;
    mkdir(folders.c_str(), 0755);
    folders[i] = '/';
  }
  return true;
}

void LoadSave_ReportWriteFailure(const char* path, const std::string& reason) {
  RuntimeWarning("Could not save the file %s (%s); the previous file is kept.", path, reason.c_str());
}

bool LoadSave_WriteSaveFile(const char* name, const void* data, size_t length) {
  char path[kMaxPath];
  if (!LoadSave_MapSavePath(path, sizeof path, name)) return false;
  LoadSave_CreateFoldersOf(path);
  std::string reason;
  if (AtomicFile_Write(path, data, length, &reason)) return true;
  LoadSave_ReportWriteFailure(path, reason);
  return false;
}

bool LoadSave_DeleteFile(const char* name) {
  char path[kMaxPath];
  return LoadSave_MapSavePath(path, sizeof path, name) && unlink(path) == 0;
}

void LoadSave_Startup() {}
