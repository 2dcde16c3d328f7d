// Values and numbers as text: the text form of script values (messages, the
// string-argument getter and the builtins that print values), the growing
// text buffers built on it, small text utilities on the managed heap, and
// numbers read from and written as text independently of the process locale.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/value.h"

// ---------------------------------------------------------------------------
// Text form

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
// Text utilities (managed heap; VM_StringCopy is with the strings, core/value.h)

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

// As C's atof in the "C" locale: leading blanks, a sign, a decimal or "0x"
// hexadecimal number, "inf" or "nan"; the longest valid prefix counts and no
// number gives 0.
double Text_ToReal(const char* text);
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
