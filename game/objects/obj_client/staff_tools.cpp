// The staff tools on the function keys. While a tool's key is held by a
// player of the tool's staff level, the mouse wheel picks another player of
// the online list and a left click applies the tool to that player; a
// two-line overlay names the tool and the pick. A tool that runs takes the
// step's keys.
#include "client.h"
#include "scripts/requests.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(status, active, mod_move, mod_moveplayer, spectating, spectate_who, spectate_id, character,
          screen_message, screen_message_type, screen_message_color, screen_message_line1, screen_message_line2);

namespace {

// The overlay of a tool: its kind, colour and two lines.
void ShowOverlay(Me me, int kind, double colour, const Value& line1, const Value& line2) {
  me[screen_message] = 1;
  me[screen_message_type] = kind;
  me[screen_message_color] = colour;
  me[screen_message_line1] = line1;
  me[screen_message_line2] = line2;
}

// The picked player's name, as text.
Value PickedName(Me me) { return string(ds_list_find_value(me[mod_move], me[mod_moveplayer])); }

// Only a name of more than two characters is acted on, and only one of a
// list that is not empty.
bool PickedNameUsable(Me me) {
  return ds_list_size(me[mod_move]) > 0 && string_length(PickedName(me)) > 2;
}

// The view follows the named player while one of the other players bears
// that name (the last such instance wins).
void Spectate(Me me, const Value& name) {
  me[spectating] = 1;
  me[spectate_who] = name;
  me[spectate_id] = "";
  STEP_CALLER();
  GAME_WITH(obj_player_dummy) {
    if (Me(self)[character] == of(other)[spectate_who]) of(other)[spectate_id] = Me(self)[id];
  }
  // A name that no player in the room bears leaves the view where it is.
  if (!is_instance(me[spectate_id])) return;
  me[view_object][0] = me[spectate_id];
  me[spectate_who] = of(me[spectate_id])[character];
}

using PlayerAction = void (*)(Me me, const Value& name);

struct PlayerTool {
  double key;
  int kind;
  double colour;
  const char* line1;
  const char* line2;  // nullptr: the picked name
  PlayerAction apply;
};

// The player tools, in the chain's order of their keys. All need staff
// level 95.
const PlayerTool kPlayerTools[] = {
    {vk_f2, 2, c_blue, "Move Player To", "",
     [](Me me, const Value& name) { moveplayer(name, me[mouse_x], me[mouse_y]); }},
    {vk_f3, 2, c_blue, "Move To Player", "", [](Me, const Value& name) { movetoplayer(name); }},
    {vk_f9, 3, c_maroon, "Kick Player", "", [](Me, const Value& name) { kickplayer(name); }},
    {vk_f10, 4, c_red, "Ban Player", "Character Ban", [](Me, const Value& name) { banplayer(name); }},
    {vk_f11, 4, c_orange, "Spectate Player", nullptr, [](Me me, const Value& name) { Spectate(me, name); }},
};
constexpr int kPlayerToolLevel = 95;

// One step of a player tool: the wheel moves the pick within the list (it
// stops at both ends), else a click applies the tool.
void RunPlayerTool(Me me, const PlayerTool& tool) {
  const Value last = ds_list_size(me[mod_move]) - 1;
  if (mouse_wheel_down()) {
    if (me[mod_moveplayer] < last) me[mod_moveplayer] += 1;
  } else if (mouse_wheel_up()) {
    if (me[mod_moveplayer] > 0) me[mod_moveplayer] -= 1;
  } else if (mouse_check_button_pressed(mb_left) && PickedNameUsable(me)) {
    tool.apply(me, PickedName(me));
  }
  const Value line2 = tool.line2 != nullptr ? Value(tool.line2) : PickedName(me);
  ShowOverlay(me, tool.kind, tool.colour, tool.line1, line2);
}

}  // namespace

bool RunStaffTool(Me me) {
  // A player below the level, or one answering a prompt, holds the keys for
  // the later links.
  if (me[status] < kPlayerToolLevel || of(obj_prompt)[active]) return false;
  for (const PlayerTool& tool : kPlayerTools) {
    if (!keyboard_check(tool.key)) continue;
    RunPlayerTool(me, tool);
    return true;
  }
  return false;
}

}  // namespace game
