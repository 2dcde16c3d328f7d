#include "vm/bytecode.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/program.h"
#include "core/value.h"
#include "core/zero_search.h"
#include "interp.h"
#include "vm/vm.h"

namespace {

struct Mnemonic {
  uint32_t opcode;
  const char* name;
};
// clang-format off
constexpr Mnemonic kMnemonics[] = {
    {OP_POPV, "popv"},   {OP_CONV, "conv"},         {OP_MUL, "mul"},    {OP_DIV, "div"},
    {OP_REM, "rem"},     {OP_MOD, "mod"},           {OP_ADD, "add"},    {OP_SUB, "sub"},
    {OP_AND, "and"},     {OP_OR, "or"},             {OP_XOR, "xor"},    {OP_NEG, "neg"},
    {OP_NOT, "not"},     {OP_SHL, "shl"},           {OP_SHR, "shr"},    {OP_SET, "set"},
    {OP_POP, "pop"},     {OP_PUSHV, "pushv"},       {OP_PUSH_IMMEDIATE, "push.i"}, {OP_DUP, "dup"},
    {OP_CALL_NO_OPERAND, "call"}, {OP_RET, "ret"},  {OP_EXIT, "exit"},  {OP_POPZ, "popz"},
    {OP_B, "b"},         {OP_BT, "bt"},             {OP_BF, "bf"},      {OP_PUSHENV, "pushenv"},
    {OP_POPENV, "popenv"}, {OP_PUSH, "push"},       {OP_PUSH_LOCAL, "push.l"}, {OP_PUSH_GLOBAL, "push.g"},
    {OP_PUSH_BUILTIN, "push.b"}, {OP_CALL, "call"}, {OP_BREAK, "break"},
};
// clang-format on

BytecodeSource g_source;

// What each text of the string table is, learnt when it is first pushed:
// its byte count and whether it is one-byte characters alone. Forgotten
// with the source.
struct TextFacts {
  int64_t bytes = -1;  // not learnt yet
  bool oneByte = false;
};
std::vector<TextFacts> g_textFacts;

// Resolved operand words, by their position in the container.
struct Patch {
  uint32_t fileOffset;
  uint32_t word;
  const char* name;
};
std::vector<Patch> g_patches;
bool g_patchesSorted = true;

void AddPatch(uint32_t at, uint32_t word, const char* name) {
  if (!g_patches.empty() && g_patches.back().fileOffset >= at) g_patchesSorted = false;
  g_patches.push_back({at, word, name});
}

void SortPatches() {
  if (g_patchesSorted) return;
  // The last resolution of a position wins, as overwriting the word would.
  std::stable_sort(g_patches.begin(), g_patches.end(),
                   [](const Patch& a, const Patch& b) { return a.fileOffset < b.fileOffset; });
  std::vector<Patch> unique;
  for (const Patch& p : g_patches) {
    if (!unique.empty() && unique.back().fileOffset == p.fileOffset) unique.back() = p;
    else unique.push_back(p);
  }
  g_patches.swap(unique);
  g_patchesSorted = true;
}

constexpr uint8_t kOldToNew[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                   20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};

bool KnownOpcode(uint32_t opcode) { return Opcode_Mnemonic(opcode) != nullptr; }

}  // namespace

const char* Opcode_Mnemonic(uint32_t opcode) {
  for (const Mnemonic& m : kMnemonics)
    if (m.opcode == opcode) return m.name;
  return nullptr;
}

const char* Type_Suffix(uint32_t type) {
  constexpr const char* kSuffixes[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds",
                                         ".~", ".u", "",   "",   "",   "",   "",   ".e"};
  return kSuffixes[type & 15];
}

uint32_t Bytecode_RenumberOldWord(uint32_t word) {
  const uint32_t old = Word_Handler(word);
  const uint32_t mapped = kOldToNew[old];
  word = (word & ~(31u << 24)) | (mapped << 24);
  if (mapped == H_SET && old >= 17 && old <= 22) word = (word & ~0xFF00u) | ((old - 16) << 8);
  return word;
}

void Bytecode_SetSource(const BytecodeSource& source) {
  g_source = source;
  g_textFacts.clear();
}

void Bytecode_Reset() {
  g_source = BytecodeSource{};
  g_textFacts.clear();
  Bytecode_ResetDebugRecords();
  g_patches.clear();
  g_patchesSorted = true;
}

namespace {

// Follows a chain of `count` occurrences from `first`; `resolve` patches the
// occurrence at a position and returns the signed distance to the next.
template <typename Resolve>
void WalkChain(const CodeRange& code, uint32_t first, uint32_t count, const char* what, const char* name,
               Resolve resolve) {
  constexpr uint32_t kInstruction = 8;  // an instruction word and its operand
  auto refuse = [&](const std::string& why) {
    throw ContainerError{std::string(what) + " " + (name != nullptr ? name : "") + ": its occurrence chain " + why};
  };
  if (count > code.length / kInstruction) {
    refuse("counts " + std::to_string(count) + " occurrences, more than the " + std::to_string(code.length) +
           " bytes of code hold");
  }
  const uint64_t start = code.offset, end = uint64_t(code.offset) + code.length;
  std::unordered_set<uint64_t> visited;
  uint64_t at = first;
  for (uint32_t i = 0; i < count; ++i) {
    if (at < start || at + kInstruction > end) refuse("leaves the code at offset " + std::to_string(int64_t(at)));
    if (!visited.insert(at).second) refuse("comes back to offset " + std::to_string(at));
    at = uint64_t(int64_t(at) + resolve(at));
  }
}

}  // namespace

CodeRange Bytecode_Code() { return CodeRange{g_source.codeOffset, g_source.codeLength}; }

void Bytecode_ResolveFunctionChain(const Container& file, const CodeRange& code, uint32_t first, uint32_t count,
                                   int32_t id, const char* name) {
  WalkChain(code, first, count, "function", name, [&](uint64_t at) {
    const uint32_t distance = file.U32(at + 4);
    AddPatch(uint32_t(at + 4), uint32_t(id), name);
    return int64_t(distance);
  });
}

void Bytecode_ResolveVariableChain(const Container& file, const CodeRange& code, uint32_t first, uint32_t count,
                                   int32_t id, const char* name, bool newFormat) {
  WalkChain(code, first, count, "variable", name, [&](uint64_t at) {
    const uint32_t old = file.U32(at + 4);
    AddPatch(uint32_t(at + 4), (old & 0xF0000000u) | (uint32_t(id) & VARREF_ID_MASK), name);
    // The distance is a signed number in the bits below the kept flags.
    return newFormat ? int64_t(int32_t(old << 4) >> 4) : int64_t(int32_t(old << 3) >> 3);
  });
}

const char* Bytecode_String(int32_t index) {
  if (g_source.container == nullptr || index < 0 || uint32_t(index) >= g_source.stringCount) return nullptr;
  try {
    const Container& file = *g_source.container;
    const uint32_t at = file.U32(uint64_t(g_source.stringListOffset) + 4 * uint64_t(index));
    if (at == 0) return nullptr;
    return file.String(at);  // the position names the text; its length word is before it
  } catch (const ContainerError&) {
    return nullptr;
  }
}

StringRef* Bytecode_NewString(int32_t index) {
  const char* text = Bytecode_String(index);
  if (text == nullptr) return nullptr;
  if (g_textFacts.empty()) g_textFacts.resize(g_source.stringCount);
  TextFacts& facts = g_textFacts[size_t(index)];
  if (facts.bytes < 0) {
    const size_t bytes = std::strlen(text);
    facts.oneByte = true;
    FindZeroNotingWideBytes(text, bytes, &facts.oneByte);
    facts.bytes = int64_t(bytes);
  }
  return StringRef_CreateSearched(text, size_t(facts.bytes), facts.oneByte);
}

const char* Bytecode_OperandName(uint32_t fileOffset) {
  SortPatches();
  auto it = std::lower_bound(g_patches.begin(), g_patches.end(), fileOffset,
                             [](const Patch& p, uint32_t at) { return p.fileOffset < at; });
  return it != g_patches.end() && it->fileOffset == fileOffset ? it->name : nullptr;
}

// ---------------------------------------------------------------------------
// Decoding

namespace {

constexpr DecodedOp kHandlerOps[32] = {
    D_PUSH,        D_PUSH_LOCAL,  D_PUSH_GLOBAL, D_PUSH_BUILTIN, D_PUSH_IMMEDIATE, D_POP,         D_DUP,
    D_CONV,        D_ARITH,       D_ARITH_OTHER, D_ARITH_OTHER,  D_ARITH_OTHER,    D_ARITH,       D_ARITH,
    D_ARITH_OTHER, D_ARITH_OTHER, D_ARITH_OTHER, D_UNARY,        D_UNARY,          D_ARITH_OTHER, D_ARITH_OTHER,
    D_SET,         D_B,           D_BT,          D_BF,           D_CALL,           D_PUSHENV,     D_POPENV,
    D_RET,         D_EXIT,        D_POPZ,        D_BREAK,
};

// The real-operand form of add, sub, mul or set over doubles and values
// (right operand `t1`, on top); D_END when the types have none.
DecodedOp RealForm(uint32_t handler, uint32_t t1, uint32_t t2) {
  const bool d1 = t1 == VT_DOUBLE, d2 = t2 == VT_DOUBLE;
  if ((!d1 && t1 != VT_VAR) || (!d2 && t2 != VT_VAR)) return D_END;
  const int form = d1 ? (d2 ? 0 : 1) : (d2 ? 2 : 3);  // dd, dv, vd, vv
  switch (handler) {
    case H_ADD: return DecodedOp(D_ADD_DD + 3 * form);
    case H_SUB: return DecodedOp(D_SUB_DD + 3 * form);
    case H_MUL: return DecodedOp(D_MUL_DD + 3 * form);
    case H_SET: return DecodedOp(D_SET_DD + form);
    default: return D_END;
  }
}

// A plain reference: the scope is the immediate and there is no index.
bool PlainReference(uint32_t ref) { return (ref & 0xF0000000u) == (VARREF_SCOPE_IMMEDIATE | VARREF_NO_INDEX); }

}  // namespace

int32_t VM_NamedArgumentBase = -1;

int32_t VM_NamedArgument(int32_t id) {
  const char* name = id >= 0 && id < BuiltinVariable_Count() ? BuiltinVariable_GetName(id) : nullptr;
  if (name == nullptr || std::strncmp(name, "argument", 8) != 0) return -1;
  const char* digits = name + 8;
  int32_t n = -1;
  if (digits[0] >= '0' && digits[0] <= '9' && digits[1] == '\0') n = digits[0] - '0';
  if (digits[0] == '1' && digits[1] >= '0' && digits[1] <= '5' && digits[2] == '\0') n = 10 + digits[1] - '0';
  // The loop finds the number from argument0's id: the sixteen must follow it.
  if (n < 0 || BuiltinVariable_Find("argument0") != id - n) return -1;
  VM_NamedArgumentBase = id - n;
  return n;
}

DecodedOp VM_DecodeWord(uint32_t word, const uint8_t* operand) {
  const uint32_t handler = Word_Handler(word);
  const uint32_t t1 = Word_Type1(word), t2 = Word_Type2(word);
  switch (handler) {
    case H_PUSH:
      if (!Word_HasOperand(word)) break;
      if (t1 == VT_DOUBLE || t1 == VT_LONG) return D_PUSH_8;
      if (t1 == VT_FLOAT || t1 == VT_INT || t1 == VT_BOOL) return D_PUSH_4;
      if (t1 == VT_VAR) {
        const uint32_t ref = Slot_Read<uint32_t>(operand);
        if (!PlainReference(ref)) break;
        const int32_t id = int32_t(ref & VARREF_ID_MASK);
        switch (Word_Immediate(word)) {
          case VM_SCOPE_ARGUMENT:
            if (id < 256) return D_PUSH_ARG;
            break;
          case -7: return D_PUSH_LOCAL_VALUE;
          case -1:  // self, builtin and -8 all read a builtin variable on self
          case -6:
          case -8:
            if (VM_NamedArgument(id) >= 0) return D_PUSH_ARG_NAMED;
            break;
          default: break;
        }
      }
      break;
    case H_PUSH_BUILTIN:
      if (Word_HasOperand(word) && VM_NamedArgument(int32_t(Slot_Read<uint32_t>(operand) & VARREF_ID_MASK)) >= 0)
        return D_PUSH_ARG_NAMED;
      break;
    case H_POP:
      if (Word_HasOperand(word) && t1 == VT_VAR && t2 == VT_VAR && Word_Immediate(word) == -7) return D_POP_LOCAL_FAST;
      break;
    case H_CONV:
      if ((word & 0x00FFFF00u) == 0x00520000u) return D_CONV_INT_TO_VALUE;
      break;
    case H_ADD:
    case H_SUB:
    case H_MUL:
      if ((word & 0x0000FF00u) == 0 && !Word_HasOperand(word))
        if (DecodedOp form = RealForm(handler, t1, t2); form != D_END) return form;
      break;
    case H_SET:
      if ((word & 0xF000u) == 0 && !Word_HasOperand(word))
        if (DecodedOp form = RealForm(handler, t1, t2); form != D_END) return form;
      break;
    case H_CALL:
      if (Word_HasOperand(word) && t1 == VT_INT) {
        const int32_t id = Slot_Read<int32_t>(operand);
        if (id >= 0 && id < 100000) return D_CALL_BUILTIN;
        if (id >= 100000 && id < 499999) return D_CALL_SCRIPT;
      }
      break;
    case H_RET:
      if (t1 == VT_VAR) return D_RET_VALUE;
      break;
    default: break;
  }
  return kHandlerOps[handler];
}

// ---------------------------------------------------------------------------
// Buffers

VMBuffer::~VMBuffer() {
  MEM_FREE(code);
  MEM_FREE(ops);
  MEM_FREE(threaded);
  MEM_FREE(runCode);
  delete[] callSites;
  MEM_FREE(debugEntries);
  MEM_FREE(source);
}

namespace {

bool Fail(VMBuffer* buffer, int32_t at, const char* why) {
  buffer->faultOffset = at;
  buffer->fault = why;
  return false;
}

// Gives each script call of the run words a site of its own, where the loop
// keeps the callee it found: the call's operand becomes the site's index.
void NumberCallSites(VMBuffer* buffer) {
  int32_t count = 0;
  for (int32_t at = 0; at < buffer->size; at += Word_Length(Slot_Read<uint32_t>(buffer->runCode + at)))
    count += buffer->ops[at / 4] == D_CALL_SCRIPT ? 1 : 0;
  if (count == 0) return;
  buffer->callSites = new VMCallSite[size_t(count)];
  int32_t site = 0;
  for (int32_t at = 0; at < buffer->size; at += Word_Length(Slot_Read<uint32_t>(buffer->runCode + at))) {
    if (buffer->ops[at / 4] != D_CALL_SCRIPT) continue;
    buffer->callSites[site].id = Slot_Read<int32_t>(buffer->runCode + at + 4);
    Slot_Write<int32_t>(buffer->runCode + at + 4, site++);
  }
}

}  // namespace

bool VMBuffer_Setup(VMBuffer* buffer) {
  if (buffer->prepared) return buffer->fault == nullptr;
  buffer->prepared = true;
  const int32_t size = buffer->size;
  if (size % 4 != 0) return Fail(buffer, 0, "the code is not a whole number of words");
  buffer->code = static_cast<uint8_t*>(MEM_ALLOC(size_t(size) + 4));
  std::memcpy(buffer->code, buffer->fileCode, size_t(size));
  Slot_Write<uint32_t>(buffer->code + size, 0);  // the loop reads the word at the end
  buffer->ops = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(size_t(size) / 4 + 1));

  // The resolved operands of the function and variable chains.
  if (!buffer->detached) {
    SortPatches();
    const uint32_t begin = buffer->fileOffset, end = begin + uint32_t(size);
    auto it = std::lower_bound(g_patches.begin(), g_patches.end(), begin,
                               [](const Patch& p, uint32_t at) { return p.fileOffset < at; });
    for (; it != g_patches.end() && it->fileOffset + 4 <= end; ++it)
      Slot_Write(buffer->code + (it->fileOffset - begin), it->word);
  }

  // Walk the instructions: renumber old ones, check each and its operand,
  // remember where instructions start for the branch check.
  std::vector<bool> starts(size_t(size) / 4 + 1, false);
  const bool old = g_source.version > 0 && g_source.version < 15;
  for (int32_t at = 0; at < size;) {
    uint32_t word = Slot_Read<uint32_t>(buffer->code + at);
    if (old) {
      word = Bytecode_RenumberOldWord(word);
      Slot_Write(buffer->code + at, word);
    }
    if (!KnownOpcode(Word_Opcode(word))) return Fail(buffer, at, "unknown instruction");
    const int32_t length = Word_Length(word);
    if (length > size - at) return Fail(buffer, at, "the operand runs past the end of the code");
    starts[size_t(at) / 4] = true;
    buffer->ops[at / 4] = VM_DecodeWord(word, buffer->code + at + 4);
    at += length;
  }
  starts[size_t(size) / 4] = true;  // the end is a place to jump to
  for (int32_t at = 0; at < size; at += Word_Length(Slot_Read<uint32_t>(buffer->code + at))) {
    const uint32_t word = Slot_Read<uint32_t>(buffer->code + at);
    if (!Word_IsBranchFamily(word) || Word_Opcode(word) == OP_BREAK) continue;
    if (Word_Opcode(word) == OP_POPENV && (word & 0x00FF0000u) == 0x00F00000u) continue;  // leaves the block
    const int64_t target = int64_t(at) + 4 * int64_t(Word_BranchOffset(word));
    if (target < 0 || target > size || !starts[size_t(target) / 4]) return Fail(buffer, at, "a jump leaves the code");
  }
  int32_t faultAt = 0;
  const char* fault = nullptr;
  if (!VMBuffer_CheckStack(buffer->code, size, &faultAt, &fault, &buffer->endsWithValue))
    return Fail(buffer, faultAt, fault);
  VM_FuseForms(buffer->code, size, buffer->ops);
  buffer->runCode = static_cast<uint8_t*>(MEM_ALLOC(size_t(size) + 4));
  std::memcpy(buffer->runCode, buffer->code, size_t(size) + 4);
  NumberCallSites(buffer);
  return true;
}

void VM_FuseForms(const uint8_t* code, int32_t size, uint8_t* ops) {
  for (int32_t at = 0; at + 12 <= size; at += Word_Length(Slot_Read<uint32_t>(code + at))) {
    uint8_t& first = ops[at / 4];
    if (first != D_PUSH_ARG && first != D_PUSH_ARG_NAMED && first != D_PUSH_LOCAL_VALUE) continue;
    // The read takes 8 bytes: the next instruction is word 2.
    if (ops[at / 4 + 2] == D_POP_LOCAL_FAST && first != D_PUSH_LOCAL_VALUE) {
      first = first == D_PUSH_ARG ? D_ARG_TO_LOCAL : D_ARG_NAMED_TO_LOCAL;
      continue;
    }
    if (ops[at / 4 + 2] == D_RET_VALUE) {
      first = first == D_PUSH_ARG ? D_ARG_RET : first == D_PUSH_ARG_NAMED ? D_ARG_NAMED_RET : D_LOCAL_RET;
      continue;
    }
    // push.d takes 12 bytes: the operation is word 5.
    if (at + 24 > size || ops[at / 4 + 2] != D_PUSH_8 || Word_Type1(Slot_Read<uint32_t>(code + at + 8)) != VT_DOUBLE)
      continue;
    const uint8_t operation = ops[at / 4 + 5];
    if (operation != D_ADD_DV && operation != D_SUB_DV && operation != D_MUL_DV && operation != D_SET_DV) continue;
    first = first == D_PUSH_ARG ? D_ARG_CONST_OP : first == D_PUSH_ARG_NAMED ? D_ARG_NAMED_CONST_OP : D_LOCAL_CONST_OP;
  }
}

// ---------------------------------------------------------------------------
// Code entries

int32_t VM_RunLocalCount(const CCode* code) {
  return std::max(int32_t(code->localsCount), int32_t(std::min<uint32_t>(g_source.localsCount, 0xFFFF)));
}

VMBuffer* Bytecode_LoadEntry(CCode* code, int32_t index) {
  if (g_source.container == nullptr || g_source.codeLength < 4 || index < 0) return nullptr;
  const Container& file = *g_source.container;
  try {
    const uint32_t count = file.U32(g_source.codeOffset);
    if (uint32_t(index) >= count) return nullptr;
    const uint32_t at = file.U32(uint64_t(g_source.codeOffset) + 4 + 4 * uint64_t(index));
    if (at == 0) return nullptr;
    const uint32_t length = file.U32(uint64_t(at) + 4);
    if (length == 0) return nullptr;  // no bytecode: a game unit, or nothing to run
    const bool newFormat = g_source.version >= 15;
    uint64_t start = uint64_t(at) + 8;
    if (newFormat) {
      start = uint64_t(int64_t(at) + 12 + file.I32(uint64_t(at) + 12));
      const uint32_t locals = file.U32(uint64_t(at) + 8);
      code->localsCount = uint16_t(locals & 0xFFFF);
      code->argumentCount = uint16_t((locals >> 16) & 0x1FFF);
      code->argumentFlags = uint16_t((locals >> 29) & 0x7);
      code->sharesCode = int32_t(file.U32(uint64_t(at) + 16));
    }
    const uint8_t* bytes = file.Bytes(start, length);
    const char* name = file.String(file.U32(at));
    if (name != nullptr) code->name = name;
    auto* buffer = new VMBuffer;
    buffer->size = int32_t(length);
    buffer->fileOffset = uint32_t(start);
    buffer->fileCode = bytes;
    Bytecode_AttachDebugRecords(code, buffer, index);
    return buffer;
  } catch (const ContainerError&) {
    return nullptr;
  }
}

bool Bytecode_EntryHasCode(int32_t index) {
  if (g_source.container == nullptr || g_source.codeLength < 4 || index < 0) return false;
  const Container& file = *g_source.container;
  try {
    if (uint32_t(index) >= file.U32(g_source.codeOffset)) return false;
    const uint32_t at = file.U32(uint64_t(g_source.codeOffset) + 4 + 4 * uint64_t(index));
    return at != 0 && file.U32(uint64_t(at) + 4) != 0;
  } catch (const ContainerError&) {
    return false;
  }
}
