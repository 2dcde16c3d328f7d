// How other players look and what they are doing: cosmetics put on and
// taken off, the hat (and the broom, which travels as a hat), titles,
// circles, sizes, emotes and attacks. A message about the local player's
// own looks is mostly ignored, since the local player changed them itself;
// titles, circles and sizes are applied to it.
#include "chat/name_lists.h"
#include "circles/circles.h"
#include "client/server_messages.h"
#include "cosmetics/cosmetics.h"
#include "inventory/inventory.h"
#include "inventory/item_slots.h"
#include "items/item_kinds.h"
#include "monsters/monsters.h"
#include "players/remote_players.h"
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(event, hwho, hstate, hsit, hmount, hwskin, hhskin, habskin, hiaskin, hpskin, hchar, bswho, bsstate, bsskin,
          bschar, pfwho, pfstate, pfskin, pfchar, hhat, twho, twhat, twhoi, gwho, gwhat, gwhoi, mowho, mosize, moinst,
          mti, ew, en, ei, awep, atkx, atky, atks, atkwf, player, clients, particles, typing_to);
GAME_VARS(sit, mount, equipped_weaponskin, equipped_hatskin, equipped_trailskin, equipped_airskin, equipped_hitskin,
          equipped_balloonskin, equipped_platformskin, equipped_weaponeffect, hat, fused_hat_style, realgrav,
          realgrav_beforewitch, title, circle, circle_rank, size, count, sprite, unique, name, emoting, emote, sitting,
          hspd, attacking, weapon, weapons, crouching, shot, possessed, possessed_by);

namespace {

// The cosmetic state family: who, state (1 on, 0 off), value. Each kind
// keeps its fields in client variables of its own, sets one variable of
// the remote player, and has its own "nothing worn".
struct CosmeticState {
  int id;
  const Var& who;
  const Var& state;
  const Var& value;
  const Var& instance;
  const Var& worn;
  const char* none;
};

const CosmeticState kCosmetics[] = {
    {from_server::SIT_STATE, hwho, hstate, hsit, hchar, sit, "spr_character_sit"},
    {from_server::MOUNT_STATE, hwho, hstate, hmount, hchar, mount, "no_skin"},
    {from_server::WEAPONSKIN_STATE, hwho, hstate, hwskin, hchar, equipped_weaponskin, "no_skin"},
    {from_server::HATSKIN_STATE, hwho, hstate, hhskin, hchar, equipped_hatskin, "no_skin"},
    {from_server::TRAILSKIN_STATE, hwho, hstate, habskin, hchar, equipped_trailskin, "no_skin"},
    {from_server::AIRSKIN_STATE, hwho, hstate, hiaskin, hchar, equipped_airskin, "no_skin"},
    {from_server::HITSKIN_STATE, hwho, hstate, hpskin, hchar, equipped_hitskin, "no_skin"},
    {from_server::BALLOONSKIN_STATE, bswho, bsstate, bsskin, bschar, equipped_balloonskin, "no_skin"},
    {from_server::PLATFORMSKIN_STATE, pfwho, pfstate, pfskin, pfchar, equipped_platformskin, "no_skin"},
    {from_server::WEAPONEFFECT_STATE, pfwho, pfstate, pfskin, pfchar, equipped_weaponeffect, "no_skin"},
};

// The sprite of that name, or -1 (no sprite) for a name of no sprite.
Value SpriteNamed(const Value& spriteName) {
  const Value index = asset_get_index(spriteName);
  return index >= 0 && sprite_exists(index) ? index : Value(-1);
}

// The attack sprite of a weapon as the attacker's weapon skin shows it.
// A candidate that is tested and missing leaves the sprite as it was.
void ChooseAttackSprite(Me me, const Value& attacker) {
  const auto p = of(attacker);
  const Value skin = p[equipped_weaponskin];
  const Value plain = string(me[awep]) + "_attack";
  const bool iticip = skin.IsString() && string_count("weaponskin_iticip", skin) > 0;
  if (skin == "no_skin") {
    p[sprite_index] = SpriteNamed(plain);
  } else if (iticip && !global[particles]) {
    if (SpriteNamed(plain) >= 0) p[sprite_index] = SpriteNamed(plain);
  } else if (iticip && all_whole({global[particles]})) {
    const Value petals = SpriteNamed(string(me[awep]) + "_iticipf_attack");
    p[sprite_index] = petals >= 0 ? petals : SpriteNamed(plain);
  } else {
    const Value weapon = get_word(me[awep], 2, kUnderscore);
    const Value skinned =
        SpriteNamed("spr_" + string(weapon) + "_" + string(get_word(skin, 3, kUnderscore)) + "_attack");
    p[sprite_index] = skinned >= 0 ? skinned : SpriteNamed(plain);
  }
}

}  // namespace

// A cosmetic put on or taken off by another player; any other state
// changes nothing.
SERVER_MESSAGE(on_cosmetic_state) {
  const int id = me[event].Int();
  const CosmeticState* kind = nullptr;
  for (const CosmeticState& c : kCosmetics) {
    if (c.id == id) kind = &c;
  }
  if (kind == nullptr) return;
  me[kind->who] = in.str();
  me[kind->state] = in.u8();
  me[kind->value] = in.str();
  const Value found = OtherPlayer(me, me[kind->who], LetterCase::Exact, kind->instance);
  if (found.IsUndefined()) return;
  const auto remote = of(found);
  if (me[kind->state] == 1) {
    remote[kind->worn] = me[kind->value];
  } else if (me[kind->state] == 0) {
    remote[kind->worn] = kind->none;
  }
}

// Another player's hat. The broom mount travels as the hat "MOUNTEDWITCH"
// and only changes the gravity: state 1 keeps the gravity and flies light,
// state 0 gives the kept gravity back (none kept yet: the gravity stays a
// number, the one it was).
SERVER_MESSAGE(on_hat_state) {
  me[hwho] = in.str();
  me[hstate] = in.u8();
  me[hhat] = in.str();
  const Value found = OtherPlayer(me, me[hwho], LetterCase::Exact, hchar);
  if (found.IsUndefined()) return;
  const auto remote = of(found);
  if (me[hhat] == "MOUNTEDWITCH") {
    if (me[hstate] == 1) {
      remote[realgrav_beforewitch] = remote[realgrav];
      remote[realgrav] = 50;
    } else if (me[hstate] == 0) {
      const Value kept = remote[realgrav_beforewitch];
      if (kept.IsNumber()) remote[realgrav] = kept;
    }
    return;
  }
  if (me[hstate] == 1) {
    WearHat(found, me[hhat]);
  } else if (me[hstate] == 0) {
    remote[hat] = "";
    remote[fused_hat_style] = "";
  }
  hat_particles(found, me[hhat], me[hstate]);
}

SERVER_MESSAGE(on_title_set) {
  me[twho] = in.str();
  me[twhat] = in.str();
  const Value target = NamedPlayer(me, me[twho], LetterCase::Ignored, twhoi);
  if (!target.IsUndefined()) of(target)[title] = me[twhat];
}

// A player's circle and rank ("name:rank"), or none ("--"). The local
// player leaving its circle also loses the circle's unlocked items, and its
// chat goes back to the world channel.
SERVER_MESSAGE(on_circle_set) {
  me[gwho] = in.str();
  me[gwhat] = in.str();
  const Value target = NamedPlayer(me, me[gwho], LetterCase::Ignored, gwhoi);
  if (target.IsUndefined()) return;
  const auto p = of(target);
  if (me[gwhat] != "--") {
    p[circle] = string(get_word(me[gwhat], 1, kColon));
    p[circle_rank] = real(get_word(me[gwhat], 2, kColon));
  } else {
    p[circle] = "";
    p[circle_rank] = 0;
    // The local player's circle items leave its inventory.
    if (target == obj_player) remove_circle_unlockables();
  }
  if (target == obj_player) me[typing_to] = 0;
}

// A player's size. The local player's morph uses up the item that made it:
// size 1 the shrink item, size 2 the grow item.
SERVER_MESSAGE(on_morph) {
  me[mowho] = in.str();
  me[mosize] = in.u8();
  if (!NamesLocalPlayer(me[mowho], LetterCase::Exact)) {
    me[moinst] = get_instance_from_character(me[mowho]);
    if (me[moinst] != "--") of(me[moinst])[size] = me[mosize];
    return;
  }
  of(obj_player)[size] = me[mosize];
  const int kind = me[mosize].Int();
  if (kind != 1 && kind != 2) return;
  me[mti] = find_slot("con", kind == 1 ? "spr_morph_shrink" : "spr_morph_grow");
  if (me[mti] == 0) return;  // the player holds no such item
  TakeOneOff(me[mti]);
}

// Another player starts an emote: from its first frame, standing.
SERVER_MESSAGE(on_emote) {
  me[ew] = in.str();
  me[en] = in.str();
  const Value found = OtherPlayer(me, me[ew], LetterCase::Ignored, ei);
  if (found.IsUndefined()) return;
  const auto remote = of(found);
  remote[emoting] = 1;
  remote[emote] = me[en];
  remote[image_index] = 0;
  remote[sitting] = 0;
}

// Another player attacks: it stands at the attack's place and plays the
// attack of its weapon (a fused weapon by its base weapon's name) as its
// weapon skin shows it, or of the monster it has taken the form of.
SERVER_MESSAGE(on_player_attack) {
  const Value attacker = in.str();
  me[awep] = in.str();
  me[atkx] = in.u32();
  me[atky] = in.u16();
  me[atks] = in.str();
  me[atkwf] = in.str();
  const Value remote = MappedRemotePlayer(me, attacker);
  if (remote.IsUndefined()) return;
  me[player] = remote;
  const auto p = of(remote);
  p[hspd] = 0;
  p[x] = me[atkx];
  p[y] = me[atky];
  p[attacking] = 1;
  p[sitting] = 0;
  p[weapon] = me[awep];
  SetEach(p, {{crouching, 0}, {emoting, 0}, {image_index, 0}, {shot, 0}});
  if (p[possessed]) {
    p[sprite_index] = SpriteNamed(string(p[possessed_by]) + "_attack");
    p[image_speed] = real(get_monster_info(p[possessed_by], "atkspeed"));
    return;
  }
  if (weapon_fused(me[awep])) me[awep] = "spr_" + string(get_word(me[awep], 2, kUnderscore));
  p[weapons] = me[awep];
  ChooseAttackSprite(me, remote);
  p[image_speed] = real(me[atks]) + get_attackspeed(me[atkwf], "other");
}

}  // namespace game
