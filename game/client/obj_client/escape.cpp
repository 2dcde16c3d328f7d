// Escape takes the player back out of whatever is open: with the storage
// open it asks first; otherwise it closes every window, the chat line, the
// spectating and any prompt. A second Escape within the double-press window
// starts leaving the world (ten seconds), which a later Escape cancels.
#include "chat/chat_log.h"
#include "client.h"
#include "client/save_messages.h"
#include "hud/prompt.h"
#include "systems/game_code.h"
#include "windows/gui_windows.h"

namespace game {

GAME_VARS(longeye, storage, hatfusing, weaponfusing, typing, u_string, spectating, answer, placing_platform, logout,
          escquit, esctime);

namespace {

void CloseEverything(Me me) {
  CloseGameWindows(WindowCloser::kEscape);
  SetEach(me, {{hatfusing, 0}, {weaponfusing, 0}, {typing, 0}, {keyboard_string, ""}, {u_string, ""}, {spectating, 0}});
  // Every prompt, open or not, answers no and resets itself.
  STEP_CALLER();
  GAME_WITH(obj_prompt) {
    Me{self}[answer] = 0;
    event_user(0);
  }
  me[view_object][0] = of(obj_player)[id];
  global[placing_platform] = 0;
}

}  // namespace

bool PressEscape(Me me) {
  if (!keyboard_check_pressed(vk_escape) || me[longeye] > 0) return false;
  if (me[storage]) {
    prompt("yesno", "Closing your storage will require another Storage Key to access it again.", "Are you sure?", 0, 20,
           0, "storageexit1", "na", "na2");
    return true;
  }
  CloseEverything(me);
  if (me[alarm][2] > 0 && me[logout]) {
    me[logout] = 0;
    display_chat("", 4, "Cancelled logout.");
  }
  if (me[escquit] && me[esctime] > 0) {
    display_chat("", 4, "Leaving world in 10 seconds. Press escape again to cancel.");
    quit_game("clean");
    me[logout] = 1;
  }
  if (!me[escquit]) me[escquit] = 1;
  return true;
}

}  // namespace game
