// A kept refill put off: the map keeps what it held until its filler's
// thread takes the structures' lock again, and that taking applies the
// refill first (so does the thread's end). Nothing reads or writes a map
// without taking the lock, and a map filled so is read on its filler's
// thread alone (the networking map is the game's, read where its events
// are made), so every reader finds the map as the refill would have left
// it; a later kept refill of the same map replaces one still put off,
// which nobody could have seen. Another thread's takings leave it put off.
#pragma once

class CDS_Map;

namespace ds_kept_refill {

// The map whose refill waits, or null. Read and written with the lock held.
extern constinit CDS_Map* g_putOff;
// Applies the refill put off (g_putOff is non-null) when this thread put it
// off; the lock is held.
void ApplyPutOffOfThisThread();

}  // namespace ds_kept_refill
