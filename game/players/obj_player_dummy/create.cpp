// A remote player comes to life: its base state, its ability visual, its
// sound emitter, and every effect group a remote player can show, built
// whatever it wears (the step and draw events choose what bursts). The
// blocks run in one fixed order, which gives every particle system, type and
// emitter its index.
#include "balloons/player_balloons.h"
#include "effects/data/player_effects.h"
#include "effects/effect_groups.h"
#include "effects/trails.h"
#include "players/player_colours.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(character, f, isa, __dit_hide, unofficial_host, sitting, crouching, inair, hspd, vspd, first_touch,
          realbspeed, planting, darting, dart_start, dart, dart_init, sailor_effect, attacking, weapon, weapons,
          pvp, realgrav, conbal, gothit, gothittimer, remove, knock, kxamt, kd, sd, died, kicked, in_cu,
          fused_hat_style, fwe_active, hatx, haty, hatox, hatoy, hatoxa, hatoya,
          hatalpha, name, dance, mount, equipped_weaponskin, equipped_hatskin, equipped_trailskin,
          equipped_airskin, equipped_hitskin, equipped_balloonskin, equipped_platformskin,
          equipped_weaponeffect, sub, mounted, ability, abilitytype, ability_start, abilityblast, status, title,
          circle, circle_rank, state, hat, abeffect, hite, owner, s_emit, headphone_count, hat_emit, headphones,
          notes, sit, waving, showtags, plant, possessed, possessed_by, possessed_rare);
GAME_VARS(egrav, grav_mod, grav_maxmod, shot, before_wet_hspd, just_dry, v_stop1, v_stop2, emoting, emote,
          cherryb_hit, dot_dmg, dot_mnv, size, pot_speed, pot_jump, pot_cd, pot_str, pot_active_speed,
          pot_active_cd, pot_active_jump, pot_active_str, potion_used, potion_used_type, potion_used_timer,
          trihard_level, trihard_getroman, trihard_roman, dummy_stencil_surface1, dummy_stencil_surface2,
          dummy_stencil_background, dummy_stencil_alpha, dummy_stencil_moves, dummy_stencil_animates,
          dummy_stencil_x, dummy_stencil_y, dummy_stencil_imageindex, dummy_stencil_move_amount_x,
          dummy_stencil_move_amount_y, bigh_timer, bigh_frame, replay_level, replay_roman, gg_stage, gg_timer, dot_na);
GAME_VARS(litup_surface, litup_surface2, echo_trail_y, dirty_dust, iticipf_surface, iticipf_surface2,
          iticipf_swoosh_sprite);

namespace {

void Build(Me me, EffectGroupName group) { BuildEffectGroup(me, group.index); }

// Identity, movement, combat, balloons, hat, skins, ability, sound, poses.
void FirstBaseState(Me me) {
  me[character] = "";
  me[f] = 0;
  me[isa] = "player";
  me[__dit_hide] = 0;
  me[unofficial_host] = 0;
  me[sitting] = 0;
  me[crouching] = 0;
  me[inair] = 0;
  me[hspd] = 0;
  me[vspd] = 0;
  me[first_touch] = 0;
  me[realbspeed] = 0;
  me[planting] = 0;
  me[darting] = 0;
  me[dart_start] = 0;
  me[dart] = 1;
  me[dart_init] = 0;
  me[sailor_effect] = 0;
  me[direction] = 0;
  me[attacking] = 0;
  me[weapon] = "spr_punch";
  me[weapons] = "spr_punch";
  me[pvp] = 0;
  me[realgrav] = 0;
  me[conbal] = "";
  me[gothit] = 0;
  me[gothittimer] = 30;
  me[remove] = 0;
  me[knock] = 0;
  me[kxamt] = 0;
  me[kd] = 0;
  me[sd] = 1;
  me[died] = 0;
  me[kicked] = 0;
  me[in_cu] = 0;
  MakeBalloonHolder(me, 8);
  me[fused_hat_style] = "";
  me[fwe_active] = -1;
  me[haty] = me[y];
  me[hatx] = me[x];
  me[hatox] = 0;
  me[hatoy] = 0;
  me[hatoxa] = 0;
  me[hatoya] = 0;
  me[hatalpha] = 1;
  me[name] = "notballoonmerchant";
  me[dance] = 0;
  me[mount] = "no_skin";
  me[equipped_weaponskin] = "no_skin";
  me[equipped_hatskin] = "no_skin";
  me[equipped_trailskin] = "no_skin";
  me[equipped_airskin] = "no_skin";
  me[equipped_hitskin] = "no_skin";
  me[equipped_balloonskin] = "no_skin";
  me[equipped_platformskin] = "no_skin";
  me[equipped_weaponeffect] = "no_skin";
  me[sub] = 0;
  me[mounted] = 0;
  me[ability] = 0;
  me[abilitytype] = "";
  me[ability_start] = 0;
  me[abilityblast] = 0;
  me[status] = 1;
  me[title] = "-1";
  me[circle] = "";
  me[circle_rank] = 0;
  me[state] = "";
  me[hat] = "";
  me[abeffect] = instance_create(me[x], me[y], obj_ability_dummy);
  me[hite] = 0;
  of(me[abeffect])[owner] = me[id];
  me[s_emit] = audio_emitter_create();
  audio_falloff_set_model(audio_falloff_linear_distance);
  audio_emitter_falloff(me[s_emit], 100, 2000, 1);
  me[headphone_count] = 10;
  me[hat_emit] = 0;
  me[headphones] = 0;
  me[notes] = 0;
  me[sit] = "spr_character_sit";
  me[sprite_index] = spr_character_idle;
  me[waving] = 0;
  me[showtags] = 0;
  me[plant] = 1;
  me[possessed] = 0;
  me[possessed_by] = "";
  me[possessed_rare] = 0;
}

// Gravity, the shot and the once-per-swing marks.
void GravityAndSwingState(Me me) {
  me[egrav] = 14;
  me[grav_mod] = 0;
  me[grav_maxmod] = 0;
  me[shot] = 0;
  me[before_wet_hspd] = "";
  me[just_dry] = 1;
  me[v_stop1] = 0;
  me[v_stop2] = 0;
}

void PotionsAndFirstLevelTag(Me me) {
  me[pot_speed] = 0;
  me[pot_jump] = 0;
  me[pot_cd] = 0;
  me[pot_str] = 0;
  me[pot_active_speed] = 0;
  me[pot_active_cd] = 0;
  me[pot_active_jump] = 0;
  me[pot_active_str] = 0;
  me[potion_used] = 0;
  me[potion_used_type] = "";
  me[potion_used_timer] = 15;
  me[trihard_level] = 0;
  me[trihard_getroman] = 0;
  me[trihard_roman] = "";
}

// The stencil weapon skins' work surfaces and settings, the "bigh" animation,
// the second level tag and the glitch tints.
void StencilAndLastTags(Me me) {
  me[dummy_stencil_surface1] = surface_create(306, 167);
  me[dummy_stencil_surface2] = surface_create(306, 167);
  me[dummy_stencil_background] = spr_stencilghost_background;
  me[dummy_stencil_alpha] = 1;
  me[dummy_stencil_moves] = 1;
  me[dummy_stencil_animates] = 1;
  me[dummy_stencil_x] = 0;
  me[dummy_stencil_y] = 0;
  me[dummy_stencil_imageindex] = 0;
  me[dummy_stencil_move_amount_x] = 1;
  me[dummy_stencil_move_amount_y] = 1;
  me[bigh_timer] = 1;
  me[bigh_frame] = 0;
  me[replay_level] = 0;
  me[replay_roman] = "";
  SetTagAndGlitchColours(me);
}

}  // namespace

GAME_EVENT(obj_player_dummy, Create, 0) {
  FirstBaseState(me);
  Build(me, "Ability effect");
  GravityAndSwingState(me);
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
  PotionsAndFirstLevelTag(me);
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
