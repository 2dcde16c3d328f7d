// The game window: dragged by its top strip, switched between 1280 by 720
// and the display's size with Alt and Enter; and the first links of the
// step's key chain, 'I' and 'T' for the inventory and the stats windows.
#include "client.h"
#include "systems/game_code.h"
#include "windows/gui_windows.h"

namespace game {

GAME_VARS(reposition, swx, swy, typing, placing_platform, active, storage);

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

// The pressed key toggles the window object's visibility when the player is
// not typing, placing a platform or answering a prompt.
bool ToggleWindowKey(Me me, int key, int window) {
  if (me[typing] || !keyboard_check_pressed(key) || global[placing_platform] || of(obj_prompt)[active]) return false;
  of(window)[visible] = of(window)[visible] ? 0 : 1;
  return true;
}

}  // namespace

void DragWindow(Me) {
  const Value mouseX = window_mouse_get_x();
  if (mouseX >= 1 && mouseX < window_get_width() && window_mouse_get_y() < 15 && window_get_width() == kWindowWidth &&
      !AnyWindowHoldsTheGameWindow()) {
    global[reposition] = mouse_check_button(mb_left) ? 1 : 0;
  }
  // The window hangs under the pointer; where it ends is where the small
  // window returns to.
  if (global[reposition]) {
    window_set_position(display_mouse_get_x() - window_get_width() / 2, display_mouse_get_y() - 10);
    global[swx] = window_get_x();
    global[swy] = window_get_y();
  }
}

namespace {

// The view's port, the surface the room is drawn to and the window take
// one size.
void SizeWindow(Me me, const Value& width, const Value& height) {
  me[view_wport][0] = width;
  me[view_hport][0] = height;
  // A runner that draws the room straight into the window has no such
  // surface to resize.
  if (surface_exists(me[application_surface])) surface_resize(me[application_surface], width, height);
  window_set_size(width, height);
}

}  // namespace

void ToggleDisplaySize(Me me) {
  // Both keys must go down in this step: Alt merely held does not count.
  if (!keyboard_check_pressed(vk_alt) || !keyboard_check_pressed(vk_enter)) return;
  if (window_get_width() == kWindowWidth) {
    SizeWindow(me, display_get_width(), display_get_height());
    window_set_position(0, 0);
  } else {
    SizeWindow(me, kWindowWidth, kWindowHeight);
    window_set_position(global[swx], global[swy]);
  }
}

bool ToggleInventoryKey(Me me) {
  // Not while the storage holds the inventory open.
  if (of(obj_client)[storage]) return false;
  return ToggleWindowKey(me, 'I', obj_inventory);
}

bool ToggleStatsKey(Me me) { return ToggleWindowKey(me, 'T', obj_stats); }

}  // namespace game
