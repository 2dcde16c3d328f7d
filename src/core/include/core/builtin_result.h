// Writing a builtin's result, and reading text arguments. The result may hold
// a reference from an earlier use: each writer releases it first.
#pragma once

#include <string_view>

#include "core/args.h"
#include "core/string_ref.h"
#include "core/value.h"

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
inline void ResultBool(RValue& result, bool b) {
  ResultClear(result);
  result.real = b ? 1.0 : 0.0;
  result.kind = VALUE_BOOL;
}
inline void ResultPointer(RValue& result, void* pointer) {
  ResultClear(result);
  result.ptr = pointer;
  result.kind = VALUE_PTR;
}
inline void ResultUndefined(RValue& result) {
  ResultClear(result);
  result.kind = VALUE_UNDEFINED;
}
// A new string holding `text` (null gives the empty string).
inline void ResultText(RValue& result, const char* text) {
  ResultUndefined(result);
  RValue_CreateString(&result, text != nullptr ? text : "");
}
// A new string of `text` up to its first NUL, as every string record ends.
void ResultText(RValue& result, std::string_view text);

// The text of a string argument; the empty text when Arg_String gives none.
inline const char* ArgText(RValue* args, int index) {
  const char* text = Arg_String(args, index);
  return text != nullptr ? text : "";
}
