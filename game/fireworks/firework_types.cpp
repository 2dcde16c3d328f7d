#include "fireworks/firework_types.h"

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fireworks/data/firework_looks.h"
#include "start_up.h"
#include "systems/game_code.h"

namespace game {
namespace {

// The variables the tables name, made by the game's start-up (a variable
// has to exist before the container loads to receive its id).
class TypeVariables {
 public:
  TypeVariables() {
    for (const ParticleLook& look : kFireworkEffectLooks) Add(look.type);
    for (const FireworkFamily& family : kFireworkFamilies) {
      Add(Base(family));
      if (family.colouring == FireworkColouring::kWhite) continue;
      for (const FireworkPalette& palette : kFireworkPalettes) Add(Coloured(family.label, palette));
    }
  }

  const Var* Find(std::string_view name) const {
    auto it = by_name_.find(std::string(name));
    return it == by_name_.end() ? nullptr : it->second;
  }
  const Var& operator[](const std::string& name) const { return *by_name_.at(name); }

  static std::string Base(const FireworkFamily& family) { return std::string("part_fireworks_") + family.label; }
  static std::string Coloured(const char* label, const FireworkPalette& palette) {
    return std::string("part_fireworks_") + label + "_" + palette.word;
  }

 private:
  void Add(const std::string& name) {
    if (by_name_.count(name) != 0) return;
    vars_.push_back(std::make_unique<Var>(names_.emplace_back(name).c_str()));
    by_name_[name] = vars_.back().get();
  }

  std::deque<std::string> names_;  // the variables keep pointers to their names
  std::vector<std::unique_ptr<Var>> vars_;
  std::unordered_map<std::string, const Var*> by_name_;
};

constinit BuiltAtStartUp<TypeVariables> the_type_variables("fireworks' type variables");

const TypeVariables& Variables() { return *the_type_variables; }

// The rockets' types, made once and shared by every rocket: in creation
// order, each with its variable and its look.
struct RocketType {
  const Var* var;
  Value type;
  const ParticleLook* look;
};
std::vector<RocketType> the_rocket_types;

// Where the types live: the rockets' set (their coloured names), or the
// globals (the shared catalogue).
struct TypeHome {
  bool rockets;
  Value get(const Var& var) const {
    if (!rockets) return Value(global[var]);
    for (const RocketType& t : the_rocket_types)
      if (t.var == &var) return t.type;
    return Value();
  }
  void set(const Var& var, const Value& value, const ParticleLook& look) const {
    if (rockets) {
      the_rocket_types.push_back(RocketType{&var, value, &look});
    } else {
      global[var] = value;
    }
  }
};

Value NewType(const TypeHome& home, const Var& var, const ParticleLook& look) {
  const Value type = part_type_create();
  home.set(var, type, look);
  ApplyParticleLook(type, look);
  return type;
}

void Spawn(const TypeHome& home, const Value& type, const FireworkSpawn& spawn, const FireworkPalette* palette,
           bool death) {
  if (spawn.type == nullptr) return;
  std::string child = spawn.type;
  // The catalogue has one type per family; a rocket's child is the one of
  // its parent's colour.
  if (spawn.same_colour) {
    child = home.rockets ? TypeVariables::Coloured(spawn.type, *palette) : "part_fireworks_" + child;
  }
  const Value target = home.get(Variables()[child]);
  if (death) {
    part_type_death(type, spawn.count, target);
  } else {
    part_type_step(type, spawn.count, target);
  }
}

void MakeEffectTypes(const TypeHome& home) {
  for (const ParticleLook& look : kFireworkEffectLooks) {
    const Value type = NewType(home, Variables()[look.type], look);
    if (look.link.kind == LinkKind::kDeath)
      part_type_death(type, look.link.count, home.get(Variables()[look.link.type]));
  }
}

// One family type in one palette (nullptr: white throughout).
void MakeFamilyType(const TypeHome& home, const Var& var, const FireworkFamily& family,
                    const FireworkPalette* palette) {
  const Value type = NewType(home, var, family.look);
  if (palette == nullptr) {
    part_type_color3(type, c_white, c_white, c_white);
  } else {
    const double start = family.colouring == FireworkColouring::kBrightStart ? palette->bright : double(c_white);
    part_type_color3(type, start, palette->bright, palette->dark);
  }
  Spawn(home, type, family.step, palette, false);
  Spawn(home, type, family.death, palette, true);
}

}  // namespace

void MakeRocketTypes() {
  if (!the_rocket_types.empty()) return;
  const TypeHome home{true};
  MakeEffectTypes(home);
  for (const FireworkFamily& family : kFireworkFamilies) {
    if (family.colouring == FireworkColouring::kWhite) {
      MakeFamilyType(home, Variables()[TypeVariables::Base(family)], family, nullptr);
      continue;
    }
    for (const FireworkPalette& palette : kFireworkPalettes)
      MakeFamilyType(home, Variables()[TypeVariables::Coloured(family.label, palette)], family, &palette);
  }
}

void FreeRocketTypes() {
  for (const RocketType& t : the_rocket_types) part_type_destroy(t.type);
  the_rocket_types.clear();
}

void GiveRocketTypes(Me me) {
  MakeRocketTypes();
  for (const RocketType& t : the_rocket_types) me[*t.var] = t.type;
}

void AimRocketTypeAsMade(const Value& type) {
  for (const RocketType& t : the_rocket_types) {
    if (t.type != type) continue;
    const double* v = t.look->direction.values;
    if (t.look->direction.count) {
      part_type_direction(type, v[0], v[1], v[2], v[3]);
    } else {
      part_type_direction(type, 0, 0, 0, 0);
    }
    return;
  }
}

void MakeSharedFireworkTypes() {
  const TypeHome home{false};
  MakeEffectTypes(home);
  int row = 0;
  for (const FireworkFamily& family : kFireworkFamilies) {
    const int palette = kSharedFireworkPalette[row++];
    MakeFamilyType(home, Variables()[TypeVariables::Base(family)], family,
                   palette < 0 ? nullptr : &kFireworkPalettes[palette]);
  }
}

void FreeSharedFireworkTypes() {
  for (const ParticleLook& look : kFireworkEffectLooks) part_type_destroy(global[Variables()[look.type]]);
  for (const FireworkFamily& family : kFireworkFamilies)
    part_type_destroy(global[Variables()[TypeVariables::Base(family)]]);
}

void BuildFireworkTypes() { the_type_variables.Build(); }

const Var* FireworkTypeVariable(std::string_view name) { return Variables().Find(name); }

}  // namespace game
