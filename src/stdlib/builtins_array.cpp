// Array builtins: lengths, element reads and writes by combined index
// (row * 32000 + column), comparison, creation and copying.
#include <algorithm>

#include "core/value.h"
#include "core/diagnostics.h"
#include "builtin_util.h"

namespace stdlib_detail {
namespace {

bool IsArray(const RValue& v) { return v.Kind() == VALUE_ARRAY; }

int32_t Combined(int64_t row, int64_t column) {
  const int64_t index = row * ARRAY_ROW_STRIDE + column;
  // Out-of-range combinations stay negative, so they address no element.
  return (index > INT32_MAX || index < INT32_MIN + 1) ? -1 : int32_t(index);
}

void F_ArrayLength1D(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double n = 0;
  if (argc >= 1 && IsArray(args[0]) && args[0].arr != nullptr && args[0].arr->rowCount > 0) {
    n = args[0].arr->rows[0].length;
  }
  ResultReal(result, n);
}

void F_ArrayLength2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double n = 0;
  if (argc >= 2 && IsArray(args[0]) && args[0].arr != nullptr) {
    const int32_t row = Arg_Int32(args, 1);
    if (row >= 0 && row < args[0].arr->rowCount) n = args[0].arr->rows[row].length;
  }
  ResultReal(result, n);
}

void F_ArrayHeight2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  double n = 0;
  if (argc == 1 && IsArray(args[0]) && args[0].arr != nullptr) n = args[0].arr->rowCount;
  ResultReal(result, n);
}

void GetAt(RValue& result, RValue* array, int32_t index) {
  g_ArrayIndexError.pending = false;
  if (!RValue_GetIndexed(&result, array, index)) {
    const ArrayIndexError& e = g_ArrayIndexError;
    RuntimeError("array_get :: Index [%d,%d] out of range [%d,%d]", e.row, e.column, e.rowCount, e.rowLength);
  }
}

void F_ArrayGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultUndefined(result);
  if (argc < 2 || !IsArray(args[0])) return;
  int32_t index = Arg_Int32(args, 1);
  // The "whole array" marker is no element index.
  if (index == ARRAY_INDEX_NONE) index = -1;
  GetAt(result, &args[0], index);
}

void F_ArrayGet2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultUndefined(result);
  if (argc != 3 || !IsArray(args[0])) return;
  GetAt(result, &args[0], Combined(Arg_Int32(args, 1), Arg_Int32(args, 2)));
}

// Checks shared by the setters; `name` is the family's message prefix.
bool SetArgsValid(int argc, RValue* args, int expected, const char* name) {
  if (argc >= 1 && IsArray(args[0]) && argc != expected) {
    RuntimeError("%s :: takes %d arguments", name, expected);
    return false;
  }
  if (argc < 1 || !IsArray(args[0])) {
    RuntimeError("%s :: argument 0 is not an array", name);
    return false;
  }
  return argc == expected;
}

void F_ArraySet(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultUndefined(result);
  if (!SetArgsValid(argc, args, 3, "array_set")) return;
  ArrayRef_SetValue(&args[0], &args[2], Arg_Int32(args, 1));
}

void F_ArraySetPre(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultUndefined(result);
  if (!SetArgsValid(argc, args, 3, "array_set")) return;
  ArrayRef_SetValue(&args[0], &args[2], Arg_Int32(args, 1));
  RValue_Assign(&result, &args[2]);
}

void F_ArraySetPost(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultUndefined(result);
  // Unlike its siblings this one checks nothing beyond what it needs to stay safe.
  if (argc < 3 || !IsArray(args[0])) return;
  const int32_t index = Arg_Int32(args, 1);
  if (const RValue* old = RValue_ElementForRead(&args[0], index)) RValue_Assign(&result, old);
  ArrayRef_SetValue(&args[0], &args[2], index);
}

void F_ArraySet2D(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultUndefined(result);
  if (!SetArgsValid(argc, args, 4, "array_set_2d")) return;
  ArrayRef_SetValue(&args[0], &args[3], Combined(Arg_Int32(args, 1), Arg_Int32(args, 2)));
}

void F_ArraySet2DPre(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultUndefined(result);
  if (!SetArgsValid(argc, args, 4, "array_set_2d")) return;
  ArrayRef_SetValue(&args[0], &args[3], Combined(Arg_Int32(args, 1), Arg_Int32(args, 2)));
  RValue_Assign(&result, &args[3]);
}

void F_ArraySet2DPost(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultUndefined(result);
  if (!SetArgsValid(argc, args, 4, "array_set_2d")) return;
  const int32_t index = Combined(Arg_Int32(args, 1), Arg_Int32(args, 2));
  if (const RValue* old = RValue_ElementForRead(&args[0], index)) RValue_Assign(&result, old);
  ArrayRef_SetValue(&args[0], &args[3], index);
}

bool ArraysEqual(const ArrayRef* a, const ArrayRef* b) {
  if (a == b) return true;
  const int32_t rowsA = a ? a->rowCount : 0;
  const int32_t rowsB = b ? b->rowCount : 0;
  if (rowsA != rowsB) return false;
  const double epsilon = Math_GetEpsilon();
  for (int32_t r = 0; r < rowsA; ++r) {
    const ArrayRow& ra = a->rows[r];
    const ArrayRow& rb = b->rows[r];
    if (ra.length != rb.length) return false;
    for (int32_t c = 0; c < ra.length; ++c) {
      if (Value_Compare(&ra.items[c], &rb.items[c], epsilon) != 0) return false;
    }
  }
  return true;
}

void F_ArrayEquals(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultBool(result, false);
  if (argc != 2) {
    RuntimeError("array_equals :: takes 2 arguments");
    return;
  }
  if (!IsArray(args[0])) {
    RuntimeError("array_equals :: argument 0 is not an array");
    return;
  }
  if (!IsArray(args[1])) {
    RuntimeError("array_equals :: argument 1 is not an array");
    return;
  }
  ResultBool(result, ArraysEqual(args[0].arr, args[1].arr));
}

void F_ArrayCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const int32_t n = argc >= 1 ? Arg_Int32(args, 0) : 0;
  const RValue fill = argc >= 2 ? args[1] : RValue_MakeReal(0.0);
  ResultClear(result);
  result.kind = VALUE_ARRAY;
  result.arr = ArrayRef_Create(&result);
  // Filling from the top sizes the row once.
  for (int32_t i = n - 1; i >= 0; --i) ArrayRef_SetValue(&result, &fill, i);
}

void F_ArrayCopy(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultUndefined(result);
  if (argc != 5) {
    RuntimeError("array_copy :: takes 5 arguments");
    return;
  }
  if (!IsArray(args[0])) {
    RuntimeError("array_copy :: argument 0 is not an array");
    return;
  }
  if (!IsArray(args[2])) {
    RuntimeError("array_copy :: argument 2 is not an array");
    return;
  }
  const int64_t destIndex = Arg_Int32(args, 1);
  const int64_t srcIndex = Arg_Int32(args, 3);
  const int64_t length = Arg_Int32(args, 4);
  if (args[2].arr == nullptr) return;
  // Only indexes that can name a source element are visited: the combined
  // index of the last element bounds the walk.
  const ArrayRef* src = args[2].arr;
  const int64_t lastSource =
      src->rowCount > 0 ? int64_t(src->rowCount - 1) * ARRAY_ROW_STRIDE + src->rows[src->rowCount - 1].length - 1 : -1;
  int64_t top = std::min<int64_t>(length - 1, lastSource - srcIndex);
  for (int64_t k = top; k >= 0; --k) {
    const int64_t from = srcIndex + k;
    const int64_t to = destIndex + k;
    if (from < 0 || to < 0 || to > INT32_MAX) continue;
    RValue* element = RValue_ElementForRead(&args[2], int32_t(from));
    if (element == nullptr) continue;
    // A copy first: the destination may be the source array, and growing moves it.
    RValue value;
    RValue_CopyConstruct(&value, element);
    ArrayRef_SetValue(&args[0], &value, int32_t(to));
    RValue_Destruct(&value);
  }
}

}  // namespace

void RegisterArrayFunctions() {
  static const BuiltinSpec kArrayBuiltins[] = {
      {"array_length_1d", F_ArrayLength1D, 1, false},
      {"array_length_2d", F_ArrayLength2D, 2, false},
      {"array_height_2d", F_ArrayHeight2D, 1, false},
      {"array_get", F_ArrayGet, 2, false},
      {"array_set", F_ArraySet, 3, false},
      {"array_set_pre", F_ArraySetPre, 3, false},
      {"array_set_post", F_ArraySetPost, 3, false},
      {"array_get_2D", F_ArrayGet2D, 3, false},
      {"array_set_2D", F_ArraySet2D, 4, false},
      {"array_set_2D_pre", F_ArraySet2DPre, 4, false},
      {"array_set_2D_post", F_ArraySet2DPost, 4, false},
      {"array_equals", F_ArrayEquals, 2, false},
      {"array_create", F_ArrayCreate, -1, false},
      {"array_copy", F_ArrayCopy, 5, false},
  };
  Builtin_RegisterTable(kArrayBuiltins);
}

}  // namespace stdlib_detail
