// The client's slash commands, by area, and what their branches share.
// A command is taken when the line's first word is its name, exactly, and
// its own condition (if any) holds; the whole line is forwarded to the
// server afterwards whatever happened here (chat_entry.cpp).
#pragma once

#include <span>

#include "client/obj_client/client.h"

namespace game {

struct ChatCommand {
  const char* name;
  void (*run)(Me me);
  // The command's own condition beside its name; nullptr: anyone.
  bool (*taken)(Me me) = nullptr;
};

// The tables of the areas, in the order the client tests them.
std::span<const ChatCommand> InformationCommands();  // help, counts, requests
std::span<const ChatCommand> DisplayCommands();      // the screen, the window, sound
std::span<const ChatCommand> DeveloperCommands();    // testing
std::span<const ChatCommand> SettingCommands();      // chat and display settings
std::span<const ChatCommand> WorldEffectCommands();  // weather, fog, ground items, billboard
std::span<const ChatCommand> PlayerCommands();       // combo and emote keys, the local player
std::span<const ChatCommand> DiagnosticCommands();   // facts of the client, the staff kick
std::span<const ChatCommand> CircleCommands();       // circles, friends, blocks
std::span<const ChatCommand> ChatEffectCommands();   // dimming, particles, balloons, screen facts

// Word n of the submitted line (word 1 is the command), and its number.
Value Word(Me me, int n);
Value Number(Me me, int n);
// Sets a switch to the opposite of its truth and returns the new truth.
bool Flip(const VarRef& flag);

}  // namespace game
