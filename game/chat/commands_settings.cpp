// Slash commands for this client's display and chat settings, and for the
// world's effects: weather, the mountain fog, items on the ground and the
// billboard. Only the GUI lock tells the server anything of its own.
#include "chat/chat_log.h"
#include "chat_commands.h"
#include "client/requests.h"
#include "systems/game_code.h"
#include "text/words.h"
#include "windows/windows.h"

namespace game {

GAME_VARS(clouds, cloudspeed, parallax, titles, chatsize, showchat, chat_dim_level, gui_display, guilock, fireworks,
          damage_numbers, gamepad_vibration, screen_shake_hp, rain, rain_leave, init, event_christmas, showsnow,
          snownum, fog_enabled, ie_type, ie_size, ie_display, ie2_timer_start, ie2_inc, ie2_max, ie2_display,
          display_type, content, u_string);
GAME_VARS(fog_size_min, fog_size_max, fog_size_inc, fog_speed_min, fog_speed_max, fog_speed_inc, fog_scale_x,
          fog_scale_y, fog_grav_speed, fog_grav_dir, fog_life_min, fog_life_max, fog_countdown_timer, fog_num,
          fog_alpha_one, fog_alpha_two, fog_alpha_three);

namespace {

void Clouds(Me) {
  if (global[clouds]) {
    global[clouds] = 0;
    display_chat("", 5, "Clouds disabled.");
    instance_destroy(obj_cloud);
  } else {
    global[clouds] = 1;
    display_chat("", 5, "Clouds enabled.");
  }
}

void Parallax(Me) {
  if (global[parallax]) {
    global[parallax] = 0;
    display_chat("", 5, "Parallax background disabled.");
    instance_destroy(obj_parallax);
    instance_destroy(obj_mountain);
  } else {
    global[parallax] = 1;
    display_chat("", 5, "Parallax background enabled.");
    instance_create(0, 0, obj_parallax);
  }
}

void ChatSize(Me me) {
  const Value word = Word(me, 2);
  me[chatsize] = word == "m" ? 2 : word == "l" ? 3 : 1;
}

void ChatDimLevel(Me me) {
  static constexpr double kFactors[] = {1, 0.75, 0.5, 0.25};
  const Value level = Number(me, 2);
  me[chat_dim_level] = 0;
  for (int n = 0; n < 4; ++n) {
    if (level == n) {
      me[chat_dim_level] = kFactors[n];
      break;
    }
  }
  display_chat("", 0, "Chat set to dim to level " + string(level));
}

void GuiLock(Me) {
  const bool locked = Flip(global[guilock]);
  send_guilock(locked ? 1 : 0);
  display_chat("", 0, locked ? "GUI locked." : "GUI unlocked.");
}

void Rain(Me) {
  if (of(obj_weather)[rain]) {
    of(obj_weather)[rain] = 0;
    of(obj_weather)[rain_leave] = 1;
  } else {
    of(obj_weather)[rain] = 1;
    of(obj_weather)[init] = 1;
  }
}

void ChristmasSnow(Me) {
  if (!global[event_christmas]) return;
  display_chat("", 5,
               Flip(global[showsnow]) ? "Snow enabled. New snow will now generate."
                                      : "Snow disabled. No new snow will generate.");
}

void Billboard(Me me) {
  const Value word = Word(me, 2);
  if (sprite_exists(word)) {
    of(obj_billboard)[display_type] = "image";
    of(obj_billboard)[content] = word;
  } else {
    of(obj_billboard)[display_type] = "text";
    of(obj_billboard)[content] = get_word_range(me[u_string], 2, 50);
  }
}

const ChatCommand kSettings[] = {
    {"/clouds", Clouds},
    {"/cloudspeed", [](Me me) { me[cloudspeed] = Number(me, 2); }},
    {"/parallax", Parallax},
    {"/titles",
     [](Me) {
       display_chat("", 5, Flip(global[titles]) ? "Titles always visible." : "Titles only visible on mouse over.");
     }},
    {"/chatsize", ChatSize},
    {"/chat", [](Me me) { Flip(me[showchat]); }},
    {"/chatdimlevel", ChatDimLevel},
    {"/gui", [](Me) { Flip(global[gui_display]); }},
    {"/guilock", GuiLock},
    {"/fireworks",
     [](Me) {
       display_chat("Fireworks", 5,
                    Flip(global[fireworks]) ? "Firework display enabled." : "Firework display disabled.");
     }},
    {"/gogonumbers",
     [](Me) {
       global[damage_numbers] = 1;
       display_chat("", 0, "Showing damage numbers");
     }},
    {"/stopitnumbers",
     [](Me) {
       global[damage_numbers] = 0;
       display_chat("", 0, "Hiding damage numbers");
     }},
    {"/vibration",
     [](Me me) {
       display_chat("", 0, Flip(me[gamepad_vibration]) ? "Gamepad vibration enabled." : "Gamepad vibration disabled.");
     }},
    {"/screenshake", [](Me) { display_chat("", 0, "Nice try."); }},
    {"/actualscreenshake",
     [](Me me) {
       display_chat("", 0,
                    Flip(me[screen_shake_hp]) ? "Nice. Screen shake for hp enabled."
                                              : "Good job. Screen shake for hp disabled.");
     }},
    {"/focus",
     [](Me me) {
       // The followed object stays in the middle of the view.
       me[view_hborder][0] = me[view_wview][0] / 2;
       me[view_vborder][0] = me[view_hview][0] / 2;
     }},
    {"/nofocus",
     [](Me me) {
       me[view_hborder][0] = 340;
       me[view_vborder][0] = 240;
     }},
    {"/testflash1", [](Me) { window_flash(2, 5, 100); }},
};

// One number of the mountain fog, from the first argument.
void SetFog(Me me, const Var& number) { of(obj_mountain_fog)[number] = Number(me, 2); }

const ChatCommand kWorldEffects[] = {
    {"/rain_stopitnow", Rain},
    {"/snowbyefps", ChristmasSnow},
    {"/snowamt", [](Me me) { global[snownum] = Number(me, 2); }},
    {"/fogsizemin", [](Me me) { SetFog(me, fog_size_min); }},
    {"/fogsizemax", [](Me me) { SetFog(me, fog_size_max); }},
    {"/fogsizeinc", [](Me me) { SetFog(me, fog_size_inc); }},
    {"/fogspeedmin", [](Me me) { SetFog(me, fog_speed_min); }},
    {"/fogspeedmax", [](Me me) { SetFog(me, fog_speed_max); }},
    {"/fogspeedinc", [](Me me) { SetFog(me, fog_speed_inc); }},
    {"/fogscalex", [](Me me) { SetFog(me, fog_scale_x); }},
    {"/fogscaley", [](Me me) { SetFog(me, fog_scale_y); }},
    {"/foggravspeed", [](Me me) { SetFog(me, fog_grav_speed); }},
    {"/foggravdir", [](Me me) { SetFog(me, fog_grav_dir); }},
    {"/foglifemin", [](Me me) { SetFog(me, fog_life_min); }},
    {"/foglifemax", [](Me me) { SetFog(me, fog_life_max); }},
    {"/fogcountdown", [](Me me) { SetFog(me, fog_countdown_timer); }},
    {"/fognum", [](Me me) { SetFog(me, fog_num); }},
    {"/fogalpha1", [](Me me) { SetFog(me, fog_alpha_one); }},
    {"/fogalpha2", [](Me me) { SetFog(me, fog_alpha_two); }},
    {"/fogalpha3", [](Me me) { SetFog(me, fog_alpha_three); }},
    {"/fog",
     [](Me) {
       display_chat("", 0, Flip(of(obj_mountain_fog)[fog_enabled]) ? "Mountain Fog Enabled" : "Mountain Fog Disabled");
     }},
    {"/iet", [](Me me) { global[ie_type] = Number(me, 2); }},
    {"/ies", [](Me me) { global[ie_size] = Number(me, 2); }},
    {"/ied", [](Me) { Flip(global[ie_display]); }},
    {"/ie2step", [](Me me) { global[ie2_timer_start] = Number(me, 2); }},
    {"/ie2inc", [](Me me) { global[ie2_inc] = Number(me, 2); }},
    {"/ie2max", [](Me me) { global[ie2_max] = Number(me, 2); }},
    {"/ie2d", [](Me) { Flip(global[ie2_display]); }},
    {"/billboard_set", Billboard},
};

}  // namespace

std::span<const ChatCommand> SettingCommands() { return kSettings; }

std::span<const ChatCommand> WorldEffectCommands() { return kWorldEffects; }

}  // namespace game
