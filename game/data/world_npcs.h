// The names and lines of the characters the server brings into the world:
// the one who speaks through the server's own messages, and the merchants
// players place.
#pragma once

namespace game {

// Speaks the server's lines (channel 0) and logs in and out by its messages.
inline constexpr const char* kServerNpcName = "Zerovudo";

// The merchant kinds players place: the item's sprite name is the kind.
struct MerchantKind {
  const char* type;
  const char* name;
  const char* shop_desc;
};

inline constexpr MerchantKind kPublicMerchant{"spr_merchant_public", "Rovev", "I'm not rude..."};
inline constexpr MerchantKind kPrivateMerchant{"spr_merchant_private", "Rezaz", "I only like you..."};

// The balloon merchant, whom the server sends in and away by name.
inline constexpr const char* kBalloonMerchantName = "Ruzer";

}  // namespace game
