#include "players/player_labels.h"

#include <cmath>
#include <optional>

#include "players/data/player_looks.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"

namespace game {

GAME_VARS(character, pvp, nax, nametagx, nt_outline, active, character_instance, ability, abilitytype, abilitylevel,
          bigh_frame, dot_mnv, dot_dmg, dot_na, pot_active_jump, pot_active_speed, pot_active_cd, pot_active_str,
          ability_x, status_x, yoff, circle, guildx, title, titlex, showtags, titles, _ytitle, replay_level,
          replay_roman, replay_outline, trihard_level, trihard_roman, _rpxm, _rpxmw, _thxm, _thxmw, sub, subx, status);

namespace {

constexpr int kNameRise = 105;      // the name's top, above the feet
constexpr int kIconRise = 97;       // the icons' and badges' origin, above the feet
constexpr int kIconGap = 13;        // between the name and the first icon or badge
constexpr int kIconStep = 15;       // from one icon to the next
constexpr int kSubBadgeRoom = 20;   // what the subscription badge takes left of the name
constexpr int kStaffViewGap = 15;   // the staff view's badge, left of the name
constexpr int kFirstRowRise = 123;  // the lowest row above the name
constexpr int kRowStep = 18;
constexpr double kReplayOutline = c_navy;
constexpr double kTrihardColour = c_yellow;
constexpr double kTrihardOutline = c_orange;
constexpr double kShownTitleAlpha = 0.8;
const char* const kTwoBlanks = "  ";

// A number within the epsilon of 0 is zero; any other value, a text
// included, is not.
bool NonZero(const Value& v) { return !(v.IsNumber() && std::abs(v.Real()) <= 1e-10); }

// A sprite named from a player's values that the game lacks is not drawn.
void DrawNamedSprite(const Value& name, const Value& frame, const Value& at_x, const Value& at_y) {
  const Value sprite = asset_get_index(name);
  if (sprite_exists(sprite)) draw_sprite(sprite, frame, at_x, at_y);
}

// Whether the interaction wheel is open on this player. A wheel the client's
// step has not looked at yet (its `active` holds no number) is closed.
bool WheelOpenOn(Me me) {
  const auto wheel = of(obj_iwheel);
  const Value open = wheel[active];
  return open.IsNumber() && whole(open) > 0 && Value(wheel[character_instance]) == me[id];
}

// The name, in red while the player fights other players; `centre` is the
// x the labels are centred on.
void DrawName(Me me, const Value& centre, const LabelRules& rules) {
  if (rules.alpha_first) draw_set_alpha(1);
  draw_set_colour(me[pvp] ? c_red : c_white);
  const Value name = shown_name(me[character]);
  const bool wheel = WheelOpenOn(me);
  if (rules.name_measured_in_chat) {
    draw_set_font(font_chat);
    me[nametagx] = floor(string_width(name) / 2);
    me[nt_outline] = 0;
    draw_set_font(wheel ? font_chat_medium : font_chat);
  } else {
    draw_set_font(wheel ? font_chat_medium : font_chat);
    me[nametagx] = floor(string_width(name) / 2);
    me[nt_outline] = 0;
  }
  draw_text_outline(centre - me[nametagx], me[y] - kNameRise, name, me[nt_outline]);
}

// The icon row right of the name: the ability, then each status effect and
// potion boost in force.
void DrawIcons(Me me, const LabelRules& rules) {
  const Value row_y = me[y] - kIconRise;
  me[ability_x] = me[nax] + me[nametagx] + kIconGap;
  me[status_x] = me[nax] + me[nametagx] + kIconGap;
  draw_set_font(font_chat);
  if (me[ability]) {
    const Value type = me[abilitytype];
    const Value frame = type == "bigh" ? Value(whole(me[bigh_frame])) : Value(0);
    DrawNamedSprite(join("", {"spr_ab_small_", type, "_", string(me[abilitylevel])}), frame, me[ability_x], row_y);
    me[status_x] += kIconStep;
  }
  struct Icon {
    bool shown;
    Value sprite_name;
  };
  const Value mnv = me[dot_mnv], dmg = me[dot_dmg];
  const Icon icons[] = {
      {NonZero(mnv) && !(mnv == "g"), join("", {"spr_dot_", string(mnv)})},
      {NonZero(dmg), join("", {"spr_dot_", string(dmg)})},
      {bool(me[pot_active_jump]), "spr_vial_launch_small_1"},
      {bool(me[pot_active_speed]), "spr_vial_speed_small_1"},
      {bool(me[pot_active_cd]), "spr_vial_impatience_small_1"},
      {bool(me[pot_active_str]), "spr_vial_strength_small_1"},
      {NonZero(me[dot_na]), "spr_dot_s"},
  };
  const size_t last = std::size(icons) - 1;
  for (size_t i = 0; i < std::size(icons); ++i) {
    if (!icons[i].shown) continue;
    DrawNamedSprite(icons[i].sprite_name, 0, me[status_x], row_y);
    if (i != last || rules.advance_after_last_icon) me[status_x] += kIconStep;
  }
}

// One text row above the name, in font_title, white with a black outline,
// centred on `nax`, at the row's own alpha or (none given) the current one;
// the alpha is 1 afterwards. Returns half its width.
Value DrawTitleRow(Me me, const Value& text, std::optional<double> alpha) {
  draw_set_font(font_title);
  const Value half = floor(string_width(text) / 2);
  draw_set_colour(c_white);
  if (alpha) draw_set_alpha(*alpha);
  draw_text_outline(me[nax] - half, me[y] - me[yoff], text, 0);
  draw_set_alpha(1);
  draw_set_font(font_chat);
  return half;
}

// The circle tag and the title, the lowest rows first; a row not shown
// takes no room.
void DrawCircleAndTitle(Me me) {
  me[yoff] = kFirstRowRise;
  const Value guild = me[circle];
  if (!(guild == "") && !(guild == "--")) {
    me[guildx] = DrawTitleRow(me, join("", {"<", shown_name(guild), ">"}), std::nullopt);
    me[yoff] += kRowStep;
  }
  if (me[title] == "-1") {
    me[_ytitle] = 0;
    return;
  }
  // "#" would break the line.
  const Value text = string_replace_all(shown_name(me[title]), "#", "\\#");
  const bool shown = whole(me[showtags]) > 0 || whole(global[titles]) > 0;
  me[_ytitle] = shown ? 1 : 0;
  me[titlex] = DrawTitleRow(me, text, shown ? kShownTitleAlpha : 0);
  if (me[_ytitle]) me[yoff] += kRowStep;
}

// The replay and trihard levels as numerals on the top row: each centred
// alone, or both apart by two blanks either side of the centre.
void DrawNumerals(Me me) {
  const bool replay = me[replay_level] > 0, trihard = me[trihard_level] > 0;
  if (replay) {
    draw_set_font(font_chat);
    draw_set_colour(me[replay_outline]);
    if (trihard) {
      me[_rpxm] = kTwoBlanks;
      me[_rpxmw] = floor(string_width(join("", {me[replay_roman], kTwoBlanks})));
    } else {
      me[_rpxm] = "";
      me[_rpxmw] = floor(string_width(join("", {me[replay_roman], me[_rpxm]})) / 2);
    }
    draw_text_outline(me[nax] - me[_rpxmw], me[y] - me[yoff], me[replay_roman], kReplayOutline);
  }
  if (trihard) {
    draw_set_font(font_chat);
    draw_set_colour(kTrihardColour);
    if (replay) {
      me[_thxm] = kTwoBlanks;
      me[_thxmw] = -floor(string_width(kTwoBlanks));
    } else {
      me[_thxm] = "";
      me[_thxmw] = floor(string_width(join("", {me[_thxm], me[trihard_roman]})) / 2);
    }
    draw_text_outline(me[nax] - me[_thxmw], me[y] - me[yoff], me[trihard_roman], kTrihardOutline);
  }
}

void DrawSubBadge(Me me) {
  if (me[sub] > 0) {
    DrawNamedSprite(join("", {"spr_sub_", string(me[sub])}), 0, me[nax] - me[nametagx] - kIconGap, me[y] - kIconRise);
    me[subx] = kSubBadgeRoom;
  } else {
    me[subx] = 0;
  }
}

void DrawStatusBadge(Me me, const LabelRules& rules) {
  const int32_t rank = whole_int(me[status]);
  for (const StatusBadge& badge : kStatusBadges) {
    if (badge.status != rank) continue;
    if (rules.badge == BadgePlace::kStaffView && !badge.staff) return;
    Value left;
    switch (rules.badge) {
      case BadgePlace::kFromFlooredX: left = me[nax] - me[nametagx] - kIconGap - me[subx]; break;
      case BadgePlace::kFromXBut96FromNax:
        left = (rank == kBadgeFromFlooredX ? me[nax] : me[x]) - me[nametagx] - kIconGap - me[subx];
        break;
      case BadgePlace::kStaffView: left = me[x] - me[nametagx] - kStaffViewGap; break;
    }
    draw_sprite(badge.sprite, 0, left, me[y] - kIconRise);
    return;
  }
}

}  // namespace

void DrawPlayerLabels(Me me, const LabelRules& rules) {
  if (!rules.full) {
    DrawName(me, me[x], rules);
    DrawStatusBadge(me, rules);
    draw_set_colour(c_black);
    return;
  }
  me[nax] = floor(me[x]);
  DrawName(me, me[nax], rules);
  DrawIcons(me, rules);
  DrawCircleAndTitle(me);
  if (rules.sub_before_numerals) DrawSubBadge(me);
  DrawNumerals(me);
  if (!rules.sub_before_numerals) DrawSubBadge(me);
  DrawStatusBadge(me, rules);
  draw_set_colour(c_black);
}

void HoverNameTag(Me me) {
  const Value half = abs(me[sprite_width]) * 0.5;
  const bool over = me[mouse_x] >= me[x] - half && me[mouse_x] <= me[x] + half && me[mouse_y] <= me[y] &&
                    me[mouse_y] >= me[y] - 100;
  me[showtags] = over ? 1 : 0;
}

}  // namespace game
