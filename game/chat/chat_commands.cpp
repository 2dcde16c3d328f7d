// Finding the branch of a slash command: the areas' tables in their order,
// the first entry whose name equals the command and whose condition holds.
#include "chat_commands.h"

#include <cstring>

#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(u_string);

Value Word(Me me, int n) { return get_word(me[u_string], n, kSpace); }

Value Number(Me me, int n) { return real(Word(me, n)); }

bool Flip(const VarRef& flag) {
  const bool on = !flag.get().Bool();
  flag = on ? 1 : 0;
  return on;
}

void RunChatCommand(Me me, const Value& name) {
  using Table = std::span<const ChatCommand> (*)();
  static constexpr Table kTables[] = {InformationCommands, DisplayCommands,     DeveloperCommands,
                                      SettingCommands,     WorldEffectCommands, PlayerCommands,
                                      DiagnosticCommands,  CircleCommands,      ChatEffectCommands};
  if (!name.IsString()) return;
  const char* text = name.Text();
  for (Table table : kTables) {
    for (const ChatCommand& command : table()) {
      if (std::strcmp(command.name, text) != 0) continue;
      // A name whose own condition fails passes on to the later names.
      if (command.taken != nullptr && !command.taken(me)) continue;
      command.run(me);
      return;
    }
  }
}

}  // namespace game
