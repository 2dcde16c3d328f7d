// How many of the objects the server places the client keeps at once: the
// server may ask for more, but each costs the client effects and memory.
// Normal play stays far below these.
#pragma once

namespace game {

inline constexpr int kMostLivePlatforms = 500;
inline constexpr int kMostLiveRockets = 100;

}  // namespace game
