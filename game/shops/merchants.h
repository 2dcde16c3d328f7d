// Merchants: the placement rule and request for a player's merchant token,
// the balloon merchant the server announces, and a merchant's stock.
#pragma once

#include "core/game_api.h"

namespace game {
// () -> 1 when the local player may place a merchant where it stands, else
// 0; the answer is worked out in the caller's `canspawnmerchant`.
extern const Script can_spawn_merchant;
// (token key): USE_MERCHANT; marks the token as waiting for the server.
extern const Script use_merchant;
// (name, x, stock in the server's ";" form, id) -> the balloon merchant, or
// undefined when none may be made (MakeMerchant).
extern const Script spawn_balloon_merchant;
// (merchant): lists the stock of the merchant's kind in its four lists.
extern const Script init_merchant;

// A merchant at (x, y), or undefined, with one debug line, when
// kMostMerchants already stand: every merchant the server places is made
// here.
Value MakeMerchant(const Value& x, const Value& y);
}  // namespace game
