#include "core/value.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/diagnostics.h"
#include "core/value/memory.h"

ArrayIndexError g_ArrayIndexError{};

namespace {

void FillIndexError(const ArrayRef* record, int32_t row, int32_t column) {
  g_ArrayIndexError.pending = true;
  g_ArrayIndexError.row = row;
  g_ArrayIndexError.column = column;
  g_ArrayIndexError.rowCount = record ? record->rowCount : 0;
  g_ArrayIndexError.rowLength = (record && row >= 0 && row < record->rowCount) ? record->rows[row].length : -1;
}

// The bytes asked for a table of `bytes` that grows an element at a time:
// rounded up to a power of two, so that the block has room for the next
// elements (an array filled element by element would otherwise copy its
// whole table at every step).
size_t RoomFor(size_t bytes) { return bytes <= 64 ? bytes : std::bit_ceil(bytes); }

// Makes `*table` (room for `*capacity` entries, `count` of them used) hold at
// least `needed`, the new entries cleared. Only a table without room goes to
// the allocator.
template <typename Entry>
void GrowTable(Entry** table, int32_t* capacity, int32_t count, int32_t needed) {
  if (needed > *capacity) {
    const size_t bytes = RoomFor(sizeof(Entry) * size_t(needed));
    *table = static_cast<Entry*>(MEM_REALLOC(*table, bytes));
    *capacity = int32_t(std::min<size_t>(bytes / sizeof(Entry), INT32_MAX));
  }
  std::memset(static_cast<void*>(*table + count), 0, sizeof(Entry) * size_t(needed - count));
}

// Grows rows and the row's items to reach (row, column) exactly; new values
// read as real 0.
RValue* GrowToElement(ArrayRef* record, int32_t row, int32_t column) {
  if (row >= record->rowCount) {
    GrowTable(&record->rows, &record->rowCapacity, record->rowCount, row + 1);
    record->rowCount = row + 1;
  }
  ArrayRow& r = record->rows[row];
  if (column >= r.length) {
    GrowTable(&r.items, &r.capacity, r.length, column + 1);
    r.length = column + 1;
  }
  return &r.items[column];
}

// Gives `v` a writable record: its own new one, or a clone of a shared one.
ArrayRef* MakeWritable(RValue* v) {
  if (v->Kind() != VALUE_ARRAY || v->arr == nullptr) {
    RValue_FreeToUndefined(v);
    v->kind = VALUE_ARRAY;
    v->arr = ArrayRef_Create(v);
  } else if (v->arr->owner != v && v->arr->refCount != 1) {
    v->arr = ArrayRef_Clone(v->arr, v);
  }
  return v->arr;
}

}  // namespace

ArrayRef* ArrayRef_Create(RValue* owner) {
  auto* record = static_cast<ArrayRef*>(MEM_ALLOC_CLEAR(sizeof(ArrayRef)));
  record->refCount = 1;
  record->owner = owner;
  return record;
}

ArrayRef* ArrayRef_Clone(ArrayRef* source, RValue* value) {
  if (source == nullptr) return nullptr;
  ArrayRef* copy = ArrayRef_Create(value);
  ArrayRef_AllocateRows(copy, source->rowCount);
  for (int32_t i = 0; i < source->rowCount; ++i) {
    const ArrayRow& from = source->rows[i];
    ArrayRow& to = copy->rows[i];
    ArrayRow_Allocate(&to, from.length);
    for (int32_t j = 0; j < from.length; ++j) RValue_CopyConstruct(&to.items[j], &from.items[j]);
  }
  if (source->owner == value) source->owner = nullptr;
  --source->refCount;
  return copy;
}

void ArrayRef_AllocateRows(ArrayRef* record, int32_t rows) {
  if (rows <= 0) return;
  record->rows = static_cast<ArrayRow*>(MEM_ALLOC_CLEAR(sizeof(ArrayRow) * size_t(rows)));
  record->rowCount = record->rowCapacity = rows;
}

void ArrayRow_Allocate(ArrayRow* row, int32_t length) {
  if (length <= 0) return;
  row->items = static_cast<RValue*>(MEM_ALLOC_CLEAR(sizeof(RValue) * size_t(length)));
  row->length = row->capacity = length;
}

void ArrayRef_Release(ArrayRef* record, RValue* holder) {
  if (record->owner == holder) record->owner = nullptr;
  if (--record->refCount > 0) return;
  for (int32_t i = 0; i < record->rowCount; ++i) {
    ArrayRow& row = record->rows[i];
    for (int32_t j = 0; j < row.length; ++j) RValue_FreeToUndefined(&row.items[j]);
    MEM_FREE(row.items);
  }
  MEM_FREE(record->rows);
  MEM_FREE(record);
}

RValue* RValue_ElementForRead(RValue* v, int32_t index) {
  if (v->Kind() == VALUE_UNSET) {
    RuntimeError("ARRAY argument is unset");
    return nullptr;
  }
  if (v->Kind() != VALUE_ARRAY || v->arr == nullptr) return nullptr;
  const int32_t row = ArrayIndex_Row(index);
  const int32_t column = ArrayIndex_Column(index);
  ArrayRef* record = v->arr;
  if (row < 0 || row >= record->rowCount || column < 0 || column >= record->rows[row].length) return nullptr;
  return &record->rows[row].items[column];
}

RValue* RValue_ElementForWrite(RValue* v, int32_t index) {
  ArrayRef* record = MakeWritable(v);
  const int32_t row = ArrayIndex_Row(index);
  const int32_t column = ArrayIndex_Column(index);
  if (row < 0 || column < 0) return nullptr;
  return GrowToElement(record, row, column);
}

RValue* RValue_ArrayElementChecked(RValue* v, int32_t index) {
  if (v->Kind() != VALUE_ARRAY || v->arr == nullptr) {
    RuntimeError("trying to index variable that is not an array");
    return v;
  }
  ArrayRef* record = v->arr;
  if (record->owner == nullptr) record->owner = v;
  const int32_t row = ArrayIndex_Row(index);
  const int32_t column = ArrayIndex_Column(index);
  if (row < 0 || row >= record->rowCount) {
    RuntimeError("first index out of bounds request %d maximum size is %d", row, record->rowCount);
    return nullptr;
  }
  const int32_t length = record->rows[row].length;
  if (column < 0 || column >= length) {
    // The row's length is the limit the column missed.
    RuntimeError("second index out of bounds request %d,%d maximum size is %d", row, column, length);
    return nullptr;
  }
  return &record->rows[row].items[column];
}

bool RValue_GetIndexed(RValue* dst, RValue* src, int32_t index) {
  if (src->Kind() == VALUE_ARRAY) {
    ArrayRef* record = src->arr;
    if (record != nullptr && record->owner == nullptr) record->owner = src;
    if (index == ARRAY_INDEX_NONE) {
      RValue_Assign(dst, src);
      return true;
    }
    const int32_t row = ArrayIndex_Row(index);
    const int32_t column = ArrayIndex_Column(index);
    if (record != nullptr && row >= 0 && row < record->rowCount && column >= 0 && column < record->rows[row].length) {
      const RValue* const cell = &record->rows[row].items[column];
      // A `dst` that holds no reference has nothing to release and is no
      // array holder: the cell is copied into it once.
      if (!dst->HoldsReference()) {
        RValue_CopyConstruct(dst, cell);
        return true;
      }
      // Copy through a temporary: `dst` may be the element's own array holder.
      RValue element;
      RValue_CopyConstruct(&element, cell);
      RValue_Assign(dst, &element);
      RValue_Destruct(&element);
      return true;
    }
    FillIndexError(record, row, column);
    RValue_AssignReal(dst, 0.0);
    return false;
  }
  if (index != ARRAY_INDEX_NONE) RuntimeError("trying to index a variable which is not an array");
  RValue_Assign(dst, src);
  return true;
}

void RValue_SetIndexed(RValue* dst, const RValue* src, int32_t index) {
  if (index == ARRAY_INDEX_NONE) {
    if (src->Kind() == VALUE_ARRAY && src->arr != nullptr && src->arr->owner == nullptr) {
      src->arr->owner = const_cast<RValue*>(src);
    }
    RValue_Assign(dst, src);
    return;
  }
  ArrayRef* record = MakeWritable(dst);
  if (record->owner == nullptr) record->owner = dst;
  ArrayRef_SetValue(dst, src, index);
}

namespace {

// Frees `element` and moves `value`, a copy taken beforehand (or a value
// taken over), into it: the reference it holds moves with it, and an array
// it owns owns itself from the element.
void StoreCopied(RValue* element, RValue* value) {
  RValue_FreeToUndefined(element);
  *element = *value;
  if (element->Kind() == VALUE_ARRAY && element->arr != nullptr && element->arr->owner == value) {
    element->arr->owner = element;
  }
}

// Puts `count` values into row `row` from `firstColumn` on: `take(k, value)`
// leaves in `value` the k-th value, a reference of its own.
template <typename Take>
void PutRow(RValue* dst, int32_t row, int32_t firstColumn, int32_t count, Take take) {
  if (count <= 0) return;
  ArrayRef* record = MakeWritable(dst);
  if (record->owner == nullptr) record->owner = dst;
  // Grown to the row's last column first: the cells between are written
  // next, so the row ends as the writes one by one would leave it.
  GrowToElement(record, row, firstColumn + count - 1);
  RValue* cells = record->rows[row].items + firstColumn;
  for (int32_t k = 0; k < count; ++k) {
    // Taken before the old cell goes: a value may share what the cell holds.
    RValue value;
    take(k, &value);
    StoreCopied(&cells[k], &value);
  }
}

}  // namespace

void RValue_SetRow(RValue* dst, int32_t row, int32_t firstColumn, const RValue* values, int32_t count) {
  PutRow(dst, row, firstColumn, count, [&](int32_t k, RValue* value) { RValue_CopyConstruct(value, &values[k]); });
}

void RValue_TakeRow(RValue* dst, int32_t row, int32_t firstColumn, RValue* values, int32_t count) {
  PutRow(dst, row, firstColumn, count, [&](int32_t k, RValue* value) {
    // The reference moves with the value; an array the source owned is
    // owned from the value then, and from its cell once stored.
    *value = values[k];
    values[k] = RValue_MakeUndefined();
    if (value->Kind() == VALUE_ARRAY && value->arr != nullptr && value->arr->owner == &values[k]) {
      value->arr->owner = value;
    }
  });
}

void ArrayRef_SetValue(RValue* holder, const RValue* src, int32_t index) {
  ArrayRef* record = holder->arr;
  const int32_t row = ArrayIndex_Row(index);
  const int32_t column = ArrayIndex_Column(index);
  if (row < 0 || column < 0) {
    FillIndexError(record, row, column);
    return;
  }
  // `src` may live inside this very array, which growing can move: copy it out first.
  RValue value;
  RValue_CopyConstruct(&value, src);
  StoreCopied(GrowToElement(record, row, column), &value);
}
