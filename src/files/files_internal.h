// Helpers shared by the builtin files of this folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/args.h"
#include "core/builtins.h"
#include "core/string_ref.h"
#include "core/value.h"

namespace files_detail {

// Path buffers of the file builtins.
inline constexpr size_t kPathSize = 1024;

inline void ResultClear(RValue& result) {
  if (result.HoldsReference()) RValue_Free(&result);
  result.i64 = 0;
  result.flags = 0;
}
inline void ResultReal(RValue& result, double x) {
  ResultClear(result);
  result.real = x;
  result.kind = VALUE_REAL;
}
inline void ResultText(RValue& result, const char* text) {
  ResultClear(result);
  result.kind = VALUE_UNDEFINED;
  RValue_CreateString(&result, text != nullptr ? text : "");
}
inline void ResultText(RValue& result, const std::string& text) { ResultText(result, text.c_str()); }

// A string argument's text; null for other kinds (no conversion).
inline const char* StringArg(RValue* args, int argc, int index) {
  if (index >= argc || args[index].Kind() != VALUE_STRING) return nullptr;
  return RValue_StringText(&args[index]);
}
// ZRGS's text, the empty text when it gives none.
inline const char* TextArg(RValue* args, int index) {
  const char* t = ZRGS(args, index);
  return t != nullptr ? t : "";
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
