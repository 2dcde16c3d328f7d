#include "players/start_values.h"

#include "systems/game_code.h"

namespace game {

StartValues::StartValues(std::span<const StartValue> rows) : rows_(rows) {
  for (const StartValue& row : rows_) vars_.push_back(std::make_unique<Var>(row.variable));
}

void StartValues::Apply(Me me) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    const StartValue& row = rows_[i];
    me[*vars_[i]] = row.text != nullptr ? Value(row.text) : Value(row.number);
  }
}

}  // namespace game
