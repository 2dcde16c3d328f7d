// Debug tables, line lookup, breakpoints and stepping.
#include "vm/debugger.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/program.h"
#include "core/value.h"
#include "interp.h"

namespace {

struct Breakpoint {
  uint32_t savedWord = 0;
  uint32_t* address = nullptr;  // null when free
  int32_t conditionLength = 0;
  const uint8_t* condition = nullptr;
};
constexpr int32_t kBreakpointCount = 256;
Breakpoint g_breakpoints[kBreakpointCount];
StepState g_step;
VMDebuggerHooks g_hooks;

// Bytes of the UTF-8 sequence that starts with `c`.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte position of character `n` (clamped to the last character).
size_t BytePosition(const char* text, int32_t n) {
  const size_t length = std::strlen(text);
  size_t at = 0;
  for (int32_t k = 0; k < n && at < length; ++k) {
    ++at;
    while (at < length && IsContinuation(static_cast<unsigned char>(text[at]))) ++at;
  }
  if (at >= length) at = length > 0 ? length - 1 : 0;
  return at;
}

}  // namespace

void VMBuffer_SetDebugInfo(VMBuffer* buffer, const DebugEntry* entries, int32_t count, const char* source) {
  MEM_FREE(buffer->debugEntries);
  MEM_FREE(buffer->source);
  buffer->debugEntries = nullptr;
  buffer->debugCount = 0;
  buffer->source = nullptr;
  if (count > 0) {
    buffer->debugEntries = static_cast<DebugEntry*>(MEM_ALLOC(sizeof(DebugEntry) * size_t(count)));
    std::memcpy(buffer->debugEntries, entries, sizeof(DebugEntry) * size_t(count));
    buffer->debugCount = count;
  }
  buffer->source = source != nullptr ? VM_StringCopy(source) : nullptr;
}

void VM_SetDebugInfo(CCode* code, const int32_t* pairs, int32_t pairCount, const char* source) {
  VMBuffer* buffer = code != nullptr ? code->buffer : nullptr;
  if (buffer == nullptr) return;
  std::vector<DebugEntry> entries;
  for (int32_t i = 0; i < pairCount; ++i) entries.push_back({pairs[2 * i], pairs[2 * i + 1]});
  VMBuffer_SetDebugInfo(buffer, entries.data(), pairCount, source);
  code->text = buffer->source != nullptr ? buffer->source : "";
}

const DebugEntry* DebugInfo_FindEntry(const DebugEntry* entries, int32_t count, int32_t offset) {
  if (entries == nullptr || count <= 0 || entries[0].codeOffset > offset) return nullptr;
  const DebugEntry* found = entries;
  for (int32_t i = 0; i < count && entries[i].codeOffset <= offset; ++i) found = &entries[i];
  return found;
}

namespace {

// Reads the "#line <name> <n>" directive at `c` (just after "#line "): the
// line the next line is, with the name copied (malloc) to `nameOut`.
int32_t ReadDirective(const char* c, char** nameOut) {
  const char* token = c;
  while (*c != '\0' && *c != ' ' && *c != '\t' && *c != '\n') ++c;
  const size_t tokenLength = size_t(c - token);
  while (*c == ' ' || *c == '\t') ++c;
  if (nameOut != nullptr) {
    *nameOut = static_cast<char*>(std::malloc(tokenLength + 1));
    std::memcpy(*nameOut, token, tokenLength);
    (*nameOut)[tokenLength] = '\0';
  }
  return std::atoi(c);
}

}  // namespace

int32_t DebugInfo_SourceLine(const DebugEntry* entry, const char* source, char** nameOut) {
  if (nameOut != nullptr) *nameOut = nullptr;
  if (entry == nullptr || source == nullptr || entry->sourcePosition < 0) return -1;
  const size_t p = BytePosition(source, entry->sourcePosition);
  int32_t newlines = 0;
  for (size_t at = p; at > 0;) {
    --at;
    while (at > 0 && IsContinuation(static_cast<unsigned char>(source[at]))) --at;
    if (source[at] != '\n') continue;
    if (std::strncmp(source + at + 1, "#line ", 6) == 0) return ReadDirective(source + at + 7, nameOut) + newlines - 1;
    ++newlines;
  }
  // A directive on the very first line applies as well.
  if (std::strncmp(source, "#line ", 6) == 0 && newlines > 0) return ReadDirective(source + 6, nameOut) + newlines - 1;
  return newlines + 1;
}

const char* DebugInfo_LineText(const DebugEntry* entry, const char* source) {
  static char line[1024];
  if (entry == nullptr || source == nullptr) return "<unknown source line>";
  const size_t p = BytePosition(source, entry->sourcePosition < 0 ? 0 : entry->sourcePosition);
  size_t begin = p;
  while (begin > 0 && source[begin - 1] != '\n') --begin;
  size_t n = 0;
  for (size_t at = begin; source[at] != '\0' && source[at] != '\n' && n + 1 < sizeof line; ++at) line[n++] = source[at];
  line[n] = '\0';
  return line;
}

int32_t VM_SourceLine(CCode* code, int32_t offset, const char** sourceName) {
  if (sourceName != nullptr) *sourceName = nullptr;
  const VMBuffer* buffer = code != nullptr ? code->buffer : nullptr;
  if (buffer == nullptr) return -1;
  const DebugEntry* entry = DebugInfo_FindEntry(buffer->debugEntries, buffer->debugCount, offset);
  if (sourceName == nullptr) return DebugInfo_SourceLine(entry, buffer->source, nullptr);
  static char* lastName = nullptr;
  std::free(lastName);
  lastName = nullptr;
  const int32_t line = DebugInfo_SourceLine(entry, buffer->source, &lastName);
  *sourceName = lastName;
  return line;
}

// ---------------------------------------------------------------------------
// Breakpoints

bool Breakpoint_Add(uint32_t* address, int32_t conditionLength, const uint8_t* condition) {
  if (address == nullptr || Breakpoint_Find(address) >= 0) return false;
  for (Breakpoint& b : g_breakpoints) {
    if (b.address != nullptr) continue;
    b.savedWord = Slot_Read<uint32_t>(reinterpret_cast<uint8_t*>(address));
    b.address = address;
    b.conditionLength = conditionLength;
    b.condition = condition;
    return true;
  }
  return false;
}

int32_t Breakpoint_Find(const uint32_t* address) {
  for (int32_t i = 0; i < kBreakpointCount; ++i)
    if (g_breakpoints[i].address == address && address != nullptr) return i;
  return -1;
}

void Breakpoint_Remove(const uint32_t* address) {
  const int32_t i = Breakpoint_Find(address);
  if (i < 0) return;
  // Removed while armed, the word gets its instruction back.
  Breakpoint& b = g_breakpoints[i];
  if (Slot_Read<uint32_t>(reinterpret_cast<uint8_t*>(b.address)) == WORD_BREAKPOINT)
    Slot_Write<uint32_t>(reinterpret_cast<uint8_t*>(b.address), b.savedWord);
  b = Breakpoint{};
}

void Breakpoint_ClearAll() {
  for (Breakpoint& b : g_breakpoints) b = Breakpoint{};
}

void Breakpoint_ArmAll() {
  for (Breakpoint& b : g_breakpoints)
    if (b.address != nullptr) Slot_Write<uint32_t>(reinterpret_cast<uint8_t*>(b.address), WORD_BREAKPOINT);
}

void Breakpoint_DisarmAll() {
  for (Breakpoint& b : g_breakpoints)
    if (b.address != nullptr) Slot_Write<uint32_t>(reinterpret_cast<uint8_t*>(b.address), b.savedWord);
}

int32_t Breakpoint_Count() {
  int32_t n = 0;
  for (const Breakpoint& b : g_breakpoints) n += b.address != nullptr;
  return n;
}

uint32_t* VM_CodeWord(CCode* code, int32_t offset) {
  VMBuffer* buffer = code != nullptr ? code->buffer : nullptr;
  if (buffer == nullptr || !VMBuffer_Setup(buffer) || offset < 0 || offset + 4 > buffer->size || offset % 4 != 0)
    return nullptr;
  return reinterpret_cast<uint32_t*>(buffer->code + offset);
}

// ---------------------------------------------------------------------------
// Stepping

StepState& VM_StepState() { return g_step; }
VMDebuggerHooks& VM_DebuggerHooks() { return g_hooks; }
bool& VM_DebuggerAttached() {
  static bool attached = false;
  return attached;
}

bool Step_ShouldStop(const StepState& step, const char* source, int32_t line, int32_t depth) {
  if (step.mode < 0 || source == nullptr) return false;
  if (source == step.source && line == step.line) return false;
  switch (step.mode) {
    case 0: return true;
    case 1: return depth <= step.depth;
    case 2: return depth <= step.depth && source != step.source;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// The break instruction

uint8_t* VM_Break(uint32_t word, uint8_t* stack, const uint8_t*, VMExecFrame* frame) {
  const uint32_t immediate = word & 0xFFFF;
  if (immediate == 0xFFFF) {
    // The array index check.
    if (!VM_CanPop(frame, stack, SLOT_SCALAR)) return stack;
    const int32_t index = Slot_Read<int32_t>(stack);
    if (index < 0) VM_Error(frame, "Array index must be positive");
    else if (index >= 32000) VM_Error(frame, "Array index must be < %d", 32000);
    return stack;
  }
  if (immediate != 0) return stack;
  // A breakpoint or a step: decide whether to stop.
  bool stop = true;
  const uint32_t* address = reinterpret_cast<const uint32_t*>(frame->buffer->code + frame->current);
  const int32_t entry = Breakpoint_Find(address);
  if (entry >= 0 && g_breakpoints[entry].conditionLength > 0 && g_hooks.condition != nullptr) {
    stop = g_hooks.condition(g_breakpoints[entry].condition, g_breakpoints[entry].conditionLength, frame);
  }
  // A break word the code itself carries (no breakpoint put it there) has
  // no saved instruction to run: going back would run it for ever.
  if (entry < 0 && Slot_Read<uint32_t>(frame->buffer->code + frame->current) == word) {
    if (VM_DebuggerAttached() && g_hooks.pause != nullptr) g_hooks.pause(frame);
    return stack;
  }
  // Back to the word, which holds the saved instruction once disarmed.
  frame->pc = frame->current;
  Breakpoint_DisarmAll();
  if (stop && VM_DebuggerAttached() && g_hooks.pause != nullptr) g_hooks.pause(frame);
  return stack;
}
