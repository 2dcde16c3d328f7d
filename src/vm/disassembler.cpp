#include "vm/disassembler.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "core/builtins.h"
#include "core/program.h"
#include "core/diagnostics.h"
#include "vm/bytecode.h"
#include "interp.h"

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// 0 for branch-family bytes, 1 for single-type bytes, else 2.
int SuffixCount(uint32_t opcode) { return (opcode & 0x20) != 0 ? 0 : (opcode & 0x80) != 0 ? 1 : 2; }

std::string ExactSuffix(uint32_t type) {
  const char* s = Type_Suffix(type);
  return *s != '\0' ? std::string(s) : Format(".#%u", type);
}

std::string Quoted(const char* text) {
  std::string out = "\"";
  for (const char* c = text; *c != '\0'; ++c) {
    switch (*c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += *c; break;
    }
  }
  return out + "\"";
}

// The name of a callable id, null when it names nothing.
const char* CallableName(int32_t id) {
  if (id >= 0 && id < CALLABLE_SCRIPT_BASE) {
    const char* name = nullptr;
    Builtin_GetEntry(id, &name, nullptr, nullptr, nullptr);
    return name;
  }
  if (id >= CALLABLE_SCRIPT_BASE && id < CALLABLE_SCRIPT_EXECUTE_INTERPRETED &&
      Script_Exists(id - CALLABLE_SCRIPT_BASE))
    return Script_GetName(id - CALLABLE_SCRIPT_BASE);
  return nullptr;
}

const char* ComparisonName(uint32_t kind) {
  constexpr const char* kNames[] = {nullptr, "lt", "le", "eq", "ne", "ge", "gt"};
  return kind >= 1 && kind <= 6 ? kNames[kind] : nullptr;
}

const uint8_t* CodeOf(const VMBuffer* buffer) { return buffer->code != nullptr ? buffer->code : buffer->fileCode; }

}  // namespace

int32_t VM_Disassemble(const VMBuffer* buffer, int32_t offset, std::string* line) {
  const uint8_t* code = CodeOf(buffer);
  const uint32_t word = Slot_Read<uint32_t>(code + offset);
  int32_t length = Word_Length(word);
  if (length > buffer->size - offset) length = buffer->size - offset;
  const uint32_t opcode = Word_Opcode(word);
  std::string text = Format("[%016" PRIxPTR "] %08x : ", reinterpret_cast<uintptr_t>(code + offset), uint32_t(offset));
  std::string bytes;
  for (int32_t i = 0; i < length; ++i) bytes += Format("%02x", code[offset + i]);
  bytes.resize(std::max<size_t>(bytes.size(), 25), ' ');
  text += bytes;
  const char* mnemonic = Opcode_Mnemonic(opcode);
  std::string name = mnemonic != nullptr ? mnemonic : "unknown";
  size_t width = name.size();
  const int suffixes = SuffixCount(opcode);
  if (suffixes >= 1) name += Type_Suffix(Word_Type1(word)), width += 2;
  if (suffixes >= 2) name += Type_Suffix(Word_Type2(word)), width += 2;
  text += name;
  if (width < 10) text.append(10 - width, ' ');
  const uint8_t* operand = code + offset + 4;
  if (Word_HasOperand(word) && length > 4) {
    switch (Word_Type1(word)) {
      case VT_DOUBLE: text += Format("%f", Slot_Read<double>(operand)); break;
      case VT_FLOAT: text += Format("%f", double(Slot_Read<float>(operand))); break;
      case VT_INT: {
        const int32_t n = Slot_Read<int32_t>(operand);
        const char* callee = opcode == OP_CALL && n < CALLABLE_SCRIPT_BASE ? CallableName(n) : nullptr;
        text += callee != nullptr ? std::string(callee) : Format("%d", n);
        break;
      }
      case VT_LONG: text += Format("%lld", static_cast<long long>(Slot_Read<int64_t>(operand))); break;
      case VT_BOOL: text += Slot_Read<int32_t>(operand) == 1 ? "true" : "false"; break;
      case VT_VAR: {
        const uint32_t ref = Slot_Read<uint32_t>(operand);
        if ((ref & VARREF_SCOPE_IMMEDIATE) != 0) {
          const int32_t scope = Word_Immediate(word) + ((ref & VARREF_SCOPE_INSTANCE) != 0 ? 100000 : 0);
          text += Format("$%s$", Code_Variable_GetName(nullptr, scope, int32_t(ref & VARREF_ID_MASK)));
        } else {
          text += "$unknown$";
        }
        break;
      }
      case VT_STRING: {
        const char* s = Bytecode_String(Slot_Read<int32_t>(operand));
        text += Format("\"%s\"", s != nullptr ? s : "");
        break;
      }
      case VT_DEBUG_STRING: text += "\"\""; break;
      default: break;
    }
  } else if (Word_HasOperand(word) && Word_Type1(word) == VT_EXTENDED) {
    text += Format("%d", Word_Immediate(word));
  } else if ((opcode & 0x20) != 0) {
    text += Format("0x%08x", uint32_t(offset + 4 * Word_BranchOffset(word)));
  }
  *line = text;
  return offset + Word_Length(word);
}

int32_t VM_DisassembleExact(const VMBuffer* buffer, int32_t offset, std::string* line) {
  const uint8_t* code = CodeOf(buffer);
  const uint32_t word = Slot_Read<uint32_t>(code + offset);
  const uint32_t opcode = Word_Opcode(word);
  const char* mnemonic = Opcode_Mnemonic(opcode);
  std::string text = mnemonic != nullptr ? mnemonic : Format("op%02x", opcode);
  const int suffixes = mnemonic == nullptr || opcode == OP_BREAK ? 0 : SuffixCount(opcode);
  if (suffixes >= 1) text += ExactSuffix(Word_Type1(word));
  if (suffixes >= 2) text += ExactSuffix(Word_Type2(word));
  const bool branch = mnemonic != nullptr && (opcode & 0x20) != 0 && opcode != OP_BREAK;
  if (branch) {
    if (word == 0xBBF00000u) {
      text += " exit";
    } else {
      text += Format(" 0x%08x", uint32_t(offset + 4 * Word_BranchOffset(word)));
      if ((word & 0x00800000u) != 0) text += " flag23";
    }
    *line = text;
    return offset + 4;
  }
  if (suffixes == 0) text += Format(" types=0x%02x", (word >> 16) & 0xFF);
  if (suffixes == 1 && Word_Type2(word) != 0) text += Format(" t2=%u", Word_Type2(word));
  const uint8_t* operand = code + offset + 4;
  const uint32_t fileOperand = buffer->fileOffset + uint32_t(offset) + 4;
  const int32_t length = Word_Length(word);
  if (Word_HasOperand(word) && length > 4 && length <= buffer->size - offset) {
    switch (Word_Type1(word)) {
      case VT_DOUBLE: text += Format(" %.17g", Slot_Read<double>(operand)); break;
      case VT_FLOAT: text += Format(" %.9g", double(Slot_Read<float>(operand))); break;
      case VT_INT: {
        const int32_t n = Slot_Read<int32_t>(operand);
        const char* name = Bytecode_OperandName(fileOperand);
        text += name != nullptr ? Format(" %s", name) : Format(" %d", n);
        break;
      }
      case VT_LONG: text += Format(" %lld", static_cast<long long>(Slot_Read<int64_t>(operand))); break;
      case VT_BOOL: {
        const int32_t n = Slot_Read<int32_t>(operand);
        text += n == 1 ? " true" : n == 0 ? " false" : Format(" %d", n);
        break;
      }
      case VT_VAR: {
        const uint32_t ref = Slot_Read<uint32_t>(operand);
        const char* name = Bytecode_OperandName(fileOperand);
        if (name != nullptr) {
          text += Format(" $%s$", name);
          if ((ref >> 28) != 0xA) text += Format(" ref=0x%x", ref >> 28);
        } else {
          text += Format(" raw=0x%08x", ref);
        }
        break;
      }
      case VT_STRING: {
        const int32_t index = Slot_Read<int32_t>(operand);
        const char* s = Bytecode_String(index);
        text += s != nullptr ? " " + Quoted(s) : Format(" #%d", index);
        break;
      }
      default: text += Format(" #%d", Slot_Read<int32_t>(operand)); break;
    }
  }
  const int32_t immediate = Word_Immediate(word);
  if (opcode == OP_PUSH_IMMEDIATE || (opcode == OP_PUSH && Word_Type1(word) == VT_EXTENDED)) {
    text += Format(" %d", immediate);
  } else if (opcode == OP_CALL || opcode == OP_CALL_NO_OPERAND) {
    text += Format(" argc=%d", int32_t(word & 0xFFFF));
  } else if (opcode == OP_SET && (word & 0xF0FF) == 0 && ComparisonName((word >> 8) & 0xF) != nullptr) {
    text += Format(" cmp=%s", ComparisonName((word >> 8) & 0xF));
  } else if (immediate != 0) {
    text += Format(" imm=%d", immediate);
  }
  *line = text;
  return offset + length;
}

void VM_DisassembleBuffer(const char* name, const VMBuffer* buffer, LogConsole* console) {
  console->Output("%s\n", name != nullptr ? name : "");
  std::string line;
  for (int32_t at = 0; at + 4 <= buffer->size;) {
    at = VM_Disassemble(buffer, at, &line);
    console->Output("%s\n", line.c_str());
  }
}

std::string VM_DisassembleCode(CCode* code) {
  if (code == nullptr || code->buffer == nullptr) return "";
  VMBuffer_Setup(code->buffer);
  std::string out, line;
  for (int32_t at = 0; at + 4 <= code->buffer->size;) {
    at = VM_DisassembleExact(code->buffer, at, &line);
    out += line + "\n";
  }
  return out;
}
