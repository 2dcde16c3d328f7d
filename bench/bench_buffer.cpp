// Building and parsing a 40-field game message with buffer_write/buffer_read
// against a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/buffer.h"
#include "data/buffer_table.h"

// The argument getters are not in the core yet; remove with the tests' copy.

namespace {

constexpr int kFields = 40;
// Mostly bytes and strings, as the game's messages are.
int32_t FieldType(int i) {
  static const int32_t kTypes[] = {buffer_u8, buffer_u8,  buffer_string, buffer_u16,
                                   buffer_u8, buffer_u32, buffer_s8,     buffer_u8};
  return kTypes[i % 8];
}

void BM_BufferWriteRead(benchmark::State& state) {
  Error_State().suppressed = true;
  RValue args[3];
  args[1] = RValue_MakeReal(0);
  RValue text;
  RValue_CreateString(&text, "player_name");
  RValue createArgs[3] = {RValue_MakeReal(256), RValue_MakeReal(buffer_grow), RValue_MakeReal(1)};
  RValue id = RValue_MakeUndefined();
  F_buffer_create(id, nullptr, nullptr, 3, createArgs);
  RValue result = RValue_MakeUndefined();
  for (auto _ : state) {
    RValue seek[3] = {id, RValue_MakeReal(buffer_seek_start), RValue_MakeReal(0)};
    F_buffer_seek(result, nullptr, nullptr, 3, seek);
    for (int i = 0; i < kFields; ++i) {
      args[0] = id;
      args[1] = RValue_MakeReal(FieldType(i));
      args[2] = FieldType(i) == buffer_string ? text : RValue_MakeReal(i);
      F_buffer_write(result, nullptr, nullptr, 3, args);
    }
    F_buffer_seek(result, nullptr, nullptr, 3, seek);
    for (int i = 0; i < kFields; ++i) {
      args[0] = id;
      args[1] = RValue_MakeReal(FieldType(i));
      F_buffer_read(result, nullptr, nullptr, 2, args);
      benchmark::DoNotOptimize(result);
      RValue_Destruct(&result);
    }
  }
  Buffer_FreeAll();
  RValue_Destruct(&text);
}
BENCHMARK(BM_BufferWriteRead);

void BM_MemcpyMessage(benchmark::State& state) {
  uint8_t message[256] = {}, out[256];
  int32_t size = 0;
  for (int i = 0; i < kFields; ++i) size += FieldType(i) == buffer_string ? 12 : Buffer_SizeOfType(FieldType(i));
  for (auto _ : state) {
    memcpy(out, message, size_t(size));
    benchmark::DoNotOptimize(out);
    memcpy(message, out, size_t(size));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyMessage);

}  // namespace
