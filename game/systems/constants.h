// The named constants the game's code uses, with the values the runner
// gives them. Compiled game code has its constants built in; the start-up
// check compares every one the runner also names with the runner's value.
#pragma once

#include <cstdint>

// clang-format off
#define GAME_CONSTANTS(X)                                                                           \
  /* instances */                                                                                   \
  X(all, -3) X(noone, -4)                                                                           \
  /* colours */                                                                                     \
  X(c_aqua, 16776960) X(c_black, 0) X(c_blue, 16711680) X(c_dkgray, 4210752) X(c_fuchsia, 16711935)  \
  X(c_gray, 8421504) X(c_green, 32768) X(c_lime, 65280) X(c_ltgray, 12632256) X(c_maroon, 128)       \
  X(c_navy, 8388608) X(c_olive, 32896) X(c_purple, 8388736) X(c_red, 255) X(c_silver, 12632256)      \
  X(c_teal, 8421376) X(c_white, 16777215) X(c_yellow, 65535) X(c_orange, 4235519)                    \
  /* drawing */                                                                                     \
  X(bm_normal, 0) X(bm_add, 1) X(bm_max, 2) X(bm_subtract, 3)                                       \
  X(bm_src_colour, 3) X(bm_dest_alpha, 7)                                                           \
  X(fa_left, 0) X(fa_center, 1) X(fa_right, 2) X(fa_top, 0) X(fa_middle, 1) X(fa_bottom, 2)         \
  X(pr_pointlist, 1) X(pr_linelist, 2) X(pr_linestrip, 3) X(pr_trianglelist, 4)                     \
  X(pr_trianglestrip, 5) X(pr_trianglefan, 6)                                                       \
  X(cr_default, 0) X(cr_none, -1) X(cr_arrow, -2) X(cr_beam, -4) X(cr_handpoint, -21)               \
  /* input */                                                                                       \
  X(mb_any, -1) X(mb_none, 0) X(mb_left, 1) X(mb_right, 2) X(mb_middle, 3)                          \
  X(gp_face1, 32769) X(gp_face2, 32770) X(gp_face3, 32771) X(gp_face4, 32772)                      \
  X(gp_shoulderl, 32773) X(gp_shoulderr, 32774) X(gp_shoulderlb, 32775) X(gp_shoulderrb, 32776)     \
  X(gp_stickl, 32779) X(gp_padu, 32781) X(gp_padd, 32782) X(gp_padl, 32783) X(gp_padr, 32784)      \
  X(gp_axisrh, 32787) X(gp_axisrv, 32788)                                                           \
  X(vk_nokey, 0) X(vk_anykey, 1) X(vk_backspace, 8) X(vk_tab, 9) X(vk_enter, 13) X(vk_shift, 16)   \
  X(vk_control, 17) X(vk_alt, 18) X(vk_escape, 27) X(vk_space, 32) X(vk_pageup, 33)                \
  X(vk_pagedown, 34) X(vk_end, 35) X(vk_home, 36) X(vk_left, 37) X(vk_up, 38) X(vk_right, 39)      \
  X(vk_down, 40) X(vk_delete, 46) X(vk_f1, 112) X(vk_f2, 113) X(vk_f3, 114) X(vk_f4, 115)          \
  X(vk_f5, 116) X(vk_f6, 117) X(vk_f7, 118) X(vk_f8, 119) X(vk_f9, 120) X(vk_f10, 121)             \
  X(vk_f11, 122) X(vk_f12, 123) X(vk_rcontrol, 163)                                                \
  /* data structures and buffers */                                                                 \
  X(ds_type_map, 1) X(ds_type_list, 2) X(ds_type_grid, 5)                                           \
  X(buffer_fixed, 0) X(buffer_grow, 1) X(buffer_wrap, 2) X(buffer_fast, 3)                          \
  X(buffer_u8, 1) X(buffer_s8, 2) X(buffer_u16, 3) X(buffer_s16, 4) X(buffer_u32, 5)                \
  X(buffer_s32, 6) X(buffer_f16, 7) X(buffer_f32, 8) X(buffer_f64, 9) X(buffer_bool, 10)            \
  X(buffer_string, 11) X(buffer_u64, 12) X(buffer_text, 13)                                         \
  X(buffer_seek_start, 0) X(buffer_seek_relative, 1) X(buffer_seek_end, 2)                          \
  /* networking (the asynchronous event's "type", the socket kinds) */                              \
  X(network_socket_tcp, 0) X(network_socket_udp, 1)                                                 \
  X(network_type_connect, 1) X(network_type_disconnect, 2) X(network_type_data, 3)                  \
  X(network_type_non_blocking_connect, 4)                                                           \
  /* particles and effects */                                                                       \
  X(pt_shape_pixel, 0) X(pt_shape_disk, 1) X(pt_shape_square, 2) X(pt_shape_line, 3)                \
  X(pt_shape_star, 4) X(pt_shape_circle, 5) X(pt_shape_ring, 6) X(pt_shape_sphere, 7)               \
  X(pt_shape_flare, 8) X(pt_shape_spark, 9) X(pt_shape_explosion, 10) X(pt_shape_cloud, 11)         \
  X(pt_shape_smoke, 12) X(pt_shape_snow, 13)                                                        \
  X(ps_shape_rectangle, 0) X(ps_shape_ellipse, 1) X(ps_shape_diamond, 2) X(ps_shape_line, 3)        \
  X(ps_distr_linear, 0) X(ps_distr_gaussian, 1) X(ps_distr_invgaussian, 2)                          \
  X(ef_explosion, 0) X(ef_ring, 1) X(ef_ellipse, 2) X(ef_firework, 3) X(ef_smoke, 4)                \
  X(ef_smokeup, 5) X(ef_star, 6) X(ef_spark, 7) X(ef_flare, 8) X(ef_cloud, 9) X(ef_rain, 10)        \
  X(ef_snow, 11)                                                                                     \
  /* physics */                                                                                     \
  X(phy_joint_length_1, 15)                                                                         \
  /* audio */                                                                                       \
  X(audio_falloff_linear_distance, 3)
// clang-format on

namespace game {
#define GAME_CONSTANT_DECLARE_(name, value) inline constexpr double name = value;
GAME_CONSTANTS(GAME_CONSTANT_DECLARE_)
#undef GAME_CONSTANT_DECLARE_
}  // namespace game
