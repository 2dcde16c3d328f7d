// Item names take the colours of their grade, tier words those of their tier.
#include "items/item_colours.h"

#include <span>

#include "items/data/item_colours.h"
#include "items/items.h"
#include "systems/game_code.h"

namespace game {

namespace {

// The fill or rim colour of the entry whose subject equals `subject`, if any.
bool Lookup(std::span<const data::TextColours> table, const Value& subject, bool rim, double* colour) {
  for (const data::TextColours& entry : table) {
    if (subject == Value(entry.subject)) {
      *colour = rim ? entry.rim : entry.fill;
      return true;
    }
  }
  return false;
}

}  // namespace

GAME_SCRIPT(item_text_color) {
  const Value subject = args[0];
  const Value mode = args[1];
  double colour = 0;
  if (mode == "name1" || mode == "name2") {
    const bool rim = mode == "name2";
    // Prizes that are not items never reach the item table.
    if (!Lookup(data::kPrizeColours, subject, rim, &colour)) {
      Lookup(data::kGradeColours, get_item_info(subject, "grade"), rim, &colour);
    }
  } else if (mode == "trait1" || mode == "trait2") {
    Lookup(data::kTierColours, subject, mode == "trait2", &colour);
  }
  return colour;
}

}  // namespace game
