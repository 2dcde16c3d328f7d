// The interaction wheel: a ring of nine sectors drawn around a character
// while Control is held (the client's step opens and closes it and picks
// its target). Only the right-hand sector carries an option: on the player
// himself "My Circle", which opens the circle window; on another player
// "Invite" into the player's circle, or "Create", to found one with him.
#include "circles/circle_windows.h"
#include "circles/circles.h"
#include "hud/prompt.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"

namespace game {

GAME_VARS(active, character_instance, init, draw_count_1, draw_count_2, draw_count_3, mouse_angle, active_area,
          area_two, wheel_text, highlight, circle, circle_rank, character);

namespace {

constexpr double kInnerRadius = 50, kOuterRadius = 100;  // the ring the pointer hovers
constexpr double kSweepStep = 30, kFullSweep = 90;
constexpr double kMaxInvited = 3;  // members of all ranks together
constexpr int kOptionSector = 2;

// A sector: the pointer's directions that hover it, [from, to), and where
// its highlight starts. Sector 2 also takes the directions from 345 up to
// 360 itself.
struct Sector {
  int area;
  double from, to;
  double highlight_start;
};
constexpr Sector kSectors[] = {
    {1, 15, 45, 15},    {2, 0, 15, 345},    {2, 345, 360, 345}, {3, 315, 345, 315}, {4, 285, 315, 285},
    {5, 255, 285, 255}, {6, 225, 255, 225}, {7, 195, 225, 195}, {8, 165, 195, 165}, {9, 135, 165, 135},
};

// The three segments of the ring: left, bottom, right, each 90 degrees.
struct Segment {
  const Var& sweep;
  double colour;
  double start;
};
const Segment kSegments[] = {
    {draw_count_1, c_dkgray, 135}, {draw_count_2, c_silver, 225}, {draw_count_3, c_dkgray, 315}};

enum class Option { None, MyCircle, Invite, Create };

// The wheel's target: 11 stands for the local player.
Value Target(Me me) {
  const Value target = me[character_instance];
  if (target == obj_player) return instance_exists(obj_player) ? target : Value();
  return is_instance(target) ? target : Value();
}

int SectorAt(const Value& angle) {
  for (const Sector& s : kSectors) {
    const bool last = s.to == 360;  // 360 itself belongs to sector 2
    if (angle >= s.from && (last ? angle <= s.to : angle < s.to)) return s.area;
  }
  return 0;
}

double HighlightStart(int area) {
  for (const Sector& s : kSectors) {
    if (s.area == area) return s.highlight_start;
  }
  return 0;
}

Option OptionFor(const Value& target) {
  if (target.IsUndefined()) return Option::None;
  const bool own = InCircle();
  if (target == obj_player) return own ? Option::MyCircle : Option::None;
  if (InCircle(target)) return Option::None;
  if (!own) return Option::Create;
  if (!(of(obj_player)[circle_rank] >= 2)) return Option::None;
  return CircleMembers() < kMaxInvited ? Option::Invite : Option::None;
}

void Act(Option option, const Value& target) {
  switch (option) {
    case Option::MyCircle:
      init_roster();
      if (instance_number(obj_mycircle) > 0) of(obj_mycircle)[visible] = 1;
      break;
    case Option::Invite: {
      const Value name = string(of(target)[character]);
      const Value own = string(of(obj_player)[circle]);
      prompt("yesno", "Invite " + name + " to join " + own, "Are you sure?", 0, 0, 0, "circleinvite", own, name);
      break;
    }
    case Option::Create:
      prompt("input", "Enter a Circle name", "Between 3 and 14 characters. Only letters and spaces.", 0, 0, 0,
             "circlecreate", 0, 0);
      break;
    case Option::None: break;
  }
}

}  // namespace

GAME_EVENT(obj_iwheel, Create, 0) {
  // clang-format off
  SetEach(me, {{depth, -9999999}, {active, 0}, {character_instance, ""}, {init, 0}, {draw_count_1, 0},
               {draw_count_2, 0}, {draw_count_3, 0}, {mouse_angle, 0}, {active_area, 0}, {area_two, -1},
               {wheel_text, ""}});
  // clang-format on
  me[highlight] = make_colour_rgb(96, 149, 202);
}

GAME_EVENT(obj_iwheel, Step, 0) {
  if (!me[active]) {
    for (const Segment& segment : kSegments) me[segment.sweep] = 0;
    me[init] = 0;
    return;
  }
  // A target that has left the world leaves the wheel where it was, with
  // nothing to offer, until Control is let go.
  const Value target = Target(me);
  if (!target.IsUndefined()) {
    me[x] = of(target)[x];
    me[y] = of(target)[y] - 10;
  }
  if (!me[init]) {
    bool growing = false;
    for (const Segment& segment : kSegments) {
      if (me[segment.sweep] < kFullSweep) {
        me[segment.sweep] += kSweepStep;
        growing = true;
        break;
      }
    }
    if (!growing) me[init] = 1;
  }

  const Value distance = point_distance(me[x], me[y], me[mouse_x], me[mouse_y]);
  me[active_area] = 0;
  if (distance >= kInnerRadius && distance < kOuterRadius) {
    me[mouse_angle] = point_direction(me[x], me[y], me[mouse_x], me[mouse_y]);
    me[active_area] = SectorAt(me[mouse_angle]);
  }
  if (me[active_area] == 0) me[wheel_text] = "";

  const Option option = OptionFor(target);
  switch (option) {
    case Option::MyCircle:
      me[area_two] = spr_iwheel_circle_menu;
      me[wheel_text] = me[active_area] == kOptionSector ? "My Circle" : "";
      break;
    case Option::Invite:
      me[area_two] = spr_iwheel_circle_invite;
      me[wheel_text] = "Invite";
      break;
    case Option::Create:
      me[area_two] = spr_iwheel_circle_create;
      me[wheel_text] = "Create";
      break;
    case Option::None:
      me[area_two] = -1;
      me[wheel_text] = "";
      break;
  }
  if (option != Option::None && mouse_check_button_pressed(mb_left) && me[active_area] == kOptionSector) {
    Act(option, target);
  }
}

GAME_EVENT(obj_iwheel, Draw, 0) {
  if (!me[active]) return;
  for (const Segment& segment : kSegments) {
    draw_donut(me[x], me[y], me[segment.sweep], 360, segment.colour, kOuterRadius, 0.75, 45, segment.start);
  }
  if (!me[init]) return;
  const int area = me[active_area].Int();
  if (area >= 1 && area <= 9) {
    draw_donut(me[x], me[y], 30, 360, me[highlight], 110, 1, 55, HighlightStart(area));
  } else {
    me[wheel_text] = "";
  }
  if (me[area_two] != -1) draw_sprite(me[area_two], 0, me[x] + 80, me[y]);
  draw_set_colour(c_white);
  draw_set_font(font_chat);
  const Value width = string_width(me[wheel_text]);
  draw_text_outline(me[x] - width / 2, me[y] + 15, string(me[wheel_text]), 0);
}

}  // namespace game
