// The first values a player's creation gives its variables, from a table of
// its data (players/data/local_player_start.h, remote_player_start.h). The
// variables a table names are made by the game's start-up, so that they
// receive their ids before the container loads.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "core/game_api.h"

namespace game {

struct StartValue {
  const char* variable;
  double number = 0;
  const char* text = nullptr;  // a text in place of the number
};

class StartValues {
 public:
  explicit StartValues(std::span<const StartValue> rows);

  // Each row's value, in the table's order.
  void Apply(Me me) const;

 private:
  std::span<const StartValue> rows_;
  std::vector<std::unique_ptr<Var>> vars_;
};

}  // namespace game
