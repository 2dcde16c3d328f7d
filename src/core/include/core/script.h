// Scripts: the named, callable code units of the game, kept in one table
// indexed by script number and filled from the container's SCPT chunk.
#pragma once

#include <cstdint>

#include "core/value.h"
#include "core/ports.h"

struct CInstance;
struct CompiledUnitEntry;
class CCode;

class CScript {
 public:
  CScript() = default;
  virtual ~CScript();
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  // Reads a script record {u32 name offset, u32 code index or source offset}.
  void Load(const uint8_t* record, const uint8_t* base);
  // Binds the script to its code: its compiled unit or a new bytecode entry.
  // False when the game has neither.
  bool Compile();
  CCode* GetCode() const { return code; }
  // The source text of a game that carries source, else "".
  const char* GetSource() const { return source != nullptr ? source : ""; }

  void* stream = nullptr;  // scrambled source stream; never present here
  CCode* code = nullptr;   // owned (bytecode mode)
  const CompiledUnitEntry* compiled = nullptr;
  int32_t codeIndex = -1;
  char* source = nullptr;  // managed copy (games with source text)
  const char* name = "";
  int32_t extra = 0;
};

// SCPT body: u32 count N, then N u32 offsets from `base` to script records
// (0: no script at that index). Replaces the previous table.
void Script_Load(const uint8_t* body, uint32_t length, const uint8_t* base);
// Deletes every script and the names; count 0 (shut-down).
void Script_Free();
// As Script_Free, before a new container is read.
void Script_Reset();

// Rises whenever a script is added, replaced or freed or gets other code:
// whoever keeps a script's code at hand looks again after a change. (Code
// that sets a script's `code` itself does so before anything runs it.)
namespace script_detail {
extern uint32_t generation;
}
inline uint32_t Script_Generation() { return script_detail::generation; }

int32_t Script_Count();
bool Script_Exists(int32_t index);
// "<undefined>" for an index without script.
const char* Script_GetName(int32_t index);
CScript* Script_Data(int32_t index);
// The highest index of a script named `name`, -1 when none.
int32_t Script_Find(const char* name);
// The script a code entry's locals belong to: the highest index whose code
// holds as many bytes of bytecode as the entry named `codeName` and does not
// share another entry's code. -1 when there is none.
int32_t Script_FindSameCode(const char* codeName);
// The name of that script, null when there is none (the variable names ask
// it for the locals of "qel_Script_<name>").
const char* Script_NameForCode(const char* codeName);

// The code indexes of the global initialisers (GLOB chunk: u32 count, then
// that many u32 code indexes). The list is used in place.
void Script_SetGlobalInitialisers(int32_t count, const uint8_t* indexes);

// Runs script `index` with `argc` values from `args`; the script consumes
// them (each reads undefined afterwards). False for an index without script.
bool Script_Run(int32_t index, CInstance* self, CInstance* other, int32_t argc, RValue* result, RValue* args);

// Binds every script to its code ("COMPILATION ERROR in Script: %s\n%s" and
// false on the first failure), then runs the global initialisers with self
// and other `global` (the global object). In object-script mode it then
// waits for a debugger that asked the game to wait at its start, and runs
// every script that does not share another's code (their top level defines
// the game's functions), with self and other `global`.
bool Script_Prepare(CInstance* global);
// What script preparation asks of the debugger: serve it until it releases
// the game, when it asked the game to wait at its start.
#define SCRIPT_PREPARE_PORTS(PORT)       \
  PORT(holdForDebugger, nullptr, void())

struct ScriptPrepareHooks {
  SCRIPT_PREPARE_PORTS(VESK_PORT_MEMBER)
};
ScriptPrepareHooks& Script_PrepareHooks();
