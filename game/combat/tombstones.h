// The tombstone a death leaves where the body fell, with the dead
// character's name. Each stands five minutes; the client keeps at most
// kMostTombstones at once, however many deaths the server reports.
#pragma once

#include "core/game_api.h"

namespace game {

// A tombstone standing at (x, y) bearing `who`; noone, and one debug line,
// when the most tombstones already stand.
Value PlaceTombstone(const Value& x, const Value& y, const Value& who);

}  // namespace game
