// The monster's effect groups: made in the create event's order, which gives
// every system, type and emitter its index, and freed all together.
#include "effects/effect_groups.h"
#include "monsters/data/monster_effects.h"
#include "monsters/obj_monster/effects.h"
#include "start_up.h"
#include "systems/game_code.h"

namespace game::monster {

namespace {
constinit BuiltAtStartUp<EffectCatalogue> the_effects("monsters' effect catalogue");
}  // namespace

void BuildEffectCatalogue() { the_effects.Build(kMonsterParticleLooks, kMonsterEffectGroups); }

void BuildEffects(Me me, int from, int to) {
  const int end = to < 0 ? int(std::size(kMonsterEffectGroups)) : to;
  for (int group = from; group < end; ++group) the_effects->Build(me, group);
}

void FreeEffects(Me me) { the_effects->FreeAll(me); }

}  // namespace game::monster
