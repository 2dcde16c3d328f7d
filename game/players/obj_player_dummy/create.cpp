// A remote player comes to life: its base state, its ability visual, its
// sound emitter, and every effect group a remote player can show, built
// whatever it wears (the step and draw events choose what bursts). The
// blocks run in one fixed order, which gives every particle system, type and
// emitter its index.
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

// The tables' variables, made by the game's start-up.
struct RemoteStart {
  StartValues base{kRemoteBaseStart}, fusion{kRemoteFusionStart}, looks{kRemoteLooksStart},
      pose{kRemotePoseStart}, gravity{kRemoteGravityStart}, potions{kRemotePotionStart},
      stencil{kRemoteStencilStart};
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
  Build(me, "Comical hit skin");
  Build(me, "Mount cloud");
  Build(me, "Rare sparkle");
  Build(me, "Confetti hit skin");
  Build(me, "Anniversary hat effect");
  Build(me, "Halloween Bats hit skin");
  Build(me, "Broken broom effect");
  me[emoting] = 0;
  me[emote] = "";
  me[cherryb_hit] = 0;  // again when its group is built
  Build(me, "On Fire hat skin effect");
  Build(me, "Frosted hat skin effect");
  Build(me, "Snowfall hit skin");
  Build(me, "Rainbow Shift hat skin effect");
  // The cannon's confetti dies into the Confetti hit skin's type, made above.
  Build(me, "Confetti Cannon emote");
  Build(me, "Snowflake hit skin");
  Build(me, "Snowfall trail");
  Build(me, "Cherry Blossoms hit skin");
  Build(me, "Snowy sit effect");
  me[dot_dmg] = 0;
  me[dot_mnv] = 0;
  me[size] = 0;
  Build(me, "Cozy trail");
  Build(me, "Blizzard trail effect");
  Build(me, "Makes Fire emote effect");
  Build(me, "Firework hit skin");
  Build(me, "Dark smoke hat skin");
  Build(me, "Rainbow shift trail");
  Build(me, "Rainbow flare trail");
  Build(me, "Rainbow band trail skin");
  Build(me, "Flower trail skin");
  Build(me, "Zoomin trail");
  Build(me, "Bloody Impact hit skin");
  Build(me, "Bubbles hit skin");
  Build(me, "Bubbles trail skin");
  Build(me, "Star Bounce hit skin");
  Build(me, "Darkness hat skin effect");
  Build(me, "Red I hit skin");
  Build(me, "Red heart pulse hit skin");
  Build(me, "Red heart burst hit skin");
  Build(me, "Pink heart pulse hit skin");
  Build(me, "Pink heart burst hit skin");
  Build(me, "Undecided heart burst hit skin");
  Build(me, "Happy hearts trail skin");
  Build(me, "Semi happy hearts trail skin");
  Build(me, "Torched weapon skins");
  me[iticipf_surface] = surface_create(320, 320);
  me[iticipf_surface2] = surface_create(320, 320);
  me[iticipf_swoosh_sprite] = "";
  Build(me, "Pot of gold sit effect");
  Build(me, "Leafy hit skin");
  Build(me, "Cherry blossoms trail skin");
  Build(me, "I'm Rare trail effect");
  Build(me, "Autumn leafy hit skin");
  Build(me, "Candy hit skin");
  Build(me, "Stings hit skin");
  Build(me, "Dropped-apple hit skin");
  Build(me, "Thrown-acorns hit skin");
  Build(me, "Magician hit skin");
  Build(me, "Fk hit skin");
  Build(me, "Bolted hit skin");
  Build(me, "Rain Again emote effect");
  // The dust of the Dirty trail has this colour.
  me[dirty_dust] = make_colour_rgb(136, 100, 60);
  Build(me, "Dirty trail skin");
  Build(me, "Autumn breeze trail skin");
  Build(me, "Poison cauldron sit effect");
  Build(me, "Lit Up hat effect");
  me[litup_surface] = surface_create(40, 40);
  me[litup_surface2] = surface_create(40, 40);
  Build(me, "Pink Burn hat skin effect");
  Build(me, "Purple Burn hat skin effect");
  Build(me, "Green Burn hat skin effect");
  Build(me, "Yellow Burn hat skin effect");
  // The Lag trail's last twenty heights.
  me[echo_trail_y] = array_create(kEchoTrailLength, 0);
  Build(me, "Tiki sit effect");
  Build(me, "Fuming hat skin effect");
  Build(me, "Bells and holly hit skin");
  Build(me, "Holiday ornaments hit skin");
  Build(me, "Electric weapon effect");
  Build(me, "Bubbles weapon effect");
  Build(me, "Cherry Blossoms weapon effect");
  Build(me, "Shooting Star weapon effect");
  Build(me, "Stellar weapon effect");
  Build(me, "Knocked-out hit skin");
  Build(me, "Coins hit skin");
  Build(me, "Cupcake hit skin");
  Build(me, "Popcorn hit skin");
  SetFuseTraitColours(me);
  Build(me, "Fused weapon sparkle");
  Build(me, "Gold-plated hat skin effect");
  Build(me, "Fire starter hit skin");
  Build(me, "Icebound hit skin");
  the_start->potions.Apply(me);
  Build(me, "Sparky weapon effect");
  Build(me, "Smokey weapon effect");
  SetTorchedColourCycles(me);
  StencilAndLastTags(me);
  Build(me, "Generic red hit skin");
  Build(me, "Pi hit skin");
  me[gg_stage] = 0;
  me[gg_timer] = 0;
  me[dot_na] = 0;
}

}  // namespace game
