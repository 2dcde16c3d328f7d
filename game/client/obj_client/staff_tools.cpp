// The staff tools on the function keys. While a tool's key is held by a
// player of the tool's staff level, the mouse wheel picks a monster kind, an
// item or another player of the online list, and a left click applies the
// tool at the mouse or to that player; a two-line overlay names the tool and
// the pick. A tool that runs takes the step's keys.
#include "client.h"
#include "client/requests.h"
#include "combat/combat_requests.h"
#include "events/event_requests.h"
#include "items/item_table.h"
#include "items/items.h"
#include "monsters/monster_table.h"
#include "monsters/monsters.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(status, active, mod_move, mod_moveplayer, mod_spawn, mod_spawn_fool, spectating, spectate_who, spectate_id,
          character, screen_message, screen_message_type, screen_message_color, screen_message_line1,
          screen_message_line2);

namespace {

// The overlay of a tool: its kind, colour and two lines.
void ShowOverlay(Me me, int kind, double colour, const Value& line1, const Value& line2) {
  SetEach(me, {{screen_message, 1},
               {screen_message_type, kind},
               {screen_message_color, colour},
               {screen_message_line1, line1},
               {screen_message_line2, line2}});
}

// The picked player's name, as text.
Value PickedName(Me me) { return string(ds_list_find_value(me[mod_move], me[mod_moveplayer])); }

// Only a name of more than two characters is acted on, and only one of a
// list that is not empty.
bool PickedNameUsable(Me me) { return ds_list_size(me[mod_move]) > 0 && string_length(PickedName(me)) > 2; }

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

// ---------------------------------------------------------------------------
// Spawns at the mouse: a row of a table picked by the wheel

// (key, x, y): the request of a spawn tool.
using SpawnAction = void (*)(const Value& key, const Value& at_x, const Value& at_y);
// The overlay's second line for the picked key.
using SpawnLabel = Value (*)(const Value& key);

struct SpawnTool {
  int32_t (*rows)();                 // a reference table's rows, one per kind,
  Value (*keyOf)(const Value& row);  // and a row's key (undefined outside the table)
  const Var& pick;                   // the picked row
  bool wraps;                        // the wheel wraps at the ends, else stops there
  const char* line1;
  SpawnLabel line2;
  SpawnAction apply;
};

Value MonsterName(const Value& key) { return get_monster_info(string(key), "name"); }
Value ItemName(const Value& key) { return get_item_info(string(key), "name"); }

const SpawnTool kSpawnMonster = {
    MonsterTable::Rows,
    MonsterTable::KeyOf,
    mod_spawn,
    true,
    "Spawn Monster",
    MonsterName,
    [](const Value& key, const Value& at_x, const Value& at_y) { spawn_monster(key, at_x, at_y); }};
const SpawnTool kSpawnFool = {
    ItemTable::Rows,
    ItemTable::KeyOf,
    mod_spawn_fool,
    false,
    "Spawn Fool",
    ItemName,
    [](const Value& key, const Value& at_x, const Value& at_y) { spawn_fool(key, at_x, at_y); }};
const SpawnTool kSpawnDecoy = {
    MonsterTable::Rows,
    MonsterTable::KeyOf,
    mod_spawn,
    true,
    "Spawn Attractive Mob",
    MonsterName,
    [](const Value& key, const Value& at_x, const Value& at_y) { spawn_decoy(key, at_x, at_y); }};

// The picked row's key, or undefined while the pick lies outside the table
// (before the table arrives, or after it shrank): nothing is sent for it.
Value PickedKey(Me me, const SpawnTool& tool) { return tool.keyOf(me[tool.pick]); }

void RunSpawnTool(Me me, const SpawnTool& tool) {
  const Value last = tool.rows() - 1;
  const VarRef pick = me[tool.pick];
  if (mouse_wheel_down()) {
    if (pick < last) {
      pick += 1;
    } else if (tool.wraps && pick == last) {
      pick = 0;
    }
  } else if (mouse_wheel_up()) {
    if (pick > 0) {
      pick -= 1;
    } else if (tool.wraps && pick == 0) {
      pick = last;
    }
  } else if (mouse_check_button_pressed(mb_left)) {
    const Value key = PickedKey(me, tool);
    if (!key.IsUndefined()) tool.apply(key, me[mouse_x], me[mouse_y]);
  }
  const Value key = PickedKey(me, tool);
  ShowOverlay(me, 1, c_lime, tool.line1, key.IsUndefined() ? Value(0) : tool.line2(key));
}

// ---------------------------------------------------------------------------
// The chain of tools, in the order of their keys

using PlayerAction = void (*)(Me me, const Value& name);

struct StaffTool {
  double key;
  double level;
  const SpawnTool* spawn;  // a spawn tool, else a player tool:
  int kind;
  double colour;
  const char* line1;
  const char* line2;  // nullptr: the picked name
  PlayerAction apply;
};

const StaffTool kStaffTools[] = {
    {vk_f1, 96, &kSpawnMonster, 0, 0, nullptr, nullptr, nullptr},
    {vk_f2, 95, nullptr, 2, c_blue, "Move Player To", "",
     [](Me me, const Value& name) { moveplayer(name, me[mouse_x], me[mouse_y]); }},
    {vk_f3, 95, nullptr, 2, c_blue, "Move To Player", "", [](Me, const Value& name) { movetoplayer(name); }},
    {vk_f8, 99, &kSpawnFool, 0, 0, nullptr, nullptr, nullptr},
    {vk_f9, 95, nullptr, 3, c_maroon, "Kick Player", "", [](Me, const Value& name) { kickplayer(name); }},
    {vk_f10, 95, nullptr, 4, c_red, "Ban Player", "Character Ban", [](Me, const Value& name) { banplayer(name); }},
    {vk_f11, 95, nullptr, 4, c_orange, "Spectate Player", nullptr,
     [](Me me, const Value& name) { Spectate(me, name); }},
    {vk_f12, 96, &kSpawnDecoy, 0, 0, nullptr, nullptr, nullptr},
};

// One step of a player tool: the wheel moves the pick within the list (it
// stops at both ends), else a click applies the tool.
void RunPlayerTool(Me me, const StaffTool& tool) {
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
  // One answering a prompt holds the keys for the later links.
  if (of(obj_prompt)[active]) return false;
  for (const StaffTool& tool : kStaffTools) {
    // A tool above the player's level leaves its key to the next links.
    if (!keyboard_check(tool.key) || me[status] < tool.level) continue;
    if (tool.spawn != nullptr) {
      RunSpawnTool(me, *tool.spawn);
    } else {
      RunPlayerTool(me, tool);
    }
    return true;
  }
  return false;
}

}  // namespace game
