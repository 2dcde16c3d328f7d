// What the login screen's fields, menu options and action button share.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// The menu option selected on the login screen (`option` of
// obj_welcome_control): "login", "register", "control" or "credits".
Value LoginOption();
// 1 while the name and password fields show (not over the credits or the
// controls picture), else 0.
Value LoginFieldsShown();

// A text field's mouse-enter: the text cursor while the field shows.
void ShowTextCursor(Me me);
// A text field's GUI draw: its text, and the caret after it while it has
// the focus.
void DrawLoginField(Me me, const Value& text, bool focused);

// A menu option's step: its pressed sprite while `word` is selected.
void ShowMenuOption(Me me, const char* word, int selectedSprite, int otherSprite);
// A menu option pressed: `word` is selected, with the click.
void SelectMenuOption(const char* word);

// The interface click, while the player has the interface sounds on.
void PlayClick();

}  // namespace game
