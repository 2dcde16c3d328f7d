// How many of the objects the server places the client keeps at once: the
// server may ask for more, but each costs the client effects and memory.
// Normal play stays far below these.
#pragma once

namespace game {

inline constexpr int kMostLivePlatforms = 500;
inline constexpr int kMostLiveRockets = 100;
// The creatures the server drives, and the tombstones its deaths leave (each
// stands five minutes).
inline constexpr int kMostLiveMonsters = 1000;
inline constexpr int kMostLiveDecoys = 200;
inline constexpr int kMostLiveFools = 200;
inline constexpr int kMostTombstones = 200;
// The finishers deaths play (each holds a surface and a particle system for
// up to 70 steps); a death past them leaves its tombstone instead.
inline constexpr int kMostLiveFinishers = 200;

}  // namespace game
