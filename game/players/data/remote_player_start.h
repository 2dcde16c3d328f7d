// The first values a remote player's creation gives its variables, table by
// table in the creation's order (what it makes between them, a balloon
// holder, its ability visual, its sound emitter and its work surfaces, it
// makes itself).
#pragma once

#include "game_assets.h"
#include "players/start_values.h"

namespace game {

// Identity, movement and combat, before its balloon holder.
inline constexpr StartValue kRemoteBaseStart[] = {
    {"character", 0, ""}, {"f", 0}, {"isa", 0, "player"}, {"__dit_hide", 0}, {"unofficial_host", 0},
    {"sitting", 0}, {"crouching", 0}, {"inair", 0}, {"hspd", 0}, {"vspd", 0}, {"first_touch", 0},
    {"realbspeed", 0}, {"planting", 0}, {"darting", 0}, {"dart_start", 0}, {"dart", 1}, {"dart_init", 0},
    {"sailor_effect", 0}, {"direction", 0}, {"attacking", 0}, {"weapon", 0, "spr_punch"},
    {"weapons", 0, "spr_punch"}, {"pvp", 0}, {"realgrav", 0}, {"conbal", 0, ""}, {"gothit", 0},
    {"gothittimer", 30}, {"remove", 0}, {"knock", 0}, {"kxamt", 0}, {"kd", 0}, {"sd", 1}, {"died", 0},
    {"kicked", 0}, {"in_cu", 0},
};

// The fused hat and the weapon effect, before the hat takes the player's place.
inline constexpr StartValue kRemoteFusionStart[] = {{"fused_hat_style", 0, ""}, {"fwe_active", -1}};

// The hat's offsets, the skins, the ability and the labels, before its
// ability visual.
inline constexpr StartValue kRemoteLooksStart[] = {
    {"hatox", 0}, {"hatoy", 0}, {"hatoxa", 0}, {"hatoya", 0}, {"hatalpha", 1}, {"name", 0, "notballoonmerchant"},
    {"dance", 0}, {"mount", 0, "no_skin"}, {"equipped_weaponskin", 0, "no_skin"},
    {"equipped_hatskin", 0, "no_skin"}, {"equipped_trailskin", 0, "no_skin"}, {"equipped_airskin", 0, "no_skin"},
    {"equipped_hitskin", 0, "no_skin"}, {"equipped_balloonskin", 0, "no_skin"},
    {"equipped_platformskin", 0, "no_skin"}, {"equipped_weaponeffect", 0, "no_skin"}, {"sub", 0}, {"mounted", 0},
    {"ability", 0}, {"abilitytype", 0, ""}, {"ability_start", 0}, {"abilityblast", 0}, {"status", 1},
    {"title", 0, "-1"}, {"circle", 0, ""}, {"circle_rank", 0}, {"state", 0, ""}, {"hat", 0, ""},
};

// The headphones, the seat and the pose, after its sound emitter.
inline constexpr StartValue kRemotePoseStart[] = {
    {"headphone_count", 10}, {"hat_emit", 0}, {"headphones", 0}, {"notes", 0}, {"sit", 0, "spr_character_sit"},
    {"sprite_index", spr_character_idle}, {"waving", 0}, {"showtags", 0}, {"plant", 1}, {"possessed", 0},
    {"possessed_by", 0, ""}, {"possessed_rare", 0},
};

// Gravity, the shot and the once-per-swing marks.
inline constexpr StartValue kRemoteGravityStart[] = {
    {"egrav", 14}, {"grav_mod", 0}, {"grav_maxmod", 0}, {"shot", 0}, {"before_wet_hspd", 0, ""}, {"just_dry", 1},
    {"v_stop1", 0}, {"v_stop2", 0},
};

// The potions and the first level tag.
inline constexpr StartValue kRemotePotionStart[] = {
    {"pot_speed", 0}, {"pot_jump", 0}, {"pot_cd", 0}, {"pot_str", 0}, {"pot_active_speed", 0},
    {"pot_active_cd", 0}, {"pot_active_jump", 0}, {"pot_active_str", 0}, {"potion_used", 0},
    {"potion_used_type", 0, ""}, {"potion_used_timer", 15}, {"trihard_level", 0}, {"trihard_getroman", 0},
    {"trihard_roman", 0, ""},
};

// The stencil weapon skins' settings, after their work surfaces; the "bigh"
// animation and the second level tag.
inline constexpr StartValue kRemoteStencilStart[] = {
    {"dummy_stencil_background", spr_stencilghost_background}, {"dummy_stencil_alpha", 1},
    {"dummy_stencil_moves", 1}, {"dummy_stencil_animates", 1}, {"dummy_stencil_x", 0}, {"dummy_stencil_y", 0},
    {"dummy_stencil_imageindex", 0}, {"dummy_stencil_move_amount_x", 1}, {"dummy_stencil_move_amount_y", 1},
    {"bigh_timer", 1}, {"bigh_frame", 0}, {"replay_level", 0}, {"replay_roman", 0, ""},
};

}  // namespace game
