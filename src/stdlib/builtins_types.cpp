// Type tests and typeof.
#include "builtin_util.h"

namespace stdlib_detail {
namespace {

// A type test compares the whole kind word, so a value carrying a container
// mark in its top bits is none of these kinds.
template <uint32_t Kind>
void F_IsKind(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(result, argc >= 1 && args[0].kind == Kind ? 1.0 : 0.0);
}

void F_TypeOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) {
    ResultText(result, "undefined");
    return;
  }
  ResultText(result, RValue_KindName(&args[0]));
}

}  // namespace

void RegisterTypeFunctions() {
  static const BuiltinSpec kTypeBuiltins[] = {
      {"is_bool", F_IsKind<VALUE_BOOL>, 1, false},           {"is_real", F_IsKind<VALUE_REAL>, 1, false},
      {"is_string", F_IsKind<VALUE_STRING>, 1, false},       {"is_array", F_IsKind<VALUE_ARRAY>, 1, false},
      {"is_undefined", F_IsKind<VALUE_UNDEFINED>, 1, false}, {"is_int32", F_IsKind<VALUE_INT32>, 1, false},
      {"is_int64", F_IsKind<VALUE_INT64>, 1, false},         {"is_ptr", F_IsKind<VALUE_PTR>, 1, false},
      {"is_vec3", F_IsKind<VALUE_VEC3>, 1, false},           {"is_vec4", F_IsKind<VALUE_VEC4>, 1, false},
      {"is_matrix", F_IsKind<VALUE_VEC44>, 1, false},        {"typeof", F_TypeOf, 1, false},
  };
  Builtin_RegisterTable(kTypeBuiltins);
}

}  // namespace stdlib_detail
