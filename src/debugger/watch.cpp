// Watch expressions and breakpoint conditions. The debugger compiles them to
// bytecode and sends each as a code chunk: its name, its code, the places
// that name variables and functions (resolved here by name), its string table
// and the places of its debugger-string pushes. The code then runs on the
// interpreter with the self and other of the code the game stands in.
#include <cstring>

#include "core/program.h"
#include "link_state.h"
#include "vm/bytecode.h"
#include "vm/debugger.h"
#include "world/instance.h"

namespace {

constexpr uint32_t kDebugStringPush = 0xC0070000u;  // push.ds with its operand

bool PatchableWord(const CodeChunk& chunk, uint64_t at) { return at % 4 == 0 && at + 4 <= chunk.code.size(); }

uint32_t ReadWord(const CodeChunk& chunk, uint64_t at) {
  uint32_t word = 0;
  std::memcpy(&word, chunk.code.data() + at, 4);
  return word;
}

void WriteWord(CodeChunk& chunk, uint64_t at, uint32_t word) { std::memcpy(chunk.code.data() + at, &word, 4); }

// The instance watch code runs on when the game stands nowhere in code.
CInstance* DummyInstance() {
  static CInstance* dummy = new CInstance(0, 0, 0, -1, false);
  return dummy;
}

}  // namespace

bool CodeChunk_Read(RequestReader& in, CodeChunk* chunk) {
  chunk->name = in.String();
  const uint32_t size = in.Count(1);
  chunk->code.resize(size);
  in.Bytes(chunk->code.data(), size);
  chunk->resolved = true;
  // Variables: each place's word takes the id in its low 28 bits.
  for (uint32_t groups = in.Count(8), g = 0; g < groups && !in.Failed(); ++g) {
    const std::string name = in.String();
    for (uint32_t m = in.Count(8), k = 0; k < m && !in.Failed(); ++k) {
      const int32_t kind = in.S32();
      const uint64_t at = uint64_t(in.U32()) + 4;
      const int32_t id = Code_Variable_Resolve(name.c_str(), kind);
      if (id < 0 || !PatchableWord(*chunk, at)) {
        chunk->resolved = false;
        continue;
      }
      WriteWord(*chunk, at, (ReadWord(*chunk, at) & ~VARREF_ID_MASK) | (uint32_t(id) & VARREF_ID_MASK));
    }
  }
  // Functions: each place's word becomes the callable id.
  for (uint32_t groups = in.Count(8), g = 0; g < groups && !in.Failed(); ++g) {
    const std::string name = in.String();
    int32_t id = -1;
    const bool known = Callable_Resolve(name.c_str(), &id);
    for (uint32_t m = in.Count(4), k = 0; k < m && !in.Failed(); ++k) {
      const uint64_t at = uint64_t(in.U32()) + 4;
      if (!known || !PatchableWord(*chunk, at)) {
        chunk->resolved = false;
        continue;
      }
      WriteWord(*chunk, at, uint32_t(id));
    }
  }
  chunk->strings.clear();
  for (uint32_t k = in.Count(4), i = 0; i < k && !in.Failed(); ++i) chunk->strings.push_back(in.String());
  // Debugger-string pushes: the word before each place becomes push.ds.
  for (uint32_t count = in.Count(4), i = 0; i < count && !in.Failed(); ++i) {
    const uint32_t operand = in.U32();
    if (operand < 4 || !PatchableWord(*chunk, uint64_t(operand) - 4)) {
      chunk->resolved = false;
      continue;
    }
    WriteWord(*chunk, uint64_t(operand) - 4, kDebugStringPush);
  }
  return !in.Failed();
}

bool CodeChunk_Evaluate(const CodeChunk& chunk, VMExecFrame* frame, RValue* result) {
  if (!chunk.resolved || chunk.code.empty()) return false;
  CInstance* self = frame != nullptr ? VM_FrameSelf(frame) : nullptr;
  CInstance* other = frame != nullptr ? VM_FrameOther(frame) : nullptr;
  if (self == nullptr) self = DummyInstance();
  if (other == nullptr) other = self;
  LinkState& link = Link();
  link.evaluating = true;
  Link_TellInterpreter();
  const bool ok = VM_EvaluateWatch(chunk.code.data(), int32_t(chunk.code.size()), chunk.strings, self, other, result);
  link.evaluating = false;
  Link_TellInterpreter();
  return ok;
}

bool Debug_EvaluateCondition(const uint8_t* condition, int32_t length, VMExecFrame* frame) {
  RequestReader in(condition, size_t(length), 0);
  CodeChunk chunk;
  RValue value = RValue_MakeUndefined();
  // A condition that cannot be evaluated stops the game, as an error would.
  if (!CodeChunk_Read(in, &chunk) || !CodeChunk_Evaluate(chunk, frame, &value)) return true;
  const bool holds = RValue_ToReal(&value) > 0.5;
  RValue_Destruct(&value);
  return holds;
}
