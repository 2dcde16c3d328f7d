#include "at_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

namespace {

// The folder parts a name spells, or nothing when any part is unsafe.
bool SplitName(const std::string& name, std::vector<std::string>& parts) {
  parts.clear();
  std::string part;
  for (char c : name) {
    if (c == '@') {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  parts.push_back(part);
  for (const std::string& p : parts) {
    if (p.empty() || p == "." || p == ".." || p.find('/') != std::string::npos) return false;
  }
  return parts.size() > 1;
}

// A plain file the rule may move: regular (not a link), writable, not hidden.
bool IsPlainFile(const std::string& path, const std::string& name) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (name.front() == '.') return false;
  // The owner's write bit plays the part of the read-only attribute.
  return (st.st_mode & S_IWUSR) != 0;
}

// Creates `path` as a folder unless it exists as one; refuses links and files.
bool EnsureFolder(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

}  // namespace

std::vector<std::string> unpack_at_named_files(const std::string& folder) {
  std::vector<std::string> moved;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return moved;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.find('@') != std::string::npos) names.push_back(name);
  }
  closedir(dir);

  std::vector<std::string> parts;
  for (const std::string& name : names) {
    const std::string source = folder + "/" + name;
    if (!SplitName(name, parts) || !IsPlainFile(source, name)) continue;
    std::string relative;
    bool ok = true;
    for (size_t i = 0; i + 1 < parts.size() && ok; ++i) {
      relative += parts[i];
      ok = EnsureFolder(folder + "/" + relative);
      relative += "/";
    }
    relative += parts.back();
    const std::string target = folder + "/" + relative;
    struct stat st;
    // Never replace something that is already there; a failed move is ignored.
    if (!ok || lstat(target.c_str(), &st) == 0) continue;
    if (std::rename(source.c_str(), target.c_str()) == 0) moved.push_back(relative);
  }
  return moved;
}
