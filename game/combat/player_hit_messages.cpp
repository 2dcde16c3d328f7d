// Hits on players, as the server decided them: the local player's damage,
// hits between players (with the hit skin's effect), monsters' hits on
// other players and knock-backs from a known position. The handlers only
// set the players' state; their own steps show the flash, the push and the
// stagger. A name that is neither the local player nor a remote player here
// changes nothing.
#include "chat/name_lists.h"
#include "client/server_messages.h"
#include "combat/damage.h"
#include "combat/hit_feedback.h"
#include "cosmetics/cosmetics.h"
#include "effects/sailor_splash.h"
#include "players/remote_players.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(clients, s_emit, hp, pvptimer, gothit, gothittimer, hite, mounted, mount_timer, knock, attacking, darting,
          hspd, kxamt, vspd, others_hitskin, phitdir, v_stop1, v_stop2, shot, sailor_effect);
// The messages' fields and finds.
GAME_VARS(hnhp, mkb, pvphit, pvpnhp, kinfo, hval, orig, phs, pvpdmg, pvpersd, orig_hitskin, hitp, bhit, mdot, hplay,
          pmid, pmx, pmy, pex, pond, pokb, poh, pohp, pohs, pohi);
// The hit skins' flags.
GAME_VARS(comical_hit, confetti_hit, hbats_hit, cherryb_hit, snowfall_hit, snowflake_hit, fireworkhit_hit, bim_hit,
          bubbles_hit, starbounce_hit, redi_hit, vpr_hit, vbr_hit, vpp_hit, vbp_hit, vbu_hit);

namespace {

// Each hit skin's icon, and the flag by which the hit player shows its
// effect. The last five flags do not spell their icons.
struct HitSkinFlag {
  const char* icon;
  const Var& flag;
};
const HitSkinFlag kHitSkinFlags[] = {
    {"spr_hitskin_comical1_icon", comical_hit},
    {"spr_hitskin_confetti_icon", confetti_hit},
    {"spr_hitskin_hbats_icon", hbats_hit},
    {"spr_hitskin_cherryblossoms_icon", cherryb_hit},
    {"spr_hitskin_snowfall_icon", snowfall_hit},
    {"spr_hitskin_snowflake_icon", snowflake_hit},
    {"spr_hitskin_firework_icon", fireworkhit_hit},
    {"spr_hitskin_bim_icon", bim_hit},
    {"spr_hitskin_bubbles_icon", bubbles_hit},
    {"spr_hitskin_starbounce_icon", starbounce_hit},
    {"spr_hitskin_redi_icon", redi_hit},
    {"spr_hitskin_rhp_icon", vpr_hit},
    {"spr_hitskin_rhb_icon", vbr_hit},
    {"spr_hitskin_php_icon", vpp_hit},
    {"spr_hitskin_phb_icon", vbp_hit},
    {"spr_hitskin_uhb_icon", vbu_hit},
};

// The hit mark, and the flag of the hit skin named by `icon` (none for an
// icon the table lacks; names compare exactly).
void MarkSkinnedHit(const Value& player, const Value& icon) {
  const auto p = of(player);
  p[gothit] = 1;
  p[gothittimer] = 30;
  p[hite] = 1;
  for (const HitSkinFlag& row : kHitSkinFlags) {
    if (icon == row.icon) p[row.flag] = 1;
  }
}

// A PvP knock-back text that pushes: neither "0" nor the stagger "g".
bool Pushes(const Value& knockText) { return knockText != "0" && knockText != "g"; }

}  // namespace

// The local player was hurt: its new hit points, the flash, the push.
SERVER_MESSAGE(on_player_hurt) {
  me[hnhp] = in.u16();
  me[mkb] = in.str();
  if (!LocalPlayerHere("Player hurt")) return;
  const auto player = of(obj_player);
  // The damage number, old hit points less new.
  show_damage(player[x], player[y], "x", real(player[hp]) - real(me[hnhp]));
  player[hp] = me[hnhp];
  SetEach(player, {{pvptimer, 300}, {gothit, 1}, {gothittimer, 30}, {mounted, 0}, {mount_timer, 150}});
  if (me[mkb] != "0") KnockLocalPlayer(me[mkb]);
  ShakeGamepad(me, 10);
  PlayHitSound(me[s_emit]);
}

// One player hit another. The local player takes the new hit points; a
// remote player (found in `clients`) shows the hit only.
SERVER_MESSAGE(on_pvp_hit) {
  me[pvphit] = in.str();
  me[pvpnhp] = in.u16();
  me[kinfo] = in.str();
  me[hval] = in.u8();
  me[orig] = in.str();
  me[phs] = in.str();
  me[pvpdmg] = in.u8();
  me[pvpersd] = real(in.str());
  me[orig_hitskin] = "";
  if (NamesLocalPlayer(me[pvphit], LetterCase::Exact)) {
    const auto player = of(obj_player);
    show_damage(player[x], player[y], "x", me[pvpdmg]);
    player[hp] = real(me[pvpnhp]);
    player[gothit] = 1;
    player[gothittimer] = 30;
    player[hite] = 1;
    player[others_hitskin] = string(me[phs]);
    player[mounted] = 0;
    player[mount_timer] = 150;
    player[phitdir] = me[pvpersd];
    // The attacker's hit skin.
    check_hitskin(obj_player, me[phs]);
    ShakeGamepad(me, 10);
    if (Pushes(me[kinfo])) {
      KnockLocalPlayer(me[kinfo]);
    } else if (me[kinfo] == "g") {
      // A stagger: the attack stops where it is.
      // clang-format off
      SetEach(player, {{knock, 1}, {attacking, 0}, {v_stop1, 0}, {v_stop2, 0}, {image_speed, 0}, {image_index, 0},
                       {shot, 0}, {darting, 0}});
      // clang-format on
      if (!player[sailor_effect]) do_sailor_splash(player[x], player[y]);
    }
    PlayHitSound(me[s_emit]);
    return;
  }
  me[hitp] = MappedRemotePlayer(me, me[pvphit]);
  if (me[hitp].IsUndefined()) return;  // nobody here by that name
  const Value hit = me[hitp];
  const auto player = of(hit);
  show_damage(player[x], player[y], "x", me[pvpdmg]);
  SetEach(player, {{gothit, 1}, {gothittimer, 30}, {hite, 1}, {mounted, 0}});
  player[phitdir] = me[pvpersd];
  check_hitskin(me[hitp], me[phs]);
  if (Pushes(me[kinfo])) {
    KnockRemotePlayer(hit, me[kinfo]);
  } else if (me[kinfo] == "g") {
    player[attacking] = 0;
    player[knock] = 1;
    player[darting] = 0;
    if (!player[sailor_effect]) do_sailor_splash_dummy(hit);
  }
  PlayHitSound(player[s_emit]);
}

// A monster hit a player. The local player's damage comes with
// PLAYER_HURT; here only a stagger ("g") stops its attack and dash.
SERVER_MESSAGE(on_player_hit_by_monster) {
  me[bhit] = in.str();
  me[mdot] = in.str();
  me[mkb] = in.str();
  if (NamesLocalPlayer(me[bhit], LetterCase::Exact)) {
    if (me[mdot] == "g") {
      of(obj_player)[attacking] = 0;
      of(obj_player)[darting] = 0;
    }
    return;
  }
  me[hplay] = get_instance_from_character(me[bhit]);
  if (me[hplay] == "--") return;
  const Value hit = me[hplay];
  const auto player = of(hit);
  player[gothit] = 1;
  player[gothittimer] = 30;
  player[mounted] = 0;
  if (me[mdot] == "g") {
    player[attacking] = 0;
    player[darting] = 0;
    player[hspd] = 0;
  }
  if (me[mkb] != "0") KnockRemotePlayer(hit, me[mkb]);
  PlayHitSound(player[s_emit]);
}

// A knock-back from a known position. Names compare in lower case on both
// sides, as the server may write a name in other letter case.
SERVER_MESSAGE(on_player_knocked) {
  me[pmid] = in.str();
  me[pmx] = in.u32();
  me[pmy] = in.u16();
  me[pex] = in.str();
  me[pond] = in.str();
  const Value knocked = NamedPlayer(me, me[pmid], LetterCase::Ignored, pokb);
  if (knocked.IsUndefined()) return;
  const auto player = of(knocked);
  player[x] = me[pmx];
  player[y] = me[pmy];
  player[knock] = 1;
  PushByKnockText(knocked, me[pond]);
  if (knocked != obj_player) PlayHitSound(player[s_emit]);
}

// A PvP hit with its hit skin's effect; the local player also takes the new
// hit points. Names compare in lower case on both sides.
SERVER_MESSAGE(on_pvp_hit_skin) {
  me[poh] = in.str();
  me[pohp] = in.u32();
  me[pohs] = in.str();
  const Value hit = NamedPlayer(me, me[poh], LetterCase::Ignored, pohi);
  if (hit.IsUndefined()) return;
  if (hit == obj_player) of(obj_player)[hp] = me[pohp];
  MarkSkinnedHit(hit, me[pohs]);
}

}  // namespace game
