#include "world/room/run_state.h"

#include <sys/utsname.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "assets/background.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "platform/frame_timer.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "stdlib/date_time.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/room.h"
#include "world/instance/commands.h"
#include "world/world_run.h"
#include "variable_values.h"

namespace {

// ---------------------------------------------------------------------------
// Setter conventions

int32_t NearestOf(RValue* v) { return Variable_Nearest(v); }
bool FlagAtLeastHalf(RValue* v) { return RValue_AsReal(v) >= 0.5; }
// Background and view records: a missing or out-of-range index means 0.
int32_t Slot(int32_t i) { return i >= 0 && i < 8 ? i : 0; }

bool Real(RValue* r, double x) {
  RValue_Destruct(r);
  *r = RValue_MakeReal(x);
  return true;
}
bool Text(RValue* r, const std::string& text) {
  RValue_Destruct(r);
  RValue_InitString(r, text.c_str());
  return true;
}
// The text of a string value; null for any other kind.
const char* StringOf(RValue* v) { return v->Kind() == VALUE_STRING ? RValue_StringText(v) : nullptr; }

CRoom* Room() { return Room_Current(); }

#define GETTER(name) bool Get_##name([[maybe_unused]] CInstance* self, [[maybe_unused]] int32_t i, RValue* r)
#define SETTER(name) \
  bool Set_##name([[maybe_unused]] CInstance* self, [[maybe_unused]] int32_t i, [[maybe_unused]] RValue* v)

GlobalGameState& G() { return Global_State(); }
GlobalVariableServices& S() { return GlobalVariable_Services(); }

// ---------------------------------------------------------------------------
// Room and game state

GETTER(room) { return Real(r, Room_CurrentIndex()); }
SETTER(room) {
  const int32_t kind = Room_TransitionKind();
  Command_RoomGoto(NearestOf(v));
  Room_TransitionKind() = kind;
  return true;
}
GETTER(room_first) { return Real(r, Room_First()); }
GETTER(room_last) { return Real(r, Room_Last()); }
GETTER(transition_kind) { return Real(r, Room_TransitionKind()); }
SETTER(transition_kind) {
  Room_TransitionKind() = NearestOf(v);
  OutputConsole()->Output(
      "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n");
  Room_TransitionKind() = 0;
  return true;
}
GETTER(transition_steps) { return Real(r, 0); }
SETTER(transition_steps) { return true; }
GETTER(score) { return Real(r, G().score); }
SETTER(score) {
  G().score = NearestOf(v);
  return true;
}
GETTER(lives) { return Real(r, G().lives); }
SETTER(lives) {
  const int32_t old = G().lives;
  G().lives = NearestOf(v);
  if (old > 0 && G().lives < 1) Room_PerformEventAll(EVENT_OTHER, 6);
  return true;
}
GETTER(health) { return Real(r, G().health); }
SETTER(health) {
  const double old = G().health;
  G().health = RValue_AsReal(v);
  if (old > 0 && G().health <= 0) Room_PerformEventAll(EVENT_OTHER, 9);
  return true;
}
GETTER(game_id) { return Real(r, G().gameId); }
GETTER(game_guid) { return Text(r, ""); }
GETTER(game_display_name) { return Text(r, G().gameDisplayName); }
GETTER(game_project_name) { return Text(r, G().gameProjectName); }
GETTER(game_save_id) { return Text(r, Path_WithSeparator(G().saveArea)); }
GETTER(working_directory) { return Text(r, Path_WithSeparator(G().workingDirectory)); }
GETTER(temp_directory) { return Text(r, Path_WithSeparator(G().tempDirectory)); }
GETTER(program_directory) { return Text(r, Path_WithSeparator(G().programDirectory)); }
GETTER(instance_count) { return Real(r, Room_ActiveList().count); }
GETTER(instance_id) {
  const InstanceList& list = Room_ActiveList();
  if (i < 0 || i >= list.count) return Real(r, -4);
  CInstance* in = list.head;
  for (int32_t n = 0; n < i && in != nullptr; ++n) in = in->next;
  return Real(r, in != nullptr ? in->id : -4);
}
GETTER(room_width) { return Real(r, Room() ? Room()->width : 0); }
SETTER(room_width) {
  if (Room()) Room()->width = NearestOf(v);
  return true;
}
GETTER(room_height) { return Real(r, Room() ? Room()->height : 0); }
SETTER(room_height) {
  if (Room()) Room()->height = NearestOf(v);
  return true;
}
GETTER(room_caption) { return Text(r, Room() ? Room()->caption : std::string()); }
SETTER(room_caption) {
  if (Room() == nullptr) return true;
  const char* text = StringOf(v);
  Room()->caption = text != nullptr ? text : "";
  return true;
}
// With no room current a first-generation game has no room speed to read: 0
// (the game's clock itself then counts 30 a second).
GETTER(room_speed) { return Real(r, Game_Settings().secondGeneration || Room() != nullptr ? Game_FrameRate() : 0); }
SETTER(room_speed) {
  const double n = RValue_AsReal(v);
  if (NearestOf(v) <= 0) {
    Error_Report("Trying to set the room speed to a value <= 0.", false);
    return false;
  }
  if (Game_Settings().secondGeneration) {
    FrameTimer_SetFPS(FrameTimer_Main(), n);
  } else if (Room()) {
    Room()->speed = static_cast<int32_t>(n);
  }
  return true;
}
GETTER(room_persistent) { return Real(r, Room() && Room()->persistent ? 1 : 0); }
SETTER(room_persistent) {
  if (Room()) Room()->persistent = FlagAtLeastHalf(v);
  return true;
}

// ---------------------------------------------------------------------------
// Backgrounds and views

GETTER(background_color) { return Real(r, Room() ? Room()->colour : 0u); }
SETTER(background_color) {
  if (Room()) Room()->colour = static_cast<uint32_t>(NearestOf(v));
  return true;
}
GETTER(background_showcolor) { return Real(r, Room() && Room()->showColour ? 1 : 0); }
SETTER(background_showcolor) {
  if (Room()) Room()->showColour = FlagAtLeastHalf(v);
  return true;
}

#define BG_FIELD(name, field, conv)                                                         \
  GETTER(name) { return Real(r, Room() ? double(Room()->backgrounds[Slot(i)].field) : 0); } \
  SETTER(name) {                                                                            \
    if (Room()) Room()->backgrounds[Slot(i)].field = conv(v);                               \
    return true;                                                                            \
  }
BG_FIELD(background_visible, visible, FlagAtLeastHalf)
BG_FIELD(background_foreground, foreground, FlagAtLeastHalf)
BG_FIELD(background_index, index, NearestOf)
BG_FIELD(background_x, x, Variable_Float)
BG_FIELD(background_y, y, Variable_Float)
BG_FIELD(background_htiled, tileH, FlagAtLeastHalf)
BG_FIELD(background_vtiled, tileV, FlagAtLeastHalf)
BG_FIELD(background_xscale, xscale, Variable_Float)
BG_FIELD(background_yscale, yscale, Variable_Float)
BG_FIELD(background_hspeed, hspeed, Variable_Float)
BG_FIELD(background_vspeed, vspeed, Variable_Float)
BG_FIELD(background_blend, blend, NearestOf)
BG_FIELD(background_alpha, alpha, Variable_Float)

double BackgroundMeasure(int32_t i, bool height) {
  if (Room() == nullptr) return 0;
  int32_t w = 0, h = 0;
  const CBackground* background = Background_Get(Room()->backgrounds[Slot(i)].index);
  if (background == nullptr) return 0;
  w = background->width, h = background->height;
  return height ? h : w;
}
GETTER(background_width) { return Real(r, BackgroundMeasure(i, false)); }
GETTER(background_height) { return Real(r, BackgroundMeasure(i, true)); }

GETTER(view_enabled) { return Real(r, Room() && Room()->viewsEnabled ? 1 : 0); }
SETTER(view_enabled) {
  if (Room()) Room()->viewsEnabled = FlagAtLeastHalf(v);
  return true;
}
GETTER(view_current) { return Real(r, G().viewCurrent); }

void InvalidateViews() {
  if (S().viewBoundsInvalidate != nullptr) S().viewBoundsInvalidate();
}
bool NoEffect() { return true; }
#define VIEW_FIELD(name, field, conv, after)                                          \
  GETTER(name) { return Real(r, Room() ? double(Room()->views[Slot(i)].field) : 0); } \
  SETTER(name) {                                                                      \
    if (Room() == nullptr) return true;                                               \
    Room()->views[Slot(i)].field = conv(v);                                           \
    after();                                                                          \
    return true;                                                                      \
  }
VIEW_FIELD(view_visible, visible, FlagAtLeastHalf, NoEffect)
VIEW_FIELD(view_xview, xview, Variable_Float, InvalidateViews)
VIEW_FIELD(view_yview, yview, Variable_Float, InvalidateViews)
VIEW_FIELD(view_wview, wview, Variable_Float, InvalidateViews)
VIEW_FIELD(view_hview, hview, Variable_Float, InvalidateViews)
VIEW_FIELD(view_xport, xport, NearestOf, InvalidateViews)
VIEW_FIELD(view_yport, yport, NearestOf, InvalidateViews)
VIEW_FIELD(view_wport, wport, NearestOf, InvalidateViews)
VIEW_FIELD(view_hport, hport, NearestOf, InvalidateViews)
VIEW_FIELD(view_angle, angle, Variable_Float, InvalidateViews)
VIEW_FIELD(view_hborder, hborder, NearestOf, NoEffect)
VIEW_FIELD(view_vborder, vborder, NearestOf, NoEffect)
VIEW_FIELD(view_hspeed, hspeed, NearestOf, NoEffect)
VIEW_FIELD(view_vspeed, vspeed, NearestOf, NoEffect)
VIEW_FIELD(view_object, object, NearestOf, NoEffect)
VIEW_FIELD(view_surface_id, surface, NearestOf, NoEffect)
VIEW_FIELD(view_camera, camera, NearestOf, NoEffect)

// ---------------------------------------------------------------------------
// Display and run state

GETTER(cursor_sprite) { return Real(r, G().cursorSprite); }
SETTER(cursor_sprite) {
  G().cursorSprite = NearestOf(v);
  return true;
}
#define FLAG_VAR(name, field)                         \
  GETTER(name) { return Real(r, G().field ? 1 : 0); } \
  SETTER(name) {                                      \
    G().field = FlagAtLeastHalf(v);                   \
    return true;                                      \
  }
FLAG_VAR(show_score, showScore)
FLAG_VAR(show_lives, showLives)
FLAG_VAR(show_health, showHealth)
// Captions and the last error take strings; other kinds leave them unchanged.
#define TEXT_VAR(name, field)                       \
  GETTER(name) { return Text(r, G().field); }       \
  SETTER(name) {                                    \
    if (const char* t = StringOf(v)) G().field = t; \
    return true;                                    \
  }
TEXT_VAR(caption_score, captionScore)
TEXT_VAR(caption_lives, captionLives)
TEXT_VAR(caption_health, captionHealth)
GETTER(fps) { return Real(r, Game_FramesLastSecond()); }
GETTER(fps_real) { return Real(r, G().fpsReal); }
GETTER(current_time) { return Real(r, static_cast<double>(static_cast<int64_t>(Timing_Time()) / 1000)); }
GETTER(current_year) { return Real(r, Date_CurrentTime().year + 1900); }
GETTER(current_month) { return Real(r, Date_CurrentTime().month + 1); }
GETTER(current_day) { return Real(r, Date_CurrentTime().day); }
GETTER(current_weekday) { return Real(r, Date_CurrentTime().weekday); }
GETTER(current_hour) { return Real(r, Date_CurrentTime().hour); }
GETTER(current_minute) { return Real(r, Date_CurrentTime().minute); }
GETTER(current_second) { return Real(r, Date_CurrentTime().second); }
GETTER(event_type) { return Real(r, Error_State().context.eventType); }
GETTER(event_number) { return Real(r, Error_State().context.eventSubtype); }
GETTER(event_object) { return Real(r, Error_State().context.objectIndex); }
GETTER(event_action) { return Real(r, 0); }
GETTER(secure_mode) { return Real(r, 0); }
// The error flag and text are those the runtime error display keeps.
GETTER(error_occurred) { return Real(r, Error_State().occurred ? 1 : 0); }
SETTER(error_occurred) {
  Error_State().occurred = v->real >= 0.5;  // the payload, whatever the kind
  return true;
}
GETTER(error_last) {
  const StringRef* text = Error_State().lastText;
  return Text(r, text != nullptr && text->text != nullptr ? text->text : "");
}
// A string shares its record with the error state; other kinds change nothing.
SETTER(error_last) {
  if (v->Kind() != VALUE_STRING || v->str == nullptr) return true;
  ++v->str->refCount;
  if (Error_State().lastText != nullptr) StringRef_Release(Error_State().lastText);
  Error_State().lastText = v->str;
  return true;
}
GETTER(font_texture_page_size) { return Real(r, G().fontTexturePageSize); }
SETTER(font_texture_page_size) {
  const double d = RValue_AsReal(v);
  G().fontTexturePageSize = std::isfinite(d) && std::fabs(d) < 2147483648.0 ? static_cast<int32_t>(d) : 0;
  return true;
}

// Operating-system variables of the Linux desktop client: the type is
// os_linux, there is no device and no browser; the version is the kernel's.
GETTER(os_type) { return Real(r, 6); }
GETTER(os_device) { return Real(r, -1); }
GETTER(os_version) {
  utsname system;
  int major = 0, minor = 0;
  if (uname(&system) != 0 || std::sscanf(system.release, "%d.%d", &major, &minor) != 2) return Real(r, -1);
  return Real(r, double(major) * 65536 + minor);
}
GETTER(os_browser) { return Real(r, -1); }
double WindowMeasure(bool height) {
  int32_t w = 0, h = 0;
  Window_GetClientSize(&w, &h);
  return height ? h : w;
}
GETTER(browser_width) { return Real(r, WindowMeasure(false)); }
GETTER(browser_height) { return Real(r, WindowMeasure(true)); }

#define RW(name) \
  { #name, Get_##name, Set_##name }
#define RO(name) \
  { #name, Get_##name, nullptr }
// Reserved for the area that owns it: the input layer's mouse and keyboard,
// the drawing side's application surface.
#define OWNED(name) \
  { #name, nullptr, nullptr }

struct Entry {
  const char* name;
  BuiltinVariableGetter getter;
  BuiltinVariableSetter setter;
};
// clang-format off
const Entry kGroup[] = {
    RW(room), RO(room_first), RO(room_last), RW(transition_kind), RW(transition_steps), RW(score), RW(lives),
    RW(health), RO(game_id), RO(game_guid), RO(game_display_name), RO(game_project_name), RO(game_save_id),
    RO(working_directory), RO(temp_directory), RO(program_directory), RO(instance_count), RO(instance_id),
    RW(room_width), RW(room_height), RW(room_caption), RW(room_speed), RW(room_persistent),
    RW(background_color), RW(background_showcolor),
    {"background_colour", Get_background_color, Set_background_color},
    {"background_showcolour", Get_background_showcolor, Set_background_showcolor},
    RW(background_visible), RW(background_foreground), RW(background_index), RW(background_x),
    RW(background_y), RO(background_width), RO(background_height), RW(background_htiled),
    RW(background_vtiled), RW(background_xscale), RW(background_yscale), RW(background_hspeed),
    RW(background_vspeed), RW(background_blend), RW(background_alpha), RW(view_enabled), RO(view_current),
    RW(view_visible), RW(view_xview), RW(view_yview), RW(view_wview), RW(view_hview), RW(view_xport),
    RW(view_yport), RW(view_wport), RW(view_hport), RW(view_angle), RW(view_hborder), RW(view_vborder),
    RW(view_hspeed), RW(view_vspeed), RW(view_object), RW(view_surface_id), RW(view_camera), OWNED(mouse_x),
    OWNED(mouse_y), OWNED(mouse_button), OWNED(mouse_lastbutton), OWNED(keyboard_key), OWNED(keyboard_lastkey),
    OWNED(keyboard_lastchar), OWNED(keyboard_string), RW(cursor_sprite), RW(show_score), RW(show_lives),
    RW(show_health), RW(caption_score), RW(caption_lives), RW(caption_health), RO(fps), RO(fps_real),
    RO(current_time), RO(current_year), RO(current_month), RO(current_day), RO(current_weekday),
    RO(current_hour), RO(current_minute), RO(current_second), RO(event_type), RO(event_number),
    RO(event_object), RO(event_action), RO(secure_mode), RW(error_occurred), RW(error_last),
    OWNED(application_surface), RW(font_texture_page_size),
    RO(os_type), RO(os_device), RO(os_version), RO(os_browser), RO(browser_width), RO(browser_height),
};
// clang-format on

}  // namespace

GlobalGameState& Global_State() {
  static GlobalGameState state;
  return state;
}

void GlobalVariables_Init() {
  GlobalGameState& g = Global_State();
  GlobalGameState fresh;
  fresh.workingDirectory = std::move(g.workingDirectory);
  fresh.workingDirectorySet = g.workingDirectorySet;
  g = std::move(fresh);
  Room_TransitionKind() = 0;
}

void GlobalVariables_ResetForGame() {
  GlobalGameState& g = Global_State();
  g.score = 0;
  g.lives = -1;
  g.cursorSprite = -1;
  Room_TransitionKind() = 0;
}

GlobalVariableServices& GlobalVariable_Services() {
  static GlobalVariableServices services;
  return services;
}

void GlobalVariables_Register() {
  for (const ScriptArgsVariable& v : kScriptArgsVariables) BuiltinVariable_Register(v.name, v.getter, v.setter);
  for (const Entry& e : kGroup) {
    if (e.getter == nullptr) {
      BuiltinVariable_Reserve(e.name);
    } else {
      BuiltinVariable_Register(e.name, e.getter, e.setter);
    }
  }
}

void WorkingDirectory_Init(const char* gamePath) {
  GlobalGameState& g = Global_State();
  if (g.workingDirectorySet || gamePath == nullptr) return;
  g.workingDirectorySet = true;
  const std::string path = gamePath;
  size_t cut = path.rfind('/');
  if (cut == std::string::npos) cut = path.rfind('\\');
  g.workingDirectory = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  if (!g.workingDirectory.empty()) {
    const std::string hashes(73, '#');
    DebugConsole()->Output("%s\n", hashes.c_str());
    DebugConsole()->Output("####!!!!$$$$$$ pwd - %s\n", g.workingDirectory.c_str());
    DebugConsole()->Output("%s\n", hashes.c_str());
  }
}

int32_t Variable_Nearest(RValue* v) {
  const double d = RValue_AsReal(v);
  if (!std::isfinite(d)) return 0;
  const double r = std::nearbyint(d);
  if (r >= 2147483647.0) return INT32_MAX;
  if (r <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

std::string Path_WithSeparator(const std::string& text) {
  if (!text.empty() && (text.back() == '/' || text.back() == '\\')) return text;
  return text + "\\";
}
