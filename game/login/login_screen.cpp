#include "login/login_screen.h"

#include "systems/game_code.h"

namespace game {

GAME_VARS(option, sounds);

Value LoginOption() { return of(obj_welcome_control)[option]; }

Value LoginFieldsShown() {
  const Value selected = LoginOption();
  return selected == "credits" || selected == "control" ? 0 : 1;
}

void ShowTextCursor(Me me) {
  if (me[visible]) window_set_cursor(cr_beam);
}

void DrawLoginField(Me me, const Value& text, bool focused) {
  draw_set_colour(c_black);
  draw_set_font(font_welcome);
  draw_text(me[x] + 5, me[y] + 2, text);
  if (focused) {
    const Value width = string_width(text);
    draw_rectangle(me[x] + 6 + width, me[y] + 2, me[x] + 8 + width, me[y] + 18, false);
  }
}

void ShowMenuOption(Me me, const char* word, int selectedSprite, int otherSprite) {
  me[sprite_index] = LoginOption() == word ? selectedSprite : otherSprite;
}

void SelectMenuOption(const char* word) {
  of(obj_welcome_control)[option] = word;
  PlayClick();
}

void PlayClick() {
  if (global[sounds]) audio_play_sound(click1, 5, false);
}

}  // namespace game
