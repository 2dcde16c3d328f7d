// Effect groups: the particle systems, types and emitters of one cosmetic
// effect, held in instance variables by name (`comical_hit_sys`,
// `comical_hit_part`, `comical_hit_emitter`) with the flags and counters that
// trigger and pace it. The looks of the types and the make-up of the groups
// are data (effects/data/player_effects.h); this builds a group on an instance in
// the one order that gives every system, type and emitter its index, and
// frees them all again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "core/game_api.h"

namespace game {

// ---------------------------------------------------------------------------
// A particle type's look: the parameter calls made on a new type. A call
// with no arguments is not made, so the type keeps the value every new type
// starts with.

struct ParticleArgs {
  int count = 0;
  double values[5] = {};
};

template <typename... T>
constexpr ParticleArgs Params(T... values) {
  return ParticleArgs{int(sizeof...(T)), {double(values)...}};
}

enum class LookKind : uint8_t { kNewType, kShape, kSprite };
struct ParticleDrawing {
  LookKind kind = LookKind::kNewType;
  int32_t index = 0;  // the shape, or the sprite's index
  bool animate = false, stretch = false, random = false;
};
constexpr ParticleDrawing Shape(double shape) { return {LookKind::kShape, int32_t(shape), false, false, false}; }
constexpr ParticleDrawing Sprite(int32_t sprite, int animate, int stretch, int random) {
  return {LookKind::kSprite, sprite, animate != 0, stretch != 0, random != 0};
}

enum class ColourMode : uint8_t { kNewType, kOne, kTwo, kThree, kMix };
struct ParticleColours {
  ColourMode mode = ColourMode::kNewType;
  double colours[3] = {};
};
constexpr ParticleColours Colour(double a) { return {ColourMode::kOne, {a, 0, 0}}; }
constexpr ParticleColours Colour(double a, double b) { return {ColourMode::kTwo, {a, b, 0}}; }
constexpr ParticleColours Colour(double a, double b, double c) { return {ColourMode::kThree, {a, b, c}}; }
constexpr ParticleColours Mix(double a, double b) { return {ColourMode::kMix, {a, b, 0}}; }
// The colour make_colour_rgb gives: blue * 65536 + green * 256 + red.
constexpr double Rgb(int red, int green, int blue) { return red + green * 256.0 + blue * 65536.0; }

enum class Blend : uint8_t { kNewType, kNormal, kAdditive };

// Each step, or at its death, a particle makes `count` particles of another
// type of the same instance (named by its variable). A count of
// kCountFrom1To5 is drawn once, when the link is made, from 1 to 5.
enum class LinkKind : uint8_t { kNone, kStep, kDeath };
inline constexpr int kCountFrom1To5 = 0;
struct ParticleLink {
  LinkKind kind = LinkKind::kNone;
  int count = 0;
  const char* type = nullptr;
};
constexpr ParticleLink Step(int count, const char* type) { return {LinkKind::kStep, count, type}; }
constexpr ParticleLink Death(int count, const char* type) { return {LinkKind::kDeath, count, type}; }

struct ParticleLook {
  const char* type = nullptr;  // the instance variable that holds the type
  ParticleDrawing look{};
  ParticleArgs size{}, scale{};
  ParticleColours colour{};
  ParticleArgs alpha{}, speed{}, direction{}, gravity{}, orientation{};
  Blend additive = Blend::kNewType;
  ParticleArgs life{};
  ParticleLink link{};
};

// ---------------------------------------------------------------------------
// A group: its systems (drawn in front of everything, or at the depth of a
// new system), the number of its types (the next ones of the look table),
// its emitters on those systems and the numbers it starts with.

enum SystemDepth : uint8_t { kDefaultDepth, kInFront };
inline constexpr double kInFrontDepth = -1000001;

struct GroupSystem {
  const char* system = nullptr;
  SystemDepth depth = kDefaultDepth;
};
struct GroupEmitter {
  const char* emitter = nullptr;
  int system = 0;  // which of the group's systems
};
struct GroupNumber {
  const char* variable = nullptr;
  double value = 0;
};

struct EffectGroup {
  const char* name = nullptr;
  GroupSystem systems[2] = {};
  int type_count = 0;
  GroupEmitter emitters[10] = {};
  GroupNumber state[3] = {};
  bool local_only = false;  // only the local player is given it
};

// ---------------------------------------------------------------------------
// A catalogue: a table of looks and the groups that take its rows in order
// (each group the next type_count rows). The game's start-up makes one for
// each table, before the container loads: the variables it names must exist
// by then to receive their ids.

class EffectCatalogue {
 public:
  EffectCatalogue(std::span<const ParticleLook> looks, std::span<const EffectGroup> groups);

  // The look of the type held in the variable of that name, or nullptr.
  const ParticleLook* FindLook(std::string_view type) const;

  // Makes the look's step or death link, if it has one: to the type held in
  // `me`'s variable of the linked type's name.
  void Link(Me me, const Value& type, const ParticleLook& look) const;

  // Builds group `group` (its index in the group table) on `me`: its
  // systems, each at its depth at once, its types with their looks, its
  // emitters, then its numbers. A type named in `own_looks` takes that look
  // in place of the table's row (a wearer whose type differs from the rest).
  void Build(Me me, int group, std::span<const ParticleLook> own_looks = {}) const;

  // Frees the systems, types and emitters that Build made for group
  // `group` on `me`.
  void Free(Me me, int group) const;

  // Frees every group's systems, types and emitters on `me` (which was
  // given every group).
  void FreeAll(Me me) const;

 private:
  struct Variables;
  std::span<const ParticleLook> looks_;
  std::span<const EffectGroup> groups_;
  std::shared_ptr<const Variables> vars_;
};

// The index of the group of that name in `groups`; an unknown name does not
// compile where a constant is needed.
template <size_t N>
consteval int EffectGroupIndex(const EffectGroup (&groups)[N], std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (name == groups[i].name) return int(i);
  throw "no effect group of that name";
}

// Makes the look's parameter calls on `type` (a type index).
void ApplyParticleLook(const Value& type, const ParticleLook& look);

// The players' catalogue (effects/data/player_effects.h), built by the
// game's start-up, and its calls by name.
void BuildPlayerEffects();
const EffectCatalogue& PlayerEffects();
const ParticleLook* FindParticleLook(std::string_view type);
void LinkParticleType(Me me, const Value& type, const ParticleLook& look);
void BuildEffectGroup(Me me, int group, std::span<const ParticleLook> own_looks = {});
void FreeEffectGroup(Me me, int group);

// Frees the systems, types and emitters of every group a remote player is
// given (all but the local player's own) on `me`, which was given them.
void FreeEffectGroups(Me me);

}  // namespace game
