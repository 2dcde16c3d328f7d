// The interface the game's units are written in.
//
// A unit is a native function in the compiled-code table: an event runs on
// (self, other); a script also takes its arguments and gives a result. Units
// join the table through the macros at the end of this file, which build the
// unit's name from its parts, open its frame (so builtins it calls see its
// self and other, and error reports name it) and register it. The table is
// ordered by unit name (bytewise); that position is the unit's code index,
// which the container writer assigns the same way. Builtins and scripts are
// called through slots resolved by name once, at load; variables are named in
// the source and get their ids at load. See docs/GAME_CODE.md.
//
//   static const game::Builtin string_upper{"string_upper"};
//
//   GAME_SCRIPT(shout) {                      // the unit qel_Script_shout
//     return string_upper(args[0]) + "!";
//   }
#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/program/calls.h"
#include "core/value.h"

struct CInstance;

namespace game {

// ---------------------------------------------------------------------------
// Values

// An owning script value: copies share strings and arrays by count, the
// destructor releases. Hands out its raw value for the runner's functions.
class Value {
 public:
  Value() : v_(RValue_MakeUndefined()) {}
  Value(double x) : v_(RValue_MakeReal(x)) {}
  Value(int x) : v_(RValue_MakeReal(x)) {}
  Value(int64_t x) : v_(RValue_MakeReal(double(x))) {}
  Value(bool b) : v_(RValue_MakeBool(b)) {}
  // A text in the source (a character array) is made into a string once and
  // shared from then on; any other text is copied on each conversion.
  template <size_t N>
  Value(const char (&text)[N]) : v_(RValue_MakeUndefined()) {
    RValue_Assign(&v_, ConstantText(text, N - 1));
  }
  template <size_t N>
  Value(char (&text)[N]) : Value(static_cast<const char*>(text)) {}
  template <typename T, typename = std::enable_if_t<std::is_same_v<T, const char*> || std::is_same_v<T, char*>>>
  Value(T text) : v_(RValue_MakeUndefined()) {
    RValue_CreateString(&v_, text != nullptr ? text : "");
  }
  // A string of `text`'s bytes up to its first zero byte, copied once (its
  // length is known: a long text is not measured again).
  static Value OfText(std::string_view text);
  // The same for a text the caller knows holds no zero byte (it has found
  // where the text ends): copied without a search. `oneByte`: it knows too
  // that every byte is below 0x80 (a field of a text it found to hold no
  // longer character), and the string is marked so: the string builtins
  // count its characters by its bytes.
  static Value OfWholeText(std::string_view text, bool oneByte = false);
  // The same for a text whose every character the caller knows the string
  // builtins write back as its bytes stand (a field of a text it read so,
  // cut at a one-byte delimiter): the string is marked so, and a reader of
  // its characters need not read them again to know
  // (StringRef_IsStandingText).
  static Value OfStandingText(std::string_view text, bool oneByte);
  // The string of the text at the start of `bytes` up to its first zero
  // byte, with where that zero lies; false (nothing made) when no byte is
  // zero. A long text is searched and copied in one pass.
  static bool OfTextBeforeZero(std::span<const uint8_t> bytes, Value* text, size_t* zero) {
    StringRef* record = StringRef_CreateBounded(reinterpret_cast<const char*>(bytes.data()), bytes.size(), zero);
    if (record == nullptr) return false;
    RValue_Destruct(&text->v_);
    text->v_ = RValue_MakeUndefined();
    text->v_.kind = VALUE_STRING;
    text->v_.str = record;
    return true;
  }
  // Where the text at the start of `bytes` ends: the place of its first zero
  // byte, or bytes.size() when none is zero. `oneByte` is cleared when a
  // byte before that end is 0x80 or above (as OfWholeText's caller knows).
  static size_t TextEnd(std::span<const uint8_t> bytes, bool* oneByte);
  Value(const std::string& text) : Value(OfText(text)) {}
  // A text the program holds for its whole run (never null), such as a
  // literal handed on by pointer: made into a string once and shared, as a
  // literal in the source is, rather than copied on each conversion.
  static Value OfLiteral(const char* text);
  // A real (the common value) is copied whole inline; every other kind
  // takes the runner's copy, which counts references.
  Value(const Value& other) : v_(other.v_) {
    if (other.v_.kind != VALUE_REAL) CopyFrom(other);
  }
  Value(Value&& other) noexcept : v_(other.v_) { other.v_ = RValue_MakeUndefined(); }
  Value& operator=(const Value& other) {
    if (other.v_.kind == VALUE_REAL && !v_.HoldsReference()) {
      v_ = other.v_;
    } else {
      RValue_Assign(&v_, &other.v_);
    }
    return *this;
  }
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      RValue_Destruct(&v_);
      v_ = other.v_;
      other.v_ = RValue_MakeUndefined();
    }
    return *this;
  }
  ~Value() { RValue_Destruct(&v_); }

  // Takes over `raw` (its reference, if any); `raw` is left undefined.
  static Value Adopt(RValue& raw) {
    Value v;
    v.v_ = raw;
    raw = RValue_MakeUndefined();
    return v;
  }
  // A copy of a value owned elsewhere.
  static Value CopyOf(const RValue& raw) {
    Value v;
    RValue_Assign(&v.v_, &raw);
    return v;
  }

  RValue* Raw() { return &v_; }
  const RValue* Raw() const { return &v_; }
  bool IsUndefined() const { return v_.IsUndefined(); }
  bool IsString() const { return v_.IsString(); }
  bool IsNumber() const { return v_.IsNumber(); }  // a real, integer or bool
  bool IsArray() const { return v_.Kind() == VALUE_ARRAY; }
  double Real() const { return RValue_AsReal(const_cast<RValue*>(&v_)); }
  int32_t Int() const { return RValue_AsInt32(const_cast<RValue*>(&v_)); }
  int64_t Int64() const { return RValue_ToInt64(const_cast<RValue*>(&v_)); }
  // The runner's truth: a number is true above 0.5.
  bool Bool() const { return RValue_ToBool(const_cast<RValue*>(&v_)); }
  explicit operator bool() const { return Bool(); }
  // The text of a string value; "" for other kinds.
  const char* Text() const {
    const char* text = RValue_StringText(&v_);
    return text != nullptr ? text : "";
  }

  // Array elements, read: a missing element is a runtime error, as in any
  // script. at(i) is element i of row 0; at(i, j) element j of row i.
  Value at(int32_t i) const;
  Value at(int32_t row, int32_t column) const;
  Value operator[](int32_t i) const { return at(i); }
  // What array_length_1d gives, without the builtin call: the length of
  // row 0 of an array, 0 for an array without rows and for any other kind.
  int32_t Length() const;
  // What array_height_2d and array_length_2d give, without the builtin
  // calls: the rows of an array, and the length of its row `row` (0 for a
  // row it lacks); 0 for any other kind.
  int32_t Height() const;
  int32_t RowLength(int32_t row) const;
  // Array element (row, column), written as a script writes a local: a value
  // that is not an array becomes one, a shared array is copied first, and
  // the rows and cells grow to reach the element.
  void set(int32_t row, int32_t column, const Value& value);

  // Whether this is a string of `text`'s bytes (Value_EqualsText).
  bool EqualsText(const char* text) const;

  // Compound operators with the runner's rules (see the free operators).
  // Two reals (the counters every event keeps) are settled inline.
  Value& operator+=(const Value& b) {
    if (v_.kind == VALUE_REAL && b.v_.kind == VALUE_REAL) {
      v_.real += b.v_.real;
      return *this;
    }
    return AddAny(b);
  }
  Value& operator-=(const Value& b) {
    if (v_.kind == VALUE_REAL && b.v_.kind == VALUE_REAL) {
      v_.real -= b.v_.real;
      return *this;
    }
    return SubtractAny(b);
  }
  Value& operator*=(const Value& b);
  Value& operator/=(const Value& b);

 private:
  // The shared string of a source text; checked against the text on every
  // use, so a character array whose contents changed gets a new string.
  static const RValue* ConstantText(const char* text, size_t length);
  void CopyFrom(const Value& other) {
    v_ = RValue_MakeUndefined();
    RValue_Assign(&v_, &other.v_);
  }
  Value& AddAny(const Value& b);
  Value& SubtractAny(const Value& b);
  RValue v_;
};
// Values lie in an array as the runner's values do: an array of them is
// handed to a builtin as its argument values.
static_assert(sizeof(Value) == sizeof(RValue) && std::is_standard_layout_v<Value>);

// Arithmetic with the runner's rules: numbers compute as doubles, two
// strings joined by + concatenate, other mixes are runtime errors.
inline Value operator+(const Value& a, const Value& b) {
  Value r = a;
  r += b;
  return r;
}
inline Value operator-(const Value& a, const Value& b) {
  Value r = a;
  r -= b;
  return r;
}
Value operator*(const Value& a, const Value& b);
Value operator/(const Value& a, const Value& b);
Value operator%(const Value& a, const Value& b);  // the remainder, as fmod
Value operator-(const Value& a);
// Integer division: both sides truncated to 64-bit integers.
Value div(const Value& a, const Value& b);

// Comparisons with the runner's rules: numbers equal within the maths
// epsilon (1e-10 unless the game sets another), strings byte by byte, a
// number never equals a string, undefined equals undefined.
// Two reals are compared inline, as Value_Compare compares them.
bool Value_EqualsAny(const Value& a, const Value& b);
bool Value_LessAny(const Value& a, const Value& b);
inline bool operator==(const Value& a, const Value& b) {
  if (a.Raw()->kind == VALUE_REAL && b.Raw()->kind == VALUE_REAL) {
    return std::fabs(a.Raw()->real - b.Raw()->real) <= Math_GetEpsilon();
  }
  return Value_EqualsAny(a, b);
}
inline bool operator<(const Value& a, const Value& b) {
  if (a.Raw()->kind == VALUE_REAL && b.Raw()->kind == VALUE_REAL) {
    const double d = a.Raw()->real - b.Raw()->real;
    return !(std::fabs(d) <= Math_GetEpsilon()) && d < 0;
  }
  return Value_LessAny(a, b);
}
inline bool operator!=(const Value& a, const Value& b) { return !(a == b); }
// The same against a text, which only a string of the same bytes equals:
// the text is read where it lies, never made into a value.
bool Value_EqualsText(const Value& a, const char* text);
inline bool Value::EqualsText(const char* text) const { return Value_EqualsText(*this, text); }
// The comparisons of anything that compares itself with a text (a value, a
// variable's reference) against a text in the source or one held by pointer
// (a table's name, an argument), by the one path: the array decays to its
// pointer. A null text is the empty one, as a value made of it would be; the
// constraint keeps a literal 0 (a null pointer constant) comparing as the
// number it is.
template <typename T>
concept TextPointer = std::is_same_v<T, const char*> || std::is_same_v<T, char*>;
template <typename V>
concept ComparesWithText = requires(const V& v, const char* text) {
  { v.EqualsText(text) } -> std::same_as<bool>;
};
template <ComparesWithText V, TextPointer T>
bool operator==(const V& a, T text) {
  return a.EqualsText(text != nullptr ? text : "");
}
template <ComparesWithText V, TextPointer T>
bool operator==(T text, const V& b) {
  return b == text;
}
template <ComparesWithText V, TextPointer T>
bool operator!=(const V& a, T text) {
  return !(a == text);
}
template <ComparesWithText V, TextPointer T>
bool operator!=(T text, const V& b) {
  return !(b == text);
}
inline bool operator>(const Value& a, const Value& b) { return b < a; }
inline bool operator<=(const Value& a, const Value& b) { return !(b < a); }
inline bool operator>=(const Value& a, const Value& b) { return !(a < b); }

// Reports the runner's error for an element read that missed (an index past
// the end), if the last read missed.
void ReportIndexError();

// A script's arguments: args[i] is a copy of argument i, undefined when
// the caller gave fewer; args.count() is the number given.
class Args {
 public:
  Args(int argc, RValue** argv) : argc_(argc), argv_(argv) {}
  Value operator[](int i) const { return i >= 0 && i < argc_ ? Value::CopyOf(*argv_[i]) : Value(); }
  int count() const { return argc_; }
  RValue** raw() const { return argv_; }

 private:
  int argc_;
  RValue** argv_;
};

// Sets a raw script result.
inline void Return(RValue& result, const Value& value) { RValue_Assign(&result, value.Raw()); }

// ---------------------------------------------------------------------------
// The running unit

// The frame of a running unit: its call-stack record (name and line, for
// error reports) and its self and other, which builtin calls and `with`
// use. Frames nest; the innermost is current. The unit macros open one for
// every unit, so no unit can run with its caller's self.
class UnitFrame {
 public:
  UnitFrame(const char* name, CInstance*& self, CInstance*& other)
      : self(self), other(other), record_{name, 0, CallStack_Head()}, caller_(current_) {
    CallStack_Head() = &record_;
    current_ = this;
  }
  ~UnitFrame() {
    CallStack_Head() = record_.next;
    current_ = caller_;
  }
  UnitFrame(const UnitFrame&) = delete;
  UnitFrame& operator=(const UnitFrame&) = delete;

  void Line(int32_t line) { record_.line = line; }
  const char* Name() const { return record_.name; }
  static UnitFrame* Current() { return current_; }

  // Object-script exceptions. After each call a unit asks Throwing(): while
  // a thrown exception travels to its handler the unit returns at once,
  // unless Catch() finds the handler in this unit's own try block: then the
  // unwinding ends, `caught` receives the exception value and the handler's
  // offset (as given to "@@try_hook@@") comes back; otherwise -1.
  static bool Throwing() { return Script_Exception().unwinding; }
  int32_t Catch(Value* caught);

  CInstance*& self;
  CInstance*& other;

 private:
  StackTraceRecord record_;
  UnitFrame* caller_;
  static inline UnitFrame* current_ = nullptr;
};

// The current line of the running unit, for error reports.
#define UNIT_LINE(n) unit_frame_.Line(n)

// ---------------------------------------------------------------------------
// Builtins and scripts

// Calls `callable` with its arguments made into values that live for the
// call, side by side in one array; the result comes back as an owned Value.
template <typename Callable, typename... A>
Value CallWithValues(const Callable& callable, const A&... args) {
  std::array<Value, sizeof...(A)> values{Value(args)...};
  std::array<RValue*, sizeof...(A) + 1> pointers{};
  for (size_t i = 0; i < values.size(); ++i) pointers[i] = values[i].Raw();
  if constexpr (sizeof...(A) > 0 && requires { callable.CallInOneArray(0, pointers.data()); }) {
    return callable.CallInOneArray(int(sizeof...(A)), pointers.data());
  } else {
    return callable.Call(int(sizeof...(A)), pointers.data());
  }
}

// A builtin (or any callable of the container) by name; its slot is resolved at load
// (an unknown name fails the load). Declare it at namespace scope and call
// it like a function: arguments are converted to values that live for the
// call, the result comes back as an owned Value. The call runs with the
// current unit's self and other.
class Builtin {
 public:
  explicit Builtin(const char* name);
  Builtin(const Builtin&) = delete;
  Builtin& operator=(const Builtin&) = delete;

  int32_t Slot() const { return entry_.slot; }
  const char* Name() const { return entry_.name; }

  template <typename... A>
  Value operator()(const A&... args) const {
    return CallWithValues(*this, args...);
  }

  // Calls with raw argument pointers (the caller keeps them alive).
  Value Call(int argc, RValue** args) const;
  // The same for `argc` (at least 1) values lying in one array from
  // args[0] on: a runner builtin reads them where they lie.
  Value CallInOneArray(int argc, RValue** args) const;

 private:
  BuiltinSlotEntry entry_;
};

// A game script of this executable, called like a builtin: `get_word(t, 2, 58)`.
// It runs the script's unit directly, with the current unit's self and
// other (a script runs on its caller's instance), so it needs no slot and
// works in any container (under the profiler it is counted as the
// container's script of that name).
class Script {
 public:
  Script(const char* name, CompiledScriptFunction unit) : name_(name), unit_(unit) {}
  Script(const Script&) = delete;
  Script& operator=(const Script&) = delete;

  const char* Name() const { return name_; }

  template <typename... A>
  Value operator()(const A&... args) const {
    return CallWithValues(*this, args...);
  }
  Value Call(int argc, RValue** args) const;

 private:
  const char* name_;
  CompiledScriptFunction unit_;
};

// ---------------------------------------------------------------------------
// Variables

// A game variable (or a builtin variable) by name; its id is resolved at load.
class Var {
 public:
  explicit Var(const char* name);
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  int32_t Id() const { return entry_.id; }
  const char* Name() const { return entry_.name; }
  // Bound to one of the runner's builtin variables.
  bool IsBuiltin() const;
  // That variable's accessors once bound; null for any other variable.
  const BuiltinVariableEntry* Builtin() const { return entry_.builtin; }

 private:
  VariableNameEntry entry_;
};

// The variables of the running instance: `me[hp]` (world/unit_world.h gives
// the references). It follows `self` through GAME_WITH.
class VarRef;
class Me {
 public:
  explicit Me(CInstance*& self) : self_(self) {}
  VarRef operator[](const Var& var) const;
  CInstance* instance() const { return self_; }

 private:
  CInstance*& self_;
};

// ---------------------------------------------------------------------------
// Checks made once the container is loaded

// The value of a named constant of the runner, false when it has none.
bool RunnerConstant(const char* name, double* value);

// A check the game runs right after the load has bound its names (its
// resource indexes and constants against the container's and the runner's).
// A check that fails has reported why on standard error; the load then fails.
struct LoadCheck {
  explicit LoadCheck(bool (*check)());
};

// The game's start-up: run once, before the table the loader binds is built
// (so before any container loads), so that the catalogues it builds from the
// game's data may declare the variables their tables name. It runs no
// builtin: nothing is loaded yet.
struct StartUp {
  explicit StartUp(void (*start)());
};

// How many variables the code of each object's events names, a table ended
// by a null name (tools/gamevars writes it from the game's declarations): the
// loader gives each object's first instance room for them in one run. The
// counts of several tables for one object add up.
struct ObjectVariables {
  explicit ObjectVariables(const ObjectVariableCount* table);
};

// ---------------------------------------------------------------------------
// Units

// Joins a unit to the compiled-code table (a static object per unit).
struct UnitRegistration {
  UnitRegistration(const char* name, CompiledEventFunction event);
  UnitRegistration(const char* name, CompiledScriptFunction script);
};

}  // namespace game

// The unit macros. Every unit's body sees `self` and `other` (rebound inside
// GAME_WITH), `me` (the variables of self) and `unit_frame_`; a script's body
// also sees `args` and returns its result (return 0 where the game's script
// gives none).
//
//   GAME_EVENT(obj_client, Create, 0) { ... }     // qel_Object_obj_client_Create_0
//   GAME_SCRIPT(get_word) { ...; return word; }   // qel_Script_get_word, and the
//                                                 // callable `get_word` (a Script)
//   GAME_ROOM_CODE(rm_world) { ... }              // qel_Room_rm_world_Create
//   GAME_INSTANCE_CODE(rm_world, 620) { ... }     // qel_RoomCC_rm_world_620_Create
//   GAME_EVENT(qel_Object_obj_a_Collision_obj_b)  // any other name, given whole

#define GAME_UNIT_EVENT_NAMED_(unit, name)                                                                     \
  static void unit##_body(CInstance*& self, CInstance*& other, ::game::UnitFrame& unit_frame_, ::game::Me me); \
  static void unit(CInstance* self, CInstance* other) {                                                        \
    ::game::UnitFrame unit_frame_(name, self, other);                                                          \
    unit##_body(self, other, unit_frame_, ::game::Me(self));                                                   \
  }                                                                                                            \
  static const ::game::UnitRegistration unit##_registration{name, unit};                                       \
  static void unit##_body([[maybe_unused]] CInstance*& self, [[maybe_unused]] CInstance*& other,               \
                          [[maybe_unused]] ::game::UnitFrame& unit_frame_, [[maybe_unused]] ::game::Me me)

#define GAME_EVENT_1_(unit) GAME_UNIT_EVENT_NAMED_(unit, #unit)
#define GAME_EVENT_3_(object, event, subtype) \
  GAME_UNIT_EVENT_NAMED_(qel_Object_##object##_##event##_##subtype, "qel_Object_" #object "_" #event "_" #subtype)
#define GAME_EVENT_PICK_(a, b, c, name, ...) name
#define GAME_EVENT(...) GAME_EVENT_PICK_(__VA_ARGS__, GAME_EVENT_3_, GAME_EVENT_2_, GAME_EVENT_1_, )(__VA_ARGS__)

#define GAME_ROOM_CODE(room) GAME_UNIT_EVENT_NAMED_(qel_Room_##room##_Create, "qel_Room_" #room "_Create")
#define GAME_INSTANCE_CODE(room, number) \
  GAME_UNIT_EVENT_NAMED_(qel_RoomCC_##room##_##number##_Create, "qel_RoomCC_" #room "_" #number "_Create")

#define GAME_SCRIPT(script)                                                                                           \
  static ::game::Value qel_Script_##script##_body(CInstance*& self, CInstance*& other, const ::game::Args& args,      \
                                                  ::game::UnitFrame& unit_frame_, ::game::Me me);                     \
  static void qel_Script_##script(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {       \
    ::game::UnitFrame unit_frame_("qel_Script_" #script, self, other);                                                \
    ::game::Return(result,                                                                                            \
                   qel_Script_##script##_body(self, other, ::game::Args(argc, argv), unit_frame_, ::game::Me(self))); \
  }                                                                                                                   \
  static const ::game::UnitRegistration qel_Script_##script##_registration{"qel_Script_" #script,                     \
                                                                           qel_Script_##script};                      \
  const ::game::Script script{#script, qel_Script_##script};                                                          \
  static ::game::Value qel_Script_##script##_body(                                                                    \
      [[maybe_unused]] CInstance*& self, [[maybe_unused]] CInstance*& other,                                          \
      [[maybe_unused]] const ::game::Args& args, [[maybe_unused]] ::game::UnitFrame& unit_frame_,                     \
      [[maybe_unused]] ::game::Me me)

// ---------------------------------------------------------------------------
// The table the loader binds

// The compiled-game record built from every registered unit, builtin slot,
// variable and load check: units sorted by name (the code index is the
// position), one variable entry per distinct name first. Built once; later
// calls return it.
CompiledGameInfo* GameUnits_Info();
// The code index of a unit name, -1 when none.
int32_t GameUnits_CodeIndex(const char* name);
