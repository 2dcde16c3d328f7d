// A remote player comes to life: its base state, its ability visual, its
// sound emitter, and every effect group a remote player can show, built
// whatever it wears (the step and draw events choose what bursts). The
// blocks run in one fixed order, which gives every particle system, type and
// emitter its index.
#include <initializer_list>

#include "balloons/player_balloons.h"
#include "effects/data/player_effects.h"
#include "effects/effect_groups.h"
#include "effects/trails.h"
#include "players/data/remote_player_start.h"
#include "players/obj_player_dummy/remote_player.h"
#include "players/player_colours.h"
#include "players/start_values.h"
#include "start_up.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(hatx, haty, abeffect, hite, owner, s_emit);
GAME_VARS(emoting, emote, cherryb_hit, dot_dmg, dot_mnv, size, dummy_stencil_surface1, dummy_stencil_surface2, gg_stage,
          gg_timer, dot_na);
GAME_VARS(litup_surface, litup_surface2, echo_trail_y, dirty_dust, iticipf_surface, iticipf_surface2,
          iticipf_swoosh_sprite);

namespace {

void Build(Me me, EffectGroupName group) { BuildEffectGroup(me, group.index); }

// The groups in the list's order.
void Build(Me me, std::initializer_list<EffectGroupName> groups) {
  for (const EffectGroupName group : groups) Build(me, group);
}

// The tables' variables, made by the game's start-up.
struct RemoteStart {
  StartValues base{kRemoteBaseStart}, fusion{kRemoteFusionStart}, looks{kRemoteLooksStart}, pose{kRemotePoseStart},
      gravity{kRemoteGravityStart}, potions{kRemotePotionStart}, stencil{kRemoteStencilStart};
};
constinit BuiltAtStartUp<RemoteStart> the_start("remote player's start values");

// Identity, movement, combat, balloons, hat, skins, ability, sound, poses.
void FirstBaseState(Me me) {
  the_start->base.Apply(me);
  MakeBalloonHolder(me, 8);
  the_start->fusion.Apply(me);
  me[haty] = me[y];
  me[hatx] = me[x];
  the_start->looks.Apply(me);
  me[abeffect] = instance_create(me[x], me[y], obj_ability_dummy);
  me[hite] = 0;
  of(me[abeffect])[owner] = me[id];
  me[s_emit] = audio_emitter_create();
  audio_falloff_set_model(audio_falloff_linear_distance);
  audio_emitter_falloff(me[s_emit], 100, 2000, 1);
  the_start->pose.Apply(me);
}

// The stencil weapon skins' work surfaces and settings, the "bigh" animation,
// the second level tag and the glitch tints.
void StencilAndLastTags(Me me) {
  me[dummy_stencil_surface1] = surface_create(306, 167);
  me[dummy_stencil_surface2] = surface_create(306, 167);
  the_start->stencil.Apply(me);
  SetTagAndGlitchColours(me);
}

}  // namespace

void BuildRemotePlayerStart() { the_start.Build(); }

GAME_EVENT(obj_player_dummy, Create, 0) {
  FirstBaseState(me);
  Build(me, "Ability effect");
  the_start->gravity.Apply(me);
  Build(me, {"Comical hit skin", "Mount cloud", "Rare sparkle", "Confetti hit skin", "Anniversary hat effect",
             "Halloween Bats hit skin", "Broken broom effect"});
  me[emoting] = 0;
  me[emote] = "";
  me[cherryb_hit] = 0;  // again when its group is built
  Build(me,
        {"On Fire hat skin effect", "Frosted hat skin effect", "Snowfall hit skin", "Rainbow Shift hat skin effect"});
  // The cannon's confetti dies into the Confetti hit skin's type, made above.
  Build(me, {"Confetti Cannon emote", "Snowflake hit skin", "Snowfall trail", "Cherry Blossoms hit skin",
             "Snowy sit effect"});
  me[dot_dmg] = 0;
  me[dot_mnv] = 0;
  me[size] = 0;
  // clang-format off
  Build(me, {"Cozy trail", "Blizzard trail effect", "Makes Fire emote effect", "Firework hit skin",
             "Dark smoke hat skin", "Rainbow shift trail", "Rainbow flare trail", "Rainbow band trail skin",
             "Flower trail skin", "Zoomin trail", "Bloody Impact hit skin", "Bubbles hit skin", "Bubbles trail skin",
             "Star Bounce hit skin", "Darkness hat skin effect", "Red I hit skin", "Red heart pulse hit skin",
             "Red heart burst hit skin", "Pink heart pulse hit skin", "Pink heart burst hit skin",
             "Undecided heart burst hit skin", "Happy hearts trail skin", "Semi happy hearts trail skin",
             "Torched weapon skins"});
  // clang-format on
  me[iticipf_surface] = surface_create(320, 320);
  me[iticipf_surface2] = surface_create(320, 320);
  me[iticipf_swoosh_sprite] = "";
  Build(me,
        {"Pot of gold sit effect", "Leafy hit skin", "Cherry blossoms trail skin", "I'm Rare trail effect",
         "Autumn leafy hit skin", "Candy hit skin", "Stings hit skin", "Dropped-apple hit skin",
         "Thrown-acorns hit skin", "Magician hit skin", "Fk hit skin", "Bolted hit skin", "Rain Again emote effect"});
  // The dust of the Dirty trail has this colour.
  me[dirty_dust] = make_colour_rgb(136, 100, 60);
  Build(me, {"Dirty trail skin", "Autumn breeze trail skin", "Poison cauldron sit effect", "Lit Up hat effect"});
  me[litup_surface] = surface_create(40, 40);
  me[litup_surface2] = surface_create(40, 40);
  Build(me, {"Pink Burn hat skin effect", "Purple Burn hat skin effect", "Green Burn hat skin effect",
             "Yellow Burn hat skin effect"});
  // The Lag trail's last twenty heights.
  me[echo_trail_y] = array_create(kEchoTrailLength, 0);
  Build(me, {"Tiki sit effect", "Fuming hat skin effect", "Bells and holly hit skin", "Holiday ornaments hit skin",
             "Electric weapon effect", "Bubbles weapon effect", "Cherry Blossoms weapon effect",
             "Shooting Star weapon effect", "Stellar weapon effect", "Knocked-out hit skin", "Coins hit skin",
             "Cupcake hit skin", "Popcorn hit skin"});
  SetFuseTraitColours(me);
  Build(me, {"Fused weapon sparkle", "Gold-plated hat skin effect", "Fire starter hit skin", "Icebound hit skin"});
  the_start->potions.Apply(me);
  Build(me, {"Sparky weapon effect", "Smokey weapon effect"});
  SetTorchedColourCycles(me);
  StencilAndLastTags(me);
  Build(me, {"Generic red hit skin", "Pi hit skin"});
  me[gg_stage] = 0;
  me[gg_timer] = 0;
  me[dot_na] = 0;
}

}  // namespace game
