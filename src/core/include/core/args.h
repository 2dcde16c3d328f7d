// Builtin argument getters: every builtin reads its arguments through these,
// which convert by the runtime's rules and report misuse naming the builtin.
// `index` is 0-based; messages print it 1-based.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/value.h"

int32_t Arg_PtrOrInt(RValue* args, int index);
bool Arg_Bool(RValue* args, int index);
uint32_t Arg_UInt32(RValue* args, int index);
int64_t Arg_Int64(RValue* args, int index);

// Arg_Int32 and Arg_Real read a plain real inline (the common case: ids, types,
// coordinates); every other kind and the reals that need a rule (NaN,
// infinities, out of range) take the general forms.
int32_t Arg_Int32AnyKind(RValue* args, int index);
double Arg_RealAnyKind(RValue* args, int index);
inline int32_t Arg_Int32(RValue* args, int index) {
  const RValue& v = args[index];
  if (v.kind == VALUE_REAL && v.real > -2147483649.0 && v.real < 2147483648.0) return static_cast<int32_t>(v.real);
  return Arg_Int32AnyKind(args, index);
}
inline double Arg_Real(RValue* args, int index) {
  const RValue& v = args[index];
  if (v.kind == VALUE_REAL && v.real - v.real == 0.0) return v.real;  // finite
  return Arg_RealAnyKind(args, index);
}
float Arg_Float(RValue* args, int index);
// The string's own text for strings; for numbers (and objects) a new
// managed-heap text of their text form, kept until the enclosing
// BuiltinArgScope closes.
const char* Arg_String(RValue* args, int index);

// Texts that Arg_String makes stay valid until the innermost open BuiltinArgScope
// closes: whoever runs a builtin opens one around the call. Texts made
// outside any scope are freed when the thread ends.
size_t BuiltinArgTexts_Mark();
void BuiltinArgTexts_ReleaseTo(size_t mark);
// How many texts this thread holds: read inline by every builtin call, so a
// call whose getters made no text costs no function call here.
extern constinit thread_local size_t t_builtinArgTextCount;

class BuiltinArgScope {
 public:
  BuiltinArgScope() : mark_(t_builtinArgTextCount) {}
  ~BuiltinArgScope() {
    if (t_builtinArgTextCount > mark_) BuiltinArgTexts_ReleaseTo(mark_);
  }
  BuiltinArgScope(const BuiltinArgScope&) = delete;
  BuiltinArgScope& operator=(const BuiltinArgScope&) = delete;

 private:
  size_t mark_;
};
