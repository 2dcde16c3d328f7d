// Where instance records live. Every step walks all of a room's instances
// several times: records carved one after another from large blocks that the
// kernel may back with huge pages cost those walks far fewer address
// translation misses than records spread over the C heap, and instances made
// one after another lie one after another, as the walks visit them.
// Instances are made and destroyed on the game's thread only: no lock.
#pragma once

#include <cstddef>

// A record of `size` bytes (every call asks the same), aligned to a cache
// line; the process ends with a message when memory is exhausted.
void* InstanceArena_Alloc(size_t size);
// Takes a record back for reuse. Blocks are kept for the life of the process.
void InstanceArena_Free(void* record);
