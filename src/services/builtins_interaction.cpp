// The interaction family: the splash and "show" settings, the standard and
// asynchronous dialogs, the high-score table, the message settings kept for
// compatibility, the text queries and the file-name dialogs, then the
// keyboard, mouse and joystick builtins of the input layer.
#include <string>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "input/input.h"
#include "platform/env.h"
#include "services/dialogs.h"
#include "services/highscore.h"
#include "services/interaction.h"
#include "world/room.h"

namespace {

SplashSettings g_splash;

#define INTERACTION_BUILTIN(name)                                                          \
  void name([[maybe_unused]] RValue& r, CInstance*, CInstance*, [[maybe_unused]] int argc, \
            [[maybe_unused]] RValue* args)

// The text form of an argument with "#" as a line break in first-generation
// games (any kind of value prints).
std::string DialogText(RValue* args, int index) {
  char* text = RValue_ToNewText(&args[index], 16);
  if (text == nullptr) return "";
  Text_ConvertHashNewlines(text, Game_Settings().secondGeneration);
  std::string out = text;
  MEM_FREE(text);
  return out;
}

// The media hooks show nothing on this platform and report success.
bool Video_Play(const char*, bool) { return true; }
bool Image_Show(const char*, int32_t) { return true; }
bool TextFile_Show(const char*, int32_t) { return true; }

// ---------------------------------------------------------------------------
// Splash and show settings

INTERACTION_BUILTIN(F_SplashSetCaption) { g_splash.caption = ArgText(args, 0); }
INTERACTION_BUILTIN(F_SplashSetFullscreen) { g_splash.fullscreen = Arg_Bool(args, 0); }
INTERACTION_BUILTIN(F_SplashSetBorder) { g_splash.border = Arg_Bool(args, 0); }
INTERACTION_BUILTIN(F_SplashSetSize) {
  g_splash.width = Arg_Int32(args, 0);
  g_splash.height = Arg_Int32(args, 1);
}
INTERACTION_BUILTIN(F_SplashSetAdapt) { g_splash.adapt = Arg_Bool(args, 0); }
INTERACTION_BUILTIN(F_SplashSetTop) { g_splash.top = Arg_Bool(args, 0); }
INTERACTION_BUILTIN(F_SplashSetColor) { g_splash.colour = Arg_Int32(args, 0); }
INTERACTION_BUILTIN(F_SplashSetMain) { g_splash.main = Arg_Bool(args, 0); }
INTERACTION_BUILTIN(F_SplashSetScale) { g_splash.scale = Arg_Real(args, 0); }
INTERACTION_BUILTIN(F_SplashSetCursor) { g_splash.cursor = Arg_Bool(args, 0); }
INTERACTION_BUILTIN(F_SplashSetInterrupt) { g_splash.interrupt = Arg_Bool(args, 0); }
INTERACTION_BUILTIN(F_SplashSetStopKey) { g_splash.stopKey = Arg_Bool(args, 0); }
INTERACTION_BUILTIN(F_SplashSetStopMouse) { g_splash.stopMouse = Arg_Bool(args, 0); }

void ShowVideo(RValue* args) {
  if (!Video_Play(ArgText(args, 0), Arg_Bool(args, 1))) Error_Report("Video file not found (or name too long).", false);
  IO_Clear();
}
void ShowImage(RValue* args) {
  if (!Image_Show(ArgText(args, 0), Arg_Int32(args, 1))) Error_Report("Image file not found.", false);
  IO_Clear();
}
void ShowText(const char* file, int32_t delay) {
  if (!TextFile_Show(file, delay)) Error_Report("Text file not found.", false);
  IO_Clear();
}
void SetFullscreen(bool full) {
  g_splash.fullscreen = full;
  g_splash.main = !full;
}

INTERACTION_BUILTIN(F_SplashShowVideo) { ShowVideo(args); }
INTERACTION_BUILTIN(F_SplashShowImage) { ShowImage(args); }
INTERACTION_BUILTIN(F_SplashShowText) { ShowText(ArgText(args, 0), Arg_Int32(args, 1)); }
INTERACTION_BUILTIN(F_ShowImage) {
  SetFullscreen(Arg_Bool(args, 1));
  RValue rest[2] = {args[0], args[2]};
  ShowImage(rest);
}
INTERACTION_BUILTIN(F_ShowVideo) {
  SetFullscreen(Arg_Bool(args, 1));
  RValue rest[2] = {args[0], args[2]};
  ShowVideo(rest);
}
INTERACTION_BUILTIN(F_ShowText) {
  SetFullscreen(Arg_Bool(args, 1));
  g_splash.colour = Arg_Int32(args, 2);
  ShowText(ArgText(args, 0), Arg_Int32(args, 3));
}

// ---------------------------------------------------------------------------
// Dialogs

INTERACTION_BUILTIN(F_ShowMessage) {
  Support_MessageBox(DialogText(args, 0).c_str());
  IO_Clear();
}
INTERACTION_BUILTIN(F_ShowQuestion) {
  ResultReal(r, Dialog_ShowQuestion(Dialog_Caption(), DialogText(args, 0).c_str()) ? 1 : 0);
  IO_Clear();
}
INTERACTION_BUILTIN(F_ShowMessageAsync) {
  ResultReal(r, Dialog_MessageAsync(Dialog_Caption(), DialogText(args, 0).c_str()));
  IO_Clear();
}
INTERACTION_BUILTIN(F_ShowQuestionAsync) {
  ResultReal(r, Dialog_QuestionAsync(Dialog_Caption(), DialogText(args, 0).c_str()));
  IO_Clear();
}
INTERACTION_BUILTIN(F_ShowError) { Error_Report(DialogText(args, 0).c_str(), Arg_Bool(args, 1)); }
INTERACTION_BUILTIN(F_ShowInfo) {
  DebugConsole()->Output("show_info(str) not supported\n");
  IO_Clear();
}
INTERACTION_BUILTIN(F_LoadInfo) {
  DebugConsole()->Output("load_info(str) not supported\n");
  ResultReal(r, 0);
}

// The prompt passes unchanged; the default is a dialog text.
std::string PromptText(RValue* args) {
  char* text = RValue_ToNewText(&args[0], 16);
  std::string out = text != nullptr ? text : "";
  MEM_FREE(text);
  return out;
}
INTERACTION_BUILTIN(F_GetInteger) {
  std::string answer;
  if (Dialog_InputQuery(Dialog_Caption(), PromptText(args).c_str(), DialogText(args, 1).c_str(), &answer)) {
    ResultReal(r, Text_ToReal(answer.c_str()));
  }
  IO_Clear();
}
INTERACTION_BUILTIN(F_GetString) {
  std::string answer;
  const bool ok = Dialog_InputQuery(Dialog_Caption(), PromptText(args).c_str(), DialogText(args, 1).c_str(), &answer);
  ResultText(r, ok ? answer.c_str() : "");
  IO_Clear();
}
INTERACTION_BUILTIN(F_GetStringAsync) {
  ResultReal(r, Dialog_InputQueryAsync(Dialog_Caption(), PromptText(args).c_str(), DialogText(args, 1).c_str()));
}
INTERACTION_BUILTIN(F_GetLoginAsync) { ResultReal(r, Dialog_LoginAsync(ArgText(args, 0), ArgText(args, 1))); }
INTERACTION_BUILTIN(F_GetColor) {
  DebugConsole()->Output("get_color(def) is not implemented\n");
  ResultReal(r, 0);
  IO_Clear();
}
INTERACTION_BUILTIN(F_GetDirectory) {
  DebugConsole()->Output("get_directory(dname) not implemented.\n");
  ResultText(r, "");
  IO_Clear();
}
INTERACTION_BUILTIN(F_GetDirectoryAlt) {
  DebugConsole()->Output("get_directory_alt(capt,root) not implemented.\n");
  ResultText(r, "");
  IO_Clear();
}

// The four file-name dialogs: (filter, name[, folder, title]).
void FileDialog(RValue& r, RValue* args, bool save, bool ext) {
  const char* filter = ArgText(args, 0);
  const char* name = ArgText(args, 1);
  const char* folder = ext ? ArgText(args, 2) : nullptr;
  const char* title = ext ? ArgText(args, 3) : nullptr;
  const std::optional<std::string> picked = save ? File_SaveDialog(filter, name, folder, title)
                                                 : File_OpenDialog(filter, name, folder, title);
  ResultText(r, picked ? picked->c_str() : "");
  IO_Clear();
}
INTERACTION_BUILTIN(F_GetOpenFilename) { FileDialog(r, args, false, false); }
INTERACTION_BUILTIN(F_GetSaveFilename) { FileDialog(r, args, true, false); }
INTERACTION_BUILTIN(F_GetOpenFilenameExt) { FileDialog(r, args, false, true); }
INTERACTION_BUILTIN(F_GetSaveFilenameExt) { FileDialog(r, args, true, true); }

// ---------------------------------------------------------------------------
// High-score table

INTERACTION_BUILTIN(F_HighscoreShow) { IO_Clear(); }
INTERACTION_BUILTIN(F_HighscoreSetBackground) { HighScore_Settings().background = Arg_Int32(args, 0); }
INTERACTION_BUILTIN(F_HighscoreSetBorder) { HighScore_Settings().border = Arg_Bool(args, 0); }
void SetFont(RValue* args, int nameIndex, int sizeIndex) {
  const char* name = Arg_String(args, nameIndex);
  if (name == nullptr) return;
  HighScore_Settings().fontName = name;
  HighScore_Settings().fontSize = Arg_Int32(args, sizeIndex);
}
INTERACTION_BUILTIN(F_HighscoreSetFont) { SetFont(args, 0, 1); }
INTERACTION_BUILTIN(F_HighscoreSetStrings) {
  HighScoreSettings& s = HighScore_Settings();
  s.caption = ArgText(args, 0);
  s.nobody = ArgText(args, 1);
  s.escape = ArgText(args, 2);
}
INTERACTION_BUILTIN(F_HighscoreSetColors) {
  HighScoreSettings& s = HighScore_Settings();
  s.backgroundColour = Arg_Int32(args, 0);
  s.newColour = Arg_Int32(args, 1);
  s.otherColour = Arg_Int32(args, 2);
}
INTERACTION_BUILTIN(F_HighscoreShowExt) {
  HighScoreSettings& s = HighScore_Settings();
  s.background = Arg_Int32(args, 1);
  s.border = Arg_Bool(args, 2);
  s.newColour = Arg_Int32(args, 3);
  s.otherColour = Arg_Int32(args, 4);
  SetFont(args, 5, 6);
  IO_Clear();
}
INTERACTION_BUILTIN(F_HighscoreClear) { HighScore_Clear(); }
INTERACTION_BUILTIN(F_HighscoreAdd) { HighScore_Add(ArgText(args, 0), Arg_Int32(args, 1)); }
INTERACTION_BUILTIN(F_HighscoreAddCurrent) {
  HighScore_Add("DEFAULT", Global_State().score);
  IO_Clear();
}
INTERACTION_BUILTIN(F_HighscoreValue) { ResultReal(r, HighScore_GetScore(Arg_Int32(args, 0))); }
INTERACTION_BUILTIN(F_HighscoreName) { ResultText(r, HighScore_GetName(Arg_Int32(args, 0)).c_str()); }
INTERACTION_BUILTIN(F_DrawHighscore) {
  HighScore_Draw(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3));
}

// ---------------------------------------------------------------------------
// Kept for compatibility: a fixed line on the debug console

template <const char* kLine>
INTERACTION_BUILTIN(F_NotImplemented) {
  DebugConsole()->Output("%s", kLine);
}
INTERACTION_BUILTIN(F_ShowMessageExt) {
  DebugConsole()->Output("show_message_ext(str,but1,but2,but3) not impleneted\n");
  ResultReal(r, 1);
  IO_Clear();
}
INTERACTION_BUILTIN(F_ShowMenu) {
  DebugConsole()->Output("show_menu(str,default) not implemented.\n");
  ResultReal(r, 0);
  IO_Clear();
}
INTERACTION_BUILTIN(F_ShowMenuPos) {
  DebugConsole()->Output("show_menu_pos(X,Y,str,default) not implemented.\n");
  ResultReal(r, 0);
  IO_Clear();
}

constexpr char kMessageBackground[] = "message_background(back) not impleneted\n";
constexpr char kMessageButton[] = "message_button(spr) not impleneted\n";
constexpr char kMessageAlpha[] = "message_alpha(alpha) not impleneted\n";
constexpr char kMessageTextFont[] = "message_text_font(name,size,color,style) not impleneted\n";
constexpr char kMessageButtonFont[] = "message_button_font(name,size,color,style) not impleneted\n";
constexpr char kMessageInputFont[] = "message_input_font(name,size,color,style) not impleneted\n";
constexpr char kMessageMouseColor[] = "message_mouse_color(col) not impleneted\n";
constexpr char kMessageInputColor[] = "message_input_color(col) not impleneted\n";
constexpr char kMessagePosition[] = "message_position(x,y) not impleneted\n";
constexpr char kMessageSize[] = "message_size(w,h)not impleneted\n";
constexpr char kMessageCaption[] = "message_caption(show,str) not impleneted\n";

const BuiltinSpec kSplash[] = {
    {"splash_set_caption", F_SplashSetCaption, 1, true},
    {"splash_set_fullscreen", F_SplashSetFullscreen, 1, true},
    {"splash_set_border", F_SplashSetBorder, 1, true},
    {"splash_set_size", F_SplashSetSize, 2, true},
    {"splash_set_adapt", F_SplashSetAdapt, 1, true},
    {"splash_set_top", F_SplashSetTop, 1, true},
    {"splash_set_color", F_SplashSetColor, 1, true},
    {"splash_set_main", F_SplashSetMain, 1, true},
    {"splash_set_scale", F_SplashSetScale, 1, true},
    {"splash_set_cursor", F_SplashSetCursor, 1, true},
    {"splash_set_interrupt", F_SplashSetInterrupt, 1, true},
    {"splash_set_stop_key", F_SplashSetStopKey, 1, true},
    {"splash_set_stop_mouse", F_SplashSetStopMouse, 1, true},
    {"splash_show_video", F_SplashShowVideo, 2, true},
    {"splash_show_image", F_SplashShowImage, 2, true},
    {"splash_show_text", F_SplashShowText, 2, true},
    {"show_image", F_ShowImage, 3, true},
    {"show_video", F_ShowVideo, 3, true},
    {"show_text", F_ShowText, 4, true},
};

const BuiltinSpec kDialogs[] = {
    {"show_message", F_ShowMessage, 1, false},
    {"show_question", F_ShowQuestion, 1, false},
    {"show_message_async", F_ShowMessageAsync, 1, false},
    {"show_question_async", F_ShowQuestionAsync, 1, false},
    {"show_error", F_ShowError, 2, false},
    {"show_info", F_ShowInfo, 0, false},
    {"load_info", F_LoadInfo, 1, false},
    {"highscore_show", F_HighscoreShow, 1, false},
    {"highscore_set_background", F_HighscoreSetBackground, 1, false},
    {"highscore_set_border", F_HighscoreSetBorder, 1, false},
    {"highscore_set_font", F_HighscoreSetFont, 3, false},
    {"highscore_set_strings", F_HighscoreSetStrings, 3, false},
    {"highscore_set_colors", F_HighscoreSetColors, 3, false},
    {"highscore_show_ext", F_HighscoreShowExt, 7, false},
    {"highscore_clear", F_HighscoreClear, 0, false},
    {"highscore_add", F_HighscoreAdd, 2, false},
    {"highscore_add_current", F_HighscoreAddCurrent, 0, false},
    {"highscore_value", F_HighscoreValue, 1, false},
    {"highscore_name", F_HighscoreName, 1, false},
    {"draw_highscore", F_DrawHighscore, 4, false},
    {"show_message_ext", F_ShowMessageExt, 4, false},
    {"message_background", F_NotImplemented<kMessageBackground>, 1, false},
    {"message_button", F_NotImplemented<kMessageButton>, 1, false},
    {"message_alpha", F_NotImplemented<kMessageAlpha>, 1, false},
    {"message_text_font", F_NotImplemented<kMessageTextFont>, 4, false},
    {"message_button_font", F_NotImplemented<kMessageButtonFont>, 4, false},
    {"message_input_font", F_NotImplemented<kMessageInputFont>, 4, false},
    {"message_mouse_color", F_NotImplemented<kMessageMouseColor>, 1, false},
    {"message_input_color", F_NotImplemented<kMessageInputColor>, 1, false},
    {"message_position", F_NotImplemented<kMessagePosition>, 2, false},
    {"message_size", F_NotImplemented<kMessageSize>, 2, false},
    {"message_caption", F_NotImplemented<kMessageCaption>, 2, false},
    {"show_menu", F_ShowMenu, 2, false},
    {"show_menu_pos", F_ShowMenuPos, 4, false},
    {"get_integer", F_GetInteger, 2, false},
    {"get_integer_async", F_GetStringAsync, 2, false},
    {"get_string", F_GetString, 2, false},
    {"get_string_async", F_GetStringAsync, 2, false},
    {"get_login_async", F_GetLoginAsync, 2, false},
    {"get_color", F_GetColor, 1, false},
    {"get_open_filename", F_GetOpenFilename, 2, false},
    {"get_save_filename", F_GetSaveFilename, 2, false},
    {"get_open_filename_ext", F_GetOpenFilenameExt, 4, false},
    {"get_save_filename_ext", F_GetSaveFilenameExt, 4, false},
    {"get_directory", F_GetDirectory, 1, false},
    {"get_directory_alt", F_GetDirectoryAlt, 2, false},
};

}  // namespace

SplashSettings& Splash_Settings() { return g_splash; }

void InitInteractionFunctions(bool secondGeneration) {
  Builtin_RegisterTable(kSplash);
  Builtin_RegisterTable(kDialogs);
  Input_RegisterBuiltins(secondGeneration);
}
