// Slash commands for the combo and emote keys and the local player, for
// facts of the running client and the staff kick, for the block list, and
// for chat dimming, particles, balloons and screen facts.
#include "balloons/balloons.h"
#include "balloons/data/balloons.h"
#include "chat/chat_log.h"
#include "chat_commands.h"
#include "circles/circles.h"
#include "client/requests.h"
#include "events/event_requests.h"
#include "hud/combo_bar.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "world/world_requests.h"

namespace game {

GAME_VARS(combo_key1, combo_key2, combo_key3, combo_key4, combo_key5, emote_key, i_emo, f, mount, mounted, status,
          clients, os_map, map_data, data_eight, blocklist, chat_dim_level, chat_dim_timer_setting, chat_dim_timer,
          castlefire_display, combo_alpha, tooltipd, particles, balloons, equiptimer, show_miniboss_notifications, sub,
          iabcd, name, life, sent, u_string);
GAME_VAR_AS(float_, "float");  // a word C++ keeps for itself

namespace {

void ResetComboKeys(Me me) {
  SetEach(me, {{combo_key1, "S"}, {combo_key2, "D"}, {combo_key3, "Q"}, {combo_key4, "W"}, {combo_key5, "E"}});
  display_chat("", 0, "Combo Keys reset to default.");
}

void EmoteKey(Me me) {
  me[emote_key] = ord(Word(me, 2));
  display_chat("Emote Key", 0, "Set to " + string(me[emote_key]));
}

void SetFriction(Me me) {
  of(obj_player)[f] = Number(me, 2);
  display_chat("", 0, "Friction set to " + string(Word(me, 2)));
}

bool NotMounted(Me) { return !of(obj_player)[mounted]; }

// "/combokeyN key": the key in capitals for combo slot N.
template <int slot>
void ComboKey(Me me) {
  set_combo_key(slot, string_upper(Word(me, 2)));
}

void Emote(Me me) {
  me[i_emo] = choose("No", "Stopit", "Nice try", "Never again", "What?");
  display_chat("", 0, me[i_emo]);
}

void MoveMe(Me me) {
  of(obj_player)[x] = Number(me, 2);
  of(obj_player)[y] = Number(me, 3);
}

void ShowPlayers(Me me) {
  display_chat("", 0, string(instance_number(obj_player_dummy)) + " player objects");
  display_chat("", 0, string(instance_number(obj_balloon)) + " balloons");
  display_chat("", 0, string(instance_number(obj_ability_dummy)) + " abilities");
  display_chat("", 0, string(instance_number(obj_hite_dummy)) + " hitedummy");
  display_chat("", 0, string(instance_number(obj_attack_dummy)) + " attackdummy");
  display_chat("", 0, string(ds_map_size(me[clients])) + " ds map players");
}

// Every value of the system's facts, without its key, in the map's order.
void OsInfo(Me me) {
  me[os_map] = os_get_info();
  const int size = ds_map_size(me[os_map]).Int();
  Value key = ds_map_find_first(me[os_map]);
  for (int i = 0; i < size; ++i) {
    me[map_data][i] = ds_map_find_value(me[os_map], key);
    key = ds_map_find_next(me[os_map], key);
    display_chat("", 0, string(me[map_data].at(i)));
  }
  ds_map_destroy(me[os_map]);
}

bool AboveLevel90(Me me) { return me[status] > 90; }

void KickForReal(Me me) {
  const Value who = Word(me, 2);
  if (string_length(who) > 2) kickplayer(string_lower(who));
}

void ChatDim(Me me) {
  if (string_lower(Word(me, 2)) == "on") {
    me[chat_dim_level] = 0;
    display_chat("", 0, "Chat set to hide after " + string(real(me[chat_dim_timer_setting]) / 1800) + " minutes");
  } else if (string_lower(Word(me, 2)) == "off") {
    me[chat_dim_level] = 1;
    display_chat("", 0, "Chat set to not hide");
  }
}

void ChatDimTimer(Me me) {
  const Value minutes = Number(me, 2);
  me[chat_dim_timer_setting] = minutes * 1800;
  me[chat_dim_timer] = me[chat_dim_timer_setting];
  display_chat("", 0, "Chat set to hide after " + string(minutes) + " minutes");
}

// The player's balloons, one line each: name, id, life left, float, sent.
void ShowMyBalloons(Me) {
  const Value map = of(obj_player)[balloons];
  // A player without the map yet has no balloons.
  const int count = map.IsNumber() && ds_exists(map, ds_type_map) ? ds_map_size(map).Int() : 0;
  display_chat("", 0, "Your Balloons: " + string(count));
  if (count == 0) return;
  Value key = ds_map_find_first(map);
  for (int i = 0; i < count; ++i) {
    const auto balloon = [&] { return of(ds_map_find_value(map, key)); };
    display_chat(string(i + 1), 0,
                 string(balloon()[name]) + " (" + string(balloon()[id]) + ") " + time_format(balloon()[life]) + " " +
                     string(balloon()[float_]) + " " + string(balloon()[sent]));
    key = ds_map_find_next(map, key);
  }
}

bool StaffOf95(Me me) { return me[status] >= 95; }

void QuickSwitch(Me) {
  if (global[equiptimer] == 150) {
    global[equiptimer] = 5;
    display_chat("", 0, "Faster Equips enabled.");
  } else if (global[equiptimer] == 5) {
    global[equiptimer] = 150;
    display_chat("", 0, "Default Equip timer enabled.");
  }
}

// The members of the player's circle, of all ranks.
void MyCircleSize(Me) { display_chat("", 0, string(CircleMembers())); }

void ShowMyScreen(Me me) {
  const Value surface = me[application_surface];
  const struct {
    const char* label;
    Value value;
  } facts[] = {
      {"view_xview: ", Value(me[view_xview][0])},
      {"view_yview: ", Value(me[view_yview][0])},
      {"view_xport: ", Value(me[view_xport][0])},
      {"view_yport: ", Value(me[view_yport][0])},
      {"application_surface width: ", surface_get_width(surface)},
      {"application_surface height: ", surface_get_height(surface)},
      {"window_get_width: ", window_get_width()},
      {"window_get_height: ", window_get_height()},
      {"display_get_width: ", display_get_width()},
      {"display_get_height: ", display_get_height()},
  };
  for (const auto& fact : facts) display_chat("", 0, fact.label + string(fact.value));
}

bool Subscribed(Me) { return of(obj_player)[sub] > 0; }

// An unofficial host's countdown for the players near by: the command alone
// counts from 3 and ends with "fight"; otherwise its next three words, the
// first joined to "countdown" without a space.
void Countdown(Me me) {
  if (string_count(" ", me[u_string]) == 0) {
    unofficial_host_send("countdown1 3 fight");
    return;
  }
  // The words in order (each read leaves the caller's scan position).
  const Value count = Word(me, 2);
  const Value seconds = Word(me, 3);
  unofficial_host_send("countdown" + string(count) + " " + string(seconds) + " " + string(Word(me, 4)));
}

const ChatCommand kPlayer[] = {
    {"/combokey1", ComboKey<1>},
    {"/combokey2", ComboKey<2>},
    {"/combokey3", ComboKey<3>},
    {"/combokey4", ComboKey<4>},
    {"/combokey5", ComboKey<5>},
    {"/resetcombokeys", ResetComboKeys},
    {"/csu", [](Me) { display_chat("", 0, string(combo_slots_used())); }},
    {"/comboposition", [](Me) { display_chat("", 0, string(of(obj_combo)[x]) + " " + string(of(obj_combo)[y])); }},
    {"/emotekey", EmoteKey},
    {"/setfriction", SetFriction},
    {"/curmount", [](Me) { display_chat("", 5, string(of(obj_player)[mount])); }},
    {"/dance", Emote, NotMounted},
    {"/wave", Emote, NotMounted},
    {"/movemeto_tem", MoveMe},
    {"/enter2_to_squared", [](Me) { change_rooms(1, "rm_squared_1"); }},
    {"/leave2_from_squared", [](Me) { change_rooms(0, "rm_squared_1"); }},
    {"/countdown", Countdown},
};

const ChatCommand kDiagnostics[] = {
    {"/playerobjects", [](Me) { display_chat("", 4, "Player Objects: " + string(instance_number(obj_player_dummy))); }},
    {"/showplayers", ShowPlayers},
    {"/osinfo", OsInfo},
    {"/showmemysecrets", [](Me) { display_chat("", 0, string(global[data_eight])); }},
    {"/showmyview_tem", [](Me me) { display_chat("", 0, string(me[view_current])); }},
    {"/kickforreal", KickForReal, AboveLevel90},
};

// The circle, friend and block commands are the server's: the line it
// receives carries them. Only the block list's size is shown here.
const ChatCommand kCircles[] = {
    {"/blocksize", [](Me) { display_chat("", 5, string(ds_list_size(global[blocklist]))); }},
};

const ChatCommand kChatEffects[] = {
    {"/chatdim", ChatDim},
    {"/chatdimtimer", ChatDimTimer},
    {"/castlefire",
     [](Me me) {
       display_chat(
           "", 0,
           Flip(me[castlefire_display]) ? "Castle fire particles now active." : "Castle fire particles disabled.");
     }},
    {"/comboalpha", [](Me me) { me[combo_alpha] = string_digits(Word(me, 2)); }},
    {"/ttd", [](Me me) { me[tooltipd] = Number(me, 2); }},
    {"/nope",
     [](Me) {
       display_chat(
           "", 0, Flip(global[particles]) ? "Particle effects are now displaying" : "All particle effects turned off");
     }},
    {"/showmybs", ShowMyBalloons},
    {"/quickswitchforme", QuickSwitch, StaffOf95},
    {"/mycirclesize", MyCircleSize},
    {"/showmyscreen", ShowMyScreen},
    {"/manyminiballoons", [](Me) { add_manymini(kManyminiBalloon, of(obj_player)[id]); }},
    {"/mnotify",
     [](Me me) {
       display_chat("", 0,
                    Flip(me[show_miniboss_notifications]) ? "Miniboss notifications turned on"
                                                          : "Miniboss notifications turned off");
     },
     Subscribed},
    {"/abilitycd", [](Me) { display_chat("", 0, "Ability Cooldowns: " + string(global[iabcd])); }},
};

}  // namespace

std::span<const ChatCommand> PlayerCommands() { return kPlayer; }
std::span<const ChatCommand> DiagnosticCommands() { return kDiagnostics; }
std::span<const ChatCommand> CircleCommands() { return kCircles; }
std::span<const ChatCommand> ChatEffectCommands() { return kChatEffects; }

}  // namespace game
