#include "core/program/code.h"

#include <cstring>

#include "core/diagnostics.h"
#include "core/program/calls.h"
#include "core/program/objects.h"
#include "core/value/memory.h"

namespace {

GameCodeMode g_mode;
bool g_executionDisabled = false;
CodeInterpreter g_interpreter;
// Found once: every run of code clears its code-error flag.
ErrorState& g_errors = Error_State();

CCode* g_listHead = nullptr;
int32_t g_listCount = 0;

CCode** g_table = nullptr;
int32_t g_tableCount = 0;
int32_t g_tableCapacity = 0;
int32_t g_containerCount = 0;
int32_t g_firstUnbound = -1;

}  // namespace

GameCodeMode& GameCode_Mode() { return g_mode; }
void Code_SetExecutionDisabled(bool disabled) { g_executionDisabled = disabled; }
bool Code_ExecutionDisabled() { return g_executionDisabled; }
CodeInterpreter& Code_Interpreter() { return g_interpreter; }

CCode* Code_FindByName(const char* name) {
  if (name == nullptr) return nullptr;
  for (CCode* code = g_listHead; code != nullptr; code = code->next) {
    if (code->name != nullptr && std::strcmp(code->name, name) == 0) return code;
  }
  return nullptr;
}

int32_t Code_BytecodeSize(const CCode* code) {
  if (code == nullptr || code->buffer == nullptr || g_interpreter.size == nullptr) return 0;
  return g_interpreter.size(code->buffer);
}

ZRObjectBase* Locals_Create(int32_t slotCount) {
  return ZRObjectBase_Alloc(slotCount > 0 ? slotCount : 0, VALUE_UNSET, true);
}

// ---------------------------------------------------------------------------
// Entries

CCode::CCode(int32_t index, int32_t flag) : kind(flag == 1 ? 2 : 1), value(RValue_MakeUndefined()), index(index) {
  // An entry whose record carries bytecode runs interpreted, also in an
  // executable with game units; any other runs its unit.
  if (g_mode.bytecode && g_interpreter.load != nullptr) {
    buffer = g_interpreter.load(this, index);
  }
  if (g_mode.compiled && buffer == nullptr) {
    // A code index outside the table leaves the entry with nothing to run.
    compiled = CompiledGame_Unit(index);
    if (compiled != nullptr) name = compiled->name;
    else if (index >= 0 && g_firstUnbound < 0) g_firstUnbound = index;
  }
  value.i64 = 0;
  value.flags = 0;
  value.kind = VALUE_REAL;
  if (index >= 0) {
    next = g_listHead;
    g_listHead = this;
    ++g_listCount;
    linked_ = true;
  }
}

CCode::~CCode() {
  if (linked_) {
    for (CCode** link = &g_listHead; *link != nullptr; link = &(*link)->next) {
      if (*link == this) {
        *link = next;
        --g_listCount;
        break;
      }
    }
  }
  if (buffer != nullptr && g_interpreter.destroy != nullptr) {
    g_interpreter.destroy(buffer);
  }
  RValue_Destruct(&value);
}

CCode* Code_ListHead() { return g_listHead; }
int32_t Code_ListCount() { return g_listCount; }

// ---------------------------------------------------------------------------
// Code table

void Code_SetContainerCount(int32_t count) { g_containerCount = count > 0 ? count : 0; }
int32_t Code_FirstUnboundIndex() { return g_firstUnbound; }
void Code_ClearUnbound() { g_firstUnbound = -1; }

int32_t Code_AddEntry(int32_t index, int32_t flag) {
  if (g_tableCount == g_tableCapacity) {
    int32_t capacity = g_tableCapacity == 0 ? g_containerCount : (g_tableCapacity * 3 + 1) / 2;
    // Always room for one more, also with an empty container or a capacity of 1.
    if (capacity <= g_tableCount) capacity = g_tableCount + 1;
    g_table = static_cast<CCode**>(MEM_REALLOC(g_table, size_t(capacity) * sizeof(CCode*)));
    for (int32_t i = g_tableCapacity; i < capacity; ++i) g_table[i] = nullptr;
    g_tableCapacity = capacity;
  }
  const bool hasCode = g_mode.compiled || g_mode.bytecode;
  g_table[g_tableCount] = hasCode && index != -1 ? new CCode(index, flag) : nullptr;
  return g_tableCount++;
}

CCode* Code_GetEntry(int32_t i) { return i >= 0 && i < g_tableCount ? g_table[i] : nullptr; }
int32_t Code_EntryCount() { return g_tableCount; }

void Code_FreeTable() {
  for (int32_t i = 0; i < g_tableCount; ++i) delete g_table[i];
  MEM_FREE(g_table);
  g_table = nullptr;
  g_tableCount = 0;
  g_tableCapacity = 0;
}

// ---------------------------------------------------------------------------
// Execution

CompiledEventFunction Code_NativeEvent(const CCode* code) {
  if (g_executionDisabled || code == nullptr || (code->kind != 1 && code->kind != 2) || code->compiled == nullptr)
    return nullptr;
  return code->compiled->event;
}

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int32_t) {
  if (g_executionDisabled || code == nullptr) return true;
  g_errors.codeError = false;
  switch (code->kind) {
    case 1:
    case 2:
      if (const CompiledEventFunction unit = Code_NativeEvent(code)) {
        unit(self, other);
      } else if (code->compiled != nullptr) {
        if (code->compiled->script != nullptr) {
          // A script's unit run as plain code: no arguments.
          RValue scratch = RValue_MakeUndefined();
          code->compiled->script(self, other, result != nullptr ? *result : scratch, 0, nullptr);
          RValue_Destruct(&scratch);
        }
      } else if (code->buffer != nullptr && g_interpreter.execute != nullptr) {
        g_interpreter.execute(self, other, code, result);
      }
      break;
    case 3:
      if (result != nullptr) {
        RValue_Assign(result, &code->value);
      }
      break;
    default: break;
  }
  return true;
}

bool Code_ExecuteWithArguments(CInstance* self, CInstance* other, CCode* code, RValue* result, int32_t argc,
                               RValue* args) {
  if (g_executionDisabled || code == nullptr) return true;
  if (code->buffer == nullptr || g_interpreter.executeWithArguments == nullptr) {
    return Code_Execute(self, other, code, result, argc);
  }
  g_errors.codeError = false;
  g_interpreter.executeWithArguments(self, other, code, result, argc, args);
  return true;
}
