// Using a consumable. The item's kind is the second word of its key
// ("ltoken" of "spr_ltoken_50"), its parameter the third. The use stage
// runs every row whose kind and guard hold (most send a request); the
// consumption stage then takes the used item off the slot at once, except
// for the kinds that stay. The server's answers come later and rewrite the
// inventory as they say.
#include "abilities/abilities.h"
#include "balloons/balloons.h"
#include "chat/chat_log.h"
#include "combat/combat_requests.h"
#include "cosmetics/cosmetics.h"
#include "cosmetics/emotes.h"
#include "events/event_requests.h"
#include "fireworks/fireworks.h"
#include "hud/prompt.h"
#include "inventory/inventory.h"
#include "inventory/item_requests.h"
#include "inventory/item_slots.h"
#include "inventory/lootboxes.h"
#include "inventory/obj_islot2/islot2.h"
#include "inventory/storage.h"
#include "items/items.h"
#include "shops/merchants.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/words.h"
#include "world/world_requests.h"

namespace game {

GAME_VARS(name, sprite, count, unique, itype, canbum, mounted, possessed, storage, hatfusing, weaponfusing, longeye,
          level, statpoints, trihard_level, size, inair, type, placing_platform, platform_type, resisttimer,
          balloon_used);

namespace {

Value Kind(Me me) { return get_word(me[sprite], 2, kUnderscore); }
Value Third(Me me) { return get_word(me[sprite], 3, kUnderscore); }

bool BelowTokenLevel(Me me) { return of(obj_player)[level] < real(Third(me)); }

// ---------------------------------------------------------------------------
// The use stage: one row per kind, every row tested.

bool Always(Me) { return true; }
bool TrihardOff(Me) { return of(obj_player)[trihard_level] == 0; }
bool HatFusionClosed(Me) { return !of(obj_client)[hatfusing]; }
bool WeaponFusionClosed(Me) { return !of(obj_client)[weaponfusing]; }
bool NoFusionVoucher(Me me) { return Third(me) != "hf" && Third(me) != "wf"; }
bool RemixAllowed(Me) { return of(obj_player)[level] == 100 && of(obj_player)[statpoints] == 0; }
bool Unmorphed(Me) { return of(obj_player)[size] == 0; }
bool MayTieBalloon(Me) { return can_use_balloon(of(obj_player)[id]).Bool(); }
bool MayPlaceMerchant(Me) { return can_spawn_merchant().Bool(); }

// The longeye shows a fixed stretch of the far world for a while.
void Longeye(Me me) {
  of(obj_client)[longeye] = 150;
  me[view_xview][0] = 82450;
  me[view_yview][0] = 9350;
  me[view_object][0] = -1;
  Outgoing(to_server::ISLOT_ACTION).str(string(me[unique])).send();
}

// A learning item teaches its cosmetic and leaves the slot; with the
// cosmetics tab full it stays for later (true).
template <const Script& learn>
bool Learn(Me me) {
  if (!learn(me[sprite]).Bool()) return true;
  EmptySlot(me[id]);
  return false;
}
bool SkinNotLearned(Me me) { return can_learn_skin(me[sprite]).Bool(); }
bool EmoteNotLearned(Me me) { return can_learn_emote(me[sprite]).Bool(); }
void LearnEmote(Me me) {
  learn_emote(me[sprite]);
  EmptySlot(me[id]);
}

struct UseRow {
  const char* word;
  bool thirdWord;  // the row matches the key's third word, whatever its kind
  bool (*guard)(Me);
  void (*action)(Me);
  const char* refusal;          // told on channel 5 when the guard fails; none when null
  bool (*learn)(Me) = nullptr;  // in place of the action: true when the item stays
};

const UseRow kUseRows[] = {
    {"stokenm", false, Always, [](Me me) { use_stoken(me[sprite]); }, nullptr},
    {"stoken", false, Always, [](Me me) { use_stoken_tier(me[sprite]); }, nullptr},
    {"statreset", false, Always, [](Me me) { use_statreset(me[unique]); }, nullptr},
    {"invtoken", false, Always, [](Me me) { use_invtoken(me[unique]); }, nullptr},
    {"ltoken", false, BelowTokenLevel, [](Me me) { use_leveltoken(Third(me)); }, nullptr},
    {"warp", false, Always, [](Me me) { use_warp(me[sprite]); }, nullptr},
    {"firework", false, Always,
     [](Me me) {
       const auto player = of(obj_player);
       use_firework(me[name], player[x], player[y]);
     },
     nullptr},
    {"balloon", false, MayTieBalloon,
     [](Me me) {
       use_balloon(me[name], of(obj_player)[id]);
       me[balloon_used] = 1;
     },
     nullptr},
    {"sit", false, SkinNotLearned, nullptr, nullptr, Learn<learn_sit_pose>},
    {"mount", false, SkinNotLearned, nullptr, nullptr, Learn<learn_mount>},
    {"weaponskin", false, SkinNotLearned, nullptr, nullptr, Learn<learn_weaponskin>},
    {"hatskin", false, SkinNotLearned, nullptr, nullptr, Learn<learn_hatskin>},
    {"guiskin", false, SkinNotLearned, nullptr, nullptr, Learn<learn_guiskin>},
    {"hitskin", false, SkinNotLearned, nullptr, nullptr, Learn<learn_hitskin>},
    {"inairskin", false, SkinNotLearned, nullptr, nullptr, Learn<learn_inairskin>},
    {"trailskin", false, SkinNotLearned, nullptr, nullptr, Learn<learn_trailskin>},
    {"balloonskin", false, SkinNotLearned, nullptr, nullptr, Learn<learn_balloonskin>},
    {"platformskin", false, SkinNotLearned, nullptr, nullptr, Learn<learn_platformskin>},
    {"weaponeffect", false, SkinNotLearned, nullptr, nullptr, Learn<learn_weaponeffect>},
    {"finisher", false, SkinNotLearned, nullptr, nullptr, Learn<learn_finisher>},
    {"bdr", false, TrihardOff, [](Me me) { use_bdr(me[sprite]); }, "Cannot use while Trihard is active."},
    {"possession", false, Always, [](Me me) { use_possession(me[sprite]); }, nullptr},
    {"platform", false, Always,
     [](Me me) {
       global[placing_platform] = 1;
       global[platform_type] = me[sprite];
     },
     nullptr},
    {"merchant", false, MayPlaceMerchant, [](Me me) { use_merchant(me[sprite]); }, nullptr},
    {"pwheel", false, TrihardOff, [](Me me) { spin_prizewheel(me[sprite]); }, "Cannot use while Trihard is active."},
    {"voucher", false, NoFusionVoucher, [](Me me) { use_voucher(me[sprite]); }, nullptr},
    {"emote", false, EmoteNotLearned, LearnEmote, nullptr},
    {"hf", true, HatFusionClosed, [](Me) { of(obj_client)[hatfusing] = 1; }, nullptr},
    {"wf", true, WeaponFusionClosed, [](Me) { of(obj_client)[weaponfusing] = 1; }, nullptr},
    {"storagekey", false, Always, [](Me) { of(obj_client)[storage] = 1; }, nullptr},
    {"atoken", false, Always, [](Me me) { use_atoken(me[sprite]); }, nullptr},
    {"remix", false, RemixAllowed, [](Me me) { use_remix(me[sprite]); },
     "Must be level 100 with zero unused stat points to use a remix token."},
    {"longeye", false, Always, Longeye, nullptr},
    {"morph", false, Unmorphed, [](Me me) { use_morph(me[sprite]); }, nullptr},
};

// Runs the use stage; true when the item stays whatever the consumption
// stage would take: a row's guard refused it, or it could not be learned.
bool UseStage(Me me) {
  bool stays = false;
  for (const UseRow& row : kUseRows) {
    if ((row.thirdWord ? Third(me) : Kind(me)) != row.word) continue;
    if (!row.guard(me)) {
      if (row.refusal != nullptr) display_chat("", 5, row.refusal);
      stays = stays || row.refusal != nullptr;
    } else if (row.learn != nullptr) {
      stays = row.learn(me) || stays;
    } else {
      row.action(me);
    }
  }
  return stays;
}

// ---------------------------------------------------------------------------
// Resist totems: the beach umbrella and the warding totem stand only on
// open ground.

bool NearPlatform() {
  STEP_CALLER();
  bool near = false;
  GAME_WITH(obj_platform) {
    if (distance_to_object(obj_player) < 200) {
      near = true;
      break;
    }
  }
  return near;
}

void BeachUmbrella(Me me) {
  const auto player = of(obj_player);
  me[canbum] = 1;
  if (NearPlatform()) me[canbum] = 0;
  if (player[inair]) me[canbum] = 0;
  if (player[x] < 50000) me[canbum] = 0;  // left of the desert and the beach
  if (global[resisttimer] > 0) me[canbum] = 0;
  if (me[canbum]) {
    use_dotresist(me[sprite]);
  } else {
    display_chat("", 0,
                 "Cannot use a Beach Umbrella near platforms, while in the air, or outside of the desert/beach.");
  }
}

void WardingTotem(Me me) {
  me[canbum] = 1;
  if (of(obj_player)[inair]) me[canbum] = 0;
  if (NearPlatform()) me[canbum] = 0;
  bool standing = false;
  STEP_CALLER();
  GAME_WITH(obj_dotresist) {
    if (Me{self}[type] == "wardingtotem") {
      standing = true;
      break;
    }
  }
  if (standing) me[canbum] = 0;
  if (global[resisttimer] > 0) me[canbum] = 0;
  if (instance_exists(obj_bb)) me[canbum] = 0;  // not during the Pirate Captain
  if (me[canbum]) {
    use_dotresist(me[sprite]);
  } else {
    display_chat("", 0,
                 "Cannot use a Warding Totem near platforms, while in the air, while there is already a Warding "
                 "Totem in the open world, or during the Pirate Captain.");
  }
}

// ---------------------------------------------------------------------------
// The consumption stage: the first matching kind decides.

void ConsumptionStage(Me me, bool refused) {
  const Value kind = Kind(me);
  for (const char* staying : {"platform", "merchant", "invtoken", "pwheel", "emote", "morph"}) {
    if (kind == staying) return;
  }
  if (kind == "replay") {
    if (of(obj_player)[level] == 100) {
      prompt("yesno", "This will reset your character to level 1.", "Are you sure?", 0, 20, 0, "replay1", 1, 1);
    }
    return;
  }
  if (kind == "trihard") {
    trihard_plus();
    return;
  }
  if (Third(me) == "hf" || Third(me) == "wf") return;
  if (kind == "bumbrella") return BeachUmbrella(me);
  if (kind == "wardingtotem") return WardingTotem(me);
  if (kind == "balloon") {
    // Taken only once a balloon was handed to the player from this slot.
    if (WholeAbove0(me[balloon_used])) {
      TakeOneOff(me);
      me[balloon_used] = 0;
    }
    return;
  }
  if (kind == "booshy" || kind == "pieceofpie") return;
  // A refused bonus or remix token, and a skin the full cosmetics tab could
  // not take, stay for a later try.
  if (refused) return;
  if (can_learn_skin(me[sprite]).Bool()) TakeOneOff(me);
}

}  // namespace

void UseOrStore(Me me) {
  const auto player = of(obj_player);
  if (!(me[name] != "open" && !player[mounted] && !player[possessed] && !of(obj_client)[storage])) {
    if (of(obj_client)[storage]) store_item(me[id]);
    return;
  }
  me[itype] = get_item_info(me[sprite], "type");
  const Value type = me[itype];
  if (type == "Consumable" || type == "Cosmetic" || type == "GM Consumable") {
    const bool refused = UseStage(me);
    if (Kind(me) == "ltoken") {
      if (BelowTokenLevel(me)) TakeOneOff(me);
    } else if (type == "Consumable") {
      ConsumptionStage(me, refused);
    }
  }
  if (type == "Ability" && ability_can_upgrade(me[sprite]).Bool()) {
    ability_upgrade(me[sprite]);
    EmptySlot(me[id]);
  }
  if (type == "Lootbox") {
    if (get_next_open_inventory_slot("i") > 0 && get_next_open_inventory_slot("con") > 0) {
      open_lootbox(me[sprite]);
      me[count] -= 1;
      if (me[count] == 0) EmptySlot(me[id]);
    } else {
      display_chat("Lootbox", 5, "Can't open a lootbox with a full inventory");
    }
  }
}

}  // namespace game
