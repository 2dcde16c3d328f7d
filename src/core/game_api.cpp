#include "core/game_api.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/process.h"

namespace {

struct Registry {
  std::vector<CompiledUnitEntry> units;
  std::vector<BuiltinSlotEntry*> slots;
  std::vector<VariableNameEntry*> variables;
};

// Function-local: units register from static initialisers in any order.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

bool NameLess(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

}  // namespace

namespace game {

Builtin::Builtin(const char* name) : entry_{name, CALLABLE_NONE} {
  // A builtin first declared after the load (a function-local static) binds itself.
  if (CompiledGame_SlotsBound()) {
    CompiledGame_BindSlot(&entry_);
  } else {
    TheRegistry().slots.push_back(&entry_);
  }
}

Value Builtin::Call(int argc, RValue** args) const {
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  if (UnitFrame* frame = UnitFrame::Current()) {
    self = frame->self;
    other = frame->other;
  }
  // The builtin writes straight into the returned value: a copy out of a
  // local would reload the result word by word just after the builtin stored it.
  Value result;
  if (entry_.slot != CALLABLE_NONE) Callable_Call(self, other, *result.Raw(), argc, entry_.slot, args);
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
  if (built) return &info;
  built = true;

  Registry& registry = TheRegistry();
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
  return &info;
}

int32_t GameUnits_CodeIndex(const char* name) {
  const CompiledGameInfo* info = GameUnits_Info();
  for (int32_t i = 0; i < info->unitCount; ++i) {
    if (std::strcmp(info->units[i].name, name) == 0) return i;
  }
  return -1;
}
