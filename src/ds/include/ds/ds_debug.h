// What the remote debugger sees of the data structures: a window of entries
// of one structure, the table sizes, and the one-entry edits it sends back.
#pragma once

#include <cstdint>

#include "core/value.h"
#include "data/debug_writer.h"

// Kinds as the debugger numbers them.
enum DebugDSKind : int32_t {
  DEBUG_DS_LIST = 0,
  DEBUG_DS_MAP = 1,
  DEBUG_DS_STACK = 2,
  DEBUG_DS_QUEUE = 3,
  DEBUG_DS_PRIORITY = 4,
  DEBUG_DS_GRID = 5,
};

// A window of structure `id` of `kind` from `start`: u32 0xFFFFFFFF when it
// does not exist; else for a grid u32 width, u32 height, u32 columns sent
// and the cells column by column; for the others u32 total, u32 entries sent
// and the entries (priority queues add each priority as f64, maps send key
// and value). A negative start sends everything of a small structure (50
// entries, 400 cells) and nothing of a larger one.
void DS_WriteDebugWindow(DebugWriter& out, int32_t kind, int32_t id, int32_t start);

// One entry set to a copy of `value`: list, priority queue and map by
// position (maps in iteration order), stack from the top, queue from the
// head, grid cell (index, second index). False when nothing is there.
bool DS_DebugSetEntry(int32_t kind, int32_t id, int32_t index, int32_t second, const RValue* value);

// u32 the sizes of the list, stack, map, queue, priority-queue and grid tables.
void DS_WriteDebugCounts(DebugWriter& out);
