// What the server places in the world and takes away again: the merchants
// (the balloon merchant and the shops players set up), the platforms players
// stand on and the deployables they set down. Each carries the server's key
// by which its removal finds it. When the local player placed it, the item
// it was made from leaves the consumables tab (obj_islot2) now.
#include "chat/chat_log.h"
#include "chat/name_lists.h"
#include "client/save_messages.h"
#include "client/server_messages.h"
#include "inventory/inventory.h"
#include "inventory/item_slots.h"
#include "players/remote_players.h"
#include "shops/data/merchants.h"
#include "shops/merchants.h"
#include "shops/shops.h"
#include "systems/game_code.h"
#include "text/words.h"
#include "world/data/world_object_limits.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(character, ruzer, usedmerchant, placing_platform, platform_type, resisttimer, online, name, owner, type,
          shop_desc, close, sprite, count, unique, bmn, bms, bml, bmi, bmid, bmcho, tobm, tobx, mc, m, men, mel, mei,
          meid, me_x, me_y, mti, mto, mtt, mtx, mty, gslot, pp_who, pp_type, pp_unique, pp_x, pp_y, pp_io, cp_x, cp_y,
          ownerinst, pp_ic, cpi, nomob, dr_id, dr_t, dr_x, dr_y, dr_o, dr_sp, drr_id);

namespace {

constexpr const char* kPersonalPlatform = "spr_platform_personal";

// A shop merchant a player set up: its owner and kind, the kind's name and
// greeting, and the merchant sprite whatever the kind.
void set_up_player_merchant(const Value& merchant, const Value& merchant_owner, const Value& kind) {
  const auto it = of(merchant);
  it[owner] = merchant_owner;
  it[type] = kind;
  for (const MerchantKind& known : {kPublicMerchant, kPrivateMerchant}) {
    if (kind == known.token) {
      it[name] = known.name;
      it[shop_desc] = known.description;
    }
  }
  it[sprite_index] = spr_merchant;
  init_merchant(merchant);
}

// A player's merchant at (x, y), or undefined when none may be made.
Value PlacePlayerMerchant(const Value& at_x, const Value& at_y, const Value& merchant_owner, const Value& kind) {
  const Value merchant = MakeMerchant(at_x, at_y);
  if (!merchant.IsUndefined()) set_up_player_merchant(merchant, merchant_owner, kind);
  return merchant;
}

}  // namespace

// ---------------------------------------------------------------------------
// The balloon merchant

// The balloon merchant comes, and may greet the local player by how far
// away and on which side of him the player stands.
SERVER_MESSAGE(on_balloon_merchant) {
  me[bmn] = in.str();
  me[bms] = in.str();
  me[bml] = in.u32();
  me[bmi] = in.str();
  me[bmid] = in.u32();
  me[bmcho] = in.u8();
  global[ruzer] = string_replace_all(me[bmi], ";", ":");
  const Value merchant = spawn_balloon_merchant(me[bmn], real(me[bml]), string(me[bmi]), me[bmid]);
  if (merchant.IsUndefined() || me[bmcho] != 1) return;
  GAME_WITH(obj_player) {
    of(other)[tobm] = distance_to_point(of(other)[bml], me[y]);
    of(other)[tobx] = me[x];
  }
  const bool near = me[tobm] <= 5000;
  const char* greeting = me[tobx] <= me[bml] ? (near ? "Hello!" : "Yo!") : (near ? "Hey!" : "Hi!");
  display_chat(kBalloonMerchant.name, 3, greeting);
}

// The balloon merchant leaves by his own logic; other merchants stay.
SERVER_MESSAGE(on_merchant_gone) {
  GAME_WITH(obj_merchant) {
    if (me[name] == kBalloonMerchant.name) me[close] = 1;
  }
}

// The merchants in the world, as a list: the balloon merchant at an x, and
// the shop merchants at "x:y". Other kinds are read and skipped.
SERVER_MESSAGE(on_merchant_spawn) {
  me[mc] = in.u8();
  const int records = me[mc].Int();
  if (records <= 0) return;
  init_shops();
  for (int n = 0; n < records; ++n) {
    me[m] = n;
    me[men] = in.str();
    me[mel] = in.str();
    me[mei] = in.str();
    me[meid] = in.u32();
    Value made = 0;
    if (me[men] == kBalloonMerchant.name) {
      global[ruzer] = string_replace_all(me[mei], ";", ":");
      made = spawn_balloon_merchant(me[men], real(me[mel]), me[mei], me[meid]);
    } else if (me[men] == kPublicMerchant.token || me[men] == kPrivateMerchant.token) {
      me[me_x] = real(get_word(me[mel], 1, kColon));
      me[me_y] = real(get_word(me[mel], 2, kColon));
      made = PlacePlayerMerchant(me[me_x], me[me_y], me[meid], me[men]);
      me[mti] = made;
    }
    // The most merchants stand: every later record would be refused too.
    if (made.IsUndefined()) return;
  }
}

// ---------------------------------------------------------------------------
// Player merchants

// A player's merchant. The local player's own takes the merchant item it was
// made from, once: the wait for it (usedmerchant) ends here.
SERVER_MESSAGE(on_merchant_at) {
  me[mto] = in.str();
  me[mtt] = in.str();
  me[mtx] = in.u32();
  me[mty] = in.u32();
  me[mti] = PlacePlayerMerchant(me[mtx], me[mty], me[mto], me[mtt]);
  if (me[mti].get().IsUndefined()) return;
  if (NamesLocalPlayer(me[mto], LetterCase::Ignored) && all_whole({global[usedmerchant]})) {
    me[gslot] = find_slot("con", me[mtt]);
    if (is_instance(me[gslot])) TakeOneOff(me[gslot]);
    global[usedmerchant] = 0;
  }
}

// Every merchant of a player goes (the owner compares exactly).
SERVER_MESSAGE(on_merchant_to) {
  me[mto] = in.str();
  GAME_WITH(obj_merchant) {
    if (me[owner] == of(other)[mto]) instance_destroy();
  }
}

// ---------------------------------------------------------------------------
// Platforms

// A platform placed (1) or removed (0). A placed platform stands on a solid
// companion made with it: a jump-through block that monsters ignore for the
// personal platform, a step-on block for every other kind. Both carry the
// platform's unique key, by which the removal finds them.
SERVER_MESSAGE(on_platform_placed) {
  me[pp_who] = in.str();
  me[pp_type] = in.str();
  me[pp_unique] = in.str();
  me[pp_x] = in.u32();
  me[pp_y] = in.u32();
  me[pp_io] = in.u8();
  me[cp_x] = me[pp_x];
  me[cp_y] = me[pp_y];

  if (me[pp_io] == 1) {
    const bool mine = me[pp_who] == of(obj_player)[character];
    if (mine) {
      // The placement the local player waited for: its item leaves the
      // consumables once, however often the server repeats it.
      if (global[placing_platform]) {
        const Value used = global[platform_type];
        GAME_WITH(obj_islot2) {
          if (me[sprite] == used) TakeOneOff(me[id]);
        }
        global[platform_type] = "";
      }
      global[placing_platform] = 0;
      save_state();
    }
    if (!RoomForInstance(obj_platform, kMostLivePlatforms, "Platform not placed", "platforms stand")) return;
    const Value platform = instance_create(me[cp_x], me[cp_y], obj_platform);
    GAME_WITH(platform.Int()) {
      const auto client = of(other);
      me[owner] = client[pp_who];
      me[type] = client[pp_type];
      me[sprite_index] = asset_get_index(string(me[type]) + "_1");
      me[unique] = client[pp_unique];
      if (mine) {
        me[ownerinst] = of(obj_player)[id];
      } else {
        me[pp_ic] = get_instance_from_character(me[owner]);
        if (me[pp_ic] != "--") me[ownerinst] = real(me[pp_ic]);
      }
      const bool personal = me[type] == kPersonalPlatform;
      me[cpi] = instance_create(client[cp_x], client[cp_y], personal ? obj_jump_through : obj_step_on);
      const auto block = of(me[cpi]);
      block[sprite_index] = personal ? spr_upblock : spr_block1;
      block[unique] = me[unique];
      block[image_xscale] = 3;
      block[image_yscale] = 1;
      block[type] = "temp";
      block[owner] = me[owner];
      if (personal) block[nomob] = 1;
    }
  } else if (me[pp_io] == 0) {
    const int32_t companion = me[pp_type] == kPersonalPlatform ? obj_jump_through : obj_step_on;
    GAME_WITH(companion) {
      if (me[unique] == of(other)[pp_unique]) instance_destroy();
    }
    GAME_WITH(obj_platform) {
      if (me[unique] == of(other)[pp_unique]) instance_destroy();
    }
  }
}

// ---------------------------------------------------------------------------
// Deployables

// An umbrella or a warding totem set down; a totem is announced. The local
// player's own takes its item from the consumables, unless the client has
// only just started (its step count not yet past 900).
SERVER_MESSAGE(on_deployable_placed) {
  me[dr_id] = in.str();
  me[dr_t] = in.str();
  me[dr_x] = in.u32();
  me[dr_y] = in.u32();
  me[dr_o] = in.str();
  if (!RoomForInstance(obj_dotresist, kMostDeployables, "Deployable not placed", "deployables stand")) return;
  const Value deployable = instance_create(me[dr_x], me[dr_y], obj_dotresist);
  me[dr_sp] = "";
  if (me[dr_t] == "umbrella") {
    of(deployable)[type] = "umbrella";
    of(deployable)[owner] = me[dr_id];
    me[dr_sp] = "spr_bumbrella";
  } else if (me[dr_t] == "wardingtotem") {
    of(deployable)[type] = "wardingtotem";
    of(deployable)[owner] = me[dr_id];
    me[dr_sp] = "spr_wardingtotem";
    display_chat("", 8, string(me[dr_o]) + " has placed a Warding Totem!");
  }
  if (NamesLocalPlayer(me[dr_o], LetterCase::Ignored) && me[online] > 900) {
    GAME_WITH(obj_islot2) {
      if (me[sprite] == of(other)[dr_sp]) {
        // A slot already empty keeps its count.
        if (me[count] > 1) {
          me[count] -= 1;
        } else if (me[count] == 1) {
          TakeOneOff(me[id]);
        }
        global[resisttimer] = 0;
      }
    }
  }
}

SERVER_MESSAGE(on_deployable_removed) {
  me[drr_id] = in.str();
  GAME_WITH(obj_dotresist) {
    if (me[owner] == of(other)[drr_id]) instance_destroy();
  }
}

}  // namespace game
