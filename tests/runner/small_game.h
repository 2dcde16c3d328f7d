// The small game that runner tests load: one object, one script, one room
// whose creation code is a unit of the test client.
#pragma once

#include <string>

#include "support/game_file.h"

namespace testing_support {

// `extra` adds keys to the description (it starts with a comma); `rooms`
// replaces the room list.
inline std::string SmallGame(const std::string& extra = "", const std::string& rooms = "") {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_test", "display_name": "Vesk test",
               "window_width": 320, "window_height": 240},
    "options": {"layout": "new", "constants": [["@@SleepMargin", "2"], ["VersionMajor", "1"]]},
    "languages": {"entries": ["greeting"],
                  "languages": [{"name": "English", "region": "GB", "translations": ["Hello"]}]},
    "code": )" +
         ClientCodeEntries() + R"(,
    "variables": {"globals": 1, "instances": 1, "locals": 0,
                  "entries": [{"name": "hp", "kind": -1, "id": 0, "occurrences": []}]},
    "scripts": [{"name": "hello", "code": "qel_Script_hello"}],
    "objects": [{"name": "obj_hero",
                 "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_hero_Create_0"}]}],
    "rooms": )" +
         (rooms.empty() ? R"([{"name": "rm_first", "creation_code": "qel_Room_rm_first_Create"}])" : rooms) + extra +
         "}";
}

}  // namespace testing_support
