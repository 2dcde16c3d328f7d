// The particle effects every monster carries, its hit skins and its auras:
// the look of each particle type, and the groups of systems, types and
// emitters in the order a monster's create event builds them, which gives
// every system, type and emitter its index. A hit skin that players also
// show takes the players' look of the same name.
#pragma once

#include <string_view>

#include "effects/data/player_effects.h"
#include "effects/effect_groups.h"
#include "game_assets.h"
#include "systems/constants.h"

namespace game {

namespace monster_looks {

// The hit skins that players show too look as the players' do.
consteval ParticleLook AsPlayers(std::string_view type) { return PlayerLook(type); }

// The chubby snowman's flakes: the snowfall skin's, sinking more slowly.
consteval ParticleLook SnowmanFlake() {
  ParticleLook look = PlayerLook("snowfall_hit_part", "snowman_part");
  look.gravity = Params(0.05, 270);
  look.link = Step(-5, "snowman_part2");
  return look;
}
consteval ParticleLook SnowmanDrift() {
  ParticleLook look = PlayerLook("snowfall_hit_part2", "snowman_part2");
  look.gravity = Params(0.01, 270);
  return look;
}

// The heart kinds' hearts float straight up behind them.
constexpr ParticleLook RisingHeart(const char* type, int32_t sprite) {
  return {.type = type,
          .look = Sprite(sprite, 0, 0, 0),
          .size = Params(0.75, 0.75, 0, 0.25),
          .scale = Params(1, 1),
          .alpha = Params(1, 1, 0),
          .speed = Params(1, 1, 0, 0),
          .direction = Params(90, 90, 0, 0),
          .orientation = Params(0, 0, 0, 0, 0),
          .life = Params(45, 60)};
}

// The dark kind's small pieces fly down and to the right.
constexpr ParticleLook FallingPiece(const char* type, int32_t sprite) {
  return {.type = type,
          .look = Sprite(sprite, 0, 0, 0),
          .size = Params(1, 1, 0, 0),
          .scale = Params(1, 1),
          .speed = Params(5, 5, 0, 0),
          .direction = Params(315, 315, 0, 0),
          .orientation = Params(0, 0, 0, 0, 0),
          .life = Params(10, 10)};
}

// The blood splash: the bloody impact's spray from a fixed point toward
// `from` to `to` degrees, and the drops it sheds.
consteval ParticleLook BloodSpray(const char* type, double from, double to, const char* drops) {
  ParticleLook look = PlayerLook("bim_hit_part", type);
  look.direction = Params(from, to, 0, 0);
  look.link = Step(kCountFrom1To5, drops);
  return look;
}

constexpr ParticleLook Twinkle(const char* type, int32_t sprite) {
  return {.type = type,
          .look = Sprite(sprite, 1, 0, 0),
          .alpha = Params(1, 1, 0),
          .speed = Params(1.5, 2, 0, 0),
          .direction = Params(75, 105, 1, 0),
          .gravity = Params(0.1, 270),
          .orientation = Params(0, 359, 2, 5, 0),
          .additive = Blend::kNormal,
          .life = Params(30, 40)};
}

}  // namespace monster_looks

// Each group's types are the next type_count rows, in the order of the groups.
inline constexpr ParticleLook kMonsterParticleLooks[] = {
    monster_looks::AsPlayers("comical_hit_part"),
    monster_looks::AsPlayers("confetti_hit_part"),
    // Rare sparkle
    monster_looks::AsPlayers("israre_part"),
    // Death burst: dark to white, shrinking.
    {.type = "death_part",
     .look = Shape(pt_shape_pixel),
     .size = Params(1, 1.5, -0.03, 0),
     .scale = Params(1, 1),
     .colour = Colour(c_black, c_silver, c_white),
     .alpha = Params(1, 0.8, 0.6),
     .speed = Params(1, 2, 0, 0.2),
     .direction = Params(45, 135, 0, 5),
     .life = Params(20, 35)},
    // Anniversary present
    {.type = "anniversary_part",
     .look = Shape(pt_shape_pixel),
     .size = Params(1, 2, 0, 0.5),
     .scale = Params(1, 1),
     .colour = Colour(c_white, c_teal, c_aqua),
     .alpha = Params(1, 0.8, 0.6),
     .speed = Params(3, 4, 0, 0.2),
     .direction = Params(45, 135, 0, 5),
     .life = Params(10, 20)},
    monster_looks::AsPlayers("hbats_hit_part"),
    monster_looks::AsPlayers("cherryb_hit_part"),
    monster_looks::AsPlayers("snowfall_hit_part"),
    monster_looks::AsPlayers("snowfall_hit_part2"),
    // Chubby snowman
    monster_looks::SnowmanFlake(),
    monster_looks::SnowmanDrift(),
    monster_looks::AsPlayers("snowflake_hit_part"),
    monster_looks::AsPlayers("fireworkhit_part_flare"),
    monster_looks::AsPlayers("fireworkhit_part_exp"),
    monster_looks::AsPlayers("fireworkhit_part_trail"),
    monster_looks::AsPlayers("fireworkhit_part_red"),
    monster_looks::AsPlayers("fireworkhit_part_blue"),
    monster_looks::AsPlayers("fireworkhit_part_yellow"),
    monster_looks::AsPlayers("fireworkhit_part_purple"),
    monster_looks::AsPlayers("fireworkhit_part_green"),
    // The two flames of the spr_cs kind burn as the Makes Fire emote's.
    PlayerLook("makesfire_part", "csfire_part"),
    PlayerLook("makesfire_part_cinder", "csfire_part_cinder"),
    monster_looks::AsPlayers("bim_hit_part"),
    monster_looks::AsPlayers("bim_hit_part2"),
    monster_looks::AsPlayers("bubbles_hit_part"),
    monster_looks::AsPlayers("bubbles_hit_part_pop"),
    monster_looks::AsPlayers("redi_hit_part"),
    monster_looks::AsPlayers("vpr_hit_part"),
    monster_looks::AsPlayers("vbr_hit_part"),
    monster_looks::AsPlayers("vpp_hit_part"),
    monster_looks::AsPlayers("vbp_hit_part"),
    monster_looks::AsPlayers("vbu_hit_part"),
    // The spr_v_fh kind
    monster_looks::RisingHeart("vfh_mob_part_red", spr_v_medium_red),
    monster_looks::RisingHeart("vfh_mob_part_pink", spr_v_medium_pink),
    // The spr_v_ah kind
    monster_looks::FallingPiece("vah_mob_part_dark", spr_v_small_dark),
    monster_looks::FallingPiece("vah_mob_part_light", spr_v_small_light),
    {.type = "vah_mob_part_line",
     .look = Shape(pt_shape_line),
     .size = Params(1, 1, 0, 0),
     .scale = Params(0.3, 0.1),
     .colour = Colour(c_black),
     .speed = Params(0.2, 0.2, 0, 0),
     .direction = Params(315, 315, 0, 0),
     .orientation = Params(315, 315, 0, 0, 0),
     .life = Params(300, 300)},
    // The spr_v_ah kind's blood splash
    monster_looks::BloodSpray("vrh_bs_part", 0, 50, "vrh_bs_part2"),
    PlayerLook("bim_hit_part2", "vrh_bs_part2"),
    monster_looks::BloodSpray("vrh_bs_part3", 75, 105, "vrh_bs_part4"),
    PlayerLook("bim_hit_part2", "vrh_bs_part4"),
    monster_looks::AsPlayers("lhs_hit_part"),
    monster_looks::AsPlayers("alhs_hit_part"),
    monster_looks::AsPlayers("candy_hit_part"),
    monster_looks::AsPlayers("stings_hit_part"),
    monster_looks::AsPlayers("stings_hit_trail_part"),
    monster_looks::AsPlayers("magician_hit_part_left"),
    monster_looks::AsPlayers("magician_hit_part_right"),
    monster_looks::AsPlayers("bah_hit_part"),
    monster_looks::AsPlayers("knockedout_hit_part_left_1"),
    monster_looks::AsPlayers("knockedout_hit_part_left_2"),
    monster_looks::AsPlayers("knockedout_hit_part_left_3"),
    monster_looks::AsPlayers("knockedout_hit_part_right_1"),
    monster_looks::AsPlayers("knockedout_hit_part_right_2"),
    monster_looks::AsPlayers("knockedout_hit_part_right_3"),
    monster_looks::AsPlayers("popcorn_hit_part"),
    monster_looks::AsPlayers("popcorn_hit_part_pop"),
    // Super-rare sparkle
    {.type = "issuper_part",
     .look = Shape(pt_shape_pixel),
     .size = Params(1, 2, 0, 0.5),
     .scale = Params(1, 1),
     .colour = Colour(c_black, c_maroon, c_red),
     .alpha = Params(1, 0.8, 0.6),
     .speed = Params(1, 2, 0, 0.2),
     .direction = Params(45, 135, 0, 5),
     .life = Params(30, 45)},
    monster_looks::AsPlayers("icebound_part1"),
    monster_looks::AsPlayers("icebound_part2"),
    monster_looks::AsPlayers("icebound_part3"),
    monster_looks::AsPlayers("icebound_part4"),
    monster_looks::AsPlayers("icebound_part5"),
    monster_looks::AsPlayers("icebound_part6"),
    monster_looks::Twinkle("twinkle_part_red_1", spr_hitskin_twinkle_red_1),
    monster_looks::Twinkle("twinkle_part_red_2", spr_hitskin_twinkle_red_2),
    monster_looks::Twinkle("twinkle_part_green_1", spr_hitskin_twinkle_green_1),
    monster_looks::Twinkle("twinkle_part_green_2", spr_hitskin_twinkle_green_2),
    monster_looks::AsPlayers("pi_part_white"),
};

// A hit skin's group: its system (in front of everything, or at the depth of
// a new system until a trigger sets one), its types, its emitter and its
// flag, which starts at 0.
constexpr EffectGroup HitSkin(const char* name, const char* system, SystemDepth depth, int types,
                              const char* emitter, const char* flag) {
  return {.name = name,
          .systems = {{system, depth}},
          .type_count = types,
          .emitters = {{emitter, 0}},
          .state = {{flag, 0}}};
}
// An aura's group: its system, its types and its emitter; nothing to start.
constexpr EffectGroup Aura(const char* name, const char* system, int types, const char* emitter) {
  return {.name = name,
          .systems = {{system, kDefaultDepth}},
          .type_count = types,
          .emitters = {{emitter, 0}},
          .state = {}};
}

// The groups in the create event's order. A group of numbers alone sets the
// flags of skins that make no particles of their own at its place.
inline constexpr EffectGroup kMonsterEffectGroups[] = {
    HitSkin("Comical hit skin", "comical_hit_sys", kInFront, 1, "comical_hit_emitter", "comical_hit"),
    HitSkin("Confetti hit skin", "confetti_hit_sys", kInFront, 1, "confetti_hit_emitter", "confetti_hit"),
    Aura("Rare sparkle", "israre_sys", 1, "israre_emit"),
    Aura("Death burst", "death_sys", 1, "death_emit"),
    Aura("Anniversary aura", "anniversary_sys", 1, "anniversary_emit"),
    HitSkin("Halloween Bats hit skin", "hbats_hit_sys", kInFront, 1, "hbats_hit_emitter", "hbats_hit"),
    HitSkin("Cherry Blossoms hit skin", "cherryb_hit_sys", kInFront, 1, "cherryb_hit_emitter", "cherryb_hit"),
    HitSkin("Snowfall hit skin", "snowfall_hit_sys", kInFront, 2, "snowfall_hit_emitter", "snowfall_hit"),
    {.name = "Snowman aura",
     .systems = {{"snowman_sys", kInFront}},
     .type_count = 2,
     .emitters = {{"snowman_emitter", 0}},
     .state = {}},
    HitSkin("Snowflake hit skin", "snowflake_hit_sys", kInFront, 1, "snowflake_hit_emitter", "snowflake_hit"),
    HitSkin("Firework hit skin", "fireworkhit_sys", kDefaultDepth, 8, "fireworkhit_emit", "fireworkhit_hit"),
    {.name = "Flames aura",
     .systems = {{"csfire_sys", kDefaultDepth}},
     .type_count = 2,
     .emitters = {{"csfire1_emit", 0}, {"csfire2_emit", 0}},
     .state = {}},
    HitSkin("Bloody Impact hit skin", "bim_hit_sys", kDefaultDepth, 2, "bim_hit_emit", "bim_hit"),
    HitSkin("Bubbles hit skin", "bubbles_hit_sys", kDefaultDepth, 2, "bubbles_hit_emit", "bubbles_hit"),
    {.name = "Starbounce hit skin", .systems = {}, .type_count = 0, .emitters = {}, .state = {{"starbounce_hit", 0}}},
    HitSkin("Red I hit skin", "redi_hit_sys", kDefaultDepth, 1, "redi_hit_emitter", "redi_hit"),
    HitSkin("Red heart pulse hit skin", "vpr_hit_sys", kDefaultDepth, 1, "vpr_hit_emit", "vpr_hit"),
    HitSkin("Red heart burst hit skin", "vbr_hit_sys", kDefaultDepth, 1, "vbr_hit_emit", "vbr_hit"),
    HitSkin("Pink heart pulse hit skin", "vpp_hit_sys", kDefaultDepth, 1, "vpp_hit_emit", "vpp_hit"),
    HitSkin("Pink heart burst hit skin", "vbp_hit_sys", kDefaultDepth, 1, "vbp_hit_emit", "vbp_hit"),
    HitSkin("Undecided heart burst hit skin", "vbu_hit_sys", kDefaultDepth, 1, "vbu_hit_emit", "vbu_hit"),
    Aura("Heart aura", "vfh_mob_sys", 2, "vfh_mob_emit"),
    Aura("Dark aura", "vah_mob_sys", 3, "vah_mob_emit"),
    {.name = "Blood splash",
     .systems = {{"vrh_bs_sys", kDefaultDepth}},
     .type_count = 4,
     .emitters = {{"vrh_bs_emit", 0}, {"vrh_bs_emit2", 0}},
     .state = {{"vrh_bs_hit", 0}}},
    HitSkin("Leafy hit skin", "lhs_hit_sys", kInFront, 1, "lhs_hit_emit", "lhs_hit"),
    HitSkin("Autumn leafy hit skin", "alhs_hit_sys", kInFront, 1, "alhs_hit_emit", "alhs_hit"),
    HitSkin("Candy hit skin", "candy_hit_sys", kInFront, 1, "candy_hit_emitter", "candy_hit"),
    {.name = "Stings hit skin",
     .systems = {{"stings_hit_sys", kDefaultDepth}},
     .type_count = 2,
     .emitters = {{"stings_hit_emit", 0}},
     .state = {{"stings_hit", 0}, {"dya_hit", 0}, {"throwinacorns_hit", 0}}},
    {.name = "Magician hit skin",
     .systems = {{"magician_hit_sys", kDefaultDepth}},
     .type_count = 2,
     .emitters = {{"magician_hit_emit", 0}},
     .state = {{"magician_hit", 0}, {"fk_hit", 0}, {"bolted_hit", 0}}},
    {.name = "Bells and holly hit skin",
     .systems = {{"bah_hit_sys", kInFront}},
     .type_count = 1,
     .emitters = {{"bah_hit_emitter", 0}},
     .state = {{"bah_hit", 0}, {"ornaments_hit", 0}}},
    {.name = "Knocked-out hit skin",
     .systems = {{"knockedout_hit_sys", kDefaultDepth}},
     .type_count = 6,
     .emitters = {{"knockedout_hit_emit", 0}},
     .state = {{"knockedout_hit", 0}, {"coins_hit", 0}, {"cupcake_hit", 0}}},
    HitSkin("Popcorn hit skin", "popcorn_hit_sys", kDefaultDepth, 2, "popcorn_hit_emit", "popcorn_hit"),
    {.name = "Super-rare flag", .systems = {}, .type_count = 0, .emitters = {}, .state = {{"issuper", 0}}},
    // The fire starter's flag is set right after the sparkle.
    {.name = "Super-rare sparkle",
     .systems = {{"issuper_sys", kDefaultDepth}},
     .type_count = 1,
     .emitters = {{"issuper_emit", 0}},
     .state = {{"firestarter_hit", 0}}},
    HitSkin("Icebound hit skin", "icebound_sys", kDefaultDepth, 6, "icebound_emit", "icebound_hit"),
    {.name = "Twinkle hit skin",
     .systems = {{"twinkle_sys", kDefaultDepth}},
     .type_count = 4,
     .emitters = {{"twinkle_emit", 0}},
     .state = {{"twinkle_hit", 0}, {"genericred_hit", 0}}},
    HitSkin("Pi hit skin", "pi_sys", kDefaultDepth, 1, "pi_emit", "pi_hit"),
};

// Where the create event makes the balloon holder: after this group.
inline constexpr int kMonsterEffectsBeforeBalloons = EffectGroupIndex(kMonsterEffectGroups, "Leafy hit skin") + 1;

}  // namespace game
