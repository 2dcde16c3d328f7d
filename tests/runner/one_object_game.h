// A game of one room holding one instance of one object whose event (a step
// event unless told otherwise) is a unit of the test client, and a headless run of it whose every output
// (standard output, debug log, output console) is gathered in one text.
#pragma once

#include <string>

#include "support/game_file.h"

namespace testing_support {

// The object's one event, whose unit is qel_Object_<object>_<name>_<subtype>.
struct OneObjectEvent {
  int type = 3;
  int subtype = 0;
  const char* name = "Step";
};

// `extra` adds keys to the description (it starts with a comma), `roomKeys`
// to the room's (each followed by a comma).
inline std::string OneObjectGame(const std::string& object, const std::string& extra,
                                 std::initializer_list<OneObjectEvent> events, const std::string& roomKeys = "") {
  std::string list;
  for (const OneObjectEvent& event : events) {
    list += std::string(list.empty() ? "" : ", ") + R"({"type": )" + std::to_string(event.type) + R"(, "subtype": )" +
            std::to_string(event.subtype) + R"(, "code": "qel_Object_)" + object + "_" + event.name + "_" +
            std::to_string(event.subtype) + R"("})";
  }
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_test", "display_name": "Vesk test",
               "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + extra + R"(,
    "objects": [{"name": ")" +
         object + R"(", "events": [)" + list + R"(]}],
    "rooms": [{"name": "rm_one", )" +
         roomKeys + R"( "instances": [{"x": 0, "y": 0, "object": ")" + object +
         R"(", "id": 100001}]}]
  })";
}

inline std::string OneObjectGame(const std::string& object, const std::string& extra = "",
                                 const OneObjectEvent& event = {}) {
  return OneObjectGame(object, extra, {event});
}

// How many times `piece` stands in `text` (overlapping ones counted).
inline size_t Occurrences(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

struct GatheredRun {
  int exitCode = -1;
  std::string out;  // standard output, then the debug log, then the output console's file
};

// Runs `frames` frames headless; `environment` goes before the command.
inline GatheredRun RunGathered(const ScratchDir& dir, const std::string& game, int frames,
                               const std::string& environment = "") {
  const std::string log = dir / "debug.log", errors = dir / "output.log";
  const RunResult run = Run(environment + " " + Quote(VESK_TEST_CLIENT) + " --frames " + std::to_string(frames) +
                            " -headless -game " + Quote(game) + " -debugoutput " + Quote(log) + " -output " +
                            Quote(errors));
  return {run.exitCode, run.output + ReadFile(log) + ReadFile(errors)};
}

}  // namespace testing_support
