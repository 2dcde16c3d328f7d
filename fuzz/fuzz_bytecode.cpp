// Fuzzes the bytecode interpreter over the bytes of one code entry, as a CODE
// chunk would carry them: the entry is disassembled, then run with a few
// global and instance variables, a small string table and the math builtins.
// Operands are taken as they stand (nothing resolves them), so every callable
// id, variable id, string index and branch target is arbitrary. Every input
// must be refused or run to its end without a crash, a leak, undefined
// behaviour or a hang.
#include <cstring>
#include <string>
#include <vector>

#include "core/program.h"
#include "fuzz_support.h"
#include "stdlib/stdlib.h"
#include "vm/disassembler.h"
#include "vm/interp.h"
#include "vm/vm.h"

namespace {

// A code entry is at most this long here: longer inputs only repeat what
// shorter ones reach.
constexpr size_t kMaxCode = 16 * 1024;
const char* const kStrings[] = {"", "text", "argument0"};

// Bytecode that loops for ever is the game's own fault, not the runner's: a
// run is ended after about a million branches.
int g_branchChecks = 0;
void BranchBudget() {
  if (++g_branchChecks > 256) VM_AbortRun();
}

void Setup() {
  fuzz::SetUpHeadless();
  // Errors return to the interpreter, as in a game started by a game switch,
  // instead of ending the process.
  Error_State().startedByGameSwitch = true;
  VM_Install();
  VM_Services().everyBranches = BranchBudget;
  // Pure builtins only: an arbitrary callable id must never reach the files.
  InitMathFunctions();
}

// The container: the bytecode at offset 0, then the string table's offsets
// and texts.
std::vector<uint8_t> ContainerBytes(const uint8_t* code, size_t size, uint32_t* listAt) {
  std::vector<uint8_t> bytes(code, code + size);
  *listAt = uint32_t(bytes.size());
  bytes.resize(bytes.size() + 4 * std::size(kStrings));
  for (size_t i = 0; i < std::size(kStrings); ++i) {
    const uint32_t at = uint32_t(bytes.size());
    std::memcpy(&bytes[*listAt + 4 * i], &at, 4);
    bytes.insert(bytes.end(), kStrings[i], kStrings[i] + std::strlen(kStrings[i]) + 1);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  // The first byte picks the bytecode version (the older forms are rewritten
  // on preparation); the rest, in whole words, is the code.
  if (size < 1) return 0;
  const int32_t version = data[0] & 1 ? 14 : 17;
  size_t codeSize = (size - 1) & ~size_t(3);
  if (codeSize > kMaxCode) codeSize = kMaxCode;

  uint32_t listAt = 0;
  const Container file(ContainerBytes(data + 1, codeSize, &listAt));
  Bytecode_Reset();
  BytecodeSource source;
  source.container = &file;
  source.stringCount = uint32_t(std::size(kStrings));
  source.stringListOffset = listAt;
  source.version = version;
  Bytecode_SetSource(source);

  Code_Variable_Init(4, 4);
  Variable_CreateGlobalObject(4);
  g_branchChecks = 0;
  VM_ClearError();

  auto* code = new CCode(-1, 0);
  code->name = "fuzz_code";
  code->localsCount = 4;
  auto* buffer = new VMBuffer;
  buffer->fileCode = file.Base();
  buffer->size = int32_t(codeSize);
  code->buffer = buffer;

  try {
    (void)VM_DisassembleCode(code);
    RValue args[2] = {RValue_MakeReal(2.5), RValue_MakeUndefined()};
    RValue_CreateString(&args[1], "arg");
    RValue result = RValue_MakeUndefined();
    VM_ExecCode(code, nullptr, nullptr, &result, nullptr, 2, args);
    RValue_FreeToUndefined(&result);
    for (RValue& a : args) RValue_FreeToUndefined(&a);
  } catch (const fuzz::ExitRequested&) {
  }

  delete code;
  Variable_FreeGlobalObject();
  Code_Variable_Free();
  Bytecode_Reset();
  fuzz::ForgetInput();
  Error_State().startedByGameSwitch = true;
  return 0;
}
