// Helpers shared by the builtin files of this folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/builtins.h"

namespace files_detail {

// Path buffers of the file builtins.
inline constexpr size_t kPathSize = 1024;

// A string argument's text; null for other kinds (no conversion).
inline const char* StringArg(RValue* args, int argc, int index) {
  if (index >= argc || args[index].Kind() != VALUE_STRING) return nullptr;
  return RValue_StringText(&args[index]);
}
void ReportError(const char* message);  // non-fatal
// "%g" and "%10.4f" without the locale.
std::string FormatGeneral(double x);
std::string FormatFixed(double x, int decimals, int width);

// Registrars of each file of the folder, in the family's order.
void RegisterFileBuiltins();
void RegisterFileSystemBuiltins();
void RegisterDataFileBuiltins();  // json, csv, http, zip
void RegisterAsyncBufferBuiltins();
void RegisterSecureMapBuiltins();
void ResetFileTables();
void CloseFileTables();
void ShutDownHttp();
void ReapChildren(bool wait);
void RegisterZipBuiltin();

}  // namespace files_detail

namespace files_detail {
void RegisterJsonBuiltins();
void RegisterCsvBuiltin();
void RegisterHttpBuiltins();
}  // namespace files_detail
