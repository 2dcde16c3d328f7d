#include "effects/effect_groups.h"

#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "effects/data/player_effects.h"
#include "start_up.h"
#include "systems/game_code.h"

namespace game {

// The variables a catalogue's tables name, made with the catalogue (a
// variable has to exist before the container loads to receive its id), laid
// out as the tables are: one per look, and per group its places for
// systems, emitters and numbers.
struct EffectCatalogue::Variables {
  std::vector<std::unique_ptr<Var>> types, systems, emitters, numbers;
  std::vector<int> first_type;  // each group's first row of the look table
  std::vector<int> link;        // each look's linked type (its row), or -1

  static constexpr size_t kSystems = std::size(EffectGroup{}.systems);
  static constexpr size_t kEmitters = std::size(EffectGroup{}.emitters);
  static constexpr size_t kNumbers = std::size(EffectGroup{}.state);

  Variables(std::span<const ParticleLook> looks, std::span<const EffectGroup> groups) {
    std::unordered_map<std::string_view, int> row_of;
    for (const ParticleLook& look : looks) {
      row_of[look.type] = int(types.size());
      types.push_back(Named(look.type));
    }
    for (const ParticleLook& look : looks) link.push_back(look.link.type != nullptr ? row_of.at(look.link.type) : -1);
    int next_type = 0;
    for (const EffectGroup& group : groups) {
      first_type.push_back(next_type);
      next_type += group.type_count;
      for (const GroupSystem& system : group.systems) systems.push_back(Named(system.system));
      for (const GroupEmitter& emitter : group.emitters) emitters.push_back(Named(emitter.emitter));
      for (const GroupNumber& number : group.state) numbers.push_back(Named(number.variable));
    }
  }

  static std::unique_ptr<Var> Named(const char* name) {
    return name != nullptr ? std::make_unique<Var>(name) : nullptr;
  }
};

namespace {

void ApplyDrawing(const Value& type, const ParticleDrawing& look) {
  switch (look.kind) {
    case LookKind::kNewType: break;
    case LookKind::kShape: part_type_shape(type, look.index); break;
    case LookKind::kSprite: part_type_sprite(type, look.index, look.animate, look.stretch, look.random); break;
  }
}

void ApplyColours(const Value& type, const ParticleColours& colour) {
  const double* c = colour.colours;
  switch (colour.mode) {
    case ColourMode::kNewType: break;
    case ColourMode::kOne: part_type_color1(type, c[0]); break;
    case ColourMode::kTwo: part_type_color2(type, c[0], c[1]); break;
    case ColourMode::kThree: part_type_color3(type, c[0], c[1], c[2]); break;
    case ColourMode::kMix: part_type_color_mix(type, c[0], c[1]); break;
  }
}

void ApplyAlpha(const Value& type, const ParticleArgs& alpha) {
  const double* a = alpha.values;
  if (alpha.count == 1) part_type_alpha1(type, a[0]);
  if (alpha.count == 2) part_type_alpha2(type, a[0], a[1]);
  if (alpha.count == 3) part_type_alpha3(type, a[0], a[1], a[2]);
}

}  // namespace

void ApplyParticleLook(const Value& type, const ParticleLook& look) {
  ApplyDrawing(type, look.look);
  if (const double* v = look.size.values; look.size.count) part_type_size(type, v[0], v[1], v[2], v[3]);
  if (const double* v = look.scale.values; look.scale.count) part_type_scale(type, v[0], v[1]);
  ApplyColours(type, look.colour);
  ApplyAlpha(type, look.alpha);
  if (const double* v = look.speed.values; look.speed.count) part_type_speed(type, v[0], v[1], v[2], v[3]);
  if (const double* v = look.direction.values; look.direction.count) part_type_direction(type, v[0], v[1], v[2], v[3]);
  if (const double* v = look.gravity.values; look.gravity.count) part_type_gravity(type, v[0], v[1]);
  if (const double* v = look.orientation.values; look.orientation.count)
    part_type_orientation(type, v[0], v[1], v[2], v[3], v[4]);
  if (look.additive != Blend::kNewType) part_type_blend(type, look.additive == Blend::kAdditive);
  if (const double* v = look.life.values; look.life.count) part_type_life(type, v[0], v[1]);
}

EffectCatalogue::EffectCatalogue(std::span<const ParticleLook> looks, std::span<const EffectGroup> groups)
    : looks_(looks), groups_(groups), vars_(std::make_shared<const Variables>(looks, groups)) {}

const ParticleLook* EffectCatalogue::FindLook(std::string_view type) const {
  for (const ParticleLook& look : looks_)
    if (type == look.type) return &look;
  return nullptr;
}

void EffectCatalogue::Link(Me me, const Value& type, const ParticleLook& look) const {
  const ParticleLink& link = look.link;
  if (link.kind == LinkKind::kNone) return;
  const int linked = vars_->link[size_t(&look - looks_.data())];
  const Value target = me[*vars_->types[size_t(linked)]];
  const Value count = link.count == kCountFrom1To5 ? irandom_range(1, 5) : Value(link.count);
  if (link.kind == LinkKind::kStep) part_type_step(type, count, target);
  if (link.kind == LinkKind::kDeath) part_type_death(type, count, target);
}

void EffectCatalogue::Build(Me me, int index, std::span<const ParticleLook> own_looks) const {
  const EffectGroup& group = groups_[size_t(index)];
  const Variables& vars = *vars_;
  const size_t systems = size_t(index) * Variables::kSystems;
  for (size_t k = 0; k < Variables::kSystems && group.systems[k].system != nullptr; ++k) {
    const Var& system = *vars.systems[systems + k];
    me[system] = part_system_create();
    if (group.systems[k].depth == kInFront) part_system_depth(me[system], kInFrontDepth);
  }
  // Types are made and given their looks one after another; the links come
  // last, so each names a type that exists (a link may point to a later type).
  const int first = vars.first_type[size_t(index)];
  const auto look_of = [&](int row) -> const ParticleLook& {
    const ParticleLook& listed = looks_[size_t(row)];
    for (const ParticleLook& own : own_looks)
      if (std::string_view(own.type) == listed.type) return own;
    return listed;
  };
  for (int row = first; row < first + group.type_count; ++row) {
    const Var& type = *vars.types[size_t(row)];
    me[type] = part_type_create();
    ApplyParticleLook(me[type], look_of(row));
  }
  for (int row = first; row < first + group.type_count; ++row)
    Link(me, me[*vars.types[size_t(row)]], looks_[size_t(row)]);
  const size_t emitters = size_t(index) * Variables::kEmitters;
  for (size_t k = 0; k < Variables::kEmitters && group.emitters[k].emitter != nullptr; ++k) {
    const Var& system = *vars.systems[systems + size_t(group.emitters[k].system)];
    me[*vars.emitters[emitters + k]] = part_emitter_create(me[system]);
  }
  const size_t numbers = size_t(index) * Variables::kNumbers;
  for (size_t k = 0; k < Variables::kNumbers && group.state[k].variable != nullptr; ++k)
    me[*vars.numbers[numbers + k]] = group.state[k].value;
}

void EffectCatalogue::Free(Me me, int index) const {
  const EffectGroup& group = groups_[size_t(index)];
  const Variables& vars = *vars_;
  const size_t systems = size_t(index) * Variables::kSystems;
  const size_t emitters = size_t(index) * Variables::kEmitters;
  for (size_t k = 0; k < Variables::kEmitters && group.emitters[k].emitter != nullptr; ++k) {
    const Var& system = *vars.systems[systems + size_t(group.emitters[k].system)];
    part_emitter_destroy(me[system], me[*vars.emitters[emitters + k]]);
  }
  for (size_t k = 0; k < Variables::kSystems && group.systems[k].system != nullptr; ++k)
    part_system_destroy(me[*vars.systems[systems + k]]);
  const int first = vars.first_type[size_t(index)];
  for (int row = first; row < first + group.type_count; ++row) part_type_destroy(me[*vars.types[size_t(row)]]);
}

void EffectCatalogue::FreeAll(Me me) const {
  for (size_t index = 0; index < groups_.size(); ++index) Free(me, int(index));
}

namespace {
constinit BuiltAtStartUp<EffectCatalogue> the_players_effects("players' effect catalogue");
}  // namespace

void BuildPlayerEffects() { the_players_effects.Build(kPlayerParticleLooks, kPlayerEffectGroups); }

const EffectCatalogue& PlayerEffects() { return *the_players_effects; }

const ParticleLook* FindParticleLook(std::string_view type) { return PlayerEffects().FindLook(type); }
void LinkParticleType(Me me, const Value& type, const ParticleLook& look) { PlayerEffects().Link(me, type, look); }
void BuildEffectGroup(Me me, int group, std::span<const ParticleLook> own_looks) {
  PlayerEffects().Build(me, group, own_looks);
}
void FreeEffectGroup(Me me, int group) { PlayerEffects().Free(me, group); }
void FreeEffectGroups(Me me) {
  for (size_t index = 0; index < std::size(kPlayerEffectGroups); ++index)
    if (!kPlayerEffectGroups[index].local_only) FreeEffectGroup(me, int(index));
}

}  // namespace game
