// The script value: the 16-byte tagged datum that game code, builtins and the
// interpreter pass around, with its release, copy and conversion rules, and
// the counted records of its two shared kinds, strings and arrays; and the
// text forms of values and numbers (messages, the string-argument getter and
// every builtin that prints a value read them). One section each.
//
// Its part core/value/memory.h is the managed heap values live on (with the
// native stack's text and the event log that report on it) and the hash map
// kept on that heap. Other areas include this header; core's own files may
// include the part alone.
//
// A value is a plain record copied bitwise only by the operations here. Kinds
// 1-4 hold a reference (string and array records are counted, an owned pointer
// is destroyed with its value); everything else is carried in the payload.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/value/memory.h"

struct StringRef;
struct SharedBytes;
struct ArrayRef;
struct ZRObjectBase;

// Kind numbers (low 24 bits of RValue::kind).
enum RValueKind : uint32_t {
  VALUE_REAL = 0,
  VALUE_STRING = 1,
  VALUE_ARRAY = 2,
  VALUE_PTR = 3,
  VALUE_VEC3 = 4,
  VALUE_UNDEFINED = 5,
  VALUE_OBJECT = 6,
  VALUE_INT32 = 7,
  VALUE_VEC4 = 8,
  VALUE_VEC44 = 9,
  VALUE_INT64 = 10,
  VALUE_ACCESSOR = 11,
  VALUE_NULL = 12,
  VALUE_BOOL = 13,
  VALUE_ITERATOR = 14,
  VALUE_UNSET = 0x00FFFFFF,
};

inline constexpr uint32_t KIND_MASK = 0x00FFFFFF;
// Property attributes kept on object slots, and the owned-pointer flag.
inline constexpr uint32_t VALUE_FLAG_ATTRIBUTES = 0x7;
inline constexpr uint32_t VALUE_FLAG_OWNED = 0x8;
// Marks other areas keep in the top bits of the kind word.
inline constexpr uint32_t KIND_MARK_MAP = 0x80000000u;
inline constexpr uint32_t KIND_MARK_LIST = 0x40000000u;

// An object a kind-3 value may own: deleted through its virtual destructor.
struct OwnedObject {
  virtual ~OwnedObject() = default;
};

struct RValue {
  union {
    double real;
    int32_t i32;
    int64_t i64;
    void* ptr;
    StringRef* str;
    ArrayRef* arr;
    ZRObjectBase* obj;
    OwnedObject* owned;
  };
  uint32_t flags;
  uint32_t kind;

  constexpr uint32_t Kind() const { return kind & KIND_MASK; }
  // Kinds 1 to 4: (kind - 1) & 0xFFFFFC == 0.
  constexpr bool HoldsReference() const { return ((kind - 1) & 0x00FFFFFCu) == 0; }
  constexpr bool IsReal() const { return Kind() == VALUE_REAL; }
  constexpr bool IsString() const { return Kind() == VALUE_STRING; }
  constexpr bool IsArray() const { return Kind() == VALUE_ARRAY; }
  constexpr bool IsUndefined() const { return Kind() == VALUE_UNDEFINED; }
  constexpr bool IsNumber() const {
    const uint32_t k = Kind();
    return k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL;
  }
};
static_assert(sizeof(RValue) == 16, "a script value is 16 bytes");

// Plain values, for code that builds them on the stack. They hold no reference.
constexpr RValue RValue_MakeReal(double x) {
  RValue v{};
  v.real = x;
  v.flags = 0;
  v.kind = VALUE_REAL;
  return v;
}
constexpr RValue RValue_MakeUndefined() {
  RValue v{};
  v.i64 = 0;
  v.flags = 0;
  v.kind = VALUE_UNDEFINED;
  return v;
}
// What a variable holds before anything is written to it.
constexpr RValue RValue_MakeUnset() {
  RValue v{};
  v.i64 = 0;
  v.flags = 0;
  v.kind = VALUE_UNSET;
  return v;
}
constexpr RValue RValue_MakeInt32(int32_t n) {
  RValue v{};
  v.i64 = 0;
  v.i32 = n;
  v.flags = 0;
  v.kind = VALUE_INT32;
  return v;
}
constexpr RValue RValue_MakeInt64(int64_t n) {
  RValue v{};
  v.i64 = n;
  v.flags = 0;
  v.kind = VALUE_INT64;
  return v;
}
constexpr RValue RValue_MakeBool(bool b) {
  RValue v{};
  v.real = b ? 1.0 : 0.0;
  v.flags = 0;
  v.kind = VALUE_BOOL;
  return v;
}

// ---------------------------------------------------------------------------
// Release and copy

// Releases what `v` holds; does not change its kind.
void RValue_Free(RValue* v);
inline void RValue_Destruct(RValue* v) {
  if (v->HoldsReference()) RValue_Free(v);
}
// Releases and leaves `v` undefined (flags 0, kind 5, payload 0).
inline void RValue_FreeToUndefined(RValue* v) {
  RValue_Destruct(v);
  v->i64 = 0;
  v->flags = 0;
  v->kind = VALUE_UNDEFINED;
}
// Copies `src` over `dst`, counting references, after releasing what `dst`
// held. A real over a value that holds no reference (most stores) is
// copied whole inline.
RValue* RValue_AssignAny(RValue* dst, const RValue* src);
inline RValue* RValue_Assign(RValue* dst, const RValue* src) {
  if (src->kind == VALUE_REAL && !dst->HoldsReference()) {
    *dst = *src;
    return dst;
  }
  return RValue_AssignAny(dst, src);
}
// As RValue_Assign into raw storage: nothing is released first.
void RValue_CopyConstruct(RValue* dst, const RValue* src);
RValue* RValue_InitCopy(RValue* dst, const RValue* src);

// ---------------------------------------------------------------------------
// Constructors and setters used by compiled code

void RValue_InitUndefined(RValue* v);
void RValue_InitInt(RValue* v, int32_t n);
void RValue_AssignInt(RValue* v, int32_t n);
inline void RValue_AssignReal(RValue* v, double x) {
  RValue_Destruct(v);
  v->kind = VALUE_REAL;
  v->real = x;
}
void RValue_InitString(RValue* v, const char* text);
void RValue_AssignString(RValue* v, const char* text);
// An owning pointer value: `object` is deleted when the value is released.
void RValue_InitOwnedPointer(RValue* v, OwnedObject* object);

// The text of a string value; null for other kinds or a null record.
inline const char* RValue_StringText(const RValue* v);
bool RValue_StringNotEqual(const RValue* v, const char* text);
const char* RValue_KindName(const RValue* v);
const char* RValue_KindNameOf(uint32_t kind);

// ---------------------------------------------------------------------------
// Conversions (misuse reported through RuntimeError, then 0 or false)

double RValue_ToReal(RValue* v);
int32_t RValue_ToInt32(RValue* v);
int64_t RValue_ToInt64(RValue* v);
int64_t RValue_ToPtr(RValue* v);
bool RValue_ToBool(RValue* v);

// Truncation toward zero as the processor does it: a value outside the range
// (or NaN) gives the smallest integer instead of undefined behaviour.
inline int32_t Real_TruncToInt32(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return int32_t(x);
}
int64_t Real_TruncToInt64(double x);

// A real (the common argument) is converted inline.
inline double RValue_AsReal(RValue* v) { return v->Kind() == VALUE_REAL ? v->real : RValue_ToReal(v); }
inline int32_t RValue_AsInt32(RValue* v) {
  return v->Kind() == VALUE_REAL ? Real_TruncToInt32(v->real) : RValue_ToInt32(v);
}

// The maths epsilon that real comparisons use (1e-10 at start). Read
// inline: every comparison of two reals reads it.
extern double g_mathEpsilon;
inline double Math_GetEpsilon() { return g_mathEpsilon; }
void Math_SetEpsilon(double epsilon);

// Value ordering shared by the data structures and compiled code: 0 equal,
// -1 when `a` orders first, 1 otherwise. Reals within `epsilon` are equal;
// marks in the kind word are ignored. Not a strict weak order across every
// mix of kinds (an int32 and a string each order after the other), so sorts
// must not rely on it alone.
int Value_Compare(const RValue* a, const RValue* b, double epsilon);
// Whether Value_Compare finds `v` equal to a string of `text`: only a string
// of the same bytes is.
bool RValue_EqualsText(const RValue* v, const char* text);
// Bucket hash of a map key: the CRC-32 register (start 0xFFFFFFFF, no final
// inversion) over the real, the text or the payload; int32, int64 and bool
// hash as the real they convert to, so equal numbers share a bucket.
uint32_t Value_Hash(const RValue* v);
bool RValue_Less(const RValue* a, const RValue* b);

// ---------------------------------------------------------------------------
// Strings
//
// Counted string records shared between string values, and the string value
// constructors that builtins and compiled code use.

struct StringRef {
  char* text;        // private UTF-8 copy, NUL-terminated; may be null
  int32_t refCount;  // values sharing the record
  int32_t length;    // byte length of `text` when made (0 for null)
  // The text's hash, worked out on first use: texts never change once a
  // record is shared, and map keys are hashed again on every look-up.
  uint32_t hash = 0;
  // What is known of the record, a bit each (the record stays as small as
  // the many strings need).
  bool hashKnown : 1 = false;
  // The text lies in a block shared with others (StringRef_CreateOver)
  // rather than right after the record.
  bool textShared : 1 = false;
  // The text's first zero byte lies at `length`: its end was searched for
  // when the record was made, so its byte count needs no search again (a
  // record its caller filled may hold a zero before `length`).
  bool lengthIsFirstZero : 1 = false;
  // Besides, every byte before that zero is below 0x80, learnt in the same
  // search or from its making (of such texts): `length` counts characters too.
  bool oneByteText : 1 = false;
  // Every character before that zero is one the string builtins write back
  // as its bytes stand (no damaged UTF-8), as the record's maker knew of the
  // text it cut this one from (StringRef_CreateSearched's `standing`).
  bool standingText : 1 = false;

  // A record holding a copy of `text` (null gives a record without text).
  // Records come and go with every string value: each is one block of the
  // managed pools, its text right after it.
  static StringRef* Create(const char* text);
  StringRef(const StringRef&) = delete;
  StringRef& operator=(const StringRef&) = delete;
  static void operator delete(void* p) { MEM_FREE(p); }

 private:
  friend struct StringRecords;
  friend StringRef* StringRef_CreateOver(const char* text, size_t length, SharedBytes* shared, bool oneByte);
  StringRef() : text(nullptr), refCount(1), length(0) {}
  static void* operator new(size_t, void* block) { return block; }
};

// The most bytes a string's text may hold: its length is kept in 32 bits.
inline constexpr size_t kStringMostBytes = INT32_MAX;
// A record whose text block has room for `length` bytes and a terminator,
// contents unset: the caller fills it. A length past kStringMostBytes (two
// long texts joined, say) makes no record: it is a runtime error, and where
// errors are suppressed, out of memory.
StringRef* StringRef_Allocate(size_t length);
// A record of the text at `bytes` up to its first zero byte, looked for in
// the first `most` bytes, and its length; null (nothing made) when none of
// them is zero. A long text is searched and copied in one pass, piece by
// cache-sized piece: read from memory once, not once to find its end and
// again to copy it.
StringRef* StringRef_CreateBounded(const char* bytes, size_t most, size_t* length);
// A record of a copy of the `length` bytes at `text`, among which the caller
// found no zero, learning too whether they are all one-byte characters
// (`oneByte`, from FindZeroNotingWideBytes), and whether they are known to be
// standing characters (`standing`: StringRef_IsStandingText).
StringRef* StringRef_CreateSearched(const char* text, size_t length, bool oneByte, bool standing = false);
void StringRef_Release(StringRef* record);
StringRef* StringRef_ReleaseNull(StringRef* record);
// The byte count of `text`, the text of `record` (or of no record: null):
// strlen's, without a search where the record knows it.
size_t StringRef_Bytes(const StringRef* record, const char* text);
// Whether `text` is the text of `record` (null: no record) and known to be
// one-byte characters alone: its length then counts its characters, and
// character k starts at byte k.
bool StringRef_IsOneByteText(const StringRef* record, const char* text);
// Whether `text` is the text of `record` (null: no record) and marked as one
// whose every character the string builtins write back as its bytes stand.
inline bool StringRef_IsStandingText(const StringRef* record, const char* text) {
  return record != nullptr && record->standingText && record->text == text;
}
// A record of the text of `left` followed by that of `right` (a null record
// or text counts as empty), each measured through its record
// (StringRef_Bytes): one-byte characters alone when both are.
StringRef* StringRef_Join(const StringRef* left, const StringRef* right);

inline const char* RValue_StringText(const RValue* v) {
  return v->Kind() == VALUE_STRING && v->str != nullptr ? v->str->text : nullptr;
}

// A block of the managed heap held by several owners (a buffer and the
// records of texts in it), freed with the last of them. Its bytes do not
// change while more than one holds it: an owner that would write them
// takes a copy of its own first. `block` held by its first owner.
SharedBytes* SharedBytes_Create(void* block);
void SharedBytes_Hold(SharedBytes* shared);
void SharedBytes_Release(SharedBytes* shared);
// How many hold it; 1 when the caller is the only one.
int32_t SharedBytes_Holders(const SharedBytes* shared);
void* SharedBytes_Block(const SharedBytes* shared);
// The block handed back to its only holder, which owns it again; the
// holder record is freed.
void* SharedBytes_TakeBack(SharedBytes* shared);
// A record of the `length` bytes at `text`, which lie in `shared`'s block
// with a zero byte after them and none among them (the caller searched for
// it, learning `oneByte` as StringRef_CreateSearched's caller does): the
// text is not copied, the record holds the block.
StringRef* StringRef_CreateOver(const char* text, size_t length, SharedBytes* shared, bool oneByte);

// The records whose character positions the string builtins remember between
// calls (stdlib's text index keeps what it learnt of each beside its slot
// here). Freeing a record clears its slot, so a slot never names a later
// record that reuses the memory.
inline constexpr int kRememberedStringSlots = 4;
extern std::atomic<const StringRef*> g_rememberedStrings[kRememberedStringSlots];

// `v` is raw storage: nothing is released. Returns `v`, or null when no record
// could be made (then `v` is a string with a null record).
RValue* RValue_CreateString(RValue* v, const char* text);
// As RValue_CreateString for a text made into a string once and read many
// times (the program's constant texts, a map's fixed keys): one more pass
// over it learns whether it is all one-byte characters, so that the string
// builtins count its characters by its bytes.
RValue* RValue_CreateConstantString(RValue* v, const char* text);
// Releases what `v` holds, then stores a new string. Returns 1, or 0 when no
// record could be made.
int RValue_SetString(RValue* v, const char* text);
// Releases `v` and makes it share `model` (its count rises by one).
StringRef* RValue_SetStringRecord(RValue* v, StringRef* model);

// The one string of `text` kept for the whole run and shared by every caller
// asking for the same text: a map's fixed keys, with which the runner fills
// a map and the game reads it, are then one record, found by the record.
// Callers keep the pointer.
const RValue* RValue_SharedText(const char* text);

// A managed-heap copy of `text` (null gives null).
char* VM_StringCopy(const char* text);
// A managed-heap text of `a` followed by `b`; one null gives a copy of the
// other, two give null.
char* String_Concat(const char* a, const char* b);

// ---------------------------------------------------------------------------
// Arrays
//
// Counted two-dimensional array records, copied on write unless the writer is
// the record's owner, and the element read and write paths.

// Rows and tables keep a capacity so that an array filled element by element
// grows its block by doubling, not at every element. A capacity is never
// above what the block holds; every row and table is made through
// ArrayRef_AllocateRows and ArrayRow_Allocate (exact) or grows in place.
struct ArrayRow {
  int32_t length;    // values in the row
  int32_t capacity;  // values the block of `items` has room for
  RValue* items;     // `length` values, null when empty
};

struct ArrayRef {
  int32_t refCount;
  ArrayRow* rows;  // `rowCount` rows, null when empty
  RValue* owner;   // the value that may write in place; null when none
  int32_t visitStamp;
  int32_t rowCount;
  int32_t rowCapacity;  // rows the block of `rows` has room for
};
static_assert(sizeof(ArrayRow) == 16, "a row stays two words");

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
// Gives an empty record `rows` cleared rows, exactly (a reader that knows the
// size); nothing for 0 or fewer.
void ArrayRef_AllocateRows(ArrayRef* record, int32_t rows);
// Gives an empty row `length` cleared values, exactly; nothing for 0 or fewer.
void ArrayRow_Allocate(ArrayRow* row, int32_t length);
// Drops one reference; the last one releases every element and frees the record.
void ArrayRef_Release(ArrayRef* record, RValue* holder);

RValue* RValue_ElementForRead(RValue* v, int32_t index);
RValue* RValue_ElementForWrite(RValue* v, int32_t index);
inline RValue* RValue_IndexForWrite(RValue* v, int32_t index) { return RValue_ElementForWrite(v, index); }
RValue* RValue_ArrayElementChecked(RValue* v, int32_t index);
bool RValue_GetIndexed(RValue* dst, RValue* src, int32_t index);
void RValue_SetIndexed(RValue* dst, const RValue* src, int32_t index);
void ArrayRef_SetValue(RValue* holder, const RValue* src, int32_t index);
// As RValue_SetIndexed for `count` values into row `row`, columns
// `firstColumn` on, one after another, with the array made writable and the
// row grown once. The row and columns must make valid combined indexes
// (0 <= row, 0 <= firstColumn, the last column below ARRAY_ROW_STRIDE and
// the last index within int32_t), and `values` must not lie in `dst`'s
// array (growing the row may move it).
void RValue_SetRow(RValue* dst, int32_t row, int32_t firstColumn, const RValue* values, int32_t count);
// The same, moving the values in rather than copying them: each of
// `values` is left undefined, its reference the cell's.
void RValue_TakeRow(RValue* dst, int32_t row, int32_t firstColumn, RValue* values, int32_t count);

// ---------------------------------------------------------------------------
// Values and numbers as text
//
// Values and numbers as text: the text form of script values (messages, the
// string-argument getter and the builtins that print values), the growing
// text buffers built on it, small text utilities on the managed heap, and
// numbers read from and written as text independently of the process locale.

// Appends the text form of `v` at `*cursor` inside the managed block `*start`
// of `*capacity` bytes. When a piece does not fit, the block is reallocated to
// the larger of twice its capacity and the size needed plus one. `*start` may
// be null with `*capacity` 0. The text is kept NUL-terminated at `*cursor`.
//
// Reals print as "NaN", as an integer when they hold one, else with two
// decimals; arrays as "{ { a,b },  }" row by row. A container that an
// enclosing level is still printing prints as its empty brackets, so a value
// that contains itself prints finitely. An unset value reports
// "STRING argument is unset".
void RValue_ToText(char** cursor, char** start, int32_t* capacity, const RValue* v);

// A new managed-heap text of the text form of `v`, from a block of
// `initialCapacity` bytes. The caller frees it with MEM_FREE.
char* RValue_ToNewText(const RValue* v, int32_t initialCapacity);

// ---------------------------------------------------------------------------
// Text buffers: a growing NUL-terminated text. TextBuffer lives on the managed
// heap, LogTextBuffer on the C heap (the heap's own reports use it).
//
// Appending n characters when fewer than n + 1 are free beyond the terminator
// grows the capacity to (capacity, or n + 1 when 0) * 3 / 2, raised to
// (length + n + 1) * 3 / 2 when still smaller.

struct TextBuffer {
  char* text = nullptr;
  int32_t capacity = 0;
  int32_t length = 0;
};

void TextBuffer_AppendValue(TextBuffer* b, const RValue* v);
// A null text appends nothing.
void TextBuffer_AppendString(TextBuffer* b, const char* s);
void TextBuffer_AppendInt(TextBuffer* b, int32_t n);
// Makes room for `n` more characters and returns the end of the text; the
// caller writes there and adds what it wrote to `length` (keeping the
// terminator inside the capacity).
char* TextBuffer_Reserve(TextBuffer* b, int32_t n);
void TextBuffer_Free(TextBuffer* b);

struct LogTextBuffer {
  char* text = nullptr;
  int32_t capacity = 0;
  int32_t length = 0;
};

char* LogTextBuffer_Reserve(LogTextBuffer* b, int32_t n);
void LogTextBuffer_Free(LogTextBuffer* b);
// Formats and appends; grows and formats again until the text fits.
void LogTextBuffer_Printf(LogTextBuffer* b, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogTextBuffer_VPrintf(LogTextBuffer* b, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

// ---------------------------------------------------------------------------
// Text utilities (managed heap; VM_StringCopy is with the strings, above)

// The position of the first NUL within `max` bytes, else `max`.
size_t String_BoundedLength(const char* text, size_t max);
// Frees `*target`, then stores a managed copy of `text` without its leading
// and trailing bytes whose value, read as a signed char, is at most 32 (so
// bytes 0x80-0xFF count as blanks too). A null text stores null. `text` may be
// `*target` itself.
void String_TrimDuplicate(char** target, const char* text);
// A managed text of the low byte of every UTF-16 unit of `wide`; null gives
// null.
char* String_NarrowFromWide(const char16_t* wide);

// ---------------------------------------------------------------------------
// Numbers as text
//
// Numbers read from and written as text, independently of the process locale.

// A decimal digit, in any locale.
inline bool Text_IsDigit(char c) { return c >= '0' && c <= '9'; }

// As C's atof in the "C" locale: leading blanks, a sign, a decimal or "0x"
// hexadecimal number, "inf" or "nan"; the longest valid prefix counts and no
// number gives 0.
inline double Text_ToReal(const char* text);
// Text_ToReal past its first look.
double Text_ToRealParsed(const char* text);
// The decimal digits at the start of `text`, at most `most` of them (15 at
// the most: a whole number of so many is exact as a double): how many were
// read, their number in `value`.
inline size_t Text_LeadingDigits(const char* text, size_t most, uint64_t* value) {
  uint64_t n = 0;
  size_t i = 0;
  for (; i < most && i < 15 && Text_IsDigit(text[i]); ++i) n = n * 10 + uint64_t(text[i] - '0');
  *value = n;
  return i;
}
inline double Text_ToReal(const char* text) {
  if (text != nullptr) {
    // A whole number of a few digits alone (the common text of a number
    // from a server) is read here.
    uint64_t whole = 0;
    const size_t digits = Text_LeadingDigits(text, 15, &whole);
    if (digits > 0 && text[digits] == 0) return double(whole);
    // A letter begins no number but "inf" and "nan" (in either case), nor a
    // blank or sign: such a text (a word read as a number) gives 0 at once.
    const char folded = char(*text | 0x20);
    if (folded >= 'a' && folded <= 'z' && folded != 'i' && folded != 'n') return 0.0;
  }
  return Text_ToRealParsed(text);
}
// The object-script conversion of a text to a number: white space around
// one number that takes the whole rest of the text; "0x" hexadecimal
// digits, "Infinity" with an optional sign, or a decimal number with an
// optional sign, fraction and exponent. A text that is empty or only white
// space gives 0; any other text (trailing junk, no number) gives NaN.
double Text_ToNumber(const char* text);
// As strtol / _strtoi64 in the "C" locale with the given base (10 or 16; base
// 16 accepts a "0x" prefix); results beyond the range saturate.
int32_t Text_ToInt32(const char* text, int base);
int64_t Text_ToInt64(const char* text, int base);

// printf-style "%.Nf" and "%d"-family forms without the locale.
std::string Text_FromRealFixed(double x, int decimals);
