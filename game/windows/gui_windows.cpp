#include "windows/gui_windows.h"

#include "systems/game_code.h"
#include "windows/window_table.h"

namespace game {

GAME_VARS(guilock, gui, shopping, moving);

namespace {

void CloseOneGameWindow(const GameWindow& window) {
  if (window.closing == Closing::kShoppingEnds) {
    of(obj_player)[shopping] = 0;
  } else if (instance_number(window.object) > 0) {
    of(window.object)[visible] = false;
  }
}

bool Closes(WindowCloser closer, Closing closing) {
  switch (closing) {
    case Closing::kStays: return false;
    case Closing::kHiddenByEscape: return closer == WindowCloser::kEscape;
    case Closing::kHidden:
    case Closing::kShoppingEnds: return true;
  }
  return false;
}

const GameWindow* GameWindowRow(int32_t object) {
  for (const GameWindow& window : kGameWindows) {
    if (window.object == object) return &window;
  }
  return nullptr;
}

}  // namespace

void CloseGameWindows(WindowCloser closer) {
  for (const GameWindow& window : kGameWindows) {
    if (Closes(closer, window.closing)) CloseOneGameWindow(window);
  }
}

void MakeWayForEmotes() {
  for (const GameWindow& window : kGameWindows) {
    if (window.givesWayToEmotes) CloseOneGameWindow(window);
  }
}

void MakeClientWindows() {
  for (const GameWindow& window : kGameWindows) {
    if (window.madeByTheClient) instance_create(0, 0, window.object);
  }
}

bool AnyWindowHoldsTheGameWindow() {
  for (const GameWindow& window : kGameWindows) {
    if (!window.holdsTheGameWindow) continue;
    const Value flag = of(window.object)[moving];
    if (flag.IsNumber() && flag.Bool()) return true;
  }
  return false;
}

void BringToFront(Me me, int32_t grabbed) {
  me[depth] = -10000;
  if (const GameWindow* row = GameWindowRow(grabbed)) global[gui] = Value::OfLiteral(row->grabName);
  for (const GameWindow& window : kGameWindows) {
    if (window.stacking != Stacking::kStacks || window.object == grabbed) continue;
    if (instance_exists(window.object).Bool()) of(window.object)[depth] = -9999;
  }
}

bool HoldsTheGrab(int32_t window) {
  const GameWindow* row = GameWindowRow(window);
  return row != nullptr && global[gui] == row->grabName;
}

bool WindowsLocked() {
  const Value locked = global[guilock];
  return locked.IsNumber() && locked.Bool();
}

}  // namespace game
