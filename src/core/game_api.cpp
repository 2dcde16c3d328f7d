#include "core/game_api.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/value.h"
#include "core/program/calls.h"
#include "core/program/variables.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/zero_search.h"
#include "operators.h"
#include "platform/process.h"

namespace {

struct Registry {
  std::vector<CompiledUnitEntry> units;
  std::vector<BuiltinSlotEntry*> slots;
  std::vector<VariableNameEntry*> variables;
  std::vector<bool (*)()> checks;
  std::vector<void (*)()> startUps;
  std::vector<const ObjectVariableCount*> objectVariableTables;
};

// Function-local: units register from static initialisers in any order.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

bool NameLess(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

// The registered tables of variable counts as one, ended by a null name
// (empty when none was registered). Each table counts the names of its own
// files, so an object named in several has the sum: room for every name,
// however many of them the tables share.
std::vector<ObjectVariableCount> MergedObjectVariables(const std::vector<const ObjectVariableCount*>& tables) {
  std::vector<ObjectVariableCount> merged;
  for (const ObjectVariableCount* table : tables) {
    for (const ObjectVariableCount* entry = table; entry->object != nullptr; ++entry) {
      auto same = std::find_if(merged.begin(), merged.end(),
                               [&](const ObjectVariableCount& m) { return std::strcmp(m.object, entry->object) == 0; });
      if (same != merged.end()) {
        same->variables += entry->variables;
      } else {
        merged.push_back(*entry);
      }
    }
  }
  if (!tables.empty()) merged.push_back({nullptr, 0});
  return merged;
}

}  // namespace

namespace game {

// ---------------------------------------------------------------------------
// Values

Value Value::OfText(std::string_view text) {
  Value made;
  ResultText(made.v_, text);
  return made;
}

Value Value::OfWholeText(std::string_view text, bool oneByte) {
  Value made;
  ResultBytes(made.v_, text, oneByte);
  return made;
}

size_t Value::TextEnd(std::span<const uint8_t> bytes, bool* oneByte) {
  const auto* chars = reinterpret_cast<const char*>(bytes.data());
  const char* zero = bytes.empty() ? nullptr : FindZeroNotingWideBytes(chars, bytes.size(), oneByte);
  return zero != nullptr ? size_t(zero - chars) : bytes.size();
}

Value Value::OfStandingText(std::string_view text, bool oneByte) {
  Value made;
  ResultBytes(made.v_, text, oneByte, true);
  return made;
}

const RValue* Value::ConstantText(const char* text, size_t length) {
  // Kept for the whole run (never released): the strings outlive every unit.
  // The last string found for each of a few hundred places stands in front
  // of the map (a unit uses the same few texts every time it runs); either
  // way the string is checked against the text it is asked for.
  static auto& strings = *new std::unordered_map<const char*, RValue>();
  struct Recent {
    const char* text;
    RValue* shared;
  };
  static Recent recent[512];
  Recent& slot = recent[(reinterpret_cast<uintptr_t>(text) >> 3) % std::size(recent)];
  RValue* shared = slot.text == text ? slot.shared : &strings[text];
  const StringRef* held = shared->Kind() == VALUE_STRING ? shared->str : nullptr;
  if (held == nullptr || held->text == nullptr || size_t(held->length) != length ||
      std::memcmp(held->text, text, length) != 0) {
    RValue_Destruct(shared);
    *shared = RValue_MakeUndefined();
    RValue_CreateConstantString(shared, text);
  }
  slot = Recent{text, shared};
  return shared;
}

Value Value::OfLiteral(const char* text) {
  Value shared;
  RValue_Assign(&shared.v_, ConstantText(text, std::strlen(text)));
  return shared;
}

Value Value::at(int32_t i) const { return at(0, i); }

int32_t Value::Length() const {
  if (v_.Kind() != VALUE_ARRAY || v_.arr == nullptr || v_.arr->rowCount <= 0) return 0;
  return v_.arr->rows[0].length;
}

int32_t Value::Height() const {
  if (v_.Kind() != VALUE_ARRAY || v_.arr == nullptr) return 0;
  return v_.arr->rowCount;
}

int32_t Value::RowLength(int32_t row) const {
  if (v_.Kind() != VALUE_ARRAY || v_.arr == nullptr || row < 0 || row >= v_.arr->rowCount) return 0;
  return v_.arr->rows[row].length;
}

Value Value::at(int32_t row, int32_t column) const {
  Value element;
  g_ArrayIndexError.pending = false;
  if (!RValue_GetIndexed(element.Raw(), const_cast<RValue*>(&v_), row * ARRAY_ROW_STRIDE + column)) {
    ReportIndexError();
  }
  return element;
}

void Value::set(int32_t row, int32_t column, const Value& value) {
  RValue* element = RValue_ElementForWrite(&v_, row * ARRAY_ROW_STRIDE + column);
  if (element != nullptr) RValue_Assign(element, value.Raw());
}

void ReportIndexError() {
  if (!g_ArrayIndexError.pending) return;
  g_ArrayIndexError.pending = false;
  const ArrayIndexError& e = g_ArrayIndexError;
  if (e.rowLength < 0) {
    RuntimeError("first index out of bounds request %d maximum size is %d", e.row, e.rowCount);
  } else if (e.row == 0) {
    RuntimeError("first index out of bounds request %d maximum size is %d", e.column, e.rowLength);
  } else {
    RuntimeError("second index out of bounds request %d,%d maximum size is %d", e.row, e.column, e.rowLength);
  }
}

Value& Value::AddAny(const Value& b) {
  RValue_AddAssign(&v_, const_cast<RValue*>(b.Raw()));
  return *this;
}
Value& Value::SubtractAny(const Value& b) {
  RValue_SubAssign(&v_, const_cast<RValue*>(b.Raw()));
  return *this;
}
Value& Value::operator*=(const Value& b) {
  RValue_MulAssign(&v_, const_cast<RValue*>(b.Raw()));
  return *this;
}
Value& Value::operator/=(const Value& b) {
  RValue_DivAssign(&v_, const_cast<RValue*>(b.Raw()));
  return *this;
}

Value operator*(const Value& a, const Value& b) {
  Value r = a;
  return r *= b;
}
Value operator/(const Value& a, const Value& b) {
  Value r = a;
  return r /= b;
}
Value operator%(const Value& a, const Value& b) {
  Value r = a;
  RValue_ModAssign(r.Raw(), const_cast<RValue*>(b.Raw()));
  return r;
}
Value operator-(const Value& a) { return Value(0) - a; }

Value div(const Value& a, const Value& b) {
  // Checked as the runner's integer operators check: a report, and 0.
  const int64_t d = b.Int64();
  const int64_t n = a.Int64();
  if (d == 0 || (d == -1 && n == INT64_MIN)) {
    RuntimeWarning(d == 0 ? "DoDiv :: Divide by zero" : "DoDiv :: Integer overflow");
    return Value(0);
  }
  return Value(double(n / d));
}

bool Value_EqualsAny(const Value& a, const Value& b) { return Value_Compare(a.Raw(), b.Raw(), Math_GetEpsilon()) == 0; }
bool Value_LessAny(const Value& a, const Value& b) { return Value_Compare(a.Raw(), b.Raw(), Math_GetEpsilon()) < 0; }

bool Value_EqualsText(const Value& a, const char* text) { return RValue_EqualsText(a.Raw(), text); }

// ---------------------------------------------------------------------------
// Builtins, variables, checks and units

Builtin::Builtin(const char* name) : entry_{name, CALLABLE_NONE} {
  // A builtin first declared after the load (a function-local static) binds itself.
  if (CompiledGame_SlotsBound()) {
    CompiledGame_BindSlot(&entry_);
  } else {
    TheRegistry().slots.push_back(&entry_);
  }
}

namespace {

// The self and other of the running unit; none outside units.
struct Caller {
  CInstance* self = nullptr;
  CInstance* other = nullptr;
};
Caller CurrentCaller() {
  const UnitFrame* frame = UnitFrame::Current();
  return frame != nullptr ? Caller{frame->self, frame->other} : Caller{};
}

}  // namespace

Value Builtin::Call(int argc, RValue** args) const {
  const auto [self, other] = CurrentCaller();
  // The builtin writes straight into the returned value: a copy out of a
  // local would reload the result word by word just after the builtin stored it.
  Value result;
  const int32_t slot = entry_.slot;
  // The runner's builtins (ids below the scripts') take the bridge's plain
  // path here, with no dispatch between; an unbound slot calls nothing.
  if (slot >= 0 && slot < CALLABLE_SCRIPT_BASE) Builtin_CallByIndex(self, other, *result.Raw(), argc, slot, args);
  else if (slot != CALLABLE_NONE) Callable_Call(self, other, *result.Raw(), argc, slot, args);
  return result;
}

Value Builtin::CallInOneArray(int argc, RValue** args) const {
  const int32_t slot = entry_.slot;
  if (!(slot >= 0 && slot < CALLABLE_SCRIPT_BASE)) return Call(argc, args);
  const auto [self, other] = CurrentCaller();
  Value result;
  Builtin_CallWithValues(self, other, *result.Raw(), argc, slot, args[0]);
  return result;
}

Value Script::Call(int argc, RValue** args) const {
  const auto [self, other] = CurrentCaller();
  Value result;
  int32_t id = CALLABLE_NONE;
  if (CallProfile_Sampling() && Callable_Resolve(name_, &id) && id >= CALLABLE_SCRIPT_BASE) {
    Callable_Call(self, other, *result.Raw(), argc, id, args);
  } else {
    unit_(self, other, *result.Raw(), argc, args);
  }
  return result;
}

int32_t UnitFrame::Catch(Value* caught) {
  ScriptException& state = Script_Exception();
  if (!state.unwinding || state.resumeFrame != &record_) return -1;
  state.unwinding = false;
  if (caught != nullptr) *caught = Value::CopyOf(state.value);
  return state.resumeOffset;
}

Var::Var(const char* name) : entry_{name, -1} { TheRegistry().variables.push_back(&entry_); }

bool Var::IsBuiltin() const { return entry_.id >= 0 && entry_.id < VARIABLE_ID_BASE; }

bool RunnerConstant(const char* name, double* value) {
  const RValue* found = Code_Constant_Find(name);
  if (found == nullptr) return false;
  *value = RValue_ToReal(const_cast<RValue*>(found));
  return true;
}

LoadCheck::LoadCheck(bool (*check)()) { TheRegistry().checks.push_back(check); }

StartUp::StartUp(void (*start)()) { TheRegistry().startUps.push_back(start); }

ObjectVariables::ObjectVariables(const ObjectVariableCount* table) {
  TheRegistry().objectVariableTables.push_back(table);
}

UnitRegistration::UnitRegistration(const char* name, CompiledEventFunction event) {
  TheRegistry().units.push_back({name, event, nullptr});
}

UnitRegistration::UnitRegistration(const char* name, CompiledScriptFunction script) {
  TheRegistry().units.push_back({name, nullptr, script});
}

}  // namespace game

CompiledGameInfo* GameUnits_Info() {
  static CompiledGameInfo info{};
  static bool built = false;
  static std::vector<VariableNameEntry*> variables;
  static std::vector<BuiltinSlotEntry*> slots;
  static std::vector<ObjectVariableCount> objectVariables;
  if (built) return &info;
  built = true;

  Registry& registry = TheRegistry();
  // What a start-up builds may declare variables, which the table below counts.
  for (void (*start)() : registry.startUps) start();
  auto& units = registry.units;
  std::sort(units.begin(), units.end(),
            [](const CompiledUnitEntry& a, const CompiledUnitEntry& b) { return NameLess(a.name, b.name); });
  for (size_t i = 1; i < units.size(); ++i) {
    if (std::strcmp(units[i - 1].name, units[i].name) == 0) {
      // Two units with one name would shift every later code index.
      std::fprintf(stderr, "Duplicate game unit %s\n", units[i].name);
      Process_Exit(1);
    }
  }

  // One entry per distinct name first (in name order), then the repeats:
  // the loader numbers the first entries as the game's variables.
  variables = registry.variables;
  std::stable_sort(variables.begin(), variables.end(),
                   [](const VariableNameEntry* a, const VariableNameEntry* b) { return NameLess(a->name, b->name); });
  std::vector<VariableNameEntry*> repeats;
  std::vector<VariableNameEntry*> distinct;
  for (VariableNameEntry* entry : variables) {
    if (!distinct.empty() && std::strcmp(distinct.back()->name, entry->name) == 0) {
      repeats.push_back(entry);
    } else {
      distinct.push_back(entry);
    }
  }
  const int32_t distinctCount = int32_t(distinct.size());
  variables = std::move(distinct);
  variables.insert(variables.end(), repeats.begin(), repeats.end());
  variables.push_back(nullptr);

  slots = registry.slots;
  slots.push_back(nullptr);

  info.container = nullptr;
  info.containerSize = 0;
  info.globalVariableCount = distinctCount;
  info.instanceVariableCount = distinctCount;
  info.unitCount = int32_t(units.size());
  info.variables = variables.data();
  info.builtinSlots = slots.data();
  info.units = units.data();
  info.callStackHead = &CallStack_Head();
  info.loadCheck = nullptr;
  objectVariables = MergedObjectVariables(registry.objectVariableTables);
  info.objectVariables = objectVariables.empty() ? nullptr : objectVariables.data();
  if (!registry.checks.empty()) {
    info.loadCheck = [] {
      bool passed = true;
      for (bool (*check)() : TheRegistry().checks) passed = check() && passed;
      return passed;
    };
  }
  return &info;
}

int32_t GameUnits_CodeIndex(const char* name) {
  const CompiledGameInfo* info = GameUnits_Info();
  for (int32_t i = 0; i < info->unitCount; ++i) {
    if (std::strcmp(info->units[i].name, name) == 0) return i;
  }
  return -1;
}
