// The collection book's lookups over the tables of cosmetics/data/collections.h.
#include "cosmetics/collections.h"

#include <cmath>

#include "cosmetics/data/collections.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(collection);

namespace {

using data::kCollectibles;
using data::kCollectionSections;
using data::kCollectionSlotNames;

constexpr int kSections = int(std::size(kCollectionSections));
constexpr int kSlots = int(std::size(kCollectionSlotNames));

// A whole number from 1 to `most` out of a value cut toward zero (a text
// gives its leading number); 0 for anything else.
int WholeIn(const Value& v, int most) {
  const double n = std::trunc(v.IsNumber() ? v.Real() : real(v).Real());
  return n >= 1 && n <= most ? int(n) : 0;
}

// The section holding a slot number as it stands (no cutting): within the
// runtime's tolerance of its first and last slot.
int SectionOf(const Value& slot) {
  const double at = real(slot).Real();
  for (int s = 0; s < kSections; ++s) {
    const double first = kCollectionSections[s].start;
    const double last = first + kCollectionSections[s].span - 1;
    if (at - first >= -1e-10 && 1e-10 >= at - last) return s + 1;
  }
  return 0;
}

// The collectible of two keys, both texts compared byte for byte.
const data::Collectible* Find(const Value& entry, const Value& section) {
  if (!entry.IsString() || !section.IsString()) return nullptr;
  for (const data::Collectible& c : kCollectibles) {
    if (section == c.section_key && entry == c.entry_key) return &c;
  }
  return nullptr;
}

}  // namespace

GAME_SCRIPT(get_collection_section) {
  const int s = SectionOf(args[0]);
  return s > 0 ? Value(s) : Value(-1);
}

GAME_SCRIPT(get_collection_start) {
  const int s = WholeIn(args[0], kSections);
  return s > 0 ? Value(kCollectionSections[s - 1].start) : Value(-1);
}

GAME_SCRIPT(get_collection_span) {
  const int s = WholeIn(args[0], kSections);
  return s > 0 ? Value(kCollectionSections[s - 1].span) : Value(-1);
}

GAME_SCRIPT(get_collection_name_from_section) {
  const int s = WholeIn(args[0], kSections);
  return s > 0 ? Value(kCollectionSections[s - 1].name) : Value(-1);
}

GAME_SCRIPT(get_collection_name) {
  const int s = SectionOf(args[0]);
  return s > 0 ? Value(kCollectionSections[s - 1].name) : Value(-1);
}

GAME_SCRIPT(has_collection_item) {
  const Value found = of(obj_player)[collection];
  const Value slot = args[0];
  if (slot.IsNumber() && slot == -1) return -1;
  if (!(string_length(found) == kSlots)) return -1;
  return real(string_char_at(found, slot));
}

GAME_SCRIPT(update_collection) {
  // No player: an empty string, every section with its name alone.
  const Value player = of(obj_player)[collection];
  const Value found = player.IsString() ? player : Value("");
  of(obj_collection)[collection] = -1;
  for (int r = 0; r < kSections; ++r) {
    const data::CollectionSection& section = kCollectionSections[r];
    of(obj_collection)[collection](r, 0) = section.name;
    const Value piece = string_copy(found, section.start, section.span);
    for (int j = 0; j < section.span; ++j) {
      if (string_char_at(piece, j + 1) == "0") {
        of(obj_collection)[collection](r, j + 1) = kCollectionSlotNames[section.start + j - 1];
      }
    }
  }
  return 0;
}

GAME_SCRIPT(get_collection_slot) {
  const data::Collectible* c = Find(args[0], args[1]);
  return c != nullptr ? Value(c->slot) : Value(-1);
}

GAME_SCRIPT(get_collection_slot_name) {
  const Value slot = args[0];
  // Cut toward zero; a number past the 32-bit range names no slot.
  const double n = std::trunc(slot.IsNumber() ? slot.Real() : real(slot).Real());
  if (!(n >= 1 && n <= kSlots)) return -1;
  return kCollectionSlotNames[int(n) - 1];
}

GAME_SCRIPT(get_collection_slot_name2) {
  const data::Collectible* c = Find(args[0], args[1]);
  return c != nullptr ? Value(c->name) : Value(-1);
}

}  // namespace game
