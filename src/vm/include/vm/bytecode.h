// The bytecode's instruction word: opcode byte, operand types, immediate or
// branch offset, and the operand that may follow the word. Shared by the
// loader's checks, the interpreter and the disassembler.
#pragma once

#include <cstdint>

// Type codes of bits 16-19 (first type) and 20-23 (second type).
enum VMType : uint32_t {
  VT_DOUBLE = 0,
  VT_FLOAT = 1,
  VT_INT = 2,
  VT_LONG = 3,
  VT_BOOL = 4,
  VT_VAR = 5,
  VT_STRING = 6,
  VT_DEBUG_STRING = 7,
  VT_DELETE = 8,
  VT_UNDEFINED = 9,
  VT_EXTENDED = 15,
};

// Opcode bytes in use (bits 24-31).
enum VMOpcode : uint32_t {
  OP_POPV = 0x05,
  OP_CONV = 0x07,
  OP_MUL = 0x08,
  OP_DIV = 0x09,
  OP_REM = 0x0A,
  OP_MOD = 0x0B,
  OP_ADD = 0x0C,
  OP_SUB = 0x0D,
  OP_AND = 0x0E,
  OP_OR = 0x0F,
  OP_XOR = 0x10,
  OP_NEG = 0x11,
  OP_NOT = 0x12,
  OP_SHL = 0x13,
  OP_SHR = 0x14,
  OP_SET = 0x15,
  OP_POP = 0x45,
  OP_PUSHV = 0x80,
  OP_PUSH_IMMEDIATE = 0x84,
  OP_DUP = 0x86,
  OP_CALL_NO_OPERAND = 0x99,
  OP_RET = 0x9C,
  OP_EXIT = 0x9D,
  OP_POPZ = 0x9E,
  OP_B = 0xB6,
  OP_BT = 0xB7,
  OP_BF = 0xB8,
  OP_PUSHENV = 0xBA,
  OP_POPENV = 0xBB,
  OP_PUSH = 0xC0,
  OP_PUSH_LOCAL = 0xC1,
  OP_PUSH_GLOBAL = 0xC2,
  OP_PUSH_BUILTIN = 0xC3,
  OP_CALL = 0xD9,
  OP_BREAK = 0xFF,
};

// Handler numbers (bits 24-28).
enum VMHandler : uint32_t {
  H_PUSH = 0,
  H_PUSH_LOCAL = 1,
  H_PUSH_GLOBAL = 2,
  H_PUSH_BUILTIN = 3,
  H_PUSH_IMMEDIATE = 4,
  H_POP = 5,
  H_DUP = 6,
  H_CONV = 7,
  H_MUL = 8,
  H_DIV = 9,
  H_REM = 10,
  H_MOD = 11,
  H_ADD = 12,
  H_SUB = 13,
  H_AND = 14,
  H_OR = 15,
  H_XOR = 16,
  H_NEG = 17,
  H_NOT = 18,
  H_SHL = 19,
  H_SHR = 20,
  H_SET = 21,
  H_B = 22,
  H_BT = 23,
  H_BF = 24,
  H_CALL = 25,
  H_PUSHENV = 26,
  H_POPENV = 27,
  H_RET = 28,
  H_EXIT = 29,
  H_POPZ = 30,
  H_BREAK = 31,
};

// Comparison kinds of `set` (bits 8-11).
enum VMCompare : uint32_t { CMP_LT = 1, CMP_LE = 2, CMP_EQ = 3, CMP_NE = 4, CMP_GE = 5, CMP_GT = 6 };

inline constexpr uint32_t WORD_HAS_OPERAND = 0x40000000u;
inline constexpr uint32_t WORD_BREAKPOINT = 0xFFFF0000u;  // armed breakpoint
inline constexpr uint32_t WORD_STEP_BREAK = 0xFF0F0000u;  // stepping stops here

// Variable reference operand bits.
inline constexpr uint32_t VARREF_ID_MASK = 0x0FFFFFFFu;
inline constexpr uint32_t VARREF_CLEAR_ATTRIBUTE = 0x10000000u;
inline constexpr uint32_t VARREF_SCOPE_IMMEDIATE = 0x20000000u;
inline constexpr uint32_t VARREF_SCOPE_INSTANCE = 0x40000000u;
inline constexpr uint32_t VARREF_NO_INDEX = 0x80000000u;

constexpr uint32_t Word_Opcode(uint32_t w) { return w >> 24; }
constexpr uint32_t Word_Handler(uint32_t w) { return (w >> 24) & 31; }
constexpr bool Word_HasOperand(uint32_t w) { return (w & WORD_HAS_OPERAND) != 0; }
constexpr uint32_t Word_Type1(uint32_t w) { return (w >> 16) & 15; }
constexpr uint32_t Word_Type2(uint32_t w) { return (w >> 20) & 15; }
constexpr int32_t Word_Immediate(uint32_t w) { return int16_t(w & 0xFFFF); }
constexpr uint32_t Word_SubOperation(uint32_t w) { return (w >> 8) & 0xFF; }
// Branch family: bit 29 of the word (0x20 of the opcode byte).
constexpr bool Word_IsBranchFamily(uint32_t w) { return (w & 0x20000000u) != 0; }
// Signed count of words, relative to the branch word itself.
constexpr int32_t Word_BranchOffset(uint32_t w) { return int32_t(w << 9) >> 9; }

// Bytes of the operand following a word whose first type is `type`.
inline constexpr int32_t kTypeOperandSizes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int32_t Type_OperandSize(uint32_t type) { return kTypeOperandSizes[type & 15]; }
// Bytes of a stack slot of `type`. Every slot is a multiple of 8 bytes, so
// that values on the stack stay aligned on a 64-bit host: a 4-byte number
// sits in the low half of its slot, and a string slot holds a full pointer.
inline constexpr int32_t SLOT_SCALAR = 8;
inline constexpr int32_t kTypeSlotSizes[16] = {8, 8, 8, 8, 8, 16, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int32_t Type_SlotSize(uint32_t type) { return kTypeSlotSizes[type & 15]; }
// Bytes of the instruction that starts with `w`, operand included.
constexpr int32_t Word_Length(uint32_t w) { return 4 + (Word_HasOperand(w) ? Type_OperandSize(Word_Type1(w)) : 0); }

// The disassembler's names: null for an opcode byte without one.
const char* Opcode_Mnemonic(uint32_t opcode);
// ".d", ".f", ... ; "" for the codes without a suffix.
const char* Type_Suffix(uint32_t type);

// Old instruction sets (bytecode version below 15) are renumbered to the
// current one: the handler bits are mapped, and the six old comparison
// opcodes become `set` with their comparison kind in bits 8-15.
uint32_t Bytecode_RenumberOldWord(uint32_t word);
