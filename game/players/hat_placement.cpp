#include "players/hat_placement.h"

#include <cmath>
#include <span>
#include <string_view>

#include "players/data/hat_anchor.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(equipped_hat, equipped_hatskin, equipped_sit, hat, hat_skin, sit, fused_hat_style, possessed, attacking,
          sitting, darting, crouching, inair, hspd, mounted, mount, ability_start, emoting, emote, waving, wep_base,
          draw_weapon, weapons, onfire_alpha, frosted_alpha, hatx, haty, hatox, hatoy, hatoxa, hatoya, sd, hsd, ht, hta,
          img, m_scale, in_cu, drawthisperson, defeated_frame_4, defeated_frame_5, defeated_frame_6, defeated_frame_7,
          defeated_yframe_4, defeated_yframe_5, defeated_yframe_6, defeated_yframe_7);

namespace {

// Where the two players' hats are placed differently. Each difference is
// stated once here; the tables themselves are shared.
struct HatPlacementRules {
  // Skins that clear the suffix before any skinned sprite is looked up.
  std::span<const std::string_view> plain_skins;
  // Whether an attack frame that turns the head also mirrors the hat's base
  // offset (the local player) or only its picture (the remote player).
  bool attack_mirrors_offsets;
  // Whether a negative attack frame counts as frame 0.
  bool attack_frame_from_zero;
  // Whether the wave has frames of its own (the remote player's wave walks).
  bool waves;
  // Whether the head height grows with the character's size (`m_scale`).
  bool scales_head;
  // Whether the remote player's overrides of players/data/hat_anchor.h apply.
  bool remote_overrides;
};

// The fire and frost skins draw the plain hat with a tint over it.
constexpr std::string_view kLocalPlainSkins[] = {"no_skin", "spr_hatskin_onfire_icon", "spr_hatskin_frosted_icon"};
constexpr std::string_view kRemotePlainSkins[] = {"no_skin", ""};

constexpr HatPlacementRules kLocalRules = {.plain_skins = kLocalPlainSkins,
                                           .attack_mirrors_offsets = true,
                                           .attack_frame_from_zero = false,
                                           .waves = true,
                                           .scales_head = true,
                                           .remote_overrides = false};
constexpr HatPlacementRules kRemoteRules = {.plain_skins = kRemotePlainSkins,
                                            .attack_mirrors_offsets = false,
                                            .attack_frame_from_zero = true,
                                            .waves = false,
                                            .scales_head = false,
                                            .remote_overrides = true};

const Var* const kDefeatedX[] = {&defeated_frame_4, &defeated_frame_5, &defeated_frame_6, &defeated_frame_7};
const Var* const kDefeatedY[] = {&defeated_yframe_4, &defeated_yframe_5, &defeated_yframe_6, &defeated_yframe_7};

// The text of a value for a table key; no text for a value of another kind,
// which matches no key.
bool KeyOf(const Value& value, std::string_view* key) {
  if (!value.IsString()) return false;
  *key = value.Text();
  return true;
}

// The row whose key equals `value` exactly, or null.
template <class Row>
const Row* FindRow(std::span<const Row> table, std::string_view Row::*key, const Value& value) {
  std::string_view wanted;
  if (!KeyOf(value, &wanted)) return nullptr;
  for (const Row& row : table) {
    if (row.*key == wanted) return &row;
  }
  return nullptr;
}

// Row `frame` of a frame table, or null for a frame outside it.
template <class Row>
const Row* FrameRow(std::span<const Row> frames, const Value& frame) {
  const double f = std::trunc(frame.Real());
  if (!(f >= 0 && f < double(frames.size()))) return nullptr;
  return &frames[size_t(f)];
}

bool IsEmptyText(const Value& v) { return v.IsString() && *v.Text() == '\0'; }

// The suffix of the skinned copy of the hat's picture, when the game ships
// one for the equipped skin: the hat's name, "_" and the skin's word.
void ResolveHatSkin(Me me, const Value& worn, const HatPlacementRules& rules) {
  const Value skin = me[equipped_hatskin];
  for (std::string_view plain : rules.plain_skins) {
    if (skin.IsString() && skin.Text() == plain) {
      me[hat_skin] = "";
      return;
    }
  }
  if (skin == "spr_hatskin_goldplated_icon") return;  // gold plating has pictures of its own
  const Value candidate = join("", {worn, "_", get_word(skin, 3, kUnderscore)});
  if (sprite_exists(asset_get_index(candidate))) {
    me[hat_skin] = join("", {"_", get_word(skin, 3, kUnderscore)});
  } else {
    me[hat_skin] = "";
  }
}

// Every placement value back to its start: the hat at the feet, upright,
// not mirrored, with no base offset or defeated-pose correction.
void ResetPlacement(Me me) {
  me[hatx] = me[x];
  me[haty] = me[y];
  SetEach(me, {{hatox, 0}, {hatoy, 0}, {hsd, 1}, {ht, 0}, {hta, 0}});
  for (const Var* v : kDefeatedX) me[*v] = 0;
  for (const Var* v : kDefeatedY) me[*v] = 0;
}

// The worn hat's base offsets: a fused hat's by its style code, any other
// hat's by its sprite name. No row leaves them 0.
void SetBaseOffsets(Me me, const Value& worn) {
  const Value style = me[fused_hat_style];
  const HatStyle* row = IsEmptyText(style) ? FindRow<HatStyle>(kWornHats, &HatStyle::key, worn)
                                           : FindRow<HatStyle>(kFusedHatStyles, &HatStyle::key, style);
  if (row == nullptr) return;
  me[hatox] = row->hatox;
  me[hatoy] = row->hatoy;
  for (int i = 0; i < 4; ++i) {
    me[*kDefeatedX[i]] = row->defeated_x[i];
    me[*kDefeatedY[i]] = row->defeated_y[i];
  }
}

// The head's movement on this frame of the weapon's attack.
void AttackOffsets(Me me, const Value& weapon, const HatPlacementRules& rules) {
  me[img] = floor(me[image_index]);
  if (rules.attack_frame_from_zero) me[img] = max(0, me[img]);
  me[hatoxa] = 0;
  me[hatoya] = 0;
  const AttackMoves* moves = FindRow<AttackMoves>(kAttackMoves, &AttackMoves::weapon, weapon);
  if (moves == nullptr) return;
  const AttackFrame* frame = FrameRow(moves->frames, me[img]);
  if (frame == nullptr) return;
  const int lowering = rules.remote_overrides && moves->weapon == kRemoteLoweredAttack ? kRemoteAttackLowering : 0;
  me[hatoxa] += frame->dx;
  me[hatoya] += frame->dy + lowering;
  if (frame->mirrors) me[hsd] = -1;
}

// Moves the hat from the feet by its base offset, the frame's offset and the
// head height. With the head turned (`hsd` -1) the base offset is mirrored
// and the frame's is not.
void ComposePlacement(Me me, bool attacking_now, const HatPlacementRules& rules) {
  const bool follow_mirror = !attacking_now || rules.attack_mirrors_offsets;
  const bool turned = follow_mirror && me[hsd] == -1;
  if (turned && me[sd] == 1) {
    me[hatox] += me[hatoxa] * -1;
    me[haty] -= me[hatoy];
    me[hatx] += me[hatox] * sign(me[hsd]);
  } else if (turned && me[sd] == -1) {
    me[hatox] += me[hatoxa] * -1;
    me[haty] -= me[hatoy];
    me[hatx] += me[hatox];
  } else {
    me[hatox] += me[hatoxa];
    me[haty] -= me[hatoy];
    me[hatx] += me[hatox] * sign(me[sd]);
  }
  me[haty] -= me[hatoya] + (rules.scales_head ? 62 * me[m_scale] : Value(62));
}

// A tilt is given for a character facing left.
void SetHatAngle(Me me) {
  if (me[sd] == 1) {
    me[hta] = 360 - me[ht];
  } else {
    me[hta] = me[ht];
  }
}

void PlaceAtPoseHead(Me me, const PoseHead& head) {
  me[hatx] += (me[hatox] + head.shift) * sign(me[sd]);
  me[haty] -= me[hatoy] + head.lift;
}

// A pose that shows one fixed picture of the head places the hat by its own
// numbers and ends the placement; false when no such pose holds.
bool PlaceInRestingPose(Me me, const Value& seat, const HatPlacementRules& rules) {
  if (me[sitting]) {
    const PoseHead* head = FindRow<PoseHead>(kSeatHeads, &PoseHead::key, seat);
    if (head == nullptr) return true;  // an unknown seat leaves the hat at the feet
    if (rules.remote_overrides && head->key == kRemoteUnmirroredSeat) {
      me[hatx] += me[hatox];
      me[haty] -= me[hatoy] + head->lift;
    } else {
      PlaceAtPoseHead(me, *head);
    }
    return true;
  }
  if (me[darting]) {
    PlaceAtPoseHead(me, kDartingHead);
    return true;
  }
  if (me[crouching]) {
    PlaceAtPoseHead(me, kCrouchingHead);
    return true;
  }
  if (whole(me[inair]) > 0 && !me[mounted]) {
    // Facing left in the air mirrors by the facing itself; any other
    // direction leaves the base offset unmirrored.
    if (me[direction] == 180) {
      me[hatx] += me[hatox] * me[sd];
    } else {
      me[hatx] += me[hatox];
    }
    me[haty] -= me[hatoy] + kInAirHead.lift;
    return true;
  }
  if (me[hspd] == 0 && !me[ability_start] && !me[emoting] && !me[waving] && !me[mounted]) {
    PlaceAtPoseHead(me, kStandingHead);
    return true;
  }
  return false;
}

void AddFrame(Me me, std::span<const FrameOffset> frames) {
  const FrameOffset* frame = FrameRow(frames, me[img]);
  if (frame == nullptr) return;
  me[hatoxa] += frame->dx;
  me[hatoya] += frame->dy;
}

void AddEmoteFrame(Me me) {
  const EmoteMoves* moves = FindRow<EmoteMoves>(kEmoteMoves, &EmoteMoves::emote, me[emote]);
  if (moves == nullptr) return;
  const EmoteFrame* frame = FrameRow(moves->frames, me[img]);
  if (frame == nullptr) return;
  if (frame->defeated != 0) {
    // The hat's own correction for this frame of the defeated pose.
    me[hatoxa] += DefeatedCorrectionX(me, frame->defeated) + frame->dx;
    me[hatoya] -= DefeatedCorrectionY(me, frame->defeated) - frame->dy;
  } else {
    me[hatoxa] += frame->dx;
    me[hatoya] += frame->dy;
  }
  if (frame->tilt != 0) me[ht] = frame->tilt;
  if (frame->mirrors) me[hsd] = -1;
}

void AddMountFrame(Me me) {
  const MountMoves* moves = FindRow<MountMoves>(kMountMoves, &MountMoves::mount, me[mount]);
  if (moves == nullptr) return;
  const Value body = me[sprite_index];
  for (const MountSpriteMoves& sprite : moves->sprites) {
    if (body == sprite.sprite) return AddFrame(me, sprite.frames);
  }
  if (moves->has_other) {
    me[hatoxa] += moves->other.dx;
    me[hatoya] += moves->other.dy;
  }
}

// The animated body: one frame table moves the head, then the placement.
void PlaceOnAnimatedPath(Me me, const HatPlacementRules& rules) {
  me[img] = floor(me[image_index]);
  me[hatoxa] = 0;
  me[hatoya] = 0;
  if (me[ability_start]) {
    AddFrame(me, kAbilityStartFrames);
  } else if (me[emoting]) {
    AddEmoteFrame(me);
  } else if (rules.waves && me[waving]) {
    AddFrame(me, kWaveFrames);
  } else if (me[mounted]) {
    AddMountFrame(me);
  } else {
    AddFrame(me, kWalkingFrames);
  }
  ComposePlacement(me, false, rules);
  SetHatAngle(me);
}

void PlaceOnHead(Me me, const Value& weapon, const Value& seat, const HatPlacementRules& rules) {
  if (me[attacking]) {
    AttackOffsets(me, weapon, rules);
    ComposePlacement(me, true, rules);
  } else if (!PlaceInRestingPose(me, seat, rules)) {
    PlaceOnAnimatedPath(me, rules);
  }
}

// The local player's `in_cu`: 0 until the server first sets it, and with no
// local player at all.
Value LocalPlayerInCu() {
  const Value in = of(obj_player)[in_cu];
  return in.IsNumber() ? in : Value(0);
}

}  // namespace

void PlaceLocalHat(Me me) {
  ResolveHatSkin(me, me[equipped_hat], kLocalRules);
  me[onfire_alpha] = 1;
  me[frosted_alpha] = 1;
  me[hatx] = me[x];
  me[haty] = me[y];
  me[hsd] = 1;
  if (IsEmptyText(me[equipped_hat]) || me[possessed]) return;
  ResetPlacement(me);
  SetBaseOffsets(me, me[equipped_hat]);
  // The weapon key stays for the head position of the rest of the frame.
  if (me[attacking]) me[draw_weapon] = me[wep_base];
  PlaceOnHead(me, me[draw_weapon], me[equipped_sit], kLocalRules);
}

bool RemotePlayerShown(Me me) {
  me[drawthisperson] = 0;
  if (whole(me[in_cu]) > 0 && whole(LocalPlayerInCu()) > 0) me[drawthisperson] = 1;
  if (!me[in_cu] && !LocalPlayerInCu()) me[drawthisperson] = 1;
  return bool(me[drawthisperson]);
}

void PlaceRemoteHat(Me me) {
  ResolveHatSkin(me, me[hat], kRemoteRules);
  me[onfire_alpha] = 1;
  me[frosted_alpha] = 1;
  ResetPlacement(me);
  if (!(me[hat] == "") && !me[possessed]) SetBaseOffsets(me, me[hat]);
  PlaceOnHead(me, me[weapons], me[sit], kRemoteRules);
}

Value DefeatedCorrectionX(Me me, int frame) { return me[*kDefeatedX[frame - 4]]; }
Value DefeatedCorrectionY(Me me, int frame) { return me[*kDefeatedY[frame - 4]]; }

}  // namespace game
