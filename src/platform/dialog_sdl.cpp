// Dialogs on the desktop: SDL message boxes over the main window for
// messages and questions; zenity for what a message box cannot ask. When no
// dialog can be shown (no display, no zenity), the headless back end answers.
#include <SDL.h>

#include <string>

#include "platform/dialog.h"
#include "dialog_zenity.h"
#include "platform/termination.h"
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
  const Termination_ModalWait wait;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return Dialog_Headless().showCodeError(report, fatal);
  if (fatal) return DialogChoice::Abort;
  return pressed == 0 ? DialogChoice::Abort : DialogChoice::Ignore;
}

void SDLMessage(std::string_view caption, std::string_view text) {
  const std::string title(caption), body(text);
  const Termination_ModalWait wait;
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), body.c_str(), Parent()) != 0)
    Dialog_Headless().showMessage(caption, text);
}

bool SDLQuestion(std::string_view caption, std::string_view question, bool* yes) {
  const std::string title(Dialog_CutText(caption)), body(Dialog_CutText(question));
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.window = Parent();
  box.title = title.c_str();
  box.message = body.c_str();
  box.numbuttons = 2;
  box.buttons = buttons;
  int pressed = 0;
  const Termination_ModalWait wait;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return false;
  *yes = pressed == 1;
  return true;
}

DialogAnswer SDLAsk(const DialogAsk& ask) {
  if (ask.kind == DialogKind::Message) {
    SDLMessage(Dialog_CutText(ask.caption), Dialog_CutText(ask.prompt));
    return {true, "", ""};
  }
  if (ask.kind == DialogKind::Question) {
    bool yes = false;
    if (SDLQuestion(ask.caption, ask.prompt, &yes)) return {yes, "", ""};
  } else {
    const Termination_ModalWait wait;
    if (std::optional<DialogAnswer> answer = Zenity_Ask(ask)) return *answer;
  }
  return Dialog_Headless().ask(ask);
}

std::optional<std::string> SDLPickFile(const FileDialogAsk& ask) {
  const Termination_ModalWait wait;
  if (std::optional<std::optional<std::string>> picked = Zenity_PickFile(ask)) return *picked;
  return Dialog_Headless().pickFile(ask);
}

const DialogBackend kSDL{"sdl", SDLCodeError, SDLMessage, SDLAsk, SDLPickFile};

}  // namespace

const DialogBackend& Dialog_SDL() { return kSDL; }
