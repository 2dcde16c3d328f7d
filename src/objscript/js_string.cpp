// String objects: the wrapper of a UTF-8 text, the String constructor with
// fromCharCode, and the String prototype. Positions of charAt, indexOf,
// slice and their kin count UTF-16 units; replace and split count bytes.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/program.h"
#include "core/value.h"
#include "js_runtime.h"

namespace {

using Units = std::vector<uint16_t>;

// One code point of UTF-8 at `p`, moving past it; the lead byte alone
// decides the length and continuation bytes are not checked (a NUL ends
// the sequence early).
uint32_t DecodeLead(const unsigned char** p) {
  const unsigned char* s = *p;
  const unsigned char lead = s[0];
  int n = lead < 0x80 ? 1 : (lead & 0x10) ? 4 : (lead & 0x20) ? 3 : 2;
  uint32_t c = n == 1 ? lead : n == 2 ? (lead & 0x1F) : n == 3 ? (lead & 0x0F) : (lead & 0x07);
  int i = 1;
  for (; i < n && s[i] != 0; ++i) c = (c << 6) | (s[i] & 0x3F);
  *p = s + i;
  return c;
}

Units ToUnits(const char* text) {
  Units units;
  for (auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0;) {
    const uint32_t c = DecodeLead(&p);
    if (c < 0x10000) {
      units.push_back(uint16_t(c));
    } else {
      units.push_back(uint16_t(0xD800 | (((c - 0x10000) >> 10) & 0x3FF)));
      units.push_back(uint16_t(0xDC00 | (c & 0x3FF)));
    }
  }
  return units;
}

void AppendUtf8(std::string* out, uint32_t c) {
  if (c < 0x80) {
    *out += char(c);
  } else if (c < 0x800) {
    *out += char(0xC0 | (c >> 6));
    *out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += char(0xE0 | (c >> 12));
    *out += char(0x80 | ((c >> 6) & 0x3F));
    *out += char(0x80 | (c & 0x3F));
  } else {
    *out += char(0xF0 | (c >> 18));
    *out += char(0x80 | ((c >> 12) & 0x3F));
    *out += char(0x80 | ((c >> 6) & 0x3F));
    *out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

// Units [first, first + count) as UTF-8; surrogate pairs join, a high
// surrogate before anything else but a low one is dropped.
std::string JS_UTF16_ToUTF8(const uint16_t* units, int32_t first, int32_t count) {
  std::string out;
  const int32_t end = first + count;
  for (int32_t i = first; i < end; ++i) {
    const uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 == end) {
        AppendUtf8(&out, u);
        continue;
      }
      const uint32_t next = units[i + 1];
      if (next >= 0xDC00 && next <= 0xDFFF) {
        AppendUtf8(&out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++i;
      }
      continue;
    }
    AppendUtf8(&out, u);
  }
  return out;
}

namespace {

// S: this as text; false after throwing TypeError "NoMessage".
bool ThisText(CInstance* self, std::string* text) {
  ZRObjectBase* o = JS_Self(self);
  RValue thisValue = o != nullptr ? JS_ObjectValue(o) : RValue_MakeUndefined();
  JSValue converted;
  const int32_t code = F_JS_ToString(converted.Raw(), &thisValue);
  if (code != JS_OK) {
    if (code == JS_NO_CONVERSION) JS_ThrowTypeError("NoMessage");
    return false;
  }
  const char* t = RValue_StringText(converted.Raw());
  *text = t != nullptr ? t : "";
  return true;
}

// An argument as text; false after a failure (TypeError "NoMessage" unless
// an exception travels already).
bool ArgumentText(int argc, RValue* args, int i, std::string* text) {
  JSValue converted;
  const int32_t code = F_JS_ToString(converted.Raw(), JS_Arg(argc, args, i));
  if (code != JS_OK) {
    if (code == JS_NO_CONVERSION) JS_ThrowTypeError("NoMessage");
    return false;
  }
  const char* t = RValue_StringText(converted.Raw());
  *text = t != nullptr ? t : "";
  return true;
}

void ResultString(RValue& result, const std::string& text) { ResultText(result, std::string_view(text)); }

uint16_t UnitAt(const std::string& text, double position) {
  const Units units = ToUnits(text.c_str());
  return position >= 0 && position < double(units.size()) ? units[size_t(position)] : 0;
}

std::string FromUnit(uint16_t unit) { return unit == 0 ? std::string() : JS_UTF16_ToUTF8(&unit, 0, 1); }

// ---------------------------------------------------------------------------
// The String object

ZRObjectBase* NewString(const char* text) {
  RValue value = RValue_MakeUndefined();
  RValue_CreateString(&value, text);
  ZRObjectBase* object = JS_NewPrimitiveObject("String", JS_WellKnown().stringPrototype, &value);
  RValue_Destruct(&value);
  ThisStackScope held(object);
  JS_SetHooks(object, JS_String_GetOwnProperty, JS_DefaultDeleteProperty, JS_DefaultDefineOwnProperty);
  const Units units = ToUnits(text);
  RValue undefined = RValue_MakeUndefined();
  for (size_t i = 0; i < units.size(); ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%d", int(i));
    JS_SetOwn(object, JS_Id(name), &undefined, JS_ALL_ATTRIBUTES);
  }
  RValue length = RValue_MakeReal(double(units.size()));
  JS_SetOwn(object, JS_Names().length, &length, 0);
  return object;
}

void JS_String_Call(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1 || JS_IsUnset(&args[0])) {
    ResultText(result, "");
    return;
  }
  std::string text;
  if (ArgumentText(argc, args, 0, &text)) ResultString(result, text);
}

void JS_String_Construct(RValue& result, ZRObjectBase*, CInstance*, int argc, RValue* args) {
  std::string text;
  if (argc > 0) {
    JSValue converted;
    const int32_t code = F_JS_ToString(converted.Raw(), &args[0]);
    if (code == JS_THROWN) return;
    if (code != JS_OK) {
      JS_ThrowTypeError("Could not convert argument to a string in new String");
      return;
    }
    text = RValue_StringText(converted.Raw()) != nullptr ? RValue_StringText(converted.Raw()) : "";
  }
  RValue_Destruct(&result);
  result = JS_ObjectValue(NewString(text.c_str()));
}

void JS_String_valueOf(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ZRObjectBase* o = JS_Self(self);
  const RValue* cell = o != nullptr && JS_IsClass(o, "String") ? JS_FindCell(o, JS_Names().primitiveValue) : nullptr;
  if (cell == nullptr || !cell->IsString()) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_Copy(&result, cell);
  result.flags = 0;
}

// ---------------------------------------------------------------------------
// Characters and positions

void JS_String_charAt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string s;
  if (!ThisText(self, &s)) return;
  ResultString(result, FromUnit(UnitAt(s, JS_ToInteger(JS_Arg(argc, args, 0)))));
}

void JS_String_charCodeAt(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string s;
  if (!ThisText(self, &s)) return;
  ResultReal(result, UnitAt(s, JS_ToInteger(JS_Arg(argc, args, 0))));
}

void JS_String_fromCharCode(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Units units;
  for (int i = 0; i < argc; ++i) {
    JSValue n;
    F_JS_ToNumber(n.Raw(), &args[i]);
    const double x = n->Kind() == VALUE_REAL ? n->real : 0;
    const double whole = std::isfinite(x) ? std::trunc(x) : 0;
    units.push_back(uint16_t(int64_t(std::fmod(whole, 65536.0) + 65536.0) % 65536));
  }
  ResultString(result, units.empty() ? std::string() : JS_UTF16_ToUTF8(units.data(), 0, int32_t(units.size())));
}

void JS_String_concat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string s;
  if (!ThisText(self, &s)) return;
  for (int i = 0; i < argc; ++i) {
    std::string t;
    if (!ArgumentText(argc, args, i, &t)) return;
    s += t;
  }
  ResultString(result, s);
}

bool UnitsMatch(const Units& text, const Units& search, size_t at) {
  return std::equal(search.begin(), search.end(), text.begin() + std::ptrdiff_t(at));
}

void JS_String_indexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string s;
  std::string t;
  if (!ThisText(self, &s) || !ArgumentText(argc, args, 0, &t)) return;
  const Units text = ToUnits(s.c_str());
  const Units search = ToUnits(t.c_str());
  const double p = argc >= 2 ? JS_ToInteger(&args[1]) : 0;
  const auto start = size_t(std::min(std::max(p, 0.0), double(text.size())));
  if (search.empty()) {
    ResultReal(result, double(start));
    return;
  }
  for (size_t k = start; k + search.size() <= text.size(); ++k) {
    if (UnitsMatch(text, search, k)) {
      ResultReal(result, double(k));
      return;
    }
  }
  ResultReal(result, -1);
}

void JS_String_lastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string s;
  std::string t;
  if (!ThisText(self, &s) || !ArgumentText(argc, args, 0, &t)) return;
  const Units text = ToUnits(s.c_str());
  const Units search = ToUnits(t.c_str());
  const double length = double(text.size());
  const double p = argc >= 2 && !args[1].IsUndefined() ? JS_ToInteger(&args[1]) : length;
  const double start = std::min(p, length - double(search.size()));
  for (double k = start; k >= 0; --k) {
    if (UnitsMatch(text, search, size_t(k))) {
      ResultReal(result, k);
      return;
    }
  }
  ResultReal(result, -1);
}

void JS_String_localeCompare(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string s;
  std::string t;
  if (!ThisText(self, &s) || !ArgumentText(argc, args, 0, &t)) return;
  const int order = std::strcmp(s.c_str(), t.c_str());
  ResultReal(result, order < 0 ? -1 : order > 0 ? 1 : 0);
}

// A position clamped into 0..length; negatives count from the end when
// `fromEnd`, else become 0.
double Clamp(double v, double length, bool fromEnd) {
  if (v < 0) return fromEnd ? std::max(length + v, 0.0) : 0.0;
  return std::min(v, length);
}

void Substring(RValue& result, CInstance* self, int argc, RValue* args, bool slice) {
  std::string s;
  if (!ThisText(self, &s)) return;
  const Units text = ToUnits(s.c_str());
  const double length = double(text.size());
  double start = Clamp(JS_ToInteger(JS_Arg(argc, args, 0)), length, slice);
  double end = argc < 2 || args[1].IsUndefined() ? length : Clamp(JS_ToInteger(&args[1]), length, slice);
  if (!slice && start > end) std::swap(start, end);
  const double count = std::max(end - start, 0.0);
  ResultString(result, count == 0 ? std::string() : JS_UTF16_ToUTF8(text.data(), int32_t(start), int32_t(count)));
}

void JS_String_slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Substring(result, self, argc, args, true);
}

void JS_String_substring(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Substring(result, self, argc, args, false);
}

// ---------------------------------------------------------------------------
// Case and white space

// The simple case mappings of Unicode, from the C library's table of the
// "C.UTF-8" locale (fixed, whatever the process locale is).
locale_t UnicodeLocale() {
  static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

template <bool Upper>
void ChangeCase(RValue& result, CInstance* self) {
  std::string s;
  if (!ThisText(self, &s)) return;
  std::string out;
  locale_t locale = UnicodeLocale();
  for (auto* p = reinterpret_cast<const unsigned char*>(s.c_str()); *p != 0;) {
    uint32_t c = DecodeLead(&p);
    if (c > 0x10FFFF) c = 0;
    if (locale != static_cast<locale_t>(nullptr)) {
      c = uint32_t(Upper ? towupper_l(wint_t(c), locale) : towlower_l(wint_t(c), locale));
    }
    AppendUtf8(&out, c);
  }
  ResultString(result, out);
}

void JS_String_toLowerCase(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ChangeCase<false>(result, self);
}
void JS_String_toUpperCase(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ChangeCase<true>(result, self);
}

bool IsTrimSpace(uint32_t c) {
  return c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || c == 160 || c == 0x2028 || c == 0x2029;
}

void JS_String_trim(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  std::string s;
  if (!ThisText(self, &s)) return;
  std::string out;
  size_t keep = 0;  // bytes of `out` up to the last code point that is not white space
  bool started = false;
  for (auto* p = reinterpret_cast<const unsigned char*>(s.c_str()); *p != 0;) {
    const uint32_t c = DecodeLead(&p);
    if (!started && IsTrimSpace(c)) continue;
    started = true;
    AppendUtf8(&out, c);
    if (!IsTrimSpace(c)) keep = out.size();
  }
  out.resize(keep);
  ResultString(result, out);
}

// ---------------------------------------------------------------------------
// Replace and split with a text pattern

// R with "$$", "$&", "$`" and "$'" expanded for a match of `matched` at
// byte `at` of `s`.
std::string Expand(const std::string& r, const std::string& s, size_t at, const std::string& matched) {
  std::string out;
  for (size_t i = 0; i < r.size(); ++i) {
    if (r[i] != '$' || i + 1 == r.size()) {
      out += r[i];
      continue;
    }
    const char next = r[++i];
    if (next == '$') out += '$';
    else if (next == '&') out += matched;
    else if (next == '`') out += s.substr(0, at);
    else if (next == '\'') out += s.substr(at + matched.size());
    else {
      out += '$';
      out += next;
    }
  }
  return out;
}

bool IsRegExp(const RValue* v) { return JS_IsObject(v) && JS_IsClass(v->obj, "RegExp"); }

// The RegExp of match, search and the rest: argument 0 when it is one, else
// a new RegExp of argument 0 alone; null after a throw.
ZRObjectBase* RegExpArgument(int argc, RValue* args, JSValue* holder) {
  const RValue* v = JS_Arg(argc, args, 0);
  if (IsRegExp(v)) return v->obj;
  RValue pattern = *v;
  JS_NewRegExp(holder->Raw(), 1, &pattern);
  return JS_Unwinding() || !JS_IsObject(holder->Raw()) ? nullptr : (*holder)->obj;
}

bool GlobalFlag(ZRObjectBase* rx) {
  JSValue v;
  JS_GetPropertyValue(rx, v.Raw(), JS_Id("global"));
  return !JS_IsUnset(v.Raw()) && Arg_Bool(v.Raw(), 0);
}

void JS_String_search(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string s;
  JSValue holder;
  ZRObjectBase* rx = nullptr;
  if (!ThisText(self, &s) || (rx = RegExpArgument(argc, args, &holder)) == nullptr) return;
  int vector[30];
  ResultReal(result, JS_RegExp_SearchFrom(rx, s, vector, 30, 0) >= 0 ? vector[0] : -1);
}

void JS_String_match(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string s;
  JSValue holder;
  ZRObjectBase* rx = nullptr;
  if (!ThisText(self, &s) || (rx = RegExpArgument(argc, args, &holder)) == nullptr) return;
  ThisStackScope heldRx(rx);
  JSValue subject;
  JS_SetText(subject.Raw(), s.c_str());
  if (!GlobalFlag(rx)) {
    JS_RegExp_exec(result, JS_AsInstance(rx), nullptr, 1, subject.Raw());
    return;
  }
  const int32_t lastIndex = JS_Id("lastIndex");
  RValue zero = RValue_MakeReal(0);
  JS_Put(rx, &zero, lastIndex, false);
  ZRObjectBase* array = JS_NewArray(0);
  ThisStackScope held(array);
  int32_t previous = 0;
  int32_t n = 0;
  for (;;) {
    JSValue r;
    JS_RegExp_exec(*r.Raw(), JS_AsInstance(rx), nullptr, 1, subject.Raw());
    if (JS_Unwinding()) return;
    if (!JS_IsObject(r.Raw())) break;
    JSValue at;
    JS_GetPropertyValue(rx, at.Raw(), lastIndex);
    const int32_t here = JS_IsUnset(at.Raw()) ? 0 : Arg_Int32(at.Raw(), 0);
    if (here == previous) {
      RValue next = RValue_MakeReal(here + 1);
      JS_Put(rx, &next, lastIndex, false);
      previous = here + 1;
    } else {
      previous = here;
    }
    JSValue first;
    JS_GetPropertyValue(r->obj, first.Raw(), JS_Id("0"));
    JS_Array_PutElement(array, n++, first.Raw(), JS_CONFIGURABLE | JS_WRITABLE);
  }
  RValue_Destruct(&result);
  result = n == 0 ? JS_Null() : JS_ObjectValue(array);
}

// One match of a RegExp replace: every substring's bytes and text.
struct Match {
  std::vector<std::pair<int, int>> spans;  // start and end; -1 when the group took no part
  std::string Text(const std::string& s, size_t i) const {
    return spans[i].first < 0 ? std::string()
                              : s.substr(size_t(spans[i].first), size_t(spans[i].second - spans[i].first));
  }
};

// R expanded for a RegExp match, with "$d" and "$dd" naming substrings.
std::string ExpandGroups(const std::string& r, const std::string& s, const Match& m) {
  std::string out;
  const size_t count = m.spans.size();
  for (size_t i = 0; i < r.size(); ++i) {
    if (r[i] != '$' || i + 1 == r.size()) {
      out += r[i];
      continue;
    }
    const char next = r[i + 1];
    if (next >= '0' && next <= '9') {
      size_t d = size_t(next - '0');
      ++i;
      if (count > 9 && i + 1 < r.size() && r[i + 1] >= '0' && r[i + 1] <= '9') d = d * 10 + size_t(r[++i] - '0');
      if (d < count) out += m.Text(s, d);
      continue;
    }
    const size_t start = size_t(m.spans[0].first);
    out += Expand(r.substr(i, 2), s, start, m.Text(s, 0));
    ++i;
  }
  return out;
}

void ReplaceWithRegExp(RValue& result, const std::string& s, ZRObjectBase* rx, const RValue* replaceValue) {
  ThisStackScope heldRx(rx);
  const bool global = GlobalFlag(rx);
  const bool callable = JS_IsCallable(replaceValue);
  std::string r;
  if (!callable) {
    JSValue converted;
    const int32_t code = F_JS_ToString(converted.Raw(), replaceValue);
    if (code != JS_OK) {
      if (code == JS_NO_CONVERSION) JS_ThrowTypeError("NoMessage");
      return;
    }
    r = RValue_StringText(converted.Raw()) != nullptr ? RValue_StringText(converted.Raw()) : "";
  }
  std::vector<Match> matches;
  int vector[100];
  int count = 0;
  if (!global) {
    if (JS_RegExp_MatchFrom(rx, s, vector, 100, &count, 0) >= 0) {
      matches.push_back(Match{});
      for (int i = 0; i < std::max(count, 1); ++i) matches.back().spans.push_back({vector[2 * i], vector[2 * i + 1]});
    }
  } else {
    RValue zero = RValue_MakeReal(0);
    JS_Put(rx, &zero, JS_Id("lastIndex"), false);
    int p = 0;
    while (p <= int(s.size())) {
      const int end = JS_RegExp_MatchFrom(rx, s, vector, 100, &count, p);
      if (end < 0) break;
      // Matches past the hundredth are found but left as they are.
      if (matches.size() < 100) {
        matches.push_back(Match{});
        for (int i = 0; i < std::max(count, 1); ++i) matches.back().spans.push_back({vector[2 * i], vector[2 * i + 1]});
      }
      p = end == p ? end + 1 : end;
    }
  }
  if (JS_Unwinding()) return;
  std::string out;
  size_t done = 0;
  for (const Match& m : matches) {
    const auto start = size_t(m.spans[0].first);
    out += s.substr(done, start - done);
    if (callable) {
      std::vector<JSValue> holders(m.spans.size() + 2);
      std::vector<RValue> callArgs;
      for (size_t i = 0; i < m.spans.size(); ++i) {
        JS_SetText(holders[i].Raw(), m.Text(s, i).c_str());
        callArgs.push_back(*holders[i].Raw());
      }
      callArgs.push_back(RValue_MakeReal(double(start)));
      JS_SetText(holders.back().Raw(), s.c_str());
      callArgs.push_back(*holders.back().Raw());
      JSValue answer;
      if (JS_CallIfFunction(JS_WellKnown().global, answer.Raw(), replaceValue, int(callArgs.size()), callArgs.data()) ==
          JS_THROWN) {
        return;
      }
      char* text = RValue_ToNewText(answer.Raw(), 64);
      out += text != nullptr ? text : "";
      MEM_FREE(text);
    } else {
      out += ExpandGroups(r, s, m);
    }
    done = size_t(m.spans[0].second);
  }
  out += s.substr(std::min(done, s.size()));
  ResultString(result, out);
}

void JS_String_replace(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string s;
  if (!ThisText(self, &s)) return;
  if (IsRegExp(JS_Arg(argc, args, 0))) {
    ReplaceWithRegExp(result, s, args[0].obj, JS_Arg(argc, args, 1));
    return;
  }
  std::string t;
  if (!ArgumentText(argc, args, 0, &t)) return;
  const size_t at = s.find(t);
  if (at == std::string::npos) {
    ResultString(result, s);
    return;
  }
  const RValue* replaceValue = JS_Arg(argc, args, 1);
  std::string replacement;
  if (JS_IsCallable(replaceValue)) {
    JSValue callArgs[3];
    JS_SetText(callArgs[0].Raw(), t.c_str());
    *callArgs[1].Raw() = RValue_MakeReal(double(at));
    JS_SetText(callArgs[2].Raw(), s.c_str());
    RValue values[3] = {*callArgs[0].Raw(), *callArgs[1].Raw(), *callArgs[2].Raw()};
    JSValue answer;
    ZRObjectBase* global = JS_WellKnown().global;
    if (JS_CallIfFunction(global, answer.Raw(), replaceValue, 3, values) == JS_THROWN) return;
    const char* text = RValue_StringText(answer.Raw());
    replacement = text != nullptr ? text : "";
  } else {
    std::string r;
    if (!ArgumentText(argc, args, 1, &r)) return;
    replacement = Expand(r, s, at, t);
  }
  ResultString(result, s.substr(0, at) + replacement + s.substr(at + t.size()));
}

void JS_String_split(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string s;
  if (!ThisText(self, &s)) return;
  ZRObjectBase* array = JS_NewArray(0);
  ThisStackScope held(array);
  RValue_Destruct(&result);
  result = JS_ObjectValue(array);
  ZRObjectBase* store = JS_Elements(array);
  auto push = [&](const std::string& piece) {
    JSValue element;
    JS_SetText(element.Raw(), piece.c_str());
    JS_Array_SetElement(store, uint32_t(store->slotCount), element.Raw());
  };
  uint64_t limit = UINT64_MAX;
  if (argc >= 2 && !args[1].IsUndefined()) {
    JSValue n;
    if (F_JS_ToUint32(n.Raw(), &args[1]) == JS_THROWN) return;
    limit = uint64_t(n->real);
  }
  if (argc < 1 || args[0].IsUndefined()) {
    push(s);
    return;
  }
  if (limit == 0) return;
  if (IsRegExp(&args[0])) {
    ZRObjectBase* rx = args[0].obj;
    int vector[100];
    if (s.empty()) {
      if (JS_RegExp_SearchFrom(rx, s, vector, 100, 0) < 0) push(s);
      return;
    }
    size_t p = 0;
    for (size_t j = 0; j != s.size();) {
      const int rc = JS_RegExp_SearchFrom(rx, s, vector, 100, int(j));
      ++j;
      if (rc < 0) break;
      const auto e = size_t(vector[1]);
      if (e == p || e > s.size()) continue;
      push(s.substr(p, size_t(vector[0]) - p));
      if (uint64_t(store->slotCount) >= limit) return;
      p = e;
      for (int g = 1; g < rc; ++g) {
        JSValue group;
        if (vector[2 * g] >= 0)
          JS_SetText(group.Raw(), s.substr(size_t(vector[2 * g]), size_t(vector[2 * g + 1] - vector[2 * g])).c_str());
        JS_Array_SetElement(store, uint32_t(store->slotCount), group.Raw());
        if (uint64_t(store->slotCount) >= limit) return;
      }
      j = e;
    }
    push(s.substr(p));
    return;
  }
  std::string r;
  if (!ArgumentText(argc, args, 0, &r)) return;
  if (s.empty()) {
    if (!r.empty()) push(s);
    return;
  }
  size_t p = 0;
  for (size_t q = 0; q < s.size();) {
    const size_t e = q + r.size();
    if (e <= s.size() && s.compare(q, r.size(), r) == 0 && e != p) {
      push(s.substr(p, q - p));
      if (uint64_t(store->slotCount) >= limit) return;
      p = e;
      q = e;
    } else {
      ++q;
    }
  }
  push(s.substr(p));
}

}  // namespace

void JS_String_GetOwnProperty(ZRObjectBase* object, RValue* out, int32_t id) {
  const RValue* cell = id >= 0 ? JS_FindCell(object, id) : nullptr;
  if (cell != nullptr && !cell->IsUndefined() && !JS_IsUnset(cell)) {
    JS_Copy(out, cell);
    return;
  }
  const char* name = JS_IdName(id);
  JSValue nameValue;
  JS_SetText(nameValue.Raw(), name != nullptr ? name : "");
  const double i = std::fabs(JS_ToInteger(nameValue.Raw()));
  char text[64];
  JS_NumberToText(i, text, sizeof text);
  if (name == nullptr || std::strcmp(text, name) != 0) {
    JS_Release(out);
    return;
  }
  const RValue* primitive = JS_FindCell(object, JS_Names().primitiveValue);
  const char* s = primitive != nullptr ? RValue_StringText(primitive) : nullptr;
  const Units units = ToUnits(s != nullptr ? s : "");
  if (i < double(units.size())) {
    JS_SetText(out, FromUnit(units[size_t(i)]).c_str());
    out->flags = JS_ENUMERABLE;
  } else {
    RValue_FreeToUndefined(out);
  }
}

ZRObjectBase* JS_NewStringObject(const char* text) { return NewString(text); }

void JS_String_Build() {
  JSWellKnown& known = JS_WellKnown();
  ZRObjectBase* prototype = JS_NewPrototypeObject("[[String]]", known.objectPrototype);
  ThisStackScope held(prototype);
  known.stringPrototype = prototype;
  RValue zero = RValue_MakeReal(0);
  JS_SetOwn(prototype, JS_Names().length, &zero, 0);
  JSValue empty;
  JS_SetText(empty.Raw(), "");
  JS_SetOwn(prototype, JS_Names().primitiveValue, empty.Raw(), 0);
  // clang-format off
  static const JSMethodSpec kMethods[] = {
      {"toString", 0, JS_String_valueOf},       {"valueOf", 0, JS_String_valueOf},
      {"charAt", 1, JS_String_charAt},          {"charCodeAt", 1, JS_String_charCodeAt},
      {"concat", 1, JS_String_concat},          {"indexOf", 1, JS_String_indexOf},
      {"lastIndexOf", 1, JS_String_lastIndexOf}, {"localeCompare", 1, JS_String_localeCompare},
      {"match", 1, JS_String_match},       {"replace", 2, JS_String_replace},
      {"search", 1, JS_String_search},      {"slice", 2, JS_String_slice},
      {"split", 2, JS_String_split},            {"substring", 2, JS_String_substring},
      {"toLowerCase", 0, JS_String_toLowerCase}, {"toLocaleLowerCase", 0, JS_Unimplemented},
      {"toUpperCase", 0, JS_String_toUpperCase}, {"toLocaleUpperCase", 0, JS_Unimplemented},
      {"trim", 0, JS_String_trim},
  };
  // clang-format on
  JS_AddMethods(prototype, kMethods);
  JSFunction* constructor = JS_NewBuiltinFunction(JS_String_Call, 1, false);
  constructor->construct = JS_String_Construct;
  JS_AddMethod(constructor, "fromCharCode", JS_String_fromCharCode, 1, 0);
  JS_SetOwnObject(constructor, JS_SLOT_PROTOTYPE, prototype, 0);
  JS_SetOwnObject(prototype, JS_Names().constructor, constructor, 0);
  if (known.global != nullptr) JS_SetOwnObject(known.global, JS_Id("String"), constructor, 0);
}
