// How many of the objects the server places the client keeps at once: the
// server may ask for more, but each costs the client effects and memory.
// Normal play stays far below these (docs/GAME_CODE.md lists every bound).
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
// Merchants (each holds its stock's lists), as many as the remote players
// shown: one to a player.
inline constexpr int kMostMerchants = 1000;
// Umbrellas and warding totems set down.
inline constexpr int kMostDeployables = 1000;
// Drops lying in the world: the local player's (until taken, or left far
// behind), the shapes of other players' (a minute each), and the coins of
// gold drops on their way to the player (up to 200 a drop).
inline constexpr int kMostLyingDrops = 1000;
inline constexpr int kMostOthersDrops = 1000;
inline constexpr int kMostFlyingCoins = 2000;
// The pieces that show credits gained flying in (five a gain); past them the
// credits are counted without pieces.
inline constexpr int kMostFlyingCredits = 1000;
// Damage numbers rising (each 15 steps): a thousand is some two thousand
// hits a second; a flood of hit messages past it shows no more numbers.
inline constexpr int kMostLiveDamageNumbers = 1000;

}  // namespace game
