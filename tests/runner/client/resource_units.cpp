// Test units for the resource builtins, written as the game's own are: they
// reach the runner only through core/game_api.h and world/unit_world.h.
// Each prints what it read as "<what> <value>" lines.
#include <cstdio>
#include <string>

#include "core/game_api.h"
#include "world/unit_world.h"

namespace {
game::Builtin show_debug_message{"show_debug_message"};
game::Builtin environment_get_variable{"environment_get_variable"};
game::Builtin game_end{"game_end"};
game::Builtin ds_map_find_value{"ds_map_find_value"};
game::Builtin sprite_add{"sprite_add"};
game::Builtin sprite_exists{"sprite_exists"};
game::Builtin sprite_get_number{"sprite_get_number"};
game::Builtin sprite_get_width{"sprite_get_width"};
game::Builtin sprite_get_height{"sprite_get_height"};
game::Builtin sprite_get_name{"sprite_get_name"};
game::Builtin sprite_duplicate{"sprite_duplicate"};
game::Builtin sprite_merge{"sprite_merge"};
game::Builtin sprite_delete{"sprite_delete"};
game::Builtin sprite_save{"sprite_save"};
game::Builtin sprite_save_strip{"sprite_save_strip"};
game::Builtin sprite_create_from_surface{"sprite_create_from_surface"};
game::Builtin sprite_create_from_screen{"sprite_create_from_screen"};
game::Builtin sprite_add_from_screen{"sprite_add_from_screen"};
game::Builtin surface_create{"surface_create"};
game::Builtin surface_set_target{"surface_set_target"};
game::Builtin surface_reset_target{"surface_reset_target"};
game::Builtin draw_clear_alpha{"draw_clear_alpha"};
game::Builtin draw_sprite{"draw_sprite"};
game::Builtin script_execute{"script_execute"};
game::Builtin asset_get_index{"asset_get_index"};
game::Builtin asset_get_type{"asset_get_type"};
game::Builtin object_get_visible{"object_get_visible"};
game::Builtin path_add{"path_add"};
game::Builtin path_add_point{"path_add_point"};
game::Builtin path_get_length{"path_get_length"};
game::Builtin room_add{"room_add"};
game::Builtin room_instance_add{"room_instance_add"};
game::Builtin get_timer{"get_timer"};
game::Var async_load{"async_load"};
game::Var argument_count{"argument_count"};

int g_resourceSteps = 0;
int g_imageEvents = 0;
// The downloads answer in their own time: the game waits for both image
// events, this long of real time at most (microseconds).
constexpr double kDownloadsWait = 30e6;
double g_firstStepAt = 0;

void Say(const std::string& text) { show_debug_message(text); }
std::string Text(const game::Value& value) {
  if (value.IsUndefined()) return "undefined";
  return value.IsString() ? value.Text() : std::to_string(value.Int());
}
}  // namespace

// Counts its arguments: argc and argument_count must agree.
GAME_SCRIPT(scr_count) {
  Say("script argc " + std::to_string(args.count()) + " argument_count " + Text(game::Get(argument_count, self)) +
      " last " + Text(args[args.count() - 1]));
  return args.count() * 10;
}

// Sprites from files, the container and a surface; copies, merges and PNG
// files; downloads from $VESK_TEST_URL (a missing file and a strip).
GAME_EVENT(obj_resources, Create, 0) {
  const game::Value strip = sprite_add("strip.png", 3, 0, 0, 0, 0);
  Say("strip " + Text(strip) + " frames " + Text(sprite_get_number(strip)) + " size " + Text(sprite_get_width(strip)) +
      "x" + Text(sprite_get_height(strip)) + " name " + Text(sprite_get_name(strip)));
  sprite_save_strip(strip, "strip_out.png");
  Say("missing " + Text(sprite_add("missing.png", 1, 0, 0, 0, 0)));
  Say("corrupt " + Text(sprite_add("corrupt.png", 1, 0, 0, 0, 0)));

  // A container sprite stored at half size on its page, read back.
  const game::Value half = asset_get_index("spr_half");
  const game::Value copy = sprite_duplicate(half);
  Say("copy " + Text(copy) + " size " + Text(sprite_get_width(copy)) + "x" + Text(sprite_get_height(copy)));
  sprite_save(copy, 0, "copy.png");
  sprite_save(half, 0, "half.png");  // no pixels of its own: nothing written

  // Frames of another size are resized into the strip.
  sprite_merge(strip, copy);
  Say("merged frames " + Text(sprite_get_number(strip)) + " size " + Text(sprite_get_width(strip)));

  Say("execute " + Text(script_execute(asset_get_index("scr_count"), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                       16, 17, 18, 19)));
  Say("after execute argument_count " + Text(game::Get(argument_count, self)));
  Say("execute missing " + Text(script_execute(999)));
  Say("type " + Text(asset_get_type("obj_resources")) + " " + Text(asset_get_type("spr_half")) + " " +
      Text(asset_get_type("scr_count")) + " " + Text(asset_get_type("nothing")));
  // Units are shared by old- and new-style games: only builtins of both modes.
  Say("visible " + Text(object_get_visible(asset_get_index("obj_resources"))));
  const game::Value path = path_add();
  path_add_point(path, 0, 0, 100);
  path_add_point(path, 30, 40, 100);
  Say("path length " + Text(path_get_length(path)));
  Say("room instance " + Text(room_instance_add(room_add(), 5, 5, 0)));

  const std::string url = Text(environment_get_variable("VESK_TEST_URL"));
  Say("download missing " + Text(sprite_add(url + "/missing", 1, 0, 0, 0, 0)));
  Say("download strip " + Text(sprite_add(url + "/files/strip.png", 2, 0, 0, 0, 0)));
}

// The surface is drawn into inside a frame: at the first step.
GAME_EVENT(obj_resources, Step, 0) {
  if (g_resourceSteps == 0) {
    g_firstStepAt = get_timer().Real();
    const game::Value surface = surface_create(8, 4);
    surface_set_target(surface);
    draw_clear_alpha(0xFF0000, 1);  // blue
    surface_reset_target();
    const game::Value grabbed = sprite_create_from_surface(surface, 0, 0, 8, 4, 0, 0, 0, 0);
    Say("grabbed " + Text(sprite_get_width(grabbed)) + "x" + Text(sprite_get_height(grabbed)));
    sprite_save(grabbed, 0, "grabbed.png");
    const game::Value deleted = sprite_delete(grabbed);
    Say("delete " + Text(deleted) + " exists " + Text(sprite_exists(grabbed)));
    draw_clear_alpha(0x00FF00, 1);  // the back buffer, green
    const game::Value screen = sprite_create_from_screen(2, 2, 5, 3, 0, 0, 1, 1);
    sprite_add_from_screen(screen, 0, 0, 10, 6, 0, 0);  // resized to 5 x 3
    Say("screen frames " + Text(sprite_get_number(screen)) + " size " + Text(sprite_get_width(screen)) + "x" +
        Text(sprite_get_height(screen)));
    sprite_save_strip(screen, "screen_strip.png");
  }
  ++g_resourceSteps;
  if (g_imageEvents >= 2 || get_timer().Real() - g_firstStepAt > kDownloadsWait) game_end();
}

GAME_EVENT(obj_resources, Draw, 0) { draw_sprite(asset_get_index("spr_half"), 0, 10, 10); }

GAME_EVENT(obj_resources, Other, 60) {
  const game::Value map = game::Get(async_load, self);
  const game::Value sprite = ds_map_find_value(map, "id");
  Say("image event id " + Text(sprite) + " http_status " + Text(ds_map_find_value(map, "http_status")) + " status " +
      Text(ds_map_find_value(map, "status")) + " frames " + Text(sprite_get_number(sprite)) + " width " +
      Text(sprite_get_width(sprite)) + " filename " + Text(ds_map_find_value(map, "filename")));
  ++g_imageEvents;
}
