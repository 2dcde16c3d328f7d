// The file family's registrar and shut-down.
#include <string>

#include "core/value.h"
#include "data/save_path.h"
#include "files/files.h"
#include "files_internal.h"
#include "stdlib/ini_file.h"

using namespace files_detail;

namespace {

// INI files are read like other files (save area first, then the game's
// folder) and written only into the save area.
bool IniRead(const char* name, std::string* out) {
  size_t length = 0;
  uint8_t* bytes = LoadSave_ReadSaveOrBundleFile(name, &length);
  if (bytes == nullptr) return false;
  out->assign(reinterpret_cast<const char*>(bytes), length);
  MEM_FREE(bytes);
  return true;
}

bool IniWrite(const char* name, const std::string& text) {
  File_CreateParentDirectory(name);
  return LoadSave_WriteSaveFile(name, text.data(), text.size());
}

}  // namespace

void InitFileFunctions() {
  ResetFileTables();
  IniFile_SetFileAccess({IniRead, IniWrite});
  RegisterFileBuiltins();
  RegisterFileSystemBuiltins();
  Ini_RegisterFunctions();
  RegisterDataFileBuiltins();
  RegisterAsyncBufferBuiltins();
  RegisterSecureMapBuiltins();
}

void File_ShutDown() {
  CloseFileTables();
  ShutDownHttp();
  ReapChildren(false);  // programs still running go on by themselves
}
