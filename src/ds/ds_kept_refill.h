// A kept refill put off: the map keeps what it held until somebody takes the
// structures' lock, and the taking applies the refill first. Nothing reads
// or writes a map without taking the lock, so every reader finds the map
// as the refill would have left it; a later kept refill of the same map
// replaces one still put off, which nobody could have seen.
#pragma once

class CDS_Map;

namespace ds_kept_refill {

// The map whose refill waits, or null. Read and written with the lock held.
extern constinit CDS_Map* g_putOff;
// Applies the refill put off (g_putOff is non-null); the lock is held.
void ApplyPutOff();

}  // namespace ds_kept_refill
