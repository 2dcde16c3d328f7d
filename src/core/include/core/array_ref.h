// Counted two-dimensional array records, copied on write unless the writer is
// the record's owner, and the element read and write paths.
#pragma once

#include <cstdint>

#include "core/value.h"

struct ArrayRow {
  int32_t length;  // values in the row
  RValue* items;   // `length` values, null when empty
};

struct ArrayRef {
  int32_t refCount;
  ArrayRow* rows;    // `rowCount` rows, null when empty
  RValue* owner;     // the value that may write in place; null when none
  int32_t visitStamp;
  int32_t rowCount;
};

// A combined index carries row * 32000 + column; this one means "no index".
inline constexpr int32_t ARRAY_INDEX_NONE = INT32_MIN;
inline constexpr int32_t ARRAY_ROW_STRIDE = 32000;
inline constexpr int32_t ArrayIndex_Row(int32_t index) { return index / ARRAY_ROW_STRIDE; }
inline constexpr int32_t ArrayIndex_Column(int32_t index) { return index % ARRAY_ROW_STRIDE; }

// The last indexed access that missed, for the caller to report.
struct ArrayIndexError {
  bool pending;
  int32_t row;
  int32_t column;
  int32_t rowCount;
  int32_t rowLength;  // -1 when the row does not exist
};
extern ArrayIndexError g_ArrayIndexError;

ArrayRef* ArrayRef_Create(RValue* owner);
// A copy for `value`; the source loses the reference `value` held.
ArrayRef* ArrayRef_Clone(ArrayRef* record, RValue* value);
// Drops one reference; the last one releases every element and frees the record.
void ArrayRef_Release(ArrayRef* record, RValue* holder);

RValue* RValue_ElementForRead(RValue* v, int32_t index);
RValue* RValue_ElementForWrite(RValue* v, int32_t index);
inline RValue* RValue_IndexForWrite(RValue* v, int32_t index) { return RValue_ElementForWrite(v, index); }
RValue* RValue_ArrayElementChecked(RValue* v, int32_t index);
bool RValue_GetIndexed(RValue* dst, RValue* src, int32_t index);
void RValue_SetIndexed(RValue* dst, const RValue* src, int32_t index);
void ArrayRef_SetValue(RValue* holder, const RValue* src, int32_t index);
