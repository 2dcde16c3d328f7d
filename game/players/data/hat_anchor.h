// Written by tools/hattables from its tables; do not edit.
//
// Where a worn hat sits on a player's head: the base offsets of every hat
// and fused style, the head of every seat and resting pose, and the head's
// movement through the frames of the ability start, the emotes, the wave,
// the mounts, walking and every weapon's attack. The local and the remote
// player read the same tables; the remote player's differences are the
// overrides at the end. x offsets count forwards along the facing, y offsets
// upwards.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "game_assets.h"

namespace game {

// A hat's base offset and its corrections for frames 4 to 7 of the
// defeated pose (x added, y subtracted by the emote rows that read them).
struct HatStyle {
  std::string_view key;
  int8_t hatox, hatoy;
  int8_t defeated_x[4], defeated_y[4];
};

// Worn hats by sprite name; the four staff hats after "spr_gmhelm"
// share its row.
inline constexpr HatStyle kWornHats[] = {
    {"spr_bithat", 0, -6, {0, 0, 0, 1}, {0, 0, 0, 0}},
    {"spr_strawhat", 0, -1, {1, 1, 2, 3}, {0, 0, 1, 0}},
    {"spr_vintagehat", 0, 1, {1, 1, 3, 4}, {0, 0, 1, 0}},
    {"spr_newspaperhat", 1, 1, {1, 1, 2, 3}, {0, 0, 1, 0}},
    {"spr_10gallon", 0, 4, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_royalguard", 0, 4, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_blind", 2, -5, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_bowler", 0, 0, {1, 1, 2, 3}, {0, 0, 1, 0}},
    {"spr_witchhat", 0, 0, {1, 1, 2, 3}, {0, 0, 1, 0}},
    {"spr_fighterheadband", -2, -2, {1, 1, 2, 3}, {0, 0, 1, 0}},
    {"spr_foxears", -2, 9, {1, 1, 4, 6}, {0, 0, 0, 0}},
    {"spr_gmhelm", -1, -3, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_modhelm", -1, -3, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_gmcrown", -1, -3, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_adminhelm", -1, -3, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_devhelm", -1, -3, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_hairband", 0, -2, {1, 1, 2, 3}, {0, 0, 0, 0}},
    {"spr_hardhat", 2, 0, {0, 1, 2, 3}, {0, 0, 1, 0}},
    {"spr_headphones", -1, -1, {1, 1, 2, 3}, {0, 0, 1, 0}},
    {"spr_ninjacover", -2, -8, {0, 0, 0, 0}, {0, -1, -2, -2}},
    {"spr_pot", -4, 0, {1, 1, 2, 3}, {0, 0, 0, -1}},
    {"spr_sailorhat", 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_sorceresshat", 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_dragonhelm", 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_sharkhelm", -4, -1, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_snowhat", 1, -5, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_soldiercap", 1, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_captainscover", 1, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_worthit", 1, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_spiritmask", 0, -5, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_woodenmask", 0, -5, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_headguard", 0, -5, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_demonmask", 0, -5, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_scary1", 0, -5, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_scary2", 0, -5, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_bleephorns", -2, -2, {0, 0, 0, 0}, {0, 0, 1, 0}},
    {"spr_leafhat", 0, -3, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_mightykeeperhelmet", 0, -3, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_wisesentryhelmet", 0, -3, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_earmuffs", 0, -2, {1, 1, 2, 3}, {0, 0, 1, 0}},
    {"spr_goldfish", -2, -2, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_ribbow", -12, -3, {1, 1, 2, 3}, {-1, -2, -2, -3}},
    {"spr_truffletop", 0, 3, {1, 1, 2, 3}, {0, 0, 1, 1}},
    {"spr_helihat", 2, 1, {1, 1, 3, 4}, {0, 0, 1, 0}},
    {"spr_flowerpin", 0, -4, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_antlers", 4, 8, {1, 1, 4, 6}, {0, 0, 2, 3}},
    {"spr_rudolf", 4, 8, {1, 1, 4, 6}, {0, 0, 2, 3}},
    {"spr_santa", -6, 2, {1, 2, 3, 4}, {0, 0, 0, -1}},
    {"spr_oni", 1, -3, {0, 0, 0, 1}, {0, 0, 1, 1}},
    {"spr_pinatakiller", 1, -3, {0, 0, 0, 1}, {0, 0, 1, 1}},
    {"spr_anniversaryhat", -2, 5, {1, 2, 3, 4}, {0, 0, 0, 0}},
    {"spr_wrenroost", 0, 7, {1, 3, 5, 7}, {0, 0, 2, 1}},
    {"spr_fieryfalcon", 0, -6, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_hygfbn3", -5, 4, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_blindfold", -2, -6, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_dshade", 0, -2, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_litup", 0, -2, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_carvedpumpkin", 0, -2, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_xmaswreath", -1, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_crown_1_1", -4, 7, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_crown_1_2", -4, 7, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_crown_1_3", -4, 7, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_redpirate", -3, -1, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_greenpirate", -3, -1, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_bluepirate", -3, -1, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_yellowpirate", -3, -1, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_orangepirate", -3, -1, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_purplepirate", -3, -1, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_guardsdefense", 0, -3, {1, 1, 2, 3}, {0, 0, 1, 0}},
    {"spr_crown_2_1", 0, 5, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_crown_2_2", 0, 5, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"spr_crown_2_3", 0, 5, {0, 0, 0, 0}, {0, 0, 0, 0}},
};

// Fused hats by style code.
inline constexpr HatStyle kFusedHatStyles[] = {
    {"bh", -2, -2, {0, 0, 0, 0}, {0, 0, 1, 0}},
    {"dh", 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"ds", 0, -2, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"ffv", 0, -6, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"fp", 0, -4, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"fe", -2, 9, {1, 1, 4, 6}, {0, 0, 0, 0}},
    {"hh", 2, 1, {1, 1, 3, 4}, {0, 0, 1, 0}},
    {"h3", -5, 4, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"mkh", 0, -3, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"nc", -2, -8, {0, 0, 0, 0}, {0, -1, -2, -2}},
    {"om", 1, -3, {0, 0, 0, 1}, {0, 0, 1, 1}},
    {"rgh", 0, 4, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"shelm", -4, -1, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"shat", 0, 0, {1, 1, 2, 3}, {0, 0, 1, 0}},
    {"sm", 0, -5, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"snow", 1, -5, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"tt", 0, 3, {1, 1, 2, 3}, {0, 0, 1, 1}},
    {"wsh", 0, -3, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"vh", 0, 1, {1, 1, 3, 4}, {0, 0, 1, 0}},
    {"bow", -12, -3, {1, 1, 2, 3}, {-1, -2, -2, -3}},
    {"hard", 2, 0, {0, 1, 2, 3}, {0, 0, 1, 0}},
    {"gb", -2, -2, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"fh", -2, -2, {1, 1, 2, 3}, {0, 0, 1, 0}},
    {"sail", 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"wr", 0, 7, {1, 3, 5, 7}, {0, 0, 2, 1}},
    {"cc", 1, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"santa", -6, 2, {1, 2, 3, 4}, {0, 0, 0, -1}},
    {"dm", 0, -5, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"lh", 0, -3, {0, 0, 0, 0}, {0, 0, 0, 0}},
    {"hr", -1, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
};

// Where the head is in a pose that holds still: `shift` forwards, `lift`
// pixels above the feet (not scaled with the character).
struct PoseHead {
  std::string_view key;
  int8_t shift, lift;
};

// Seated, by the sit skin's sprite name.
inline constexpr PoseHead kSeatHeads[] = {
    {"spr_character_sit", -7, 37},
    {"spr_sit_bucket_1_icon", -2, 53},
    {"spr_sit_stool_1_icon", -2, 53},
    {"spr_sit_relax_1_icon", -18, 24},
    {"spr_sit_haybale_1_icon", -2, 53},
    {"spr_sit_xmasgift_1_icon", 0, 59},
    {"spr_sit_snowfall_1_icon", -2, 58},
    {"spr_sit_snowball_1_icon", -2, 58},
    {"spr_sit_snowman_1_icon", -2, 58},
    {"spr_sit_brokencastlestone_1_icon", 0, 59},
    {"spr_sit_iwal_1_icon", -14, 80},
    {"spr_sit_potog_1_icon", -14, 48},
    {"spr_sit_cauldronopoison_1_icon", -14, 48},
    {"spr_sit_tiki_1_icon", 0, 36},
    {"spr_sit_crescent_1_icon", -9, 63},
    {"spr_sit_thinker_1_icon", 8, 56},
    {"spr_sit_bean_red_1_icon", -3, 43},
    {"spr_sit_bean_green_1_icon", -3, 43},
    {"spr_sit_bean_yellow_1_icon", -3, 43},
    {"spr_sit_bean_blue_1_icon", -3, 43},
    {"spr_sit_bean_violet_1_icon", -3, 43},
    {"spr_sit_bean_fuchsia_1_icon", -3, 43},
    {"spr_sit_bean_leather_1_icon", -3, 43},
    {"spr_sit_bean_pumpkin_1_icon", -3, 43},
    {"spr_sit_bean_assorted_1_icon", -3, 43},
    {"spr_sit_bean_fiery_1_icon", -3, 43},
    {"spr_sit_8pb_1_icon", 10, 28},
    {"spr_sit_bloodybarrel_1_icon", -17, 44},
    {"spr_sit_cherryblossom_1_icon", 0, 36},
};

inline constexpr PoseHead kDartingHead = {"darting", 15, 44};
inline constexpr PoseHead kCrouchingHead = {"crouching", 6, 37};
inline constexpr PoseHead kInAirHead = {"in the air", 0, 61};
inline constexpr PoseHead kStandingHead = {"standing still", 0, 62};

// The head's movement on one frame of an animation.
struct FrameOffset {
  int16_t dx, dy;
};

inline constexpr FrameOffset kAbilityStartFrames[] = {
    {0, 0}, {3, -2}, {5, -7}, {5, -8}, {7, -9}, {-4, 0}, {-2, -1}, {-1, -2},
};
inline constexpr FrameOffset kWaveFrames[] = {
    {0, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0},
    {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}, {-1, 0},
};
inline constexpr FrameOffset kWalkingFrames[] = {
    {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, -1}, {2, -1},
};

// An emote frame: its offset, plus the hat's defeated-pose correction of
// frame `defeated` (4 to 7; 0 for none), the hat's tilt in degrees, and
// whether the head shows turned the other way.
struct EmoteFrame {
  int8_t dx, dy;
  int8_t defeated;
  int8_t tilt;
  bool mirrors;
};

struct EmoteMoves {
  std::string_view emote;
  std::span<const EmoteFrame> frames;
};

inline constexpr EmoteFrame kEmoteCaptainstaunt1Frames[] = {
    {0, -10, 0, 0, false}, {0, -9, 0, 0, false}, {0, -10, 0, 0, false}, {0, -9, 0, 0, false},
};
inline constexpr EmoteFrame kEmoteDance1Frames[] = {
    {0, -1, 0, 0, false}, {0, -1, 0, 0, false}, {0, -3, 0, 0, false}, {0, -3, 0, 0, false},
    {0, -1, 0, 0, false}, {0, -1, 0, 0, false}, {0, -3, 0, 0, false}, {0, -3, 0, 0, false},
};
inline constexpr EmoteFrame kEmoteDance2Frames[] = {
    {1, -2, 0, 0, false}, {1, -1, 0, 0, false}, {1, 0, 0, 0, false}, {1, 0, 0, 0, false},
    {1, 0, 0, 0, false}, {1, -1, 0, 0, false}, {1, -1, 0, 0, false}, {1, 0, 0, 0, false},
    {1, 0, 0, 0, false}, {1, 0, 0, 0, false},
};
inline constexpr EmoteFrame kEmoteDance3Frames[] = {
    {1, -2, 0, 0, false}, {1, -1, 0, 0, false}, {1, 0, 0, 0, false}, {1, 0, 0, 0, false},
    {1, 0, 0, 0, false}, {1, -1, 0, 0, false}, {1, -1, 0, 0, false}, {1, 0, 0, 0, false},
    {1, 0, 0, 0, false}, {1, 0, 0, 0, false},
};
inline constexpr EmoteFrame kEmoteWave1Frames[] = {
    {0, 0, 0, 0, false}, {-1, 0, 0, 0, false}, {-1, 0, 0, 0, false}, {-1, 0, 0, 0, false},
    {-1, 0, 0, 0, false}, {-1, 0, 0, 0, false}, {-1, 0, 0, 0, false}, {-1, 0, 0, 0, false},
    {-1, 0, 0, 0, false}, {-1, 0, 0, 0, false}, {-1, 0, 0, 0, false}, {-1, 0, 0, 0, false},
    {-1, 0, 0, 0, false}, {-1, 0, 0, 0, false}, {-1, 0, 0, 0, false}, {-1, 0, 0, 0, false},
};
inline constexpr EmoteFrame kEmoteShred1Frames[] = {
    {0, -5, 0, 0, false}, {1, -5, 0, 0, false}, {1, -5, 0, 0, false}, {3, -5, 0, 0, false},
    {3, -5, 0, 0, false}, {1, -5, 0, 0, false},
};
inline constexpr EmoteFrame kEmoteHula1Frames[] = {
    {1, 1, 0, 0, false}, {0, 0, 0, 0, false}, {1, 1, 0, 0, false}, {0, 0, 0, 0, false}, {0, 0, 0, 0, false},
    {0, 0, 0, 0, true}, {-1, 1, 0, 0, true}, {0, 0, 0, 0, true}, {-1, 1, 0, 0, true}, {0, 0, 0, 0, true},
    {0, 0, 0, 0, true}, {0, 0, 0, 0, false},
};
inline constexpr EmoteFrame kEmoteConfetticannon1Frames[] = {
    {0, 0, 0, 0, false}, {-1, 0, 0, 0, false}, {-1, 0, 0, 0, false}, {-2, 0, 0, 0, false},
    {-3, 0, 0, 0, false}, {-2, 0, 0, 0, false}, {-1, 0, 0, 0, false},
};
inline constexpr EmoteFrame kEmoteDefeated1Frames[] = {
    {0, 0, 0, 0, false}, {1, -8, 0, 0, false}, {1, -11, 0, 0, false}, {1, -11, 0, 0, false},
    {2, -11, 4, 5, false}, {3, -11, 5, 10, false}, {4, -12, 6, 20, false}, {4, -14, 7, 25, false},
    {4, -14, 7, 25, false}, {4, -14, 7, 25, false}, {4, -14, 7, 25, false}, {4, -14, 7, 25, false},
};
inline constexpr EmoteFrame kEmoteRainagain1Frames[] = {
    {0, 0, 0, 0, false}, {0, 0, 0, 0, false}, {0, 0, 0, 0, false}, {0, 0, 0, 0, false}, {0, 0, 0, 0, false},
    {0, 0, 0, 0, false}, {0, 0, 0, 0, false}, {0, 0, 0, 0, false}, {0, 0, 0, 0, false}, {2, 0, 4, 5, false},
    {3, 0, 5, 10, false}, {4, -1, 6, 20, false}, {4, -3, 7, 25, false},
};
inline constexpr EmoteFrame kEmoteMakesfire1Frames[] = {
    {-1, 0, 0, 0, false}, {-2, 0, 0, 0, false}, {0, 0, 0, 0, false}, {2, 0, 0, 0, false},
    {7, -12, 0, 0, false},
};
inline constexpr EmoteFrame kEmoteYoucomehere1Frames[] = {
    {6, -3, 0, 0, false}, {0, 0, 0, 0, false}, {-5, 1, 0, 0, false}, {-6, 1, 0, 0, false},
    {-6, 1, 0, 0, false}, {-3, 0, 0, 0, false}, {10, -4, 0, 0, false}, {10, -4, 0, 0, false},
    {10, -4, 0, 0, false}, {10, -4, 0, 0, false}, {10, -4, 0, 0, false}, {10, -4, 0, 0, false},
    {10, -4, 0, 0, false}, {10, -4, 0, 0, false}, {10, -4, 0, 0, false}, {10, -4, 0, 0, false},
    {10, -4, 0, 0, false}, {10, -4, 0, 0, false}, {6, -3, 0, 0, false},
};
inline constexpr EmoteMoves kEmoteMoves[] = {
    {"spr_emote_captainstaunt1", kEmoteCaptainstaunt1Frames},
    {"spr_emote_dance1", kEmoteDance1Frames},
    {"spr_emote_dance2", kEmoteDance2Frames},
    {"spr_emote_dance3", kEmoteDance3Frames},
    {"spr_emote_wave1", kEmoteWave1Frames},
    {"spr_emote_shred1", kEmoteShred1Frames},
    {"spr_emote_hula1", kEmoteHula1Frames},
    {"spr_emote_confetticannon1", kEmoteConfetticannon1Frames},
    {"spr_emote_defeated1", kEmoteDefeated1Frames},
    {"spr_emote_rainagain1", kEmoteRainagain1Frames},
    {"spr_emote_makesfire1", kEmoteMakesfire1Frames},
    {"spr_emote_youcomehere1", kEmoteYoucomehere1Frames},
};

// A mount's frames: by the body sprite it shows, and for a broom, on any
// other sprite.
struct MountSpriteMoves {
  int32_t sprite;
  std::span<const FrameOffset> frames;
};

struct MountMoves {
  std::string_view mount;
  std::span<const MountSpriteMoves> sprites;
  bool has_other;
  FrameOffset other;
};

inline constexpr FrameOffset kMountBligriderJumpFrames[] = {
    {-2, -2},
};
inline constexpr FrameOffset kMountBligriderRunFrames[] = {
    {-2, -6}, {-2, -5}, {-2, -4}, {-2, -3}, {-2, -4}, {-2, -5}, {-2, -4}, {-2, -4},
};
inline constexpr FrameOffset kMountBligriderIdleFrames[] = {
    {-2, -5},
};
inline constexpr MountSpriteMoves kMountBligriderIconSprites[] = {
    {spr_mount_bligrider_jump, kMountBligriderJumpFrames},
    {spr_mount_bligrider_run, kMountBligriderRunFrames},
    {spr_mount_bligrider_idle, kMountBligriderIdleFrames},
};
inline constexpr FrameOffset kMountRarebligriderJumpFrames[] = {
    {-2, -2},
};
inline constexpr FrameOffset kMountRarebligriderRunFrames[] = {
    {-2, -6}, {-2, -5}, {-2, -4}, {-2, -3}, {-2, -4}, {-2, -5}, {-2, -4}, {-2, -4},
};
inline constexpr FrameOffset kMountRarebligriderIdleFrames[] = {
    {-2, -5},
};
inline constexpr MountSpriteMoves kMountRarebligriderIconSprites[] = {
    {spr_mount_rarebligrider_jump, kMountRarebligriderJumpFrames},
    {spr_mount_rarebligrider_run, kMountRarebligriderRunFrames},
    {spr_mount_rarebligrider_idle, kMountRarebligriderIdleFrames},
};
inline constexpr FrameOffset kMountShoppingcartIdleFrames[] = {
    {-6, -8},
};
inline constexpr FrameOffset kMountShoppingcartRunFrames[] = {
    {-6, -8}, {-6, -7}, {-6, -7}, {-6, -7},
};
inline constexpr FrameOffset kMountShoppingcartJumpFrames[] = {
    {-6, -8}, {-6, -7}, {-6, -7}, {-6, -7},
};
inline constexpr MountSpriteMoves kMountShoppingcartIconSprites[] = {
    {spr_mount_shoppingcart_idle, kMountShoppingcartIdleFrames},
    {spr_mount_shoppingcart_run, kMountShoppingcartRunFrames},
    {spr_mount_shoppingcart_jump, kMountShoppingcartJumpFrames},
};
inline constexpr FrameOffset kMountWitchsbroomIdleFrames[] = {
    {21, -1}, {21, 0}, {21, 1}, {21, 0},
};
inline constexpr MountSpriteMoves kMountWitchsbroomIconSprites[] = {
    {spr_mount_witchsbroom_idle, kMountWitchsbroomIdleFrames},
};
inline constexpr FrameOffset kMountBrokenwitchsbroomIdleFrames[] = {
    {21, -1}, {21, 0}, {21, 1}, {21, 0},
};
inline constexpr MountSpriteMoves kMountBrokenwitchsbroomIconSprites[] = {
    {spr_mount_brokenwitchsbroom_idle, kMountBrokenwitchsbroomIdleFrames},
};
inline constexpr MountMoves kMountMoves[] = {
    {"spr_mount_bligrider_icon", kMountBligriderIconSprites, false, {0, 0}},
    {"spr_mount_rarebligrider_icon", kMountRarebligriderIconSprites, false, {0, 0}},
    {"spr_mount_shoppingcart_icon", kMountShoppingcartIconSprites, false, {0, 0}},
    {"spr_mount_witchsbroom_icon", kMountWitchsbroomIconSprites, true, {21, -1}},
    {"spr_mount_brokenwitchsbroom_icon", kMountBrokenwitchsbroomIconSprites, true, {21, -1}},
};

// An attack frame: the head's offset, and whether the head shows turned the
// other way. Every key has one row per frame of its sprite key + "_attack".
struct AttackFrame {
  int16_t dx, dy;
  bool mirrors;
};

struct AttackMoves {
  std::string_view weapon;
  std::span<const AttackFrame> frames;
};

inline constexpr AttackFrame kKeepersflailAttack[] = {
    {-3, 0, false}, {-5, 0, false}, {-7, 0, false}, {-6, 0, false}, {-7, 0, false}, {-8, 0, false},
    {-9, 0, false}, {-1, 0, false}, {17, -12, false}, {18, -14, false}, {16, -13, false}, {14, -11, false},
    {11, -8, false}, {6, -7, false},
};
inline constexpr AttackFrame kStonepikeAttack[] = {
    {-1, 0, false}, {-6, 0, false}, {-3, -3, false}, {34, -16, false}, {36, -17, false}, {27, -13, false},
    {14, -8, false},
};
inline constexpr AttackFrame kPunchAttack[] = {
    {-1, 0, false}, {6, -1, false}, {4, -1, false}, {2, 0, false}, {1, 0, false},
};
inline constexpr AttackFrame kKickAttack[] = {
    {5, -1, false}, {6, -1, false}, {7, -1, false}, {5, -1, false}, {3, -1, false}, {1, 0, false},
};
inline constexpr AttackFrame kKingdomslayerAttack[] = {
    {0, 0, false}, {-1, 0, false}, {-2, 0, false}, {-4, 0, false}, {-8, -1, false}, {-11, -3, false},
    {-13, -6, false}, {-14, -7, false}, {-14, -8, false}, {-13, -9, false}, {23, -12, false},
    {19, -9, false}, {16, -8, false}, {13, -7, false}, {10, -6, false}, {6, -2, false}, {3, -1, false},
};
inline constexpr AttackFrame kOak2x4Attack[] = {
    {-3, 0, false}, {-4, 0, false}, {-7, 0, false}, {-8, -1, false}, {5, -5, false}, {9, -5, false},
    {3, -2, false},
};
inline constexpr AttackFrame kKodachiAttack[] = {
    {8, -3, false}, {9, -3, false}, {9, -3, false}, {7, -2, false}, {7, -2, false},
};
inline constexpr AttackFrame kDesertclaymoreAttack[] = {
    {1, -7, false}, {5, -5, false}, {7, -1, false}, {-4, -2, false}, {-9, -4, false}, {-9, -6, false},
    {-7, -7, false},
};
inline constexpr AttackFrame kBlazingedgeAttack[] = {
    {0, 0, false}, {1, 0, false}, {17, -10, false}, {14, -8, false}, {10, -7, false}, {8, -6, false},
};
inline constexpr AttackFrame kClassicswordAttack[] = {
    {0, 0, false}, {0, -1, false}, {0, -1, false}, {1, -2, false}, {13, -8, false}, {14, -9, false},
};
inline constexpr AttackFrame kRubberhammerAttack[] = {
    {0, 0, false}, {0, 0, false}, {-1, 0, false}, {-1, 0, false}, {3, -2, false}, {19, -12, false},
    {20, -14, false}, {16, -11, false}, {8, -7, false},
};
inline constexpr AttackFrame kWhipAttack[] = {
    {-1, 0, false}, {-1, 0, false}, {0, -2, false}, {0, -2, false}, {11, -6, false}, {11, -6, false},
    {6, -4, false}, {2, -3, false},
};
inline constexpr AttackFrame kLeafbladeAttack[] = {
    {3, -4, false}, {4, -2, false}, {4, -2, false}, {3, -5, false}, {1, -2, false}, {1, 0, false},
};
inline constexpr AttackFrame kBroomAttack[] = {
    {-1, -1, false}, {3, -1, false}, {7, -3, false}, {14, -6, false}, {15, -6, false}, {12, -5, false},
};
inline constexpr AttackFrame kShoddyswordAttack[] = {
    {0, 0, false}, {3, 0, false}, {4, -1, false}, {11, -6, false}, {8, -4, false}, {4, -2, false},
};
inline constexpr AttackFrame kCarvedaxeAttack[] = {
    {-2, -7, false}, {-1, -5, false}, {-1, -2, false}, {-1, -3, false}, {-2, -5, false}, {-3, -6, false},
};
inline constexpr AttackFrame kRecurvebowAttack[] = {
    {0, 0, false}, {-2, -1, false}, {-5, -2, false}, {-6, -2, false}, {-9, -2, false}, {-3, -1, false},
};
inline constexpr AttackFrame kKitchenknifeAttack[] = {
    {-1, 0, false}, {-2, 0, false}, {3, -2, false}, {2, -1, false},
};
inline constexpr AttackFrame kNewspaperAttack[] = {
    {0, 0, false}, {2, -1, false}, {10, -5, false}, {13, -7, false}, {12, -5, false},
};
inline constexpr AttackFrame kWoodenclubAttack[] = {
    {-1, 0, false}, {-3, 0, false}, {-5, -1, false}, {-7, -1, false}, {13, -8, false}, {7, -5, false},
    {3, -3, false},
};
inline constexpr AttackFrame kOildaggerAttack[] = {
    {2, -2, false}, {13, -5, false}, {13, -5, false},
};
inline constexpr AttackFrame kCuckooclockAttack[] = {
    {1, -1, false}, {0, 0, false}, {0, 0, false}, {-1, 0, false}, {-1, 0, false}, {-1, 0, false},
};
inline constexpr AttackFrame kRapierAttack[] = {
    {3, -19, false}, {3, -20, false}, {3, -19, false}, {2, 2, false}, {2, 2, false}, {2, 1, false},
    {2, 0, false},
};
inline constexpr AttackFrame kCannonAttack[] = {
    {6, -3, false}, {6, -3, false}, {0, 0, false}, {0, 0, false}, {-5, 1, false}, {-6, 1, false},
    {-6, 1, false}, {-6, 1, false}, {-3, 0, false}, {10, -4, false}, {10, -4, false}, {10, -4, false},
    {10, -4, false}, {10, -4, false}, {10, -4, false}, {6, -3, false},
};
inline constexpr AttackFrame kVirulentAttack[] = {
    {3, -4, false}, {2, -4, false}, {-6, -10000, false}, {-6, -4, false}, {-6, -10000, false},
    {-6, -10000, false}, {-6, -10000, false}, {-6, -10000, false}, {-6, -10000, false}, {-6, -10000, false},
    {23, -16, false}, {19, -10000, false}, {23, -16, false}, {9, -10000, false}, {19, -12, false},
    {12, -9, false},
};
inline constexpr AttackFrame kHstoneAttack[] = {
    {4, -7, false}, {5, -3, false}, {2, 0, false}, {1, 1, false}, {0, 0, false},
};
inline constexpr AttackFrame kShiveraAttack[] = {
    {-1, 0, false}, {0, 0, false}, {1, -1, false}, {2, -5, false}, {12, -11, false}, {12, -12, false},
    {11, -11, false}, {5, -6, false},
};
inline constexpr AttackFrame kSabreAttack[] = {
    {0, 0, false}, {1, 0, false}, {8, 0, false}, {6, 0, false}, {2, 0, false}, {0, 0, false},
};
inline constexpr AttackFrame kHydroAttack[] = {
    {-2, 0, false}, {-2, 0, false}, {-5, 0, false}, {-5, 0, false}, {-5, 0, false}, {-3, -1, false},
    {-3, -1, false}, {-3, -1, false}, {-3, -1, false}, {12, -13, false}, {12, -13, false}, {12, -13, false},
    {12, -13, false}, {12, -13, false}, {12, -13, false}, {12, -13, false}, {12, -13, false},
    {6, -10, false}, {6, -10, false}, {6, -10, false}, {1, -7, false}, {1, -7, false}, {1, -7, false},
};
inline constexpr AttackFrame kGroundpoundAttack[] = {
    {4, -7, false}, {0, 18, false}, {-1, 21, false}, {-2, 22, false}, {-3, 23, false}, {4, 21, false},
    {11, -30, false}, {11, -30, false}, {10, -28, false}, {10, -28, false}, {9, -27, false}, {5, -4, false},
    {3, -1, false}, {2, 0, false},
};
inline constexpr AttackFrame kCandleAttack[] = {
    {0, 0, false}, {-1, 0, false}, {-1, 0, false}, {-2, 0, false}, {-3, 0, false}, {-2, 0, false},
    {-1, 0, false},
};
inline constexpr AttackFrame kVeskillusionAttack[] = {
    {2, -2, false}, {2, -2, false}, {2, -3, false}, {3, -4, false}, {5, -5, false}, {4, -5, false},
    {-8, -5, false}, {-12, -5, false}, {-15, -5, false}, {-17, -7, true}, {-16, -9, true}, {8, -17, false},
    {-14, -12, false}, {-17, -12, false}, {-17, -13, false}, {-16, -14, false}, {-16, -15, false},
};
inline constexpr AttackFrame kFlowerflailAttack[] = {
    {2, 0, false}, {1, 0, false}, {0, 0, false}, {1, 0, false}, {2, 0, false}, {-1, -1, false},
    {-3, -4, false}, {5, -6, false}, {8, -4, false}, {6, -2, false}, {4, 0, false}, {2, 0, false},
};
inline constexpr AttackFrame kSpiritforceAttack[] = {
    {-1, 0, false}, {-2, 0, false}, {0, 0, false}, {2, 0, false}, {7, -12, false}, {6, -13, false},
    {3, -5, false}, {1, -3, false},
};
inline constexpr AttackFrame kCandycanePeppermintAttack[] = {
    {1, 0, false}, {1, 0, false}, {2, 0, false}, {2, 0, false}, {5, 0, false}, {13, -4, false},
    {14, -5, false}, {9, -3, false}, {5, -2, false},
};
inline constexpr AttackFrame kNoarkAttack[] = {
    {0, 0, false}, {0, -1, false}, {1, -3, false}, {5, -5, false}, {4, -5, false}, {4, -5, false},
    {7, -6, false}, {8, -5, false}, {8, -6, false}, {11, -2, false}, {13, -2, false}, {12, -3, false},
};
inline constexpr AttackFrame kSnowballAttack[] = {
    {5, -6, false}, {6, -5, false}, {6, -6, false}, {9, -2, false}, {11, -2, false}, {10, -3, false},
};
inline constexpr AttackFrame kGalaxybatAttack[] = {
    {0, 0, false}, {-1, 0, false}, {-2, 0, false}, {-3, 0, false}, {-5, 0, false}, {-7, -2, false},
    {-9, -2, false}, {-10, -1, false}, {-10, -1, false}, {-12, -1, false}, {-10, -1, true}, {-3, -1, false},
    {0, 0, false}, {2, 0, true}, {3, 0, true}, {4, 0, false}, {5, 0, true}, {6, -1, false}, {12, -5, false},
    {11, -2, true}, {8, -1, false}, {10, -5, false}, {9, -5, false}, {13, -6, false}, {15, -7, false},
    {13, -6, false}, {16, -8, false}, {43, -12, false}, {10, -6, false}, {0, -5, false}, {-2, -5, false},
    {0, -4, false}, {1, -3, false},
};
inline constexpr AttackFrame kBatterupAttack[] = {
    {-12, -5, false}, {-8, -6, false}, {-6, -7, false}, {-8, -6, false}, {-5, -8, false}, {22, -12, false},
    {-11, -6, false}, {-13, -5, false}, {-11, -5, false}, {-4, -4, false}, {1, -2, false},
};
inline constexpr AttackFrame kGuardsreachAttack[] = {
    {7, -6, false}, {4, -8, false}, {1, -9, false}, {0, -9, false}, {15, -11, false}, {14, -10, false},
    {12, -8, false}, {8, -7, false}, {6, -6, false}, {1, -6, false}, {0, -5, false}, {2, -4, true},
    {3, -4, true}, {3, -4, true}, {2, -4, false}, {1, -4, false}, {1, -4, false}, {1, -4, false},
    {-1, -4, false}, {0, -4, false}, {3, -7, false}, {2, -7, false},
};
inline constexpr AttackMoves kAttackMoves[] = {
    {"spr_keepersflail", kKeepersflailAttack},
    {"spr_stonepike", kStonepikeAttack},
    {"spr_punch", kPunchAttack},
    {"spr_kick", kKickAttack},
    {"spr_kingdomslayer", kKingdomslayerAttack},
    {"spr_oak2x4", kOak2x4Attack},
    {"spr_maple2x4", kOak2x4Attack},
    {"spr_kodachi", kKodachiAttack},
    {"spr_desertclaymore", kDesertclaymoreAttack},
    {"spr_blazingedge", kBlazingedgeAttack},
    {"spr_classicsword", kClassicswordAttack},
    {"spr_rubberhammer", kRubberhammerAttack},
    {"spr_whip", kWhipAttack},
    {"spr_leafblade", kLeafbladeAttack},
    {"spr_broom", kBroomAttack},
    {"spr_shoddysword", kShoddyswordAttack},
    {"spr_carvedaxe", kCarvedaxeAttack},
    {"spr_recurvebow", kRecurvebowAttack},
    {"spr_kitchenknife", kKitchenknifeAttack},
    {"spr_newspaper", kNewspaperAttack},
    {"spr_woodenclub", kWoodenclubAttack},
    {"spr_oildagger", kOildaggerAttack},
    {"spr_cuckooclock", kCuckooclockAttack},
    {"spr_rapier", kRapierAttack},
    {"spr_cannon", kCannonAttack},
    {"spr_virulent", kVirulentAttack},
    {"spr_hstone", kHstoneAttack},
    {"spr_shivera", kShiveraAttack},
    {"spr_sabre", kSabreAttack},
    {"spr_hydro", kHydroAttack},
    {"spr_groundpound", kGroundpoundAttack},
    {"spr_candle", kCandleAttack},
    {"spr_veskillusion", kVeskillusionAttack},
    {"spr_flowerflail", kFlowerflailAttack},
    {"spr_spiritforce", kSpiritforceAttack},
    {"spr_candycane_peppermint", kCandycanePeppermintAttack},
    {"spr_candycane_spearmint", kCandycanePeppermintAttack},
    {"spr_candycane_orangemint", kCandycanePeppermintAttack},
    {"spr_candycane_multimint", kCandycanePeppermintAttack},
    {"spr_noark", kNoarkAttack},
    {"spr_snowball", kSnowballAttack},
    {"spr_gravityglitch", kSnowballAttack},
    {"spr_pieforyou", kSnowballAttack},
    {"spr_galaxybat", kGalaxybatAttack},
    {"spr_batterup", kBatterupAttack},
    {"spr_guardsreach", kGuardsreachAttack},
};

// The remote player's drawing differs in two places: the attack rows of
// one weapon sit lower, and one seat does not follow the facing.
inline constexpr std::string_view kRemoteLoweredAttack = "spr_blazingedge";
inline constexpr int kRemoteAttackLowering = 1;
inline constexpr std::string_view kRemoteUnmirroredSeat = "spr_sit_tiki_1_icon";

}  // namespace game
