// The actions that reach the rest of the runner: sounds, the room order,
// waiting, dialogs and media, saved games, replacing resources, the window,
// the web page, the screen shot, effects, and the questions and calls that
// answer for the caller.
#include <cmath>

#include "action_builtins.h"
#include "actions/actions.h"
#include "assets/background.h"
#include "assets/sprite.h"
#include "audio/audio.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "input/input.h"
#include "particles/particles.h"
#include "platform/spawn.h"
#include "platform/timing.h"
#include "services/dialogs.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/movement.h"
#include "world/room.h"

namespace {

// ---------------------------------------------------------------------------
// Sounds and rooms

void F_Sound(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Audio_ActionPlay(Arg_Int32(args, 0), Arg_Bool(args, 1));
}
void F_EndSound(RValue&, CInstance*, CInstance*, int, RValue* args) { Audio_ActionStop(Arg_Int32(args, 0)); }
void F_IfSound(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Audio_ActionIsPlaying(Arg_Int32(args, 0)) ? 1 : 0);
}

void F_IfPreviousRoom(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ResultReal(result, Room_CurrentIndex() != Room_First() ? 1 : 0);
}
void F_IfNextRoom(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ResultReal(result, Room_CurrentIndex() != Room_Last() ? 1 : 0);
}

// With redraw the room is shown first; then the wait, in microseconds.
void F_Sleep(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (Arg_Bool(args, 1) && Action_Services().redraw != nullptr) Action_Services().redraw();
  Timing_Wait(std::llround(Arg_Real(args, 0) * 1000.0));
}

// ---------------------------------------------------------------------------
// Dialogs and media: each leaves the input as if nothing had been pressed

void F_Message(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Support_MessageBox(Action_Text(args, 0).c_str());
  IO_Clear();
}
void F_ShowInfo(RValue&, CInstance*, CInstance*, int, RValue*) { IO_Clear(); }
void F_IfQuestion(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Dialog_ShowQuestion("", Action_Text(args, 0).c_str()) ? 1 : 0);
  IO_Clear();
}
// As show_video, whose second argument asks for full screen.
void F_ShowVideo(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  Action_CallBuiltin("show_video", self, other, {Action_Text(args, 0), !Arg_Bool(args, 1), Arg_Bool(args, 2)});
}

// ---------------------------------------------------------------------------
// Saved games, through the game family's builtins

void F_SaveGame(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  Action_CallBuiltin("game_save", self, other, {Action_Text(args, 0)});
}
void F_LoadGame(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  Action_CallBuiltin("game_load", self, other, {Action_Text(args, 0)});
}

// ---------------------------------------------------------------------------
// Replacing resources from files: the resource keeps its other settings

// False, after the report, unless the resource exists and so does the file.
bool CanReplace(bool exists, const std::string& file, CInstance* self, CInstance* other) {
  if (!exists) {
    Error_Report("Trying to replace non-existing resource.", false);
    return false;
  }
  if (!Action_CallBuiltin("file_exists", self, other, {file}).Bool()) {
    Error_Report("File does not exist.", false);
    return false;
  }
  return true;
}

void F_ReplaceSprite(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  const std::string file = Action_Text(args, 1);
  const CSprite* sprite = Sprite_Get(index);
  if (!CanReplace(sprite != nullptr, file, self, other)) return;
  Action_CallBuiltin(
      "sprite_replace", self, other,
      {index, file, Arg_Int32(args, 2), sprite->transparent, sprite->smooth, sprite->xOrigin, sprite->yOrigin});
}
void F_ReplaceSound(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  const std::string file = Action_Text(args, 1);
  if (!CanReplace(Action_CallBuiltin("sound_exists", self, other, {index}).Bool(), file, self, other)) return;
  const game::Value kind = Action_CallBuiltin("sound_get_kind", self, other, {index});
  const game::Value preload = Action_CallBuiltin("sound_get_preload", self, other, {index});
  Action_CallBuiltin("sound_replace", self, other, {index, file, kind, preload});
}
void F_ReplaceBackground(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  const std::string file = Action_Text(args, 1);
  const CBackground* background = Background_Get(index);
  if (!CanReplace(background != nullptr, file, self, other)) return;
  Action_CallBuiltin("background_replace", self, other, {index, file, background->transparent, background->smooth});
}

// ---------------------------------------------------------------------------
// The window, the web page, the screen shot, effects

// 1 windowed, 2 full screen, anything else switches.
void F_Fullscreen(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t mode = Arg_Int32(args, 0);
  const bool full = mode == 2 || (mode != 1 && !Action_CallBuiltin("window_get_fullscreen", self, other, {}).Bool());
  Action_CallBuiltin("window_set_fullscreen", self, other, {full});
}
// The system cursor is shown (cr_default 0) or hidden (cr_none -1).
void F_SetCursor(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  Global_State().cursorSprite = Arg_Int32(args, 0);
  Action_CallBuiltin("window_set_cursor", self, other, {Arg_Int32(args, 1) > 0 ? 0 : -1});
}
// The desktop's opener gets the address as one argument: no shell sees it.
void F_Webpage(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (!Process_SpawnDetached({"xdg-open", Action_Text(args, 0)})) Error_Report("Failed to open the webpage.", false);
}
void F_Snapshot(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Command_ScreenSave(Action_Text(args, 0).c_str());
}
void F_Effect(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  Effect_Create(Arg_Bool(args, 5), Arg_Int32(args, 0), Action_RelX(args, 1, self), Action_RelY(args, 2, self),
                Arg_Int32(args, 3), Arg_Int32(args, 4));
}

// ---------------------------------------------------------------------------
// Questions and calls

// Buttons 1-3: held, or released this step; any other: no button held.
void F_IfMouse(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t button = Arg_Int32(args, 0);
  const bool answer = button >= 1 && button <= 3
                          ? IO_MouseCheckButton(button, 0) || IO_MouseCheckButtonReleased(button, 0)
                          : IO_MouseCheckButton(0, 0);
  ResultReal(result, answer ? 1 : 0);
}
void F_IfAligned(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  ResultReal(result, self != nullptr && Motion_PlaceSnapped(self, Arg_Float(args, 0), Arg_Float(args, 1)) ? 1 : 0);
}

// The script gets exactly the five values after its index; its result is ours.
void F_ExecuteScript(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  constexpr int kScriptArguments = 5;
  RValue copies[kScriptArguments];
  for (int i = 0; i < kScriptArguments; ++i) RValue_CopyConstruct(&copies[i], &args[1 + i]);
  RValue value = RValue_MakeUndefined();
  Script_Run(Arg_Int32(args, 0), self, other, kScriptArguments, &value, copies);
  for (RValue& copy : copies) RValue_FreeToUndefined(&copy);
  RValue_FreeToUndefined(&result);
  result = value;
}
void F_Inherited(RValue&, CInstance* self, CInstance* other, int, RValue*) { Event_Inherited(self, other); }

const BuiltinSpec kActionSystem[] = {
    {"action_sound", F_Sound, 2, false},
    {"action_end_sound", F_EndSound, 1, false},
    {"action_if_sound", F_IfSound, 1, false},
    {"action_if_previous_room", F_IfPreviousRoom, 0, false},
    {"action_if_next_room", F_IfNextRoom, 0, false},
    {"action_sleep", F_Sleep, 2, false},
    {"action_message", F_Message, 1, false},
    {"action_show_info", F_ShowInfo, 0, false},
    {"action_show_video", F_ShowVideo, 3, true},
    {"action_save_game", F_SaveGame, 1, false},
    {"action_load_game", F_LoadGame, 1, false},
    {"action_replace_sprite", F_ReplaceSprite, 3, true},
    {"action_replace_sound", F_ReplaceSound, 2, true},
    {"action_replace_background", F_ReplaceBackground, 2, true},
    {"action_fullscreen", F_Fullscreen, 1, false},
    {"action_set_cursor", F_SetCursor, 2, true},
    {"action_webpage", F_Webpage, 1, true},
    {"action_snapshot", F_Snapshot, 1, true},
    {"action_effect", F_Effect, 6, true},
    {"action_if_question", F_IfQuestion, 1, false},
    {"action_if_mouse", F_IfMouse, 1, false},
    {"action_if_aligned", F_IfAligned, 2, false},
    {"action_execute_script", F_ExecuteScript, 6, false},
    {"action_inherited", F_Inherited, 0, false},
};

}  // namespace

ActionServices& Action_Services() {
  static ActionServices services;
  return services;
}

void Action_RegisterSystem() { Builtin_RegisterTable(kActionSystem); }
