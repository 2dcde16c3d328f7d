// Units of the test client for the saved-game runs. obj_saver keeps state of
// every kind (instance variables of each value kind, alarms, motion, a global,
// the score, tiles, layers) and prints it each step. In its second step's End
// Step it saves the game into "slot.sav"; with VESK_SAVE_MODE=load it then
// changes all of that and leaves for rm_visit, whose obj_visitor loads the
// save. With VESK_SAVE_MODE=buffer the save goes into a buffer, the state is
// changed and the buffer is queued in the same step. With VESK_SAVE_MODE=damaged
// nothing is saved: obj_visitor loads "bad0.sav" up to "bad<N-1>.sav"
// (N = VESK_SAVE_BAD), one a step, then goes back to rm_save.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin game_save{"game_save"};
game::Builtin game_load{"game_load"};
game::Builtin game_save_buffer{"game_save_buffer"};
game::Builtin game_load_buffer{"game_load_buffer"};
game::Builtin buffer_create{"buffer_create"};
game::Builtin buffer_seek{"buffer_seek"};
game::Builtin alarm_set{"alarm_set"};
game::Builtin motion_set{"motion_set"};
game::Builtin instance_create_depth{"instance_create_depth"};
game::Builtin instance_number{"instance_number"};
game::Builtin room_goto{"room_goto"};
game::Builtin tile_add{"tile_add"};
game::Builtin tile_delete{"tile_delete"};
game::Builtin tile_exists{"tile_exists"};
game::Builtin tile_get_x{"tile_get_x"};
game::Builtin tile_get_count{"tile_get_count"};
game::Builtin layer_get_all{"layer_get_all"};
game::Builtin layer_create{"layer_create"};
game::Builtin layer_get_id{"layer_get_id"};
game::Builtin layer_destroy{"layer_destroy"};
game::Builtin layer_x{"layer_x"};
game::Builtin layer_get_x{"layer_get_x"};
game::Builtin array_create{"array_create"};
game::Builtin array_set{"array_set"};
game::Builtin array_get{"array_get"};
game::Builtin array_length_1d{"array_length_1d"};
game::Var hp{"hp"};
game::Var title{"title"};
game::Var bag{"bag"};
game::Var steps{"steps"};
game::Var level{"level"};
game::Var score{"score"};
game::Var x{"x"};

const char* Mode() {
  const char* mode = std::getenv("VESK_SAVE_MODE");
  return mode != nullptr ? mode : "";
}

bool SecondGeneration() { return std::getenv("VESK_SAVE_LAYERS") != nullptr; }

std::string Text(const game::Value& v) {
  if (v.IsString()) return RValue_StringText(v.Raw());
  char text[64];
  std::snprintf(text, sizeof text, "%g", v.Real());
  return text;
}

void Dump(CInstance* self) {
  const game::Value items = game::Get(bag, self);
  std::string line = "dump steps=" + Text(game::Get(steps, self)) + " hp=" + Text(game::Get(hp, self)) +
                     " title=" + Text(game::Get(title, self)) + " bag=" + Text(array_length_1d(items)) + ":" +
                     Text(array_get(items, 0)) + "," + Text(array_get(items, 1)) + " x=" + Text(game::Get(x, self)) +
                     " level=" + Text(game::GetGlobal(level)) + " score=" + Text(game::Get(score, self)) +
                     " instances=" + Text(instance_number(-3));
  if (SecondGeneration()) {
    line += " layers=" + Text(array_length_1d(layer_get_all())) + " back_x=" + Text(layer_get_x(layer_get_id("Back")));
  } else {
    line += " tiles=" + Text(tile_get_count()) + " tile=" + Text(tile_exists(10000001)) + ":" +
            Text(tile_get_x(10000001));
  }
  std::printf("%s\n", line.c_str());
}

// Changes everything the dump shows.
void Disturb(CInstance* self) {
  game::Set(hp, self, game::Value(999));
  game::Set(title, self, game::Value("changed"));
  game::Set(bag, self, game::Value(0));
  game::SetGlobal(level, game::Value(-1));
  game::Set(score, self, game::Value(-5));
  game::Set(x, self, game::Value(-40));
  instance_create_depth(0, 0, 0, 2);
  if (SecondGeneration()) {
    layer_create(50, "Extra");
    layer_x(layer_get_id("Back"), 77);
  } else {
    tile_delete(10000001);
    tile_add(0, 0, 0, 8, 8, 5, 5, 10);
  }
  std::printf("disturbed\n");
}
}  // namespace

GAME_EVENT(obj_saver, Create, 0) {
  game::Set(hp, self, game::Value(5.5));
  game::Set(title, self, game::Value("hero"));
  game::Value items = array_create(2);
  array_set(items, 0, 11);
  array_set(items, 1, "two");
  game::Set(bag, self, items);
  game::Set(steps, self, game::Value(0));
  game::SetGlobal(level, game::Value(7));
  game::Set(score, self, game::Value(120));
  alarm_set(0, 5);
  motion_set(0, 2);
}

GAME_EVENT(obj_saver, Step, 0) {
  game::Set(steps, self, game::Value(game::Get(steps, self).Real() + 1));
  Dump(self);
}

GAME_EVENT(obj_saver, Step, 2) {
  if (game::Get(steps, self).Real() != 2) return;
  const std::string mode = Mode();
  if (mode == "buffer") {
    const game::Value buffer = buffer_create(1024, 1, 1);
    game_save_buffer(buffer);
    Disturb(self);
    buffer_seek(buffer, 0, 0);
    game_load_buffer(buffer);
    return;
  }
  if (mode == "damaged") {
    room_goto(1);
    return;
  }
  game_save("slot.sav");
  if (mode != "load") return;
  Disturb(self);
  room_goto(1);
}

// The alarm makes a new instance: its id shows whether the id counter came
// back with the save.
GAME_EVENT(obj_saver, Alarm, 0) {
  const game::Value made = instance_create_depth(0, 0, 0, 2);
  std::printf("alarm made %s\n", Text(made).c_str());
}

GAME_EVENT(obj_visitor, Step, 0) {
  if (std::strcmp(Mode(), "damaged") == 0) {
    static int tried = 0;
    const char* count = std::getenv("VESK_SAVE_BAD");
    if (tried < (count != nullptr ? std::atoi(count) : 0)) {
      const std::string name = "bad" + std::to_string(tried++) + ".sav";
      game_load(name.c_str());
      std::printf("tried %s\n", name.c_str());
    } else {
      room_goto(0);
    }
    return;
  }
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  game_load("slot.sav");
  // A second load in the same step is refused: the first stays queued.
  game_load("slot.sav");
  std::printf("load queued\n");
}
