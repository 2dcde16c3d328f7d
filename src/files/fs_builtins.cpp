// Builtins that work on names: existence, deletion, renaming, copying,
// folders, the file search, attributes, file-name parts, starting programs,
// the command line and the environment.
#include <fnmatch.h>
#include <glob.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "data/atomic_file.h"
#include "data/save_path.h"
#include "files/files.h"
#include "files_internal.h"
#include "load_save_file.h"
#include "platform/env.h"
#include "platform/spawn.h"

extern char** environ;

using namespace files_detail;
namespace fs = std::filesystem;

namespace {


// ===========================================================================
// The file search list

struct FileFind {
  std::vector<std::string> names;
  size_t cursor = 0;
  bool active = false;
};
FileFind g_find;

void FileFind_Clear() {
  g_find.names.clear();
  g_find.cursor = 0;
  g_find.active = false;
}

void FileFind_AddName(const std::string& name) {
  if (name == "." || name == "..") return;
  for (const std::string& n : g_find.names)
    if (n == name) return;
  g_find.names.push_back(name);
}

int32_t AttributesOf(const std::string& path, const std::string& name) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return 0;
  if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) != 0) return 0;
  int32_t bits = 0;
  if (S_ISDIR(st.st_mode)) bits |= 16;
  else if (S_ISREG(st.st_mode)) bits |= 32;
  if ((st.st_mode & 0222) == 0) bits |= 1;  // nobody may write it
  if (!name.empty() && name[0] == '.') bits |= 2;
  return bits & 0x37;
}

// Splits a mapped mask into its folder and its pattern; "*.*" matches every
// name, as it does where the masks come from.
void SplitMask(const std::string& mask, std::string* folder, std::string* pattern) {
  const size_t slash = mask.rfind('/');
  *folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : mask.substr(0, slash));
  *pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
  if (*pattern == "*.*") *pattern = "*";
}

// Lists the matches of a mapped mask that pass the attribute filter.
void FileFind_Search(const std::string& mask, int32_t attr) {
  if (mask.empty()) return;
  std::string folder, pattern;
  SplitMask(mask, &folder, &pattern);
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
    const int32_t bits = AttributesOf(it->path().string(), name);
    bool listed;
    if (bits & 16) listed = (attr & 16) != 0;
    else listed = (attr & ~16) == 0 || (attr & bits) != 0;
    if (listed) FileFind_AddName(name);
  }
}

// ===========================================================================
// Existence, deletion, renaming, copying

void F_FileExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* name = ArgText(args, 0);
  ResultReal(result, (LoadSave_BundleFileExists(name) || LoadSave_SaveFileExists(name)) ? 1 : 0);
}

void F_FileDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* name = ArgText(args, 0);
  ResultReal(result, LoadSave_SaveFileExists(name) && LoadSave_DeleteFile(name) ? 1 : 0);
}

void F_FileRename(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, 0);
  const char* from = ArgText(args, 0);
  const char* to = ArgText(args, 1);
  if (!LoadSave_SaveFileExists(from)) return;
  char a[2048], b[2048];
  if (!LoadSave_MapSavePath(a, sizeof a, from) || !LoadSave_MapSavePath(b, sizeof b, to)) return;
  ResultReal(result, rename(a, b) == 0 ? 1 : 0);
}

void F_FileCopy(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  const char* from = ArgText(args, 0);
  const char* to = ArgText(args, 1);
  char source[kPathSize], destination[kPathSize];
  File_MapReadSide(source, sizeof source, from, false);
  LoadSave_MapSavePath(destination, sizeof destination, to);
  File_CreateParentDirectory(destination);
  FILE* in = LoadSave_OpenFile(source, "rb");
  size_t wholeLength = 0;
  uint8_t* whole = nullptr;
  if (in == nullptr) {
    whole = LoadSave_ReadBundleFile(from, &wholeLength);
    if (whole == nullptr) {
      DebugConsole()->Output("Unable to open source file %s\n", from);
      return;
    }
  }
  // The copy replaces the destination whole or not at all.
  std::optional<AtomicFileWriter> out;
  if (destination[0] != 0) out.emplace(destination);
  if (!out || !out->Ok()) {
    DebugConsole()->Output("Unable to open destination file %s\n", to);
    if (in != nullptr) fclose(in);
    if (whole != nullptr) MEM_FREE(whole);
    return;
  }
  if (whole != nullptr) {
    out->Write(whole, wholeLength);
    MEM_FREE(whole);
  } else {
    char chunk[4096];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, in)) > 0;)
      if (!out->Write(chunk, n)) break;
    fclose(in);
  }
  if (!out->Commit()) {
    LoadSave_ReportWriteFailure(destination, out->Error());
    return;
  }
  ResultReal(result, 0);
}

// ===========================================================================
// Directories

bool IsDirectory(const char* path) {
  struct stat st;
  return path[0] != 0 && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void F_DirectoryExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* name = ArgText(args, 0);
  char path[kPathSize];
  bool found = LoadSave_MapSavePath(path, sizeof path, name) && IsDirectory(path);
  if (!found) found = LoadSave_MapBundlePath(path, sizeof path, name) && IsDirectory(path);
  ResultReal(result, found ? 1 : 0);
}

void F_DirectoryCreate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  char path[kPathSize];
  bool ok = false;
  if (LoadSave_MapSavePath(path, sizeof path, ArgText(args, 0))) {
    std::error_code ec;
    fs::create_directories(path, ec);
    ok = IsDirectory(path);
  }
  ResultReal(result, ok ? 1 : 0);
}

void F_DirectoryDestroy(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  (void)result;
  char path[kPathSize];
  if (!LoadSave_MapSavePath(path, sizeof path, ArgText(args, 0)) || !IsDirectory(path)) return;
  // "." and "" map onto the save area itself: deleting it would take every
  // save with it. Its sub-folders stay deletable.
  std::error_code ec;
  if (fs::equivalent(path, LoadSave_Places().saveArea, ec)) {
    DebugConsole()->Output("directory_destroy: the save area itself (%s) is never deleted\n", path);
    return;
  }
  // Links inside are removed, never followed.
  fs::remove_all(path, ec);
}

// ===========================================================================
// File search and attributes

void F_FileFindFirst(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  FileFind_Clear();
  const char* mask = ArgText(args, 0);
  const int32_t attr = int32_t(Arg_Real(args, 1));
  char save[kPathSize], bundle[kPathSize];
  if (LoadSave_MapSavePath(save, sizeof save, mask)) FileFind_Search(save, attr);
  if (LoadSave_MapBundlePath(bundle, sizeof bundle, mask)) FileFind_Search(bundle, attr);
  if (g_find.names.empty()) {
    ResultText(result, "");
    return;
  }
  g_find.active = true;
  ResultText(result, g_find.names[0]);
}

void F_FileFindNext(RValue& result, CInstance*, CInstance*, int, RValue*) {
  if (!g_find.active || ++g_find.cursor >= g_find.names.size()) {
    if (g_find.active) g_find.cursor = g_find.names.size();
    ResultText(result, "");
    return;
  }
  ResultText(result, g_find.names[g_find.cursor]);
}

void F_FileFindClose(RValue& result, CInstance*, CInstance*, int, RValue*) {
  (void)result;
  FileFind_Clear();
}

void F_FileAttributes(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* name = ArgText(args, 0);
  char path[kPathSize];
  if (!File_MapReadSide(path, sizeof path, name, false)) {
    ResultReal(result, 0);
    return;
  }
  ResultReal(result, File_GetAttributes(path));
}

// ===========================================================================
// File names. Both separators are recognised; the folder part is given with
// the platform's "/".

size_t LastSeparator(const std::string& s) { return s.find_last_of("\\/"); }

std::string DirectoryPart(const std::string& s) {
  const size_t at = LastSeparator(s);
  return at == std::string::npos ? std::string() : s.substr(0, at);
}

void F_FilenameName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const std::string s = ArgText(args, 0);
  const size_t at = LastSeparator(s);
  ResultText(result, at == std::string::npos ? s : s.substr(at + 1));
}

// The folder of a name; for a bare name, that of the file where it exists.
std::string FolderOf(const char* text) {
  std::string dir = DirectoryPart(text);
  if (dir.empty()) {
    char path[kPathSize];
    if (File_MapReadSide(path, sizeof path, text, false)) dir = DirectoryPart(path);
  }
  return dir;
}

void F_FilenamePath(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const char* text = argc > 0 ? Arg_String(args, 0) : nullptr;
  if (text == nullptr) {
    RuntimeError("null string passed to filename_path");
    ResultText(result, "");
    return;
  }
  const std::string dir = FolderOf(text);
  ResultText(result, dir.empty() ? dir : dir + "/");
}

void F_FilenameDir(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const char* text = argc > 0 ? Arg_String(args, 0) : nullptr;
  if (text == nullptr) {
    RuntimeError("null string passed to filename_dir");
    ResultText(result, "");
    return;
  }
  std::string dir = FolderOf(text);
  if (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  ResultText(result, dir);
}

void F_FilenameDrive(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultText(result, ""); }

void F_FilenameExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const std::string s = ArgText(args, 0);
  const size_t dot = s.rfind('.');
  ResultText(result, dot == std::string::npos ? std::string() : s.substr(dot));
}

void F_FilenameChangeExt(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const char* path = argc > 0 ? Arg_String(args, 0) : nullptr;
  if (path == nullptr) {
    ResultText(result, "");
    return;
  }
  const std::string s = path;
  const std::string ext = ArgText(args, 1);
  const size_t dot = s.rfind('.');
  if (dot != std::string::npos) ResultText(result, s.substr(0, dot) + ext);
  else if (!ext.empty() && ext[0] != '.') ResultText(result, s + "." + ext);
  else ResultText(result, s + ext);
}

// ===========================================================================
// Programs. Started with an argument vector, never through a shell.

std::vector<pid_t> g_children;

// Splits an argument text the way command lines are split where these calls
// come from: blanks separate, double quotes group (a doubled quote inside a
// group, or a backslash before a quote, gives a quote).
std::vector<std::string> SplitArguments(const char* text) {
  std::vector<std::string> out;
  const char* p = text;
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    std::string arg;
    bool quoted = false;
    for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
      if (*p == '\\' && p[1] == '"') {
        arg += '"';
        ++p;
      } else if (*p == '"') {
        if (quoted && p[1] == '"') {
          arg += '"';
          ++p;
        } else {
          quoted = !quoted;
        }
      } else {
        arg += *p;
      }
    }
    out.push_back(std::move(arg));
  }
  return out;
}

bool Spawn(const std::vector<std::string>& argv, pid_t* pid) { return Process_Spawn(argv, pid); }

void F_ExecuteProgram(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ReapChildren(false);
  const std::string program = ArgText(args, 0);
  std::vector<std::string> argv{program};
  for (std::string& a : SplitArguments(ArgText(args, 1))) argv.push_back(std::move(a));
  const bool wait = Arg_Real(args, 2) == 1.0;
  pid_t pid = 0;
  if (!Spawn(argv, &pid)) {
    DebugConsole()->Output("Cannot execute %s\n", program.c_str());
    ResultReal(result, -1);
    return;
  }
  if (wait) {
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } else {
    g_children.push_back(pid);
  }
  ResultReal(result, 0);
}

void F_ExecuteShell(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(result, 0);
  const char* program = argc > 0 ? Arg_String(args, 0) : nullptr;
  if (program == nullptr || *program == 0) return;
  ReapChildren(false);
  // A program is started; a document is opened with its default program.
  std::vector<std::string> argv;
  struct stat st;
  const bool runnable = stat(program, &st) == 0 && S_ISREG(st.st_mode) && access(program, X_OK) == 0;
  if (!runnable) argv.push_back("xdg-open");
  argv.push_back(program);
  if (runnable)
    for (std::string& a : SplitArguments(ArgText(args, 1))) argv.push_back(std::move(a));
  pid_t pid = 0;
  if (!Spawn(argv, &pid)) {
    DebugConsole()->Output("Cannot execute %s\n", program);
    ResultReal(result, -1);
    return;
  }
  g_children.push_back(pid);
}

// ===========================================================================
// Command line and environment

void F_ParameterCount(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ResultReal(result, double(Game_Settings().parameters.size()));
}

void F_ParameterString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t i = Arg_Int32(args, 0);
  const std::vector<std::string>& parameters = Game_Settings().parameters;
  ResultText(result, i >= 0 && size_t(i) < parameters.size() ? parameters[size_t(i)].c_str() : "");
}

void F_EnvironmentGetVariable(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const std::optional<std::string> value = Platform_GetEnv(ArgText(args, 0));
  ResultText(result, value ? value->c_str() : "");
}

}  // namespace

// ===========================================================================
// Shared routines

void File_CreateParentDirectory(const char* path) {
  if (path == nullptr) return;
  const std::string s = path;
  size_t at = s.rfind('\\');
  if (at == std::string::npos) at = s.rfind('/');
  if (at == std::string::npos || at == 0) return;
  char folder[2048];
  if (!LoadSave_MapSavePath(folder, sizeof folder, s.substr(0, at).c_str())) return;
  std::error_code ec;
  fs::create_directories(folder, ec);
}

bool File_MapReadSide(char* out, size_t capacity, const char* name, bool fallback) {
  if (capacity > 0) out[0] = 0;
  if (name == nullptr || *name == 0) return false;
  if (LoadSave_SaveFileExists(name)) return LoadSave_MapSavePath(out, capacity, name);
  if (LoadSave_BundleFileExists(name)) return LoadSave_MapBundlePath(out, capacity, name);
  return fallback && LoadSave_MapSavePath(out, capacity, name);
}

int32_t File_GetAttributes(const char* path) {
  if (path == nullptr || *path == 0) return 0;
  glob_t g{};
  int32_t bits = 0;
  if (glob(path, GLOB_NOSORT, nullptr, &g) == 0 && g.gl_pathc > 0) {
    const std::string first = g.gl_pathv[0];
    bits = AttributesOf(first, fs::path(first).filename().string());
  }
  globfree(&g);
  return bits;
}

namespace files_detail {

void ReapChildren(bool wait) {
  for (size_t i = 0; i < g_children.size();) {
    int status = 0;
    const pid_t r = waitpid(g_children[i], &status, wait ? 0 : WNOHANG);
    if (r == 0) {
      ++i;
    } else {
      g_children[i] = g_children.back();
      g_children.pop_back();
    }
  }
}

void RegisterFileSystemBuiltins() {
  static const BuiltinSpec kFileSystemBuiltins[] = {
      {"file_exists", F_FileExists, 1, false},
      {"file_delete", F_FileDelete, 1, false},
      {"file_rename", F_FileRename, 2, false},
      {"file_copy", F_FileCopy, 2, false},
      {"directory_exists", F_DirectoryExists, 1, false},
      {"directory_create", F_DirectoryCreate, 1, false},
      {"directory_destroy", F_DirectoryDestroy, 1, false},
      {"file_find_first", F_FileFindFirst, 2, false},
      {"file_find_next", F_FileFindNext, 0, false},
      {"file_find_close", F_FileFindClose, 0, false},
      {"file_attributes", F_FileAttributes, 2, false},
      {"filename_name", F_FilenameName, 1, false},
      {"filename_path", F_FilenamePath, 1, false},
      {"filename_dir", F_FilenameDir, 1, false},
      {"filename_drive", F_FilenameDrive, 1, false},
      {"filename_ext", F_FilenameExt, 1, false},
      {"filename_change_ext", F_FilenameChangeExt, 2, false},
      {"execute_program", F_ExecuteProgram, 3, false},
      {"execute_shell", F_ExecuteShell, 2, false},
      {"parameter_count", F_ParameterCount, 0, false},
      {"parameter_string", F_ParameterString, 1, false},
      {"environment_get_variable", F_EnvironmentGetVariable, 1, false},
  };
  Builtin_RegisterTable(kFileSystemBuiltins);
}

}  // namespace files_detail
