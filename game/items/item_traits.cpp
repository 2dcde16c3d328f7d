// An item's traits: named properties shown in its tool tip, each with one of
// seven tiers from "Basic" to "Hyper", derived from the item's fields. Every
// test runs for every item, in a fixed order, and each that fires appends one
// row (tier text, trait name); an item no test fires for has the real 0.
//
// All comparisons are the runner's, within the maths epsilon, so a value a
// hair from a bound counts as the bound.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "items/item_table.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

namespace {

constexpr std::array<const char*, 7> kTiers = {"Basic", "Advanced", "Greater", "Superb", "Extreme", "Ultra", "Hyper"};

// Six rising bounds and whether each rung includes its upper bound.
struct Ladder {
  std::array<double, 6> bounds;
  bool upperInclusive;
};

constexpr Ladder kStatLadder{{6, 11, 16, 26, 41, 76}, false};
constexpr Ladder kKnockbackLadder{{3, 5, 7, 9, 11, 13}, false};
constexpr Ladder kGravityLadder{{2, 4, 6, 8, 10, 12}, true};
constexpr Ladder kLaunchLadder{{0.5, 1, 1.5, 2, 2.5, 3}, true};
constexpr Ladder kStickyLadder{{1, 2, 3, 4, 5, 6}, true};
constexpr Ladder kBoostLadder{{0.05, 0.1, 0.15, 0.25, 0.35, 0.45}, true};
constexpr Ladder kDragLadder{{0.05, 0.1, 0.15, 0.2, 0.25, 0.3}, true};
constexpr Ladder kCooldownLadder{{10, 30, 50, 70, 90, 99}, true};

const char* LadderTier(const Ladder& ladder, const Value& magnitude) {
  for (size_t rung = 0; rung < ladder.bounds.size(); ++rung) {
    const Value bound = ladder.bounds[rung];
    if (ladder.upperInclusive ? magnitude <= bound : magnitude < bound) return kTiers[rung];
  }
  return kTiers[6];
}

// The item's codes, with where each ASCII letter first stands found in one
// pass: the tests below ask after some forty letters. The letters are ASCII,
// which in UTF-8 is never part of a longer character, so a byte found is the
// character string_pos would find.
class Codes {
 public:
  static constexpr size_t kAbsent = std::string_view::npos;

  explicit Codes(std::string_view codes) : codes_(codes) {
    first_.fill(kAbsent);
    for (size_t at = codes.size(); at-- > 0;) {
      const auto byte = static_cast<unsigned char>(codes[at]);
      if (byte < first_.size()) first_[byte] = at;
    }
  }
  bool Has(char letter) const { return First(letter) != kAbsent; }
  // The letter's first place, kAbsent when it has none.
  size_t First(char letter) const {
    const auto byte = static_cast<unsigned char>(letter);
    return byte < first_.size() ? first_[byte] : kAbsent;
  }
  std::string_view Text() const { return codes_; }

 private:
  std::string_view codes_;
  std::array<size_t, 128> first_;
};

// The shared string of one of this file's tier and trait names, found by
// where the literal lies (a literal never changes): made once, not looked up
// by its text for every row of every item.
const Value& SharedName(const char* literal) {
  struct Slot {
    const char* literal = nullptr;
    Value text;
  };
  static auto& slots = *new std::array<Slot, 128>();
  Slot& slot = slots[(reinterpret_cast<uintptr_t>(literal) >> 2) % slots.size()];
  if (slot.literal != literal) slot = {literal, Value::OfLiteral(literal)};
  return slot.text;
}

// The rows being collected.
class TraitRows {
 public:
  void Add(const char* tier, const char* name) { found_.at(size_t(count_++)) = {tier, name}; }

  // The rows found, in order. The tiers and names are shared strings, not
  // copied into new strings for every item (and freed with the item's next
  // row). The table is sized once, by its last row
  // first, and each row's two cells are written as one, the values moved in.
  Value Result() const {
    if (count_ == 0) return 0;
    static_assert(kTraitName == kTraitTier + 1);
    Value rows;
    const auto put = [&](int32_t row) {
      std::array<Value, 2> cells = {SharedName(found_[size_t(row)].tier), SharedName(found_[size_t(row)].name)};
      RValue_TakeRow(rows.Raw(), row, kTraitTier, cells[0].Raw(), int32_t(cells.size()));
    };
    put(count_ - 1);
    for (int32_t row = 0; row + 1 < count_; ++row) put(row);
    return rows;
  }

  // A value above 0 takes the positive trait, below 0 the negative one, each
  // with the ladder's tier for its magnitude.
  void SignedLadder(const Value& v, const char* positive, const Ladder& up, const char* negative, const Ladder& down) {
    if (v == 0) return;
    if (v > 0) {
      Add(LadderTier(up, v), positive);
    } else if (v < 0 && negative != nullptr) {
      Add(LadderTier(down, -v), negative);
    }
  }

  // 2 "Basic" up to 7 "Ultra" by the whole part; anything else above 1 "Hyper".
  void CountSwitch(const Value& n, const char* name) {
    if (!(n > 1)) return;
    const double whole = std::trunc(n.Real());
    Add(whole >= 2 && whole <= 7 ? kTiers[size_t(whole) - 2] : kTiers[6], name);
  }

  void Flag(const Codes& codes, char letter, const char* tier, const char* name) {
    if (codes.Has(letter)) Add(tier, name);
  }

  // The letter's first place followed by its level, "1" ("Basic") to "7"
  // ("Hyper"). A letter with no such level has no tier and is left out.
  void Leveled(const Codes& codes, char letter, const char* name) {
    const size_t at = codes.First(letter);
    if (at == Codes::kAbsent || at + 1 >= codes.Text().size()) return;
    const char level = codes.Text()[at + 1];
    if (level >= '1' && level <= '7') Add(kTiers[size_t(level - '1')], name);
  }

  // Equal to one of six steps, or beyond the last: the tier of that step. A
  // value between steps has no tier and is left out.
  void Steps(const Value& v, double step, const char* name) {
    for (int tier = 1; tier <= 6; ++tier) {
      if (v == Value(step * tier)) {
        Add(kTiers[size_t(tier) - 1], name);
        return;
      }
    }
    if (step > 0 ? v > Value(step * 6) : v < Value(step * 6)) Add(kTiers[6], name);
  }

  // Every test below adds at most one row.
  static constexpr int32_t kMostRows = 64;

 private:
  struct Found {
    const char* tier;
    const char* name;
  };
  std::array<Found, kMostRows> found_;
  int32_t count_ = 0;
};

}  // namespace

GAME_SCRIPT(set_item_traits) {
  // An item's fields as get_item_info gives them.
  const ItemTable::RowFields field(args[0]);
  const Value targets = field.RealOf(ItemTable::kTargets);
  // The text fields are texts in every table the game fills; a server's
  // table that holds something else there has no codes.
  auto text = [](const Value& v) { return v.IsString() ? v : Value(""); };
  const Value hit_count = real_of(count_of(kHyphen, text(field(ItemTable::kHitImage))));
  const Value knockback = field.RealOf(ItemTable::kKnockbackX) + field.RealOf(ItemTable::kKnockbackY);
  const Value extras = text(field(ItemTable::kExtras));
  // Indexed once: every code test below reads it.
  const Codes codes(extras.Text());
  const Value addedgravity = field.RealOf(ItemTable::kAddedGravity);
  const Value addedjump = field.RealOf(ItemTable::kAddedJump);
  const Value addedspeed = field.RealOf(ItemTable::kAddedSpeed);
  const Value addedhealth = field.RealOf(ItemTable::kAddedHealth);
  const Value addedenergy = field.RealOf(ItemTable::kAddedEnergy);
  const Value addedpower = field.RealOf(ItemTable::kAddedPower);  // read, as every item's fields are; no trait uses it
  const Value attackspeed = field.RealOf(ItemTable::kAttackSpeed);
  const Value addeddefence = field.RealOf(ItemTable::kAddedDefence);
  const Value cooldown = field.RealOf(ItemTable::kCooldown);
  (void)addedpower;

  TraitRows rows;
  // Stats, counts and flags.
  rows.SignedLadder(addedhealth, "Enduring", kStatLadder, "Rotting", kStatLadder);
  rows.SignedLadder(addedenergy, "Caffeine", kStatLadder, "Decaf", kStatLadder);
  rows.CountSwitch(targets, "Piercing");
  // A lasting strike repeats its hit images; they are not echoes then.
  if (!codes.Has('l')) rows.CountSwitch(hit_count, "Echo");
  if (knockback > 0) rows.SignedLadder(knockback, "Force", kKnockbackLadder, nullptr, kKnockbackLadder);
  rows.Flag(codes, 'p', "Basic", "Entity");
  rows.Flag(codes, 'v', "Basic", "Vaccum");
  rows.Flag(codes, 'e', "Basic", "Explosive");
  rows.Flag(codes, 'l', "Basic", "Lasting Strike");
  rows.Flag(codes, 'q', "Basic", "Unyielding");
  rows.Flag(codes, 'Q', "Greater", "Unyielding");
  rows.Flag(codes, 'w', "Hyper", "Unyielding");
  rows.Flag(codes, 'b', "Basic", "Hop");
  rows.Flag(codes, 'n', "Basic", "Plant");
  rows.SignedLadder(addedgravity, "Light Foot", kGravityLadder, "Heavy Foot", kGravityLadder);
  rows.SignedLadder(addedjump, "Launch", kLaunchLadder, "Sticky Foot", kStickyLadder);
  rows.SignedLadder(addedspeed, "Boost", kBoostLadder, "Drag", kDragLadder);

  // Effects (lower case, on weapons) and their resistances (capitals, on hats).
  rows.Leveled(codes, 'u', "Burn");
  rows.Leveled(codes, 'o', "Poison");
  rows.Leveled(codes, 'r', "Freeze");
  rows.Leveled(codes, 'd', "Bleed");
  rows.Leveled(codes, 'y', "Blind");
  rows.Leveled(codes, 'i', "Fear");
  rows.Leveled(codes, 't', "Stun");
  rows.Leveled(codes, 'j', "Soak");
  rows.Flag(codes, 'g', "Basic", "Stagger");
  rows.Leveled(codes, 'U', "Aloe Vera");
  rows.Leveled(codes, 'O', "Antidote");
  rows.Leveled(codes, 'R', "Layers");
  rows.Leveled(codes, 'D', "Pressure");

  // Combat, hat and cooldown traits.
  rows.Leveled(codes, 'Y', "Specs");
  rows.Leveled(codes, 'I', "Bravery");
  rows.Leveled(codes, 'T', "React");
  rows.Leveled(codes, 'J', "Dive");
  rows.Flag(codes, 'G', "Basic", "Focus");
  if (field(ItemTable::kType) == "Hat") {
    if (attackspeed > 0) {
      rows.Steps(attackspeed, 0.01, "Blitz");
    } else if (attackspeed < 0) {
      rows.Steps(attackspeed, -0.01, "Sloth");
    }
  }
  if (addeddefence < 0) rows.Steps(addeddefence, -1, "Humble");
  rows.Leveled(codes, 'K', "Advantage");
  rows.Flag(codes, 'F', "Basic", "Blessing");
  rows.Flag(codes, 'z', "Basic", "Gravity Glitch");
  rows.Flag(codes, 'Z', "Basic", "Patched");
  rows.SignedLadder(cooldown, "Glutton", kCooldownLadder, "Frenzy", kCooldownLadder);
  rows.Leveled(codes, '!', "Shock");
  rows.Leveled(codes, '~', "Calm");
  return rows.Result();
}

}  // namespace game
