// Dialogs on the desktop: SDL message boxes over the main window. When no
// box can be shown (no display), the headless back end answers instead.
#include <SDL.h>

#include <string>

#include "platform/dialog.h"
#include "platform/window.h"

namespace {

SDL_Window* Parent() { return static_cast<SDL_Window*>(Window_Native()); }

DialogChoice SDLCodeError(std::string_view report, bool fatal) {
  const std::string text = Dialog_PlainLineEnds(report);
  const SDL_MessageBoxButtonData abortOnly[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Abort"},
  };
  const SDL_MessageBoxButtonData abortIgnore[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 0, "Abort"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 1, "Ignore"},
  };
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_ERROR;
  box.window = Parent();
  box.title = "Error";
  box.message = text.c_str();
  box.numbuttons = fatal ? 1 : 2;
  box.buttons = fatal ? abortOnly : abortIgnore;
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return Dialog_Headless().showCodeError(report, fatal);
  if (fatal) return DialogChoice::Abort;
  return pressed == 0 ? DialogChoice::Abort : DialogChoice::Ignore;
}

void SDLMessage(std::string_view caption, std::string_view text) {
  const std::string title(caption), body(text);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), body.c_str(), Parent()) != 0)
    Dialog_Headless().showMessage(caption, text);
}

const DialogBackend kSDL{"sdl", SDLCodeError, SDLMessage};

}  // namespace

const DialogBackend& Dialog_SDL() { return kSDL; }
