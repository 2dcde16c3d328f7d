// The local player comes to life: the windows and world controllers it
// makes, its circle, hat and seat from the login's data, and the first value
// of every variable the rest of the game reads from it.
#include "balloons/player_balloons.h"
#include "circles/circles.h"
#include "cosmetics/cosmetics.h"
#include "effects/data/pi_text.h"
#include "effects/data/player_effects.h"
#include "effects/effect_groups.h"
#include "effects/trails.h"
#include "hud/fight_countdown.h"
#include "players/data/local_player_start.h"
#include "players/obj_player/player.h"
#include "players/player_colours.h"
#include "players/start_values.h"
#include "start_up.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "text/words.h"
#include "world/world_map.h"

namespace game {

GAME_VARS(circle, circle_rank, circle_funds, circle_unlocks, initial_circle_unlocks, data_one, guildt, hat,
          equipped_hat, skin_hat, equipped_hatskin, skin_sit, equipped_sit, fused_hat_style, guip2, collection,
          replay_level, replay_roman, character, sub, title, status, litup_surface, litup_surface2, iticipf_surface,
          iticipf_surface2, iticipf_swoosh_sprite, stencil_surface1, stencil_surface2, stencil_background, stencil_x,
          stencil_y, stencil_moves, stencil_alpha, stencil_animates, stencil_imageindex, stencil_move_amount_x,
          stencil_move_amount_y, echo_trail_y, pi_m, hatx, haty);
GAME_VARS(credits, gold);

namespace {

// The table's variables, made by the game's start-up, before the container
// loads, so that they get ids.
constinit BuiltAtStartUp<StartValues> the_start_values("local player's start values");

// The circle the character belongs to: field 14 of the character record,
// "name:rank:funds", or "--" for none.
void JoinCircle(Me me) {
  SetEach(me, {{circle, ""}, {circle_rank, 0}, {circle_funds, 0}, {circle_unlocks, global[initial_circle_unlocks]}});
  me[guildt] = get_word(global[data_one], 14, kGreater);
  if (me[guildt] != "--") {
    me[circle] = string(get_word(me[guildt], 1, kColon));
    me[circle_rank] = real(get_word(me[guildt], 2, kColon));
    me[circle_funds] = real(get_word(me[guildt], 3, kColon));
  }
  instance_create(200, 200, obj_mycircle);
}

// The worn hat and its skin, and the seat.
void PutOnHatAndSeat(Me me) {
  me[equipped_hat] = global[hat];
  me[equipped_hatskin] = global[skin_hat];
  me[fused_hat_style] = "";
  // A fused hat's sprite is "spr_hat_fused_<style>...".
  if (string_copy(me[equipped_hat], 5, 5) == "fused") me[fused_hat_style] = get_word(me[equipped_hat], 4, kUnderscore);
  me[equipped_sit] = global[skin_sit];
}

// The labels over the player, from the character record.
void TakeLabels(Me me) {
  me[character] = get_word(global[data_one], 10, kGreater);
  me[status] = real(get_word(global[data_one], 1, kGreater));
  me[sub] = 0;     // no description says which field of the record holds it
  me[title] = "";  // the same
  me[replay_level] = global[replay_level];
  me[replay_roman] = to_roman(me[replay_level]);
}

// The work surfaces of the Lit Up hat, the swoosh skins and the stencil
// skins, and the stencil skins' settings.
void MakeWorkSurfaces(Me me) {
  me[litup_surface] = surface_create(40, 40);
  me[litup_surface2] = surface_create(40, 40);
  me[iticipf_surface] = surface_create(320, 320);
  me[iticipf_surface2] = surface_create(320, 320);
  me[iticipf_swoosh_sprite] = "";
  me[stencil_surface1] = surface_create(306, 167);
  me[stencil_surface2] = surface_create(306, 167);
  // clang-format off
  SetEach(me, {{stencil_background, spr_stencilghost_background}, {stencil_x, 0}, {stencil_y, 0}, {stencil_moves, 1},
               {stencil_alpha, 1}, {stencil_animates, 0}, {stencil_imageindex, 0}, {stencil_move_amount_x, 1},
               {stencil_move_amount_y, 1}});
  // clang-format on
}

// A window saved at fields (first, first + 1) of `guip2`.
void OpenSavedWindow(int first, int32_t object) {
  const Value windowX = real(get_word(global[guip2], first, kUnderscore));
  instance_create(windowX, real(get_word(global[guip2], first + 1, kUnderscore)), object);
}

// The effects the player carries, in the order a remote player builds them
// (a type that makes particles of another is made after it): the hit
// skins' bursts, the mount puff and the rare sparkle, the hat skins, the
// seats, the emotes, the trail skins (the pi trail the local player's own)
// with the dash streak, the particles that follow the weapon (the electric
// arcs' sparks among them), the Lit Up
// hat's glow and the gold-plated hats' sparkles.
constexpr EffectGroupName kLocalEffectGroups[] = {
    "Comical hit skin",
    "Mount cloud",
    "Rare sparkle",
    "Confetti hit skin",
    "Anniversary hat effect",
    "Halloween Bats hit skin",
    "Broken broom effect",
    "On Fire hat skin effect",
    "Frosted hat skin effect",
    "Snowfall hit skin",
    "Rainbow Shift hat skin effect",
    "Confetti Cannon emote",
    "Snowflake hit skin",
    "Snowfall trail",
    "Cherry Blossoms hit skin",
    "Snowy sit effect",
    "Cozy trail",
    "Blizzard trail effect",
    "Makes Fire emote effect",
    "Firework hit skin",
    "Dark smoke hat skin",
    "Rainbow shift trail",
    "Rainbow flare trail",
    "Rainbow band trail skin",
    "Flower trail skin",
    "Zoomin trail",
    "Bloody Impact hit skin",
    "Bubbles hit skin",
    "Bubbles trail skin",
    "Star Bounce hit skin",
    "Darkness hat skin effect",
    "Red I hit skin",
    "Red heart pulse hit skin",
    "Red heart burst hit skin",
    "Pink heart pulse hit skin",
    "Pink heart burst hit skin",
    "Undecided heart burst hit skin",
    "Happy hearts trail skin",
    "Semi happy hearts trail skin",
    "Torched weapon skins",
    "Pot of gold sit effect",
    "Leafy hit skin",
    "Cherry blossoms trail skin",
    "I'm Rare trail effect",
    "Autumn leafy hit skin",
    "Candy hit skin",
    "Stings hit skin",
    "Dropped-apple hit skin",
    "Thrown-acorns hit skin",
    "Magician hit skin",
    "Fk hit skin",
    "Rain Again emote effect",
    "Dirty trail skin",
    "Autumn breeze trail skin",
    "Poison cauldron sit effect",
    "Lit Up hat effect",
    "Pink Burn hat skin effect",
    "Purple Burn hat skin effect",
    "Green Burn hat skin effect",
    "Yellow Burn hat skin effect",
    "Tiki sit effect",
    "Fuming hat skin effect",
    "Bells and holly hit skin",
    "Holiday ornaments hit skin",
    "Electric weapon effect",
    "Bubbles weapon effect",
    "Cherry Blossoms weapon effect",
    "Shooting Star weapon effect",
    "Stellar weapon effect",
    "Coins hit skin",
    "Cupcake hit skin",
    "Popcorn hit skin",
    "Fused weapon sparkle",
    "Gold-plated hat skin effect",
    "Fire starter hit skin",
    "Icebound hit skin",
    "Sparky weapon effect",
    "Smokey weapon effect",
    "Generic red hit skin",
    "Pi hit skin",
    "Pi trail",
};

}  // namespace

void BuildLocalPlayerStart() { the_start_values.Build(kLocalPlayerStart); }

consteval ParticleLook Uncoloured(ParticleLook look) {
  look.colour = {};
  return look;
}

// Where the local player's own types differ from a remote player's: the
// torched skins' swoosh takes no colours.
constexpr ParticleLook kLocalOwnLooks[] = {Uncoloured(PlayerLook("iticipf_weapon_part_swoosh"))};

void BuildLocalEffectGroups(Me me) {
  for (const EffectGroupName& group : kLocalEffectGroups) BuildEffectGroup(me, group.index, kLocalOwnLooks);
}

// A number the login stored, or 0 where this session had none.
Value StoredNumber(const Value& stored) { return stored.IsNumber() || stored.IsString() ? real(stored) : Value(0); }

// What the login says of the purse: the credits the login stored, and the
// gold of the character record's field 7 (no other reader takes that field).
void TakePurse(Me me) {
  // A session that never had its character info (no login reply) has no
  // purse yet: it starts empty rather than failing the creation.
  me[credits] = StoredNumber(global[credits]);
  const Value record = global[data_one];
  me[gold] = record.IsString() ? StoredNumber(get_word(record, 7, kGreater)) : Value(0);
}

void FreeLocalEffectGroups(Me me) {
  for (const EffectGroupName& group : kLocalEffectGroups) FreeEffectGroup(me, group.index);
}

GAME_EVENT(obj_player, Create, 0) {
  init_twokay();  // the ground strip's pictures of the world room
  the_start_values->Apply(me);
  JoinCircle(me);
  PutOnHatAndSeat(me);
  TakeLabels(me);
  TakePurse(me);
  SetFuseTraitColours(me);
  SetTorchedColourCycles(me);
  SetTagAndGlitchColours(me);

  instance_create(0, 0, obj_hud);
  instance_create(300, 85, obj_settings);
  OpenSavedWindow(1, obj_stats);
  OpenSavedWindow(3, obj_abilitymenu);
  OpenSavedWindow(7, obj_claim);
  instance_create(378, 128, obj_store);
  instance_create(200, 120, obj_hybrid);
  instance_create(me[x], me[y], obj_ability);
  instance_create(0, 0, obj_weather);
  instance_create(0, 0, obj_water_standing_front);
  instance_create(0, 0, obj_mountain_fog);
  instance_create(0, 0, obj_clouds);
  me[collection] = global[collection];

  MakeWorkSurfaces(me);
  me[echo_trail_y] = array_create(kEchoTrailLength, 0);
  uh_cd_init();
  BuildLocalEffectGroups(me);
  me[pi_m] = static_cast<const char*>(kPiText);
  // Where the hat's particles go until the first draw places the hat.
  me[hatx] = me[x];
  me[haty] = me[y];
  MakeBalloonHolder(me, 1);
  if (me[equipped_hat] == "spr_headphones") hat_particles(me[id], "spr_headphones", 1);
  init_roster();  // the circle window's lists, once the player has its name
}

}  // namespace game
