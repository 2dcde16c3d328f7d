// The old firework, driven by the global text `firework`: word 3 is its
// kind ("1" to "6"), word 4 its colour (kinds 1 to 5) or the size of its
// gold (kind 6). It builds a particle system of its own with the kind's
// types and bursts one rocket at its position; the rocket dies into the
// burst, or, for the gold kind, a drop of coins shows above it a moment
// later. Its particles are freed with it, and it goes with its room.
#include <array>

#include "fireworks/data/old_firework_looks.h"
#include "items/drops.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(ps, fw, fwbc, fwbase, innerc1, innerc2, pt1, pt2, pt3, pt4, em, fa, firework);

namespace {

const OldFireworkKind* KindOf(Me me) {
  const Value word = get_word(me[fw], 3, kSpace);
  for (const OldFireworkKind& kind : kOldFireworkKinds)
    if (word == kind.word) return &kind;
  return nullptr;
}

Value BaseColour(const Value& word) {
  if (word == "Random") {
    const auto& b = kOldFireworkBases;
    static_assert(kOldFireworkRandomBases == 6, "Random picks one of the first six");
    return choose(b[0].colour, b[1].colour, b[2].colour, b[3].colour, b[4].colour, b[5].colour);
  }
  for (const OldFireworkBase& base : kOldFireworkBases)
    if (word == base.word) return base.colour;
  return merge_color(0x40A0FF, 0x00FFFF, 0.5);
}

Value ColourOf(Me me, OldFireworkColour colour) {
  switch (colour) {
    case OldFireworkColour::kBase: return me[fwbase];
    case OldFireworkColour::kDark: return me[innerc1];
    case OldFireworkColour::kLight: return me[innerc2];
    case OldFireworkColour::kBlackOrGreen: return choose(0x000000, 0x00FF00);
  }
  return me[fwbase];
}

// The colours are worked out first to last: a colour may be a random pick.
void WearColours(Me me, const Value& type, const OldFireworkColours& colours) {
  std::array<Value, 3> c;
  for (int k = 0; k < colours.count && k < 3; ++k) c[size_t(k)] = ColourOf(me, colours.colours[k]);
  if (colours.count == 1) part_type_color1(type, c[0]);
  if (colours.count == 2) part_type_color2(type, c[0], c[1]);
  if (colours.count == 3) part_type_color3(type, c[0], c[1], c[2]);
}

Value NewType(const Var& var, Me me, const ParticleLook& look) {
  me[var] = part_type_create();
  ApplyParticleLook(me[var], look);
  return me[var];
}

// The kind's types in their order of making: the burst, its sparks, the
// rocket, its trail; the spawns once both ends exist.
void BuildKind(Me me, const OldFireworkKind& kind) {
  if (kind.burst) {
    const Value burst = NewType(pt1, me, kind.burst_look);
    if (kind.burst_sprite >= 0) part_type_sprite(burst, kind.burst_sprite, 0, 0, 0);
    WearColours(me, burst, kind.burst_colours);
    if (kind.sparks_per_step > 0) WearColours(me, NewType(pt4, me, kind.spark_look), kOldFireworkSparkColours);
  }
  NewType(pt2, me, kind.rocket_look);
  NewType(pt3, me, kind.trail_look);
  part_type_step(me[pt2], 1, me[pt3]);
  if (kind.burst) part_type_death(me[pt2], kind.burst_count, me[pt1]);
  if (kind.sparks_per_step > 0) part_type_step(me[pt1], kind.sparks_per_step, me[pt4]);
}

}  // namespace

GAME_EVENT(obj_firework_old, Create, 0) {
  for (const Var* made : {&pt1, &pt2, &pt3, &pt4, &em}) me[*made] = -1;  // none until its kind makes it
  me[ps] = part_system_create();
  me[fw] = global[firework];
  me[fwbc] = get_word(me[fw], 4, kSpace);
  me[fwbase] = BaseColour(me[fwbc]);
  me[innerc1] = merge_color(me[fwbase], 0x000000, 0.5);
  me[innerc2] = me[fwbc] == "Tavo" ? Value(kOldFireworkTavoLight) : merge_color(me[fwbase], 0xFFFFFF, 0.5);
  const OldFireworkKind* kind = KindOf(me);
  if (kind == nullptr) return;
  if (!kind->burst) me[alarm][0] = kOldFireworkGoldSteps;
  BuildKind(me, *kind);
  me[em] = part_emitter_create(me[ps]);
  part_emitter_region(me[ps], me[em], me[x], me[x], me[y], me[y], ps_shape_rectangle, ps_distr_linear);
  part_emitter_burst(me[ps], me[em], me[pt2], 1);
}

// The gold kind's coins. A size that names no amount shows none.
GAME_EVENT(obj_firework_old, Alarm, 0) {
  const OldFireworkGold* size = nullptr;
  for (const OldFireworkGold& gold : kOldFireworkGold)
    if (me[fwbc] == gold.word) size = &gold;
  if (size == nullptr) return;
  me[fa] = size->amount;
  display_drop("spr_gold", me[x], me[y] - kOldFireworkGoldHeight, me[fa], "firework", "goldfw");
}

GAME_EVENT(obj_firework_old, Other, 5) { instance_destroy(); }

GAME_EVENT(obj_firework_old, Destroy, 0) {
  if (me[em] >= 0) part_emitter_destroy(me[ps], me[em]);
  for (const Var* type : {&pt1, &pt2, &pt3, &pt4})
    if (me[*type] >= 0) part_type_destroy(me[*type]);
  part_system_destroy(me[ps]);
}

}  // namespace game
