// A remembered collision answer holds what it read when it was asked: the
// asking instance's whole frame and its destruction; for each object asked
// about, its list's version (instances coming and going), the moves of its
// instances (their places and shapes) and their state changes (frames,
// destructions, activity); and the generation of the object chains. Each
// grows with every change of what it counts, so equal counts mean equal
// answers. Of the asking instance's own moves (its place and shape), a mark
// tells whether any came since the answer was taken
// (CInstance::movedSinceRemembered).
//
// A skeleton's box follows its animation without any mark: once any
// instance holds a skeleton state, nothing is remembered.
#include "remembered_collision.h"

#include <cmath>
#include <cstdint>

#include "box_grid.h"
#include "world/instance.h"
#include "world/instance/hooks.h"
#include "world/unit_world.h"

struct RememberedCollision {
  static constexpr size_t kMostObjects = 4;
  struct ListSeen {
    const CObject* object;
    uint32_t version;
    uint64_t moves;
    uint64_t states;
  };
  bool (*ask)(game::Me) = nullptr;
  float frame = 0;  // whole
  uint8_t marked = 0;
  uint32_t chains = 0;
  size_t count = 0;
  ListSeen lists[kMostObjects];
  bool answer = false;
};

void RememberedCollision_Forget(CInstance* instance) {
  delete instance->remembered;
  instance->remembered = nullptr;
}

namespace {

uint64_t g_answersGiven = 0;  // main thread only

RememberedCollision::ListSeen SeenOf(const CObject* object) {
  if (object == nullptr) return {nullptr, 0, 0, 0};
  return {object, object->instancesWithDescendants.version, object->boxMoves, object->stateChanges};
}

bool SameList(const RememberedCollision::ListSeen& a, const RememberedCollision::ListSeen& b) {
  return a.object == b.object && a.version == b.version && a.moves == b.moves && a.states == b.states;
}

bool StillHolds(const RememberedCollision& memo, const CInstance* self, std::span<const int32_t> objects,
                bool (*ask)(game::Me)) {
  if (memo.ask != ask || memo.count != objects.size() || self->movedSinceRemembered != 0 ||
      memo.marked != self->marked || memo.chains != Object_ChainGeneration() ||
      !(memo.frame == std::floor(self->image_index)))
    return false;
  for (size_t k = 0; k < objects.size(); ++k) {
    if (!SameList(memo.lists[k], SeenOf(Object_Lookup(objects[k])))) return false;
  }
  return true;
}

}  // namespace

namespace game {

bool RememberedAnswer(Me me, std::span<const int32_t> objects, bool (*ask)(Me)) {
  CInstance* self = me.instance();
  const bool& skeletons = WorldSkeleton_AnyAdopted();
  if (self == nullptr || skeletons || objects.size() > RememberedCollision::kMostObjects) return ask(me);
  if (self->remembered != nullptr && StillHolds(*self->remembered, self, objects, ask)) {
    ++g_answersGiven;
    return self->remembered->answer;
  }
  BoxGrid_StartCounting();
  const bool answer = ask(me);
  // What the question itself did (self tried one pixel lower, say) is taken in.
  if (skeletons || me.instance() != self) return answer;
  if (self->remembered == nullptr) self->remembered = new RememberedCollision;
  RememberedCollision& memo = *self->remembered;
  memo.ask = ask;
  self->movedSinceRemembered = 0;
  memo.frame = std::floor(self->image_index);
  memo.marked = self->marked;
  memo.chains = Object_ChainGeneration();
  memo.count = objects.size();
  for (size_t k = 0; k < objects.size(); ++k) memo.lists[k] = SeenOf(Object_Lookup(objects[k]));
  memo.answer = answer;
  return answer;
}

uint64_t RememberedAnswersGiven() { return g_answersGiven; }

}  // namespace game
