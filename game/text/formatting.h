// Numbers, spans of time and texts made into the texts the game shows.
#pragma once

#include "core/game_api.h"

namespace game {
extern const Script format_commas;   // (amount) -> "1,234,567"
extern const Script format_time;     // (steps) -> "01:03:01"
extern const Script format_timetil;  // (minutes) -> "1 Day 1 Hour 30 Minutes"
extern const Script time_format;     // (steps) -> "0:02:05"
extern const Script minsec;          // (seconds) -> "01:05"
extern const Script to_roman;        // (number) -> "MCMXCIV"
extern const Script trim_text;       // (text) -> the text without blanks at either end
}  // namespace game
