#include "core/program/code.h"

#include <string_view>
#include <cstdio>
#include <cstring>

#include "core/diagnostics.h"
#include "core/program/calls.h"
#include "core/program/objects.h"
#include "core/value.h"
#include "core/value/memory.h"

namespace script_detail {
uint32_t generation = 1;
}  // namespace script_detail

namespace {

// Every change that can free or replace a script's code is a new generation
// (0 stays unused: it marks a cache that never looked).
void NewGeneration() {
  if (++script_detail::generation == 0) script_detail::generation = 1;
}

CScript** g_scripts = nullptr;
char** g_scriptNames = nullptr;
int32_t g_scriptCount = 0;

int32_t g_globalCount = 0;
const uint8_t* g_globalIndexes = nullptr;
ScriptPrepareHooks g_prepareHooks;

uint32_t ReadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void FreeNames(bool freeTexts) {
  if (g_scriptNames == nullptr) return;
  if (freeTexts) {
    for (int32_t i = 0; i < g_scriptCount; ++i) MEM_FREE(g_scriptNames[i]);
  }
  MEM_FREE(g_scriptNames);
  g_scriptNames = nullptr;
}

void FreeScripts() {
  NewGeneration();
  for (int32_t i = 0; i < g_scriptCount; ++i) delete g_scripts[i];
  MEM_FREE(g_scripts);
  g_scripts = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// CScript

CScript::~CScript() {
  delete code;
  MEM_FREE(source);
}

void CScript::Load(const uint8_t* record, const uint8_t* base) {
  NewGeneration();
  delete code;
  code = nullptr;
  stream = nullptr;
  const uint32_t nameOffset = ReadU32(record);
  const uint32_t second = ReadU32(record + 4);
  name = nameOffset != 0 ? reinterpret_cast<const char*>(base + nameOffset) : "";
  const GameCodeMode& mode = GameCode_Mode();
  if (mode.bytecode || mode.compiled) {
    codeIndex = int32_t(second);
  } else {
    MEM_FREE(source);
    source = second != 0 ? VM_StringCopy(reinterpret_cast<const char*>(base + second)) : nullptr;
  }
}

bool CScript::Compile() {
  NewGeneration();
  const GameCodeMode& mode = GameCode_Mode();
  if (mode.bytecode) {
    delete code;
    code = new CCode(codeIndex, 0);
    // In an executable with game units, a script without bytecode is a unit.
    if (!mode.compiled || code->buffer != nullptr) return true;
    delete code;
    code = nullptr;
  }
  if (mode.compiled) {
    compiled = CompiledGame_Unit(codeIndex);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Script table

void Script_Load(const uint8_t* body, uint32_t length, const uint8_t* base) {
  FreeNames(true);
  FreeScripts();
  g_scriptCount = 0;
  if (length < 4) return;
  uint32_t count = ReadU32(body);
  // A count larger than the body holds reads only the offsets present.
  if (count > (length - 4) / 4) count = (length - 4) / 4;
  g_scripts = static_cast<CScript**>(MEM_ALLOC_CLEAR(size_t(count) * sizeof(CScript*) + 1));
  g_scriptNames = static_cast<char**>(MEM_ALLOC_CLEAR(size_t(count) * sizeof(char*) + 1));
  g_scriptCount = int32_t(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = ReadU32(body + 4 + 4 * i);
    if (offset == 0) continue;
    auto* script = new CScript;
    script->Load(base + offset, base);
    g_scripts[i] = script;
    g_scriptNames[i] = VM_StringCopy(script->name);
  }
}

// The global initialisers point into the game file's bytes: a later game
// (a game switch) without its own must not run the earlier file's.
void Script_Free() {
  FreeScripts();
  FreeNames(true);
  g_scriptCount = 0;
  Script_SetGlobalInitialisers(0, nullptr);
}

void Script_Reset() {
  FreeScripts();
  FreeNames(false);
  g_scriptCount = 0;
  Script_SetGlobalInitialisers(0, nullptr);
}

int32_t Script_Count() { return g_scriptCount; }
bool Script_Exists(int32_t index) { return index >= 0 && index < g_scriptCount && g_scripts[index] != nullptr; }
CScript* Script_Data(int32_t index) { return index >= 0 && index < g_scriptCount ? g_scripts[index] : nullptr; }

const char* Script_GetName(int32_t index) {
  if (!Script_Exists(index) || g_scriptNames[index] == nullptr) return "<undefined>";
  return g_scriptNames[index];
}

int32_t Script_Find(const char* name) { return name != nullptr ? Script_Find(std::string_view(name)) : -1; }

int32_t Script_Find(std::string_view wanted) {
  for (int32_t i = g_scriptCount - 1; i >= 0; --i) {
    if (g_scriptNames[i] != nullptr && Code_NameIs(g_scriptNames[i], wanted)) return i;
  }
  return -1;
}

bool Code_NameIs(const char* stored, std::string_view wanted) {
  size_t at = 0;
  for (; at < wanted.size(); ++at) {
    if (stored[at] == '\0' || stored[at] != wanted[at]) return false;
  }
  return stored[at] == '\0';
}

int32_t Script_FindSameCode(const char* codeName) {
  const int32_t size = Code_BytecodeSize(Code_FindByName(codeName));
  if (size <= 0) return -1;
  for (int32_t i = g_scriptCount - 1; i >= 0; --i) {
    const CCode* code = g_scripts[i] != nullptr ? g_scripts[i]->GetCode() : nullptr;
    if (code != nullptr && code->sharesCode == 0 && Code_BytecodeSize(code) == size) return i;
  }
  return -1;
}

const char* Script_NameForCode(const char* codeName) {
  const int32_t index = Script_FindSameCode(codeName);
  return index >= 0 ? Script_GetName(index) : nullptr;
}

void Script_SetGlobalInitialisers(int32_t count, const uint8_t* indexes) {
  g_globalCount = indexes != nullptr && count > 0 ? count : 0;
  g_globalIndexes = indexes;
}

// ---------------------------------------------------------------------------
// Running

bool Script_Run(int32_t index, CInstance* self, CInstance* other, int32_t argc, RValue* result, RValue* args) {
  if (!Script_Exists(index)) return false;
  CScript* script = g_scripts[index];
  CCode* code = script->code;
  if (code != nullptr && code->compiled != nullptr) return true;
  if (code != nullptr && code->buffer == nullptr) return true;
  if (argc < 0) argc = 0;

  RValue* savedArgs = VM_Args;
  const int32_t savedCount = VM_ArgCount;
  VM_Args = args;
  VM_ArgCount = argc;
  // Restores the argument list and consumes the arguments however the script ends.
  struct Finish {
    RValue* savedArgs;
    int32_t savedCount;
    RValue* args;
    int32_t argc;
    ~Finish() {
      for (int32_t i = 0; i < argc; ++i) RValue_FreeToUndefined(&args[i]);
      VM_Args = savedArgs;
      VM_ArgCount = savedCount;
    }
  } finish{savedArgs, savedCount, args, argc};

  if (Code_ExecutionDisabled()) {
    // "-oldexec": nothing runs, and the call still succeeds.
  } else if (code != nullptr) {
    // Bytecode receives its arguments on the interpreter's stack.
    Code_ExecuteWithArguments(self, other, code, result, argc, args);
  } else if (script->compiled != nullptr && script->compiled->script != nullptr) {
    RValue* inlinePointers[16];
    RValue** pointers = argc <= 16 ? inlinePointers : static_cast<RValue**>(MEM_ALLOC(size_t(argc) * sizeof(RValue*)));
    for (int32_t i = 0; i < argc; ++i) pointers[i] = &args[i];
    struct FreePointers {
      RValue** p;
      RValue** inl;
      ~FreePointers() {
        if (p != inl) MEM_FREE(p);
      }
    } freePointers{pointers, inlinePointers};
    RValue scratch = RValue_MakeUndefined();
    CallProfile_Run(CALL_PROFILE_SCRIPT, index, [&] {
      script->compiled->script(self, other, result != nullptr ? *result : scratch, argc, pointers);
    });
    RValue_Destruct(&scratch);
  }
  return true;
}

bool Script_Prepare(CInstance* global) {
  for (int32_t i = 0; i < g_scriptCount; ++i) {
    CScript* script = g_scripts[i];
    if (script == nullptr || script->Compile()) continue;
    char message[1024];
    const StringRef* last = Error_State().lastText;
    std::snprintf(message, sizeof message, "COMPILATION ERROR in Script: %s\n%s", Script_GetName(i),
                  last != nullptr && last->text != nullptr ? last->text : "");
    Error_Show(message, true);
    return false;
  }
  for (int32_t i = 0; i < g_globalCount; ++i) {
    CCode code(int32_t(ReadU32(g_globalIndexes + 4 * i)), 0);
    RValue result = RValue_MakeUndefined();
    Code_ExecuteReport(global, global, &code, &result, 0);
    RValue_Destruct(&result);
  }
  if (!ObjectScript_Enabled()) return true;
  if (g_prepareHooks.holdForDebugger != nullptr) g_prepareHooks.holdForDebugger();
  for (int32_t i = 0; i < g_scriptCount; ++i) {
    const CScript* script = g_scripts[i];
    // Bytecode scripts only (a compiled script is a function the game calls);
    // a code entry that shares another's bytecode runs as part of that one.
    if (script == nullptr || script->code == nullptr || script->code->sharesCode != 0) continue;
    RValue result = RValue_MakeUndefined();
    result.kind = VALUE_UNSET;
    Script_Run(i, global, global, 0, &result, nullptr);
    RValue_Destruct(&result);
  }
  return true;
}

ScriptPrepareHooks& Script_PrepareHooks() { return g_prepareHooks; }
