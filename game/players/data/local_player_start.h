// The first values the local player's creation gives the variables that its
// step, draw and other events, the windows and the server's messages read
// before anything else writes them. Values that come from the login (the
// worn hat, the character record, the collection) are set by the creation
// itself.
#pragma once

#include "effects/effect_groups.h"
#include "players/start_values.h"

namespace game {

inline constexpr StartValue kLocalPlayerStart[] = {
    // Pose, movement and weapon.
    {"sd", 1}, {"m_scale", 1}, {"inair", 1}, {"hspd", 0}, {"sitting", 0}, {"darting", 0}, {"crouching", 0},
    {"attacking", 0}, {"mounted", 0}, {"ability_start", 0}, {"emoting", 0}, {"waving", 0}, {"possessed", 0},
    {"possessed_rare", 0}, {"gothit", 0}, {"hatox", 0}, {"hatoy", 0}, {"hatoxa", 0}, {"hatoya", 0},
    {"wep_base", 0, "spr_punch"}, {"cweps", 0, "spr_punch"}, {"draw_weapon", 0, ""}, {"pp_tint", 16777215},
    {"egrav", 14}, {"buytimer", 30}, {"mount_timer", 150}, {"pot_cd", 100},
    // Values no description states: they start at nothing.
    {"ready", 0}, {"dart_cd", 0}, {"pvptimer", 0}, {"gg_stage", 0}, {"knock", 0}, {"kxamt", 0}, {"dblj", 0},
    {"plant", 0}, {"planting", 0}, {"realgrav", 0}, {"stopped", 0}, {"shopping", 0}, {"canattack", 0},
    {"airtime", 0}, {"status_effect", 0},
    // The step's own state and what the server's messages give later (the
    // stats, the room, the mount): nothing until then.
    {"vspd", 0}, {"movement_pressed", 0}, {"base_hspd", 0}, {"showtags", 0}, {"gg_timer", 0}, {"moving", 0},
    {"kd", 0}, {"u", 0}, {"realbspeed", 0}, {"pot_speed", 0}, {"realjump", 0}, {"realagi", 0}, {"pot_jump", 0},
    {"ability_nojump", 0}, {"ability_nojump_wait", 0}, {"cdr", 0}, {"csg", 0}, {"credits", 0},
    {"grav_mod", 0}, {"grav_maxmod", 0}, {"numbal", 0}, {"balmod", 0}, {"soaked_value", 1},
    {"sailor_effect", 0}, {"dart", 0}, {"dart_start", 0}, {"dart_init", 0}, {"hp", 0}, {"hpmax", 0},
    {"realhpmax", 0}, {"nrg", 0}, {"realnrgmax", 0}, {"xp", 0}, {"xpmax", 0}, {"level", 0}, {"atk1cooldown", 0},
    {"gothittimer", 0}, {"trihard_getroman", 0}, {"inroom", 0, ""}, {"openworld", 0}, {"mount", 0, "no_skin"},
    {"emote", 0, ""}, {"possessed_by", 0, ""}, {"cslot", 0}, {"cwep", 0, "spr_punch"}, {"combo_weapon", 0, "spr_punch"},
    {"shot", 0}, {"weapon", 0, "spr_punch"}, {"equipped_weapon", 0, "spr_punch"},
    {"equipped_weaponskin", 0, "no_skin"}, {"equipped_trailskin", 0, "no_skin"}, {"equipped_airskin", 0, "no_skin"},
    {"equipped_hitskin", 0, "no_skin"}, {"equipped_guiskin", 0, "no_skin"}, {"equipped_balloonskin", 0, "no_skin"},
    {"equipped_platformskin", 0, "no_skin"}, {"equipped_weaponeffect", 0, "no_skin"},
    {"equipped_finisher", 0, "no_skin"}, {"gold", 0}, {"realaspeed", 0}, {"abilitytimer", 0}, {"abilityblast", 0},
    {"bigh_timer", 1}, {"weapon_equip_timer", 0}, {"combos_timer", 0}, {"combos_display", 0}, {"actions", 0},
    {"actions_block", -1}, {"spwnflag", 0}, {"area_newcol", Rgb(174, 229, 254)},
    {"ability_str_cd", 0}, {"ability_agi_cd", 0}, {"ability_def_cd", 0}, {"ability_aspd_cd", 0},
    {"ability_cd_cd", 0}, {"ability_jump_cd", 0}, {"ability_agiaspd_cd", 0}, {"ability_agicd_cd", 0},
    {"ability_agidef_cd", 0}, {"ability_agijump_cd", 0}, {"ability_agistr_cd", 0}, {"ability_aspdcd_cd", 0},
    {"ability_aspddef_cd", 0}, {"ability_aspdjump_cd", 0}, {"ability_aspdstr_cd", 0}, {"ability_cddef_cd", 0},
    {"ability_cdjump_cd", 0}, {"ability_cdstr_cd", 0}, {"ability_defjump_cd", 0}, {"ability_defstr_cd", 0},
    {"ability_jumpstr_cd", 0}, {"ability_bigh_cd", 0},
    // Potions and the labels drawn over the player.
    {"potion_used", 0}, {"potion_used_type", 0, ""}, {"potion_used_timer", 15}, {"ability", 0},
    {"abilitytype", 0, ""}, {"bigh_frame", 0}, {"dot_mnv", 0}, {"dot_dmg", 0}, {"dot_na", 0},
    {"pot_active_speed", 0}, {"pot_active_cd", 0}, {"pot_active_jump", 0}, {"pot_active_str", 0}, {"pvp", 0},
    {"trihard_level", 0}, {"trihard_roman", 0, ""}, {"_ytitle", 0}, {"hat_skin", 0, ""},
    // Hit skins: the flag of each, and `hite`, the mark that the player was hit.
    {"hite", 0}, {"comical_hit", 0}, {"confetti_hit", 0}, {"hbats_hit", 0}, {"snowfall_hit", 0},
    {"snowflake_hit", 0}, {"cherryb_hit", 0}, {"fireworkhit_hit", 0}, {"bim_hit", 0}, {"bubbles_hit", 0},
    {"starbounce_hit", 0}, {"coins_hit", 0}, {"cupcake_hit", 0}, {"popcorn_hit", 0}, {"redi_hit", 0},
    {"vpr_hit", 0}, {"vbr_hit", 0}, {"vpp_hit", 0}, {"vbp_hit", 0}, {"vbu_hit", 0}, {"lhs_hit", 0},
    {"alhs_hit", 0}, {"candy_hit", 0}, {"stings_hit", 0}, {"dya_hit", 0}, {"throwinacorns_hit", 0},
    {"ornaments_hit", 0}, {"bah_hit", 0}, {"magician_hit", 0}, {"fk_hit", 0}, {"firestarter_hit", 0},
    {"icebound_hit", 0}, {"genericred_hit", 0}, {"pi_hit", 0}, {"bolted_hit", 0},
    // The zone the player stands in and its sky colours.
    {"area", 0, "unknown"}, {"area_fade", 0}, {"area_fval", 0}, {"halloween_fval", 0.99}, {"hfv", 1},
    {"color_grassland", Rgb(174, 229, 254)}, {"color_forest", Rgb(130, 161, 200)},
    {"color_mountain", Rgb(199, 237, 255)}, {"color_castle", Rgb(8, 50, 70)}, {"color_desert", Rgb(8, 50, 70)},
    {"color_beach", Rgb(174, 229, 254)}, {"color_halloween", Rgb(0, 0, 0)},
    // The stat colours of the ability labels.
    {"c_agi", Rgb(119, 192, 255)}, {"c_str", Rgb(207, 0, 0)}, {"c_def", Rgb(142, 105, 179)},
    {"c_aspd", Rgb(255, 137, 39)}, {"c_cd", Rgb(251, 31, 217)}, {"c_jump", Rgb(255, 201, 14)},
    // Counters that pace the cosmetic effects.
    {"headphone_count", 10}, {"headphones", 0}, {"hat_emit", 0}, {"notes", 0}, {"rainbowshift_count", 1},
    {"dsmoke_count", 0}, {"rainagain_init", 1}, {"confetticannon_shot", 0}, {"snowfall_trail_count", 0},
    {"flower_trail_count", 0}, {"rainbowflaretrail_count", 1}, {"rainbowshifttrail_count", 1},
    {"tpi_position", 0}, {"tpi_count", 1}, {"tpi_num", 0}, {"tpi_ii", 0}, {"v_stop1", 0}, {"v_stop2", 0},
    {"iticipf_end", 0}, {"iticipf_stream", 0}, {"iticipf_step", 0}, {"fwe_active", -1}, {"size", 0},
};

}  // namespace game
