// The disassembler: one line per instruction, in the trace layout (address,
// offset, bytes, mnemonic, operand) or in the assembler's exact form, which
// our container writer's assembler turns back into the same bytes.
#pragma once

#include <cstdint>
#include <string>

struct VMBuffer;
struct LogConsole;
class CCode;

// One instruction at `offset`; returns the offset of the next. `line`
// receives the trace line (without the newline).
int32_t VM_Disassemble(const VMBuffer* buffer, int32_t offset, std::string* line);
// The same instruction in the assembler's form.
int32_t VM_DisassembleExact(const VMBuffer* buffer, int32_t offset, std::string* line);
// Every instruction of a buffer to `console`, one line each.
void VM_DisassembleBuffer(const char* name, const VMBuffer* buffer, LogConsole* console);
// The whole code of an entry in the assembler's form, one instruction per
// line (its buffer prepared first); "" when it has no bytecode.
std::string VM_DisassembleCode(CCode* code);
