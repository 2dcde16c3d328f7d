#include "core/program/calls.h"

#include <cstdio>

#include "core/diagnostics.h"
#include "core/program/code.h"
#include "core/program/variables.h"
#include "platform/process.h"

namespace {

CompiledGameInfo* g_info = nullptr;
bool g_slotsBound = false;

// A name the compiled code needs is missing: the game cannot run.
bool FailLoad(const char* format, const char* name) {
  char message[1024];
  std::snprintf(message, sizeof message, format, name);
  Error_Show(message, true);
  if (Error_State().startedByGameSwitch) {
    if (Error_Names().endGame) Error_Names().endGame(false);
    return false;
  }
  Process_Exit(1);
}

}  // namespace

void CompiledGame_Install(CompiledGameInfo* info) {
  g_info = info;
  g_slotsBound = false;
  GameCode_Mode().compiled = info != nullptr && info->units != nullptr;
  Code_SetContainerCount(info != nullptr ? info->unitCount : 0);
}

CompiledGameInfo* CompiledGame_Info() { return g_info; }

int32_t CompiledGame_UnitCount() { return g_info != nullptr && g_info->units != nullptr ? g_info->unitCount : 0; }

const CompiledUnitEntry* CompiledGame_Unit(int32_t index) {
  if (index < 0 || index >= CompiledGame_UnitCount()) return nullptr;
  return &g_info->units[index];
}

bool CompiledGame_BindVariables(int32_t (*lookup)(const char* name)) {
  if (g_info == nullptr || g_info->variables == nullptr) return true;
  for (VariableNameEntry** entry = g_info->variables; *entry != nullptr; ++entry) {
    (*entry)->id = lookup((*entry)->name);
    (*entry)->builtin = (*entry)->id < BUILTIN_VARIABLE_LIMIT ? BuiltinVariable_Entry((*entry)->id) : nullptr;
    if ((*entry)->id < 0) return FailLoad("Error on load\nUnable to find variable %s\n", (*entry)->name);
  }
  return true;
}

bool CompiledGame_BindSlot(BuiltinSlotEntry* entry) {
  if (Callable_Resolve(entry->name, &entry->slot)) return true;
  return FailLoad("Error on load\nUnable to find function %s\n", entry->name);
}

bool CompiledGame_BindBuiltinSlots() {
  if (g_info == nullptr || g_info->builtinSlots == nullptr) return true;
  for (BuiltinSlotEntry** entry = g_info->builtinSlots; *entry != nullptr; ++entry) {
    if (!CompiledGame_BindSlot(*entry)) return false;
  }
  g_slotsBound = true;
  return true;
}

bool CompiledGame_RunLoadCheck() {
  if (g_info == nullptr || g_info->loadCheck == nullptr || g_info->loadCheck()) return true;
  return FailLoad("Error on load\nThe game's names do not match its container%s\n", "");
}

bool CompiledGame_SlotsBound() { return g_slotsBound; }
