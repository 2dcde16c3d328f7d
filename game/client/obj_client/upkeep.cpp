// The upkeep of every step after the key chain: the staff tools' overlay,
// the minimise keys, drags that end over no slot, the emote window while
// its key is held, the interaction wheel under Ctrl, and the fusing windows
// that hold the inventory open.
#include "client.h"
#include "inventory/item_slots.h"
#include "systems/game_code.h"
#include "windows/gui_windows.h"
#include "windows/windows.h"

namespace game {

GAME_VARS(screen_message, screen_message_type, screen_message_color, screen_message_line1, screen_message_line2, typing,
          moving, hb_moving, hbm_name, hbm_sprite, hbm_count, hbm_level, hbm_type, hbm_slot, inair, active, iw_si,
          iw_li, iwheel_inst, pvp, hspd, character_instance, last_iwheel, character, hatfusing, weaponfusing, tab,
          reposition, attacking, mounted, status_effect, gg_stage, emote_key);

namespace {

constexpr double kToolKeys[] = {vk_f1, vk_f2, vk_f3, vk_f8, vk_f9, vk_f10, vk_f11, vk_f12};
constexpr int kMinimise = 61472;  // the system's command that minimises a window

}  // namespace

void ShowWindow(int window, bool shown) {
  if (instance_number(window) > 0) of(window)[visible] = shown ? 1 : 0;
}

void ClearToolOverlay(Me me) {
  for (double key : kToolKeys) {
    if (keyboard_check(key)) return;
  }
  SetEach(me, {{screen_message, 0},
               {screen_message_type, 0},
               {screen_message_color, ""},
               {screen_message_line1, ""},
               {screen_message_line2, ""}});
}

void MinimiseKey(Me me) {
  if (keyboard_check(vk_rcontrol) && keyboard_check(vk_enter) && !me[typing]) window_command_run(kMinimise);
}

void EndDrags(Me) {
  const auto pointerOver = [](int slot) { return position_meeting(window_mouse_get_x(), window_mouse_get_y(), slot); };
  // An item drag survives only over all three kinds of slot at once.
  if (all_whole({global[moving]}) && mouse_check_button_released(mb_left) &&
      !(pointerOver(obj_islot) && pointerOver(obj_islot2) && pointerOver(obj_islot3))) {
    ClearItemDrag();
  }
  // Over a hotbar slot, the slot takes the drag.
  if (all_whole({global[hb_moving]}) && mouse_check_button_released(mb_left) && !pointerOver(obj_hslot)) {
    SetEach(global, {{hb_moving, 0},
                     {hbm_name, ""},
                     {hbm_sprite, ""},
                     {hbm_count, 0},
                     {hbm_level, 0},
                     {hbm_type, ""},
                     {hbm_slot, ""}});
  }
}

// While the player stands on the ground, free, the emote window is shown
// exactly while the emote key or Space is held, in place of the other
// windows; otherwise it stays as it is.
void EmoteWindowKey(Me me) {
  const auto player = of(obj_player);
  if (global[reposition] || player[inair] || player[attacking] || player[mounted] || player[status_effect] != 0 ||
      of(obj_prompt)[active] || player[gg_stage] != 0) {
    return;
  }
  if (!keyboard_check(me[emote_key]) && !keyboard_check(vk_space)) {
    ShowWindow(obj_emotes, false);
    return;
  }
  MakeWayForEmotes();
  ShowWindow(obj_emotes, true);
}

namespace {

constexpr double kKeepAway = 150;  // from shops and flags, where Ctrl acts on them
constexpr double kPickRadius = 100;

// Pixels from the local player to an instance; none is far away.
double FromPlayer(const Value& instance) {
  if (!is_instance(instance)) return 1e9;
  return point_distance(of(instance)[x], of(instance)[y], of(obj_player)[x], of(obj_player)[y]).Real();
}

bool WheelMayOpen(Me me) {
  const auto player = of(obj_player);
  return keyboard_check(vk_control) && !of(obj_mycircle)[visible] && FromPlayer(me[iw_si]) > kKeepAway &&
         FromPlayer(me[iw_li]) > kKeepAway && !player[pvp] && player[hspd] == 0 && !player[inair] &&
         !of(obj_prompt)[active];
}

}  // namespace

void InteractionWheel(Me me) {
  me[iw_si] = instance_nearest(of(obj_player)[x], of(obj_player)[y], obj_shop);
  me[iw_li] = instance_nearest(of(obj_player)[x], of(obj_player)[y], obj_flag);
  const auto wheel = of(obj_iwheel);
  if (!WheelMayOpen(me)) {
    wheel[active] = 0;
    wheel[character_instance] = "";
    return;
  }
  if (wheel[active]) return;  // the target stays the one chosen on opening
  const Value nearest = instance_nearest(me[mouse_x], me[mouse_y], obj_player_dummy);
  wheel[active] = 1;
  wheel[character_instance] = obj_player;
  if (nearest == noone) return;
  me[iwheel_inst] = nearest;
  if (point_distance(me[mouse_x], me[mouse_y], of(nearest)[x], of(nearest)[y]) < kPickRadius) {
    wheel[character_instance] = nearest;
    global[last_iwheel] = of(nearest)[character];
  }
}

void KeepFusingWindows(Me me) {
  for (const auto& [flag, window] : {std::pair{&hatfusing, obj_hatfuse}, std::pair{&weaponfusing, obj_weaponfuse}}) {
    if (me[*flag]) {
      ShowWindow(window, true);
      ShowWindow(obj_inventory, true);
      of(obj_inventory)[tab] = 1;
    } else {
      ShowWindow(window, false);
    }
  }
}

}  // namespace game
