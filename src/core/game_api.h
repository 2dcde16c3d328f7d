// The interface the game's units are written in.
//
// A unit is a native function in the compiled-code table: an event runs on
// (self, other); a script also takes (result, argc, args). Units join the
// table through GAME_EVENT / GAME_SCRIPT; the table is ordered by unit name
// (bytewise), and that position is the unit's code index, which the container
// writer assigns the same way. Builtins are called through slots that are
// resolved by name once, at load; variables are named in the source and get
// their ids at load. See docs/GAME_CODE.md.
//
//   static game::Builtin string_upper{"string_upper"};
//
//   GAME_SCRIPT(qel_Script_greet) {
//     UNIT_TRACE("qel_Script_greet");
//     UNIT_LINE(2);
//     game::Return(result, string_upper(game::Arg(argc, args, 0)));
//   }
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/call_stack.h"
#include "core/callable.h"
#include "core/compiled_game.h"
#include "core/string_ref.h"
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
  Value(bool b) : v_(RValue_MakeBool(b)) {}
  Value(const char* text) : v_(RValue_MakeUndefined()) { RValue_CreateString(&v_, text); }
  Value(const std::string& text) : Value(text.c_str()) {}
  Value(const Value& other) : v_(RValue_MakeUndefined()) { RValue_Assign(&v_, &other.v_); }
  Value(Value&& other) noexcept : v_(other.v_) { other.v_ = RValue_MakeUndefined(); }
  Value& operator=(const Value& other) {
    RValue_Assign(&v_, &other.v_);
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
  double Real() const { return RValue_AsReal(const_cast<RValue*>(&v_)); }
  int32_t Int() const { return RValue_ToInt32(const_cast<RValue*>(&v_)); }
  bool Bool() const { return RValue_ToBool(const_cast<RValue*>(&v_)); }
  // The text of a string value; "" for other kinds.
  const char* Text() const {
    const char* text = RValue_StringText(&v_);
    return text != nullptr ? text : "";
  }

 private:
  RValue v_;
};

// Argument `i` of a script (undefined when not given), as a copy.
inline Value Arg(int argc, RValue** args, int i) {
  return i >= 0 && i < argc ? Value::CopyOf(*args[i]) : Value();
}
// Sets a script's result.
inline void Return(RValue& result, const Value& value) { RValue_Assign(&result, value.Raw()); }

// ---------------------------------------------------------------------------
// The running unit

// The frame of a running unit: its call-stack record (name and line, for
// error reports) and its self and other, which builtin calls and `with`
// use. Frames nest; the innermost is current.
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

#define UNIT_TRACE(name) ::game::UnitFrame unit_frame_((name), self, other)
#define UNIT_LINE(n) unit_frame_.Line(n)

// ---------------------------------------------------------------------------
// Builtins

// A builtin (or any callable) by name; its slot is resolved at load. Declare
// it at file scope (one declared later binds itself when first made) and call it like a
// function: arguments are converted to values that live for the call, the
// result comes back as an owned Value. Before load, or outside a unit, a call
// runs with no instance.
class Builtin {
 public:
  explicit Builtin(const char* name);
  Builtin(const Builtin&) = delete;
  Builtin& operator=(const Builtin&) = delete;

  int32_t Slot() const { return entry_.slot; }
  const char* Name() const { return entry_.name; }

  template <typename... A>
  Value operator()(const A&... args) const {
    std::array<Value, sizeof...(A)> values{Value(args)...};
    std::array<RValue*, sizeof...(A) + 1> pointers{};
    for (size_t i = 0; i < values.size(); ++i) pointers[i] = values[i].Raw();
    return Call(int(sizeof...(A)), pointers.data());
  }

  // Calls with raw argument pointers (the caller keeps them alive).
  Value Call(int argc, RValue** args) const;

 private:
  BuiltinSlotEntry entry_;
};

// ---------------------------------------------------------------------------
// Variables

// A game variable by name; its id is resolved at load.
class Var {
 public:
  explicit Var(const char* name);
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
  int32_t Id() const { return entry_.id; }
  const char* Name() const { return entry_.name; }

 private:
  VariableNameEntry entry_;
};

// ---------------------------------------------------------------------------
// Units

// Joins a unit to the compiled-code table (a static object per unit).
struct UnitRegistration {
  UnitRegistration(const char* name, CompiledEventFunction event);
  UnitRegistration(const char* name, CompiledScriptFunction script);
};

}  // namespace game

#define GAME_EVENT(name)                                                    \
  static void name(CInstance* self, CInstance* other);                     \
  static const ::game::UnitRegistration name##_registration{#name, name}; \
  static void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other)

#define GAME_SCRIPT(name)                                                                      \
  static void name(CInstance* self, CInstance* other, RValue& result, int argc, RValue** args); \
  static const ::game::UnitRegistration name##_registration{#name, name};                    \
  static void name([[maybe_unused]] CInstance* self, [[maybe_unused]] CInstance* other,          \
                   [[maybe_unused]] RValue& result, [[maybe_unused]] int argc,                   \
                   [[maybe_unused]] RValue** args)

// ---------------------------------------------------------------------------
// The table the loader binds

// The compiled-game record built from every registered unit, builtin slot and
// variable: units sorted by name (the code index is the position), one
// variable entry per distinct name first. Built once; later calls return it.
CompiledGameInfo* GameUnits_Info();
// The code index of a unit name, -1 when none.
int32_t GameUnits_CodeIndex(const char* name);
