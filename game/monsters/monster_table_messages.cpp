// The monster table as the server sends it: rows from row 0 on, then the
// end of the list.
#include "client/server_messages.h"
#include "monsters/monster_table.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(monster_to_array);

// Rows of the monster table, from row 0 on; rows past the message's keep
// what they held.
SERVER_MESSAGE(on_monster_definition) {
  const int32_t rows = in.u16().Int();
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t column = 0; column < MonsterTable::kColumns; ++column) {
      MonsterTable::Write(row, MonsterTable::Column(column), in.str());
    }
  }
}

SERVER_MESSAGE(on_monster_list_end) { me[monster_to_array] = 0; }

}  // namespace game
