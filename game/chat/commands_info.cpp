// Slash commands that inform (help, counts, the two requests), that change
// how this client shows the game (surface, window, sound, switches), and
// that serve testing.
#include <iterator>

#include "abilities/abilities.h"
#include "chat/chat_log.h"
#include "chat/data/help_text.h"
#include "chat_commands.h"
#include "client/data/client_version.h"
#include "client/requests.h"
#include "client/save_messages.h"
#include "items/items.h"
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/formatting.h"

namespace game {

GAME_VARS(client, chat, ping, online, buffp, sounds, particles, fpshelper, swx, swy, snow_display, showrealfps,
          sailor_fuse_effect, livemonsters, clients, replay_level, replay_roman, trihard_level, trihard_getroman,
          dart_test, player_abilities, items);
GAME_VAR_AS(pps, "__pps");
GAME_VAR_AS(showrares, "__showrares");
GAME_VAR_AS(dit_active, "__dit_active");
GAME_VAR_AS(dit_time, "__dit_time");
GAME_VAR_AS(dit_range, "__dit_range");

namespace {

// A request of its id alone, in the client's scratch buffer.
void SendBareRequest(Me me, int messageId) {
  me[buffp] = buffer_create(1, buffer_grow, 1);
  buffer_seek(me[buffp], buffer_seek_start, 0);
  buffer_write(me[buffp], buffer_u8, messageId);
  network_send_packet(global[client], me[buffp], buffer_tell(me[buffp]));
  buffer_delete(me[buffp]);
}

void ClearChat(Me me) {
  const Value rows = array_height_2d(me[chat]);
  me[chat] = -1;
  display_chat("Vesk", 4, kClientVersion);
  display_chat("", 0, string(rows) + " chat messages cleared");
}

void Help(Me) {
  for (const HelpLine& line : kHelpText) display_chat(line.name, 0, line.text);
}

// The surface the room is drawn to, at a size; the GUI stays 1280 by 720.
// A size the device refuses leaves the surface as it was.
void ScaleSurface(Me me, int width, int height) {
  const Value surface = me[application_surface];
  if (surface_exists(surface)) {
    surface_resize(surface, width, height);
    if (surface_get_width(surface) != width || surface_get_height(surface) != height) {
      show_debug_message("The drawing surface cannot take " + string(width) + " x " + string(height));
    }
  }
  display_set_gui_size(1280, 720);
}

// The view, the surface and the window at one size.
void SizeScreen(Me me, const Value& width, const Value& height) {
  me[view_wport][0] = width;
  me[view_hport][0] = height;
  if (surface_exists(me[application_surface])) surface_resize(me[application_surface], width, height);
  window_set_size(width, height);
}

struct FpsWord {
  const char* word;
  int particlesOn;
  int helperOn;
  const char* text;
};
constexpr FpsWord kFpsWords[] = {
    {"0", 1, 0, "Particles ON, FPSHelper OFF"},
    {"1", 1, 1, "Particles ON, FPSHelper ON"},
    {"2", 0, 0, "Particles OFF, FPSHelper OFF"},
    {"3", 0, 1, "Particles OFF, FPSHelper ON"},
};

void Fps(Me me) {
  const Value word = Word(me, 2);
  for (const FpsWord& choice : kFpsWords) {
    if (word != choice.word) continue;
    global[particles] = choice.particlesOn;
    global[fpshelper] = choice.helperOn;
    display_chat("", 5, choice.text);
    return;
  }
  display_chat("", 4, "Current FPS: " + string(me[fps]));
}

struct WindowPlace {
  int window, x, y;
};
constexpr WindowPlace kDefaultPlaces[] = {
    {obj_stats, 44, 128}, {obj_abilitymenu, 304, 128}, {obj_inventory, 877, 128}, {obj_claim, 445, 128}};

void ResetWindows(Me) {
  for (const WindowPlace& place : kDefaultPlaces) {
    if (instance_number(place.window) == 0) continue;
    of(place.window)[x] = place.x;
    of(place.window)[y] = place.y;
  }
}

void Clean(Me me) {
  display_chat("", 0, "Sending clean request, removing all monsters and players");
  instance_destroy(obj_monster);
  ds_map_clear(me[livemonsters]);
  instance_destroy(obj_player_dummy);
  ds_map_clear(me[clients]);
  send_clean_request();
}

void Abilities(Me me) {
  const Value what = Word(me, 2);
  if (what == "list") {
    display_chat("", 0, string(me[player_abilities]));
  } else if (what == "single") {
    // A typed index outside the list shows nothing.
    const Value n = Number(me, 3);
    if (n >= 0 && n < array_length_1d(me[player_abilities])) {
      display_chat("", 0, string(me[player_abilities].at(n.Int())));
    } else {
      show_debug_message("/ab__ single: no ability " + string(n));
    }
  } else if (what == "info") {
    const Value ability = Word(me, 3);
    display_chat("__", 0, string(ability));
    display_chat("LEVEL", 0, string(ability_level(ability)));
    display_chat("CANUPGRADE", 0, string(ability_can_upgrade(ability)));
  }
}

// "/settings": the five movement settings the server gave, in one line.
void MovementSettings(Me) {
  Value line = "";
  for (size_t k = 0; k < kMovementSettingCount; ++k) {
    if (k > 0) line += ", ";
    line += string(movement_setting(MovementSetting(k)));
  }
  display_chat("Settings", 0, line);
}

const ChatCommand kInformation[] = {
    {"/clear", ClearChat},
    {"/monsters", [](Me) { display_chat("", 5, "Instances: " + string(instance_number(obj_monster))); }},
    {"/help", Help},
    {"/settings", MovementSettings},
    {"/ping",
     [](Me me) {
       me[ping] = me[online];
       SendBareRequest(me, to_server::PING_REQUEST);
     }},
    {"/online", [](Me me) { SendBareRequest(me, to_server::ONLINE_REQUEST); }},
};

const ChatCommand kDisplay[] = {
    {"/pps", [](Me me) { Flip(me[pps]); }},
    {"/rares",
     [](Me me) { display_chat("", 0, Flip(me[showrares]) ? "Enabled yellow text" : "Disabled yellow text"); }},
    {"/noscale",
     [](Me me) {
       ScaleSurface(me, 1280, 720);
       display_chat("", 0, "Stopped scaling application.");
     }},
    {"/doscale",
     [](Me me) {
       ScaleSurface(me, 5120, 2880);
       display_chat("", 0, "Started scaling application.");
     }},
    {"/sailor", [](Me me) { Flip(me[sailor_fuse_effect]); }},
    {"/showreal", [](Me me) { Flip(me[showrealfps]); }},
    {"/snowdisplay", [](Me me) { display_chat("", 0, Flip(me[snow_display]) ? "Snow enabled" : "Snow disabled"); }},
    {"/s",
     [](Me) {
       if (window_get_height() == 720 && window_get_width() == 1280) {
         window_set_size(display_get_width(), display_get_height());
       } else {
         window_set_size(1280, 720);
       }
     }},
    {"/fullscreen",
     [](Me me) {
       SizeScreen(me, display_get_width(), display_get_height());
       window_set_position(0, 0);
     }},
    {"/smallscreen",
     [](Me me) {
       SizeScreen(me, 1280, 720);
       window_set_position(global[swx], global[swy]);
     }},
    {"/resetgui", ResetWindows},
    {"/sound", [](Me) { display_chat("", 5, Flip(global[sounds]) ? "Sounds enabled." : "Sounds disabled."); }},
    {"/fps", Fps},
};

const ChatCommand kDeveloper[] = {
    {"/savestate", [](Me) { save_state(); }},
    {"/clean", Clean},
    {"/dit", [](Me me) { display_chat("", 0, "DIT " + string((Flip(me[dit_active]) ? 1 : 0))); }},
    {"/dittime",
     [](Me me) {
       me[dit_time] = Number(me, 2);
       display_chat("DIT Interval", 0, string(me[dit_time]));
     }},
    {"/ditrange",
     [](Me me) {
       me[dit_range] = Number(me, 2);
       display_chat("DIT Range", 0, string(me[dit_range]));
     }},
    // The item table again from the document the client carries; the
    // inventory window stays hidden after it.
    {"/reloaditems",
     [](Me) {
       of(obj_inventory)[visible] = 0;
       global[items] = -1;
       save_items_to_array_json_hardcoded();
       display_chat("", 0, "Reloaded item list.");
     }},
    {"/hybrid__",
     [](Me) {
       if (instance_number(obj_hybrid) > 0) Flip(of(obj_hybrid)[visible]);
     }},
    {"/replay__",
     [](Me me) {
       of(obj_player)[replay_level] = Number(me, 2);
       of(obj_player)[replay_roman] = to_roman(Number(me, 2));
     }},
    {"/ab__", Abilities},
    // The word is read as a number first: a word that is none gives 0 (the
    // empty numeral) instead of ending the game.
    {"/roman__", [](Me me) { display_chat("", 0, to_roman(Number(me, 2))); }},
    {"/trihard__",
     [](Me me) {
       of(obj_player)[trihard_level] = floor(Number(me, 2));
       of(obj_player)[trihard_getroman] = 1;
     }},
    {"/dt",
     [](Me me) {
       of(obj_player)[dart_test] = Number(me, 2);
       display_chat("", 0, "Dart Test: " + string(Word(me, 2)));
     }},
};

}  // namespace

std::span<const ChatCommand> InformationCommands() { return kInformation; }
std::span<const ChatCommand> DisplayCommands() { return kDisplay; }
std::span<const ChatCommand> DeveloperCommands() { return kDeveloper; }

}  // namespace game
