// The code entries' debug information from the debug side file: each entry
// made for a code index reads its line table and its source text there.
#include <vector>

#include "core/diagnostics.h"
#include "core/program.h"
#include "interp.h"
#include "vm/vm.h"

namespace {

BytecodeDebugRecords g_records;

// Entry `index` of an offset list: 0 when the list does not reach it.
uint32_t ListEntry(uint32_t list, uint32_t length, int32_t index) {
  if (list == 0 || index < 0 || (uint64_t(index) + 1) * 4 > length) return 0;
  return g_records.file->U32(uint64_t(list) + 4 * uint64_t(index));
}

}  // namespace

void Bytecode_SetDebugRecords(const BytecodeDebugRecords& records) { g_records = records; }

const BytecodeDebugRecords& Bytecode_DebugRecords() { return g_records; }

void Bytecode_ResetDebugRecords() { g_records = BytecodeDebugRecords{}; }

void Bytecode_AttachDebugRecords(CCode* code, VMBuffer* buffer, int32_t index) {
  if (g_records.file == nullptr) return;
  const Container& file = *g_records.file;
  try {
    std::vector<DebugEntry> entries;
    if (const uint32_t table = ListEntry(g_records.lineTables, g_records.lineTablesLength, index)) {
      const uint32_t bytes = file.U32(table);
      const uint32_t count = bytes / uint32_t(sizeof(DebugEntry));
      file.Require(uint64_t(table) + 4, uint64_t(count) * sizeof(DebugEntry));
      entries.reserve(count);
      for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = uint64_t(table) + 4 + uint64_t(i) * sizeof(DebugEntry);
        entries.push_back({file.I32(at), file.I32(at + 4)});
      }
    }
    const uint32_t text = ListEntry(g_records.sources, g_records.sourcesLength, index);
    const char* source = text != 0 ? file.String(text) : nullptr;
    if (entries.empty() && source == nullptr) return;
    VMBuffer_SetDebugInfo(buffer, entries.data(), int32_t(entries.size()), source);
    if (buffer->source != nullptr) code->text = buffer->source;
  } catch (const ContainerError& error) {
    DebugConsole()->Output("Debug information of code %d left out: %s\n", int(index), error.message.c_str());
  }
}
