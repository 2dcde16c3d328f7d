// The names of the circle shop's buffs: an entry key is a type word, ">"
// and a value word ("str>10", "fun>super"); each type word below names a
// buff, and the value picks one of three qualifiers, by two limits of a
// number or by a word. Any other type word is an item's sprite name.
#pragma once

#include <string_view>

namespace game {

struct CircleBuffKind {
  enum class Value { Number, Word };
  enum class Order { QualifierFirst, NameFirst, QualifierAlone };

  std::string_view type;
  std::string_view name;
  Value value;
  double low, high;                // Number: value <= low, <= high, above
  std::string_view words[3];       // Word: the value words, in qualifier order
  std::string_view qualifiers[3];
  Order order;
};

inline constexpr CircleBuffKind kCircleBuffKinds[] = {
    {"str", "Strength Boost", CircleBuffKind::Value::Number, 5, 10, {}, {"Small", "Medium", "Large"},
     CircleBuffKind::Order::QualifierFirst},
    {"agi", "Agility Boost", CircleBuffKind::Value::Number, 5, 10, {}, {"Small", "Medium", "Large"},
     CircleBuffKind::Order::QualifierFirst},
    {"def", "Defense Boost", CircleBuffKind::Value::Number, 1, 2, {}, {"Small", "Medium", "Large"},
     CircleBuffKind::Order::QualifierFirst},
    {"regen", "Regeneration", CircleBuffKind::Value::Number, 8, 15, {}, {"Quick", "Quicker", "Quickest"},
     CircleBuffKind::Order::QualifierFirst},
    {"fun", "Mode", CircleBuffKind::Value::Word, 0, 0, {"fun", "super", "extreme"},
     {"Fun", "Super Fun", "Extreme Fun"}, CircleBuffKind::Order::QualifierFirst},
    {"gravity", "Balloons", CircleBuffKind::Value::Number, 20, 30, {}, {"Handful of", "Bunch of", "Too Many"},
     CircleBuffKind::Order::QualifierFirst},
    {"spawn", "Many", CircleBuffKind::Value::Word, 0, 0, {"miniboss", "normal", "chest"},
     {"Minibosses", "Normal Mobs", "Chests"}, CircleBuffKind::Order::NameFirst},
    {"boss", "Boss Bonus", CircleBuffKind::Value::Number, 200, 300, {}, {"Small", "Medium", "Large"},
     CircleBuffKind::Order::QualifierFirst},
    {"summon", "Summon", CircleBuffKind::Value::Word, 0, 0, {"circle", "server"}, {"Circle", "Server"},
     CircleBuffKind::Order::QualifierFirst},
    {"spc", "", CircleBuffKind::Value::Word, 0, 0, {"s", "l"}, {"Spawn Party Fund +25k", "Spawn Party Fund +100k"},
     CircleBuffKind::Order::QualifierAlone},
};

// The shown name of a key whose name would be empty.
inline constexpr std::string_view kUnnamedCircleBuff = "err";

}  // namespace game
