// Watch expressions and breakpoint conditions: bytecode the debugger
// compiled, run on the interpreter beside the game's own code.
#include <vector>

#include "core/program.h"
#include "core/diagnostics.h"
#include "vm/debugger.h"
#include "interp.h"
#include "vm/vm.h"

namespace {

const std::vector<std::string>* g_strings = nullptr;

// Restores what the evaluation changed, however it ends.
struct WatchScope {
  bool savedWatch = VM_WatchEvaluation();
  bool savedSuppressed = Error_State().suppressed;
  bool savedCodeError = Error_State().codeError;
  const std::vector<std::string>* savedStrings = g_strings;
  explicit WatchScope(const std::vector<std::string>* strings) {
    VM_WatchEvaluation() = true;
    Error_State().suppressed = true;
    Error_State().codeError = false;
    g_strings = strings;
    VM_ClearError();
  }
  ~WatchScope() {
    VM_WatchEvaluation() = savedWatch;
    Error_State().suppressed = savedSuppressed;
    Error_State().codeError = savedCodeError;
    g_strings = savedStrings;
  }
};

}  // namespace

const char* VM_DebuggerString(int32_t index) {
  if (g_strings == nullptr || index < 0 || size_t(index) >= g_strings->size()) return nullptr;
  const std::string& text = (*g_strings)[size_t(index)];
  return text.empty() ? nullptr : text.c_str();
}

bool VM_EvaluateWatch(const uint8_t* code, int32_t size, const std::vector<std::string>& strings, CInstance* self,
                      CInstance* other, RValue* result) {
  if (code == nullptr || size <= 0) return false;
  // The bytes stay the caller's; the buffer makes its own checked copy.
  CCode entry(-1, 0);
  entry.name = "watch";
  auto* buffer = new VMBuffer;
  buffer->size = size;
  buffer->fileCode = code;
  buffer->detached = true;
  if (entry.buffer != nullptr) delete entry.buffer;
  entry.buffer = buffer;
  WatchScope scope(&strings);
  RValue value = RValue_MakeUndefined();
  VM_ExecCode(&entry, self, other, &value, nullptr, 0, nullptr);
  const bool failed = VM_ErrorOccurred() || Error_State().codeError;
  if (failed) {
    RValue_Destruct(&value);
    return false;
  }
  RValue_Destruct(result);
  *result = value;
  return true;
}
