// The player's item requests: selling to an NPC shop and using consumables
// and potions. Each sends one message; the server decides the outcome.
#pragma once

#include "core/game_api.h"

namespace game {
extern const Script sold_item;        // (item, slot number, shop): SOLD_ITEM
extern const Script use_stoken;       // (item): USE_STOKEN
extern const Script use_stoken_tier;  // (item): USE_STOKEN_TIER
extern const Script use_statreset;    // (item id): USE_STATRESET
extern const Script use_invtoken;     // (item id): USE_INVTOKEN
extern const Script use_leveltoken;   // (level): USE_LEVELTOKEN while the player is below that level
extern const Script use_bdr;          // (item): USE_BDR
extern const Script use_morph;        // (item): USE_MORPH
extern const Script use_dotresist;    // (item): USE_DOTRESIST; starts the resist cool-down
extern const Script use_voucher;      // (item): USE_VOUCHER
extern const Script use_atoken;       // (item): USE_ATOKEN
extern const Script use_remix;        // (item): USE_REMIX
extern const Script use_potion;       // (dial index): USE_POTION
}  // namespace game
