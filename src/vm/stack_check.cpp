// The stack check of a buffer: before its first run, every path through the
// code is followed with the kinds of the slots it leaves on the stack, so
// that no instruction can read a number as a string reference or a value,
// or a value's half as a slot of its own. Slots carry no kind at run time
// (the instruction word says what it reads), so this check is what keeps
// malformed bytecode from turning into a crash.
#include <cstring>
#include <vector>

#include "core/program.h"
#include "interp.h"

namespace {

// What a slot holds, as far as memory is concerned: numbers of any width may
// be read as one another, references may not.
enum Slot : uint8_t { S_NUMBER, S_STRING, S_VALUE, S_WITH };

// A path whose stack grows past this many slots is refused: compiled code
// never comes near it, and a loop that pushes on each turn would otherwise
// give a stack that is different each time round.
constexpr size_t kMaxSlots = 4096;

using Stack = std::vector<uint8_t>;

int32_t SizeOf(uint8_t slot) {
  switch (slot) {
    case S_VALUE: return 16;
    case S_WITH: return VM_WithFrameSize();
    default: return SLOT_SCALAR;
  }
}

// The slot an instruction of `type` reads or writes; false for the types
// that have none (an instruction that would need one refuses to run).
bool SlotOfType(uint32_t type, uint8_t* slot) {
  switch (type) {
    case VT_DOUBLE:
    case VT_FLOAT:
    case VT_INT:
    case VT_LONG:
    case VT_BOOL: *slot = S_NUMBER; return true;
    case VT_STRING: *slot = S_STRING; return true;
    case VT_VAR: *slot = S_VALUE; return true;
    default: return false;
  }
}

class Checker {
 public:
  Checker(const uint8_t* code, int32_t size) : code_(code), size_(size), states_(size_t(size) / 4 + 1) {}

  // Whether every way of ending other than `ret` leaves nothing or a value
  // on top: only then is the top of the stack the run's result.
  bool EndsWithValue() const { return endsWithValue_; }

  bool Run(int32_t* faultAt, const char** fault) {
    Reach(0, Stack{});
    while (fault_ == nullptr && !work_.empty()) {
      const int32_t at = work_.back();
      work_.pop_back();
      if (at >= size_) {  // the end of the code ends the run
        NoteEnd(states_[size_t(at) / 4].stack);
        continue;
      }
      Step(at, states_[size_t(at) / 4].stack);
    }
    if (fault_ == nullptr) return true;
    *faultAt = faultAt_;
    *fault = fault_;
    return false;
  }

 private:
  struct State {
    bool reached = false;
    Stack stack;
  };

  void NoteEnd(const Stack& s) {
    if (!s.empty() && s.back() != S_VALUE) endsWithValue_ = false;
  }

  void Fail(int32_t at, const char* why) {
    if (fault_ != nullptr) return;
    faultAt_ = at;
    fault_ = why;
  }

  // Paths that meet must bring the same slots.
  void Reach(int32_t at, const Stack& stack) {
    if (fault_ != nullptr) return;
    if (stack.size() > kMaxSlots) return Fail(at, "the stack grows without bound");
    State& state = states_[size_t(at) / 4];
    if (!state.reached) {
      state.reached = true;
      state.stack = stack;
      work_.push_back(at);
    } else if (state.stack != stack) {
      Fail(at, "paths meet with different stacks");
    }
  }

  // An underflow is the instruction's own error when it runs (it checks
  // the stack's depth): the path ends there.
  bool Pop(int32_t at, Stack& s, uint8_t slot) {
    if (s.empty()) return false;
    if (s.back() != slot) {
      Fail(at, "an instruction reads a slot of another kind");
      return false;
    }
    s.pop_back();
    return true;
  }
  bool PopType(int32_t at, Stack& s, uint32_t type) {
    uint8_t slot;
    return SlotOfType(type, &slot) && Pop(at, s, slot);
  }

  static constexpr int32_t kCut = -1, kUnderflow = -2;
  // How many slots from the top make up exactly `bytes` bytes; kCut when a
  // slot would be cut or a with-block moved, kUnderflow when there are not
  // that many bytes.
  int32_t SlotsCovering(const Stack& s, int32_t bytes) const {
    int32_t count = 0;
    for (size_t i = s.size(); bytes > 0 && i > 0; --i, ++count) {
      if (s[i - 1] == S_WITH) return kCut;
      bytes -= SizeOf(s[i - 1]);
    }
    return bytes == 0 ? count : bytes > 0 ? kUnderflow : kCut;
  }
  // False, and the fault noted for a cut, when `count` is not a slot count.
  bool Covered(int32_t at, int32_t count) {
    if (count == kCut) Fail(at, "an instruction cuts a slot");
    return count >= 0;
  }

  // Pops the index and instance of a variable reference.
  bool PopReference(int32_t at, Stack& s, uint32_t word, const uint8_t* operand) {
    if (!Word_HasOperand(word)) return true;
    uint32_t bits;
    std::memcpy(&bits, operand, 4);
    if ((bits & VARREF_NO_INDEX) == 0 && !Pop(at, s, S_NUMBER)) return false;
    if ((bits & VARREF_SCOPE_IMMEDIATE) == 0 && !Pop(at, s, S_NUMBER)) return false;
    return true;
  }

  void Step(int32_t at, Stack s) {
    uint32_t word;
    std::memcpy(&word, code_ + at, 4);
    const uint8_t* operand = code_ + at + 4;
    const int32_t next = at + Word_Length(word);
    const int32_t target = at + 4 * Word_BranchOffset(word);
    const uint32_t t1 = Word_Type1(word), t2 = Word_Type2(word);
    uint8_t slot = S_NUMBER;

    switch (Word_Handler(word)) {
      case H_PUSH:
        if (t1 == VT_VAR) {
          if (!PopReference(at, s, word, operand)) return;
          s.push_back(S_VALUE);
        } else if (t1 == VT_STRING || t1 == VT_DEBUG_STRING) {
          s.push_back(S_STRING);
        } else if (t1 == VT_UNDEFINED) {
          s.push_back(S_VALUE);
        } else if (t1 == VT_EXTENDED) {
          s.push_back(S_NUMBER);  // a 16-bit immediate
        } else if (SlotOfType(t1, &slot)) {
          s.push_back(slot);
        } else {
          return;  // refused when run
        }
        break;
      case H_PUSH_LOCAL:
      case H_PUSH_GLOBAL:
      case H_PUSH_BUILTIN: s.push_back(S_VALUE); break;
      case H_PUSH_IMMEDIATE: s.push_back(S_NUMBER); break;
      case H_POP:
        if (!StepPop(at, s, word, operand)) return;
        break;
      case H_DUP:
        if (!StepDup(at, s, word)) return;
        break;
      case H_CONV: {
        if ((word & 0x0300u) != 0 || !SlotOfType(t2, &slot)) return;
        if (t1 != VT_UNDEFINED && !PopType(at, s, t1)) return;
        s.push_back(slot);
        break;
      }
      case H_MUL:
      case H_DIV:
      case H_REM:
      case H_MOD:
      case H_ADD:
      case H_SUB:
      case H_AND:
      case H_OR:
      case H_XOR:
      case H_SHL:
      case H_SHR: {
        if ((word & 0x0F00u) != 0) return;
        uint8_t right, left;
        if (!SlotOfType(t1, &right) || !SlotOfType(t2, &left)) return;
        if (!Pop(at, s, right) || !Pop(at, s, left)) return;
        const uint32_t handler = Word_Handler(word);
        const bool text = (handler == H_ADD && t1 == VT_STRING && t2 == VT_STRING) ||
                          (handler == H_MUL && t1 == VT_STRING && (t2 == VT_DOUBLE || t2 == VT_INT));
        s.push_back(t1 == VT_VAR || t2 == VT_VAR ? S_VALUE : text ? S_STRING : S_NUMBER);
        break;
      }
      case H_NEG:
      case H_NOT:
        if ((word & 0x0F00u) != 0 || t1 == VT_STRING) return;
        if (SlotOfType(t1, &slot)) {  // the others have no effect
          if (!Pop(at, s, slot)) return;
          s.push_back(slot);
        }
        break;
      case H_SET: {
        if (((word >> 8) & 0xF) >= 7) return;
        uint8_t right, left;
        if (!SlotOfType(t1, &right) || !SlotOfType(t2, &left)) return;
        if (!Pop(at, s, right) || !Pop(at, s, left)) return;
        s.push_back(S_NUMBER);
        break;
      }
      case H_B: return Reach(target, s);
      case H_BT:
      case H_BF:
        if (!Pop(at, s, S_NUMBER)) return;
        Reach(target, s);
        break;
      case H_CALL: {
        if (!Word_HasOperand(word) || t1 != VT_INT) return;
        int32_t id;
        std::memcpy(&id, operand, 4);
        const int32_t argc = int32_t(word & 0xFFFF);
        if (id < 0 || (id == CALLABLE_SCRIPT_EXECUTE_INTERPRETED && argc == 0)) return;
        for (int32_t i = 0; i < argc; ++i)
          if (!Pop(at, s, S_VALUE)) return;
        s.push_back(S_VALUE);
        break;
      }
      case H_PUSHENV:
        if ((word & 0x00800000u) != 0 || !Pop(at, s, S_NUMBER)) return;
        s.push_back(S_WITH);
        Reach(target, s);  // nothing to visit: straight to the popenv
        break;
      case H_POPENV:
        // The with-frame's own tag refuses a popenv that finds anything else.
        if (s.empty() || s.back() != S_WITH) return;
        if ((word & 0x00FF0000u) != 0x00F00000u) Reach(target, s);  // the next instance
        s.pop_back();
        break;
      case H_RET: {
        const uint32_t type = (word >> 16) & 0xFF;
        if (type != VT_EXTENDED && type <= VT_STRING) PopType(at, s, type);
        return;
      }
      case H_EXIT: return NoteEnd(s);
      case H_POPZ:
        if (Type_SlotSize(t1) > 0 && !PopType(at, s, t1)) return;
        break;
      case H_BREAK:
        // The array index check reads the index in place.
        if ((word & 0xFFFF) == 0xFFFF) {
          if (!Pop(at, s, S_NUMBER)) return;
          s.push_back(S_NUMBER);
        }
        break;
      default: return;
    }
    Reach(next, s);
  }

  bool StepPop(int32_t at, Stack& s, uint32_t word, const uint8_t* operand) {
    const uint32_t t1 = Word_Type1(word), t2 = Word_Type2(word);
    if (t1 == VT_EXTENDED) {
      // The shuffle: the top slot moves below the bytes above it, then
      // bytes are dropped from the top.
      const int32_t size = Type_SlotSize(t2);
      if (size == 0) return false;
      const int32_t unit = size == 16 ? 4 : 8;
      const int32_t n = unit * int32_t(int8_t(word & 0xFF)), drop = unit * int32_t(int8_t((word >> 8) & 0xFF));
      if (n < 0 || drop < 0) return false;
      if (s.empty()) return false;
      if (SizeOf(s.back()) != size || s.back() == S_WITH) {
        Fail(at, "an instruction reads a slot of another kind");
        return false;
      }
      const uint8_t moved = s.back();
      s.pop_back();
      const int32_t below = SlotsCovering(s, n);
      if (!Covered(at, below)) return false;
      s.insert(s.end() - below, moved);
      const int32_t dropped = SlotsCovering(s, drop);
      if (!Covered(at, dropped)) return false;
      // Dropped slots are not released: only numbers may go that way.
      for (int32_t i = 0; i < dropped; ++i) {
        if (s.back() != S_NUMBER) {
          Fail(at, "an instruction drops a reference");
          return false;
        }
        s.pop_back();
      }
      return true;
    }
    if (t1 != VT_INT && t1 != VT_VAR) return false;
    if (t1 == VT_INT && t2 != VT_UNDEFINED && !PopType(at, s, t2)) return false;
    if (!PopReference(at, s, word, operand)) return false;
    if (t1 == VT_VAR && t2 != VT_UNDEFINED) {
      if (t2 == VT_DELETE) return false;
      if (!PopType(at, s, t2)) return false;
    }
    return true;
  }

  bool StepDup(int32_t at, Stack& s, uint32_t word) {
    const uint32_t type = Word_Type1(word);
    const int32_t size = Type_SlotSize(type);
    if (size == 0) return true;
    uint8_t slot;
    if (!SlotOfType(type, &slot)) return true;
    if (Word_SubOperation(word) == 0) {
      const int32_t count = int32_t(word & 0xFF) + 1;
      if (size_t(count) > s.size()) return false;
      // Each copy is made as the instruction's type says.
      for (size_t i = s.size() - size_t(count); i < s.size(); ++i) {
        if (s[i] != slot) {
          Fail(at, "an instruction reads a slot of another kind");
          return false;
        }
      }
      s.insert(s.end(), s.end() - count, s.end());
      return true;
    }
    if (type != VT_VAR) return false;
    // The swap: the top block and the block below it exchange places.
    const int32_t top = int32_t((word >> 4) & 0xF) * 16, lower = int32_t(word & 0xF) * 16;
    const int32_t topSlots = SlotsCovering(s, top);
    if (!Covered(at, topSlots)) return false;
    Stack upper(s.end() - topSlots, s.end());
    s.erase(s.end() - topSlots, s.end());
    const int32_t lowerSlots = SlotsCovering(s, lower);
    if (!Covered(at, lowerSlots)) return false;
    s.insert(s.end() - lowerSlots, upper.begin(), upper.end());
    return true;
  }

  const uint8_t* code_;
  int32_t size_;
  std::vector<State> states_;
  std::vector<int32_t> work_;
  int32_t faultAt_ = 0;
  const char* fault_ = nullptr;
  bool endsWithValue_ = true;
};

}  // namespace

bool VMBuffer_CheckStack(const uint8_t* code, int32_t size, int32_t* faultAt, const char** fault, bool* endsWithValue) {
  Checker checker(code, size);
  if (!checker.Run(faultAt, fault)) return false;
  *endsWithValue = checker.EndsWithValue();
  return true;
}
