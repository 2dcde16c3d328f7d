// Numbers read from and written as text, independently of the process locale.
#pragma once

#include <cstdint>
#include <string>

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
