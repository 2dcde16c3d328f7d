#include "ds_text.h"

#include <cstring>

#include "core/diagnostics.h"
#include "core/value.h"
#include "ds/containers.h"
#include "ds_priority.h"
#include "ds_queue.h"
#include "ds_stack.h"

// ---------------------------------------------------------------------------
// Bytes and hexadecimal

void DSTextWriter::String(const char* text) {
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  Int32(int32_t(length));
  Raw(text, length);
}

std::string DSTextWriter::Hex() const {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text(m_bytes.size() * 2, '0');
  for (size_t i = 0; i < m_bytes.size(); ++i) {
    const auto byte = static_cast<uint8_t>(m_bytes[i]);
    text[2 * i] = kDigits[byte >> 4];
    text[2 * i + 1] = kDigits[byte & 15];
  }
  return text;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}
}  // namespace

DSTextReader::DSTextReader(const char* text) {
  if (text == nullptr) return;
  const size_t length = std::strlen(text) / 2;
  m_bytes.resize(length);
  for (size_t i = 0; i < length; ++i) m_bytes[i] = char(HexDigit(text[2 * i]) << 4 | HexDigit(text[2 * i + 1]));
}

bool DSTextReader::Take(void* out, size_t length) {
  if (Remaining() < int64_t(length)) {
    m_overran = true;
    std::memset(out, 0, length);
    return false;
  }
  std::memcpy(out, m_bytes.data() + m_position, length);
  m_position += int64_t(length);
  return true;
}

int32_t DSTextReader::Int32() {
  int32_t v;
  Take(&v, 4);
  return v;
}
int64_t DSTextReader::Int64() {
  int64_t v;
  Take(&v, 8);
  return v;
}
double DSTextReader::Real() {
  double v;
  Take(&v, 8);
  return v;
}

void DSTextReader::String(RValue* v) {
  const int32_t length = Int32();
  if (length <= 0 || length > Remaining()) {
    if (length > Remaining()) {
      SkipToEnd();
      m_overran = true;
    }
    RValue_CreateString(v, "");
    return;
  }
  StringRef* record = StringRef_Allocate(size_t(length));
  std::memcpy(record->text, m_bytes.data() + m_position, size_t(length));
  record->text[length] = '\0';
  m_position += length;
  v->kind = VALUE_STRING;
  v->flags = 0;
  v->str = record;
}

// ---------------------------------------------------------------------------
// Values

namespace {

// A text a container cannot take: said on the error console, then false.
bool RefuseText(const char* what, const char* why) {
  ErrorConsole()->Output("%s: the text %s; nothing was read\n", what, why);
  return false;
}

constexpr int kMaxArrayDepth = 32;

void WriteArray(DSTextWriter* out, const RValue* v) {
  const ArrayRef* record = v->arr;
  if (record == nullptr) {
    out->Int32(0);
    return;
  }
  out->Int32(record->rowCount);
  for (int32_t r = 0; r < record->rowCount; ++r) {
    const ArrayRow& row = record->rows[r];
    out->Int32(row.length);
    for (int32_t i = 0; i < row.length; ++i) WriteValue(out, &row.items[i]);
  }
}

void ReadAny(RValue* v, DSTextReader* in, DSLayout layout, int depth);

void ReadArray(RValue* v, DSTextReader* in, DSLayout layout, int depth) {
  const int32_t rows = in->Int32();
  const int64_t minBytes = DS_MinValueBytes(layout);
  if (depth >= kMaxArrayDepth || !in->CanHold(rows, 4)) {
    in->SkipToEnd();
    RValue_InitUndefined(v);
    v->flags = 0;
    return;
  }
  ArrayRef* record = ArrayRef_Create(v);
  v->kind = VALUE_ARRAY;
  v->flags = 0;
  v->arr = record;
  if (rows == 0) return;
  ArrayRef_AllocateRows(record, rows);
  for (int32_t r = 0; r < rows; ++r) {
    int32_t length = in->Int32();
    if (!in->CanHold(length, minBytes)) {
      in->SkipToEnd();
      length = 0;
    }
    ArrayRow& row = record->rows[r];
    if (length == 0) continue;
    ArrayRow_Allocate(&row, length);
    for (int32_t i = 0; i < length; ++i) ReadAny(&row.items[i], in, layout, depth + 1);
  }
}

// `v` is raw storage.
void ReadAny(RValue* v, DSTextReader* in, DSLayout layout, int depth) {
  *v = RValue_MakeUndefined();
  const int32_t kindWord = in->Int32();
  const auto kind = uint32_t(kindWord);
  switch (layout) {
    case DSLayout::Legacy: {
      const double number = in->Real();
      RValue text;
      in->String(&text);
      if (kind == VALUE_STRING) {
        *v = text;
        return;
      }
      RValue_FreeToUndefined(&text);
      if (kind == VALUE_REAL || kind == VALUE_BOOL) {
        *v = RValue_MakeReal(number);
        v->kind = kind;
      } else if (kind == VALUE_INT32) {
        *v = RValue_MakeInt32(Real_TruncToInt32(number));
      } else if (kind == VALUE_INT64) {
        *v = RValue_MakeInt64(Real_TruncToInt64(number));
      }
      return;
    }
    case DSLayout::Version1:
      if (kind == VALUE_REAL) {
        *v = RValue_MakeReal(in->Real());
      } else if (kind == VALUE_STRING) {
        in->String(v);
      } else if (kind == VALUE_ARRAY) {
        ReadArray(v, in, layout, depth);
      } else if ((kind & KIND_MASK) <= VALUE_ITERATOR) {
        // Other kinds carry nothing: the kind with a zero payload. Marks are
        // never taken from a text (it cannot give a structure away).
        v->kind = kind & KIND_MASK;
        v->i64 = 0;
      }
      return;
    case DSLayout::Current:
      switch (kind) {
        case VALUE_REAL:
        case VALUE_BOOL:
          *v = RValue_MakeReal(in->Real());
          v->kind = kind;
          return;
        case VALUE_STRING: in->String(v); return;
        case VALUE_ARRAY: ReadArray(v, in, layout, depth); return;
        case VALUE_PTR:
          // The pointer as written; never owned.
          v->kind = VALUE_PTR;
          v->i64 = in->Int64();
          return;
        case VALUE_UNDEFINED: return;
        case VALUE_INT32: *v = RValue_MakeInt32(in->Int32()); return;
        case VALUE_INT64: *v = RValue_MakeInt64(in->Int64()); return;
        default: DebugConsole()->Output("Attempting to ReadValue for unsupported type %d\n", kindWord); return;
      }
  }
}

}  // namespace

int64_t DS_MinValueBytes(DSLayout layout) { return layout == DSLayout::Legacy ? 16 : 4; }

void WriteValue(DSTextWriter* out, const RValue* v) {
  out->Int32(int32_t(v->kind));
  switch (v->kind) {
    case VALUE_REAL:
    case VALUE_BOOL: out->Real(v->real); break;
    case VALUE_STRING: out->String(RValue_StringText(v)); break;
    case VALUE_ARRAY: WriteArray(out, v); break;
    case VALUE_PTR:
      out->Int64(0);  // the kind only: an address never goes into a text
      break;
    case VALUE_UNDEFINED: break;
    case VALUE_INT32: out->Int32(v->i32); break;
    case VALUE_INT64: out->Int64(v->i64); break;
    default: DebugConsole()->Output("Attempting to WriteValue for unsupported type %d\n", int32_t(v->kind)); break;
  }
}

void ReadValue(RValue* v, DSTextReader* in, DSLayout layout) {
  RValue_FreeToUndefined(v);
  ReadAny(v, in, layout, 0);
}

// ---------------------------------------------------------------------------
// Containers

namespace {

// The layout after a header: legacy when asked, version 1 after headers
// ending in 1, current otherwise. False for a header not accepted.
bool Header(DSTextReader* in, int32_t base, bool legacy, DSLayout* layout) {
  const int32_t header = in->Int32();
  if (header != base + 1 && header != base + 2) return false;
  *layout = legacy ? DSLayout::Legacy : (header == base + 1 ? DSLayout::Version1 : DSLayout::Current);
  return true;
}

// Reads `count` values into `slots` (raw, zeroed storage).
void ReadValues(RValue* slots, int64_t count, DSTextReader* in, DSLayout layout) {
  for (int64_t i = 0; i < count; ++i) ReadAny(&slots[i], in, layout, 0);
}

}  // namespace

std::string CDS_Stack::ToText() const {
  DSTextWriter out;
  out.Int32(102);
  out.Int32(m_count);
  for (int i = 0; i < m_count; ++i) WriteValue(&out, &m_storage[i]);
  return out.Hex();
}

bool CDS_Stack::FromText(const char* text, bool legacy) {
  DSTextReader in(text);
  DSLayout layout;
  if (!Header(&in, 100, legacy, &layout)) return false;
  const int32_t count = in.Int32();
  if (!in.CanHold(count, DS_MinValueBytes(layout))) return false;
  Clear();
  DS_GrowSlots(&m_storage, count);
  ReadValues(m_storage, count, &in, layout);
  m_count = m_capacity = count;
  return true;
}

std::string CDS_Queue::ToText() const {
  DSTextWriter out;
  out.Int32(202);
  out.Int32(m_tail);
  out.Int32(m_head);
  out.Int32(m_capacity);
  for (int i = 0; i < m_capacity; ++i) WriteValue(&out, &m_storage[i]);
  return out.Hex();
}

bool CDS_Queue::FromText(const char* text, bool legacy) {
  DSTextReader in(text);
  DSLayout layout;
  if (!Header(&in, 200, legacy, &layout)) return false;
  const int32_t tail = in.Int32(), head = in.Int32(), capacity = in.Int32();
  if (head < 0 || head > tail || tail > capacity || !in.CanHold(capacity, DS_MinValueBytes(layout))) return false;
  Clear();
  for (int i = 0; i < m_allocated; ++i) RValue_Destruct(&m_storage[i]);
  MEM_FREE(m_storage);
  m_storage = nullptr;
  m_allocated = 0;
  DS_GrowSlots(&m_storage, capacity);
  ReadValues(m_storage, capacity, &in, layout);
  m_tail = tail;
  m_head = head;
  m_capacity = m_allocated = capacity;
  return true;
}

std::string CDS_List::ToText() const {
  DSTextWriter out;
  out.Int32(302);
  out.Int32(m_count);
  for (int i = 0; i < m_count; ++i) WriteValue(&out, &m_storage[i]);
  return out.Hex();
}

bool CDS_List::FromText(const char* text, bool legacy) {
  DSTextReader in(text);
  DSLayout layout;
  if (!Header(&in, 300, legacy, &layout)) return false;
  const int32_t count = in.Int32();
  if (!in.CanHold(count, DS_MinValueBytes(layout)))
    return RefuseText("ds_list_read", "declares more values than it holds");
  // Read aside first: a text cut short leaves the list as it was.
  RValue* fresh = nullptr;
  DS_GrowSlots(&fresh, count);
  ReadValues(fresh, count, &in, layout);
  if (in.Overran()) {
    for (int i = 0; i < count; ++i) RValue_Destruct(&fresh[i]);
    MEM_FREE(fresh);
    return RefuseText("ds_list_read", "ends before its last value");
  }
  Clear();
  for (int i = 0; i < m_capacity; ++i) RValue_Destruct(&m_storage[i]);
  MEM_FREE(m_storage);
  m_storage = fresh;
  m_count = m_capacity = count;
  return true;
}

std::string CDS_Priority::ToText() const {
  DSTextWriter out;
  out.Int32(502);
  out.Int32(m_count);
  for (int i = 0; i < m_count; ++i) WriteValue(&out, &m_priorities[i]);
  for (int i = 0; i < m_count; ++i) WriteValue(&out, &m_values[i]);
  return out.Hex();
}

bool CDS_Priority::FromText(const char* text, bool legacy) {
  DSTextReader in(text);
  DSLayout layout;
  if (!Header(&in, 500, legacy, &layout)) return false;
  const int32_t count = in.Int32();
  if (!in.CanHold(int64_t(count) * 2, DS_MinValueBytes(layout))) return false;
  Clear();
  DS_GrowSlots(&m_priorities, count);
  DS_GrowSlots(&m_values, count);
  ReadValues(m_priorities, count, &in, layout);
  ReadValues(m_values, count, &in, layout);
  m_count = m_valuesCapacity = m_prioritiesCapacity = count;
  return true;
}

std::string CDS_Grid::ToText() const {
  DSTextWriter out;
  out.Int32(602);
  out.Int32(m_width);
  out.Int32(m_height);
  for (int32_t x = 0; x < m_width; ++x)
    for (int32_t y = 0; y < m_height; ++y) WriteValue(&out, Cell(x, y));
  return out.Hex();
}

bool CDS_Grid::FromText(const char* text, bool legacy) {
  DSTextReader in(text);
  DSLayout layout;
  if (!Header(&in, 600, legacy, &layout)) return false;
  const int32_t w = in.Int32(), h = in.Int32();
  if (w < 0 || h < 0 || w > DS_MAX_SLOTS || h > DS_MAX_SLOTS || !in.CanHold(int64_t(w) * h, DS_MinValueBytes(layout)))
    return RefuseText("ds_grid_read", "declares a size it does not hold");
  // Read aside first: a text cut short leaves the grid as it was.
  CDS_Grid fresh(w, h);
  for (int32_t x = 0; x < w; ++x)
    for (int32_t y = 0; y < h; ++y) {
      RValue* cell = fresh.Cell(x, y);
      ReadAny(cell, &in, layout, 0);
    }
  if (in.Overran()) return RefuseText("ds_grid_read", "ends before its last value");
  Assign(&fresh);
  return true;
}

std::string CDS_Map::ToText() const {
  DSTextWriter out;
  out.Int32(402);
  out.Int32(m_count);
  ForEach([&](const CDS_MapEntry* entry) {
    WriteValue(&out, &entry->key);
    WriteValue(&out, &entry->value);
  });
  return out.Hex();
}

namespace {

// One field of the old map text: up to the next ':' or ',' or the end.
std::string LegacyField(const char*& p) {
  const char* start = p;
  while (*p != '\0' && *p != ':' && *p != ',') ++p;
  return std::string(start, size_t(p - start));
}

void LegacyValue(RValue* v, const std::string& field, bool isString) {
  if (isString) {
    std::string bytes(field.size() / 2, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(HexDigit(field[2 * i]) << 4 | HexDigit(field[2 * i + 1]));
    // Text stops at an embedded zero byte, as the C text it becomes.
    RValue_CreateString(v, bytes.c_str());
    return;
  }
  // Sixteen digits, most significant byte first; extra digits are ignored.
  uint64_t bits = 0;
  for (size_t i = 0; i < 16; ++i) bits = bits << 4 | uint64_t(i < field.size() ? HexDigit(field[i]) : 0);
  double x;
  std::memcpy(&x, &bits, sizeof x);
  *v = RValue_MakeReal(x);
}

}  // namespace

bool CDS_Map::FromText(const char* text) {
  Clear();
  if (text == nullptr || text[0] == '\0' || text[1] == '\0') return false;
  if (text[1] == ':') {
    const char* p = text;
    while (*p != '\0') {
      // Bit 0 of the flag character: the key is a string; bit 1: the value.
      const int flagBits = static_cast<unsigned char>(*p);
      ++p;
      if (*p == '\0') break;
      ++p;  // separator
      const std::string keyField = LegacyField(p);
      if (*p == '\0') break;  // no value field
      ++p;
      const std::string valueField = LegacyField(p);
      RValue key, value;
      LegacyValue(&key, keyField, (flagBits & 1) != 0);
      LegacyValue(&value, valueField, (flagBits & 2) != 0);
      Set(&key, &value);  // a repeated key keeps one entry, with the later value
      RValue_FreeToUndefined(&key);
      RValue_FreeToUndefined(&value);
      if (*p == '\0') break;
      ++p;
    }
    return true;
  }
  DSTextReader in(text);
  const int32_t header = in.Int32();
  if (header != 401 && header != 402) return false;
  const int32_t count = in.Int32();
  if (!in.CanHold(int64_t(count) * 2, DS_MinValueBytes(DSLayout::Current))) return false;
  for (int32_t i = 0; i < count; ++i) {
    RValue key = RValue_MakeUndefined(), value = RValue_MakeUndefined();
    ReadValue(&key, &in, DSLayout::Current);
    ReadValue(&value, &in, DSLayout::Current);
    Add(&key, &value);
    RValue_FreeToUndefined(&key);
    RValue_FreeToUndefined(&value);
  }
  return true;
}
