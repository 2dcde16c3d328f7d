// The three kinds of merchant, the placement distances a player must keep
// to place one, and where merchants may not be used.
#pragma once

namespace game {

struct MerchantKind {
  const char* token;        // the item key of the token that places it ("" for the server's own)
  const char* name;         // the merchant's `name`
  const char* description;  // its `shop_desc`, shown by the store window
};

inline constexpr MerchantKind kBalloonMerchant = {
    "", "Ruzer", "I sell balloons. And boxes of balloons. Possibly even my hat..."};
inline constexpr MerchantKind kPublicMerchant = {"spr_merchant_public", "Rovev", "I'm not rude..."};
inline constexpr MerchantKind kPrivateMerchant = {"spr_merchant_private", "Rezaz", "I only like you..."};

// The balloon merchant is created above the world and falls onto the ground.
inline constexpr double kBalloonMerchantDropY = 1000;

// A player may place a merchant no nearer than these to what already
// stands (bounding box to bounding box), nor left of the world's edge.
inline constexpr double kMerchantSpacing = 315;
inline constexpr double kMerchantFlagSpacing = 215;
inline constexpr double kMerchantShopSpacing = 515;
inline constexpr double kMerchantPvpHealSpacing = 515;
inline constexpr double kMerchantLeftmostX = 200;

// A placed merchant this near a flag or a shop NPC is hidden and unusable.
inline constexpr double kMerchantUseFlagSpacing = 180;
inline constexpr double kMerchantUseShopSpacing = 480;

}  // namespace game
