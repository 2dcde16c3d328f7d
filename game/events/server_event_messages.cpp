// The server's switchboard: one key and one value that set the world's
// rates, game modes and seasonal events, remove monsters, update doorbells
// and announce bonus hours. Most keys also speak in the game's name ("Vesk",
// channel 4). Keys and values compare exactly; a key or value no table
// lists changes nothing.
#include "chat/chat_log.h"
#include "client/server_messages.h"
#include "systems/game_code.h"
#include "world/world_markers.h"

namespace game {

GAME_VARS(ev, eup, server_drop_rate, server_cooldowns, server_respawns, server_attack_speed, server_xp,
          server_debugging, server_welcome, event_im, livemonsters, sprite, doorbell_update, platcol, event_halloween,
          event_christmas, event_anniversary, event_valentines, event_darkness, event_patricks, event_henrybd,
          event_ham);
GAME_VAR_AS(rem, "__rem");

namespace {

void announce(const Value& text) { display_chat("Vesk", 4, text); }

// Keys whose value is stored as the text it arrives in; the readers convert.
struct StoredSetting {
  const char* key;
  const Var& variable;
};

const StoredSetting kStoredSettings[] = {
    {"drop", server_drop_rate},
    {"cooldown", server_cooldowns},
    {"respawns", server_respawns},
    {"attackspeed", server_attack_speed},
    {"xp", server_xp},
    {"debug", server_debugging},
};

// The seasonal events: "1" starts one, "0" ends it; other values do nothing.
struct SeasonalEvent {
  const char* key;
  const Var& flag;
  const char* begun;
  const char* ended;
};

const SeasonalEvent kSeasonalEvents[] = {
    {"halloween", event_halloween, "Halloween event has begun!", "Halloween event has ended!"},
    {"christmas", event_christmas, "Christmas event has begun!", "Christmas event has ended!"},
    {"anniversary", event_anniversary, "Anniversary event has begun!", "Anniversary event has ended!"},
    {"valentines", event_valentines, "<3", "</3"},
    {"darkness", event_darkness, "Darkness comes to Vesk.", "Darkness has left Vesk."},
    {"patricks", event_patricks, "It is March and you are feeling lucky!",
     "It is still March but, I feel your luck has run out."},
    {"henrybd", event_henrybd,
     "Our beloved Ruzer is celebrating his birthday and giving some monsters a balloon for you to try to steal!",
     "Ruzer is exhausted from giving out balloons."},
    {"ham", event_ham, "Lets celebrate HAM!", "The celebration of HAM has ended."},
};

// Attack speed and cooldowns in percent, 100 being normal.
struct Pace {
  int attack_speed;
  int cooldowns;
};

constexpr Pace kNormalPace{100, 100};
constexpr Pace kExtremeHourPace{200, 20};

struct GameMode {
  const char* value;
  Pace pace;
  const char* text;
};

constexpr GameMode kGameModes[] = {
    {"fun", {125, 80}, "Fun mode enabled."},
    {"super", {150, 65}, "Super Fun mode enabled."},
    {"extreme", {200, 25}, "Extreme Fun mode enabled."},
    {"normal", kNormalPace, "Attack speed and cooldowns set to normal."},
};

// The scheduled bonus hours, announced by "1": an hour of extreme fun (which
// any other value ends), or a boost that only informs the player.
constexpr const char* kExtremeHourKeys[] = {"08", "020", "68", "620"};
constexpr const char* kBoostHourKeys[] = {"38", "320", "48", "420", "58", "520", "013", "613"};

template <size_t N>
bool is_one_of(const Value& key, const char* const (&keys)[N]) {
  for (const char* k : keys) {
    if (key == k) return true;
  }
  return false;
}

// Sets the two paces the server rates, on the client.
void set_pace(Me me, Pace pace) {
  me[server_attack_speed] = pace.attack_speed;
  me[server_cooldowns] = pace.cooldowns;
}

// Every monster goes, and the registry of live monsters with them.
void remove_all_monsters(CInstance*& self, CInstance*& other, Me me) {
  ds_map_clear(me[livemonsters]);
  GAME_WITH(obj_monster) { instance_destroy(); }
}

// The monsters of one kind go; "spr_pirate" takes every pirate kind along.
void remove_monsters_of_kind(CInstance*& self, CInstance*& other, Me me) {
  GAME_WITH(obj_monster) {
    me[rem] = 0;
    const Value kind = of(other)[eup];
    if (me[sprite] == kind) {
      me[rem] = 1;
    } else if (kind == "spr_pirate" && string_count("pirate_", string(me[sprite])) > 0) {
      me[rem] = 1;
    }
    if (me[rem]) {
      ds_map_delete(of(other)[livemonsters], me[id]);
      instance_destroy();
    }
  }
}

}  // namespace

SERVER_MESSAGE(on_server_event) {
  me[ev] = in.str();
  me[eup] = in.str();
  const Value key = me[ev];
  const Value value = me[eup];

  for (const StoredSetting& setting : kStoredSettings) {
    if (key == setting.key) {
      me[setting.variable] = value;
      return;
    }
  }
  for (const SeasonalEvent& season : kSeasonalEvents) {
    if (key != season.key) continue;
    if (value == "1") {
      global[season.flag] = 1;
      announce(season.begun);
    } else if (value == "0") {
      global[season.flag] = 0;
      announce(season.ended);
    }
    return;
  }
  if (key == "welcome") {
    me[server_welcome] = value;
    announce(me[server_welcome]);
  } else if (key == "reset") {
    remove_all_monsters(self, other, me);
    announce("Server reset monster spawns. Removing all monsters.");
  } else if (key == "gamemode") {
    for (const GameMode& mode : kGameModes) {
      if (value == mode.value) {
        set_pace(me, mode.pace);
        announce(mode.text);
      }
    }
  } else if (key == "esce") {
    if (value == "normal") set_pace(me, kNormalPace);
  } else if (key == "pve") {
    if (value == "On") {
      announce("PvE has been turned on. Monsters will start spawning.");
    } else if (value == "Off") {
      remove_all_monsters(self, other, me);
      announce("PvE has been turned off. Monsters despawned.");
    }
  } else if (key == "remove") {
    remove_monsters_of_kind(self, other, me);
  } else if (key == "e_db") {
    global[doorbell_update] = value;
    update_doorbell();
  } else if (key == "tembal") {
    me[event_im] = value == "1" ? 1 : 0;
  } else if (key == "pcol") {
    global[platcol] = real(value);
  } else if (is_one_of(key, kExtremeHourKeys)) {
    if (value == "1") {
      announce("Extreme Fun Mode is active for 1 hour!");
      set_pace(me, kExtremeHourPace);
    } else {
      set_pace(me, kNormalPace);
    }
  } else if (is_one_of(key, kBoostHourKeys)) {
    if (value == "1") {
      announce("Level 100 credits earned is doubled, XP gained is 10x and Drop Rate is doubled for 1 hour!");
    }
  } else if (key == "0000") {
    SetEach(me, {{server_xp, 100},
                 {server_drop_rate, 1},
                 {server_respawns, 100},
                 {server_cooldowns, 100},
                 {server_attack_speed, 100}});
  }
  // "ability", and every other key: nothing.
}

}  // namespace game
