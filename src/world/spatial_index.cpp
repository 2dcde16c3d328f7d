// The spatial index and the collision-event pass.
#include "world/movement/collision.h"

#include <memory>
#include <utility>
#include <vector>

#include "assets/sprite.h"
#include "world/events.h"
#include "world/instance.h"
#include "box_grid.h"
#include "rtree.h"

namespace {

constexpr int kMovedLink = 0;
constexpr int kCheckLink = 1;
constexpr int32_t EVENT_COLLISION = 4;

std::unique_ptr<RTree> g_tree;
int32_t g_frame = 0;
std::vector<std::pair<CInstance*, CInstance*>> g_foundPairs;

// Intrusive lists through an instance link; `owner` is the list head.
struct LinkList {
  CInstance* head = nullptr;
};
LinkList g_moved, g_toCheck;

void Unlink(LinkList& list, CInstance* in, int k) {
  InstanceLink& l = in->links[k];
  if (l.owner != &list) return;
  CInstance* prev = l.previous == in ? nullptr : l.previous;
  CInstance* next = l.next == in ? nullptr : l.next;
  if (prev != nullptr) {
    prev->links[k].next = next != nullptr ? next : prev;
  } else {
    list.head = next;
  }
  if (next != nullptr) next->links[k].previous = prev != nullptr ? prev : next;
  l = InstanceLink{in, in, nullptr};
}

void PushFront(LinkList& list, CInstance* in, int k) {
  Unlink(list, in, k);
  InstanceLink& l = in->links[k];
  l.owner = &list;
  l.previous = in;
  l.next = list.head != nullptr ? list.head : in;
  if (list.head != nullptr) list.head->links[k].previous = in;
  list.head = in;
}

CInstance* NextOf(CInstance* in, int k) { return in->links[k].next == in ? nullptr : in->links[k].next; }

void ClearList(LinkList& list, int k) {
  while (list.head != nullptr) Unlink(list, list.head, k);
}

RTreeRect RectOf(const CInstance* in) {
  return RTreeRect{std::min(in->bboxLeft, in->bboxRight), std::min(in->bboxTop, in->bboxBottom),
                   std::max(in->bboxLeft, in->bboxRight), std::max(in->bboxTop, in->bboxBottom)};
}

void Unfile(CInstance* in) {
  if (!in->indexed) return;
  if (g_tree) g_tree->RemoveAnywhere(RTreeRect{in->indexMinX, in->indexMinY, in->indexMaxX, in->indexMaxY}, in);
  in->indexed = 0;
}

struct PairSearch {
  CInstance* self;
};

// The event the pass would run: own, inherited, or against an ancestor of
// the other's object.
bool HasCollisionEvent(const CInstance* a, const CInstance* b) {
  return a->object != nullptr && a->object->FindEvent(EVENT_COLLISION, b->object_index) != nullptr;
}

bool CollectPair(void* data, void* context) {
  auto* found = static_cast<CInstance*>(data);
  CInstance* self = static_cast<PairSearch*>(context)->self;
  if (found == self) return true;
  if ((HasCollisionEvent(self, found) || HasCollisionEvent(found, self)) && found->collisionStamp != g_frame)
    g_foundPairs.emplace_back(self, found);
  return true;
}

void GoBack(CInstance* in) {
  in->SetPosition(in->xprevious, in->yprevious);
  in->path_position = in->path_positionprevious;
}

// The events of one colliding pair and the solid put-back; false when the
// two do not collide (nothing is changed then).
bool HandlePair(CInstance* a, CInstance* b, bool requeue) {
  if (!Instance_CollisionInstance(a, b, true) || a->deactivated || b->deactivated) return false;
  if (requeue && Collision_Settings().spatialIndex) Collision_MarkForCheck(b);
  const bool solid = a->solid || b->solid;
  if (solid) GoBack(a), GoBack(b);
  Instance_PerformEvent(a, b, EVENT_COLLISION, b->object_index);
  Instance_PerformEvent(b, a, EVENT_COLLISION, a->object_index);
  if (solid) {
    a->AdvancePath();
    b->AdvancePath();
    a->SetPosition(a->x + a->hspeed, a->y + a->vspeed);
    b->SetPosition(b->x + b->hspeed, b->y + b->vspeed);
    if (Instance_CollisionInstance(a, b, true)) GoBack(a), GoBack(b);
  }
  return true;
}

void HandleCollisionIndexed() {
  g_foundPairs.clear();
  if (!g_tree) return;
  Collision_FlushMoved();
  std::vector<CInstance*> keep;
  for (CInstance* in = g_toCheck.head; in != nullptr; in = NextOf(in, kCheckLink)) {
    if (in->marked || in->deactivated) continue;
    PairSearch search{in};
    g_tree->Search(RectOf(in), CollectPair, &search);
    const CSprite* mask = Instance_MaskSprite(in);
    if (in->precise && mask != nullptr && mask->numFrames > 1) keep.push_back(in);
    in->collisionStamp = g_frame;
  }
  ++g_frame;
  ClearList(g_toCheck, kCheckLink);
  for (auto it = keep.rbegin(); it != keep.rend(); ++it) PushFront(g_toCheck, *it, kCheckLink);
  // Events may add pairs' members to the to-check list; the pair list is a copy.
  const auto pairs = g_foundPairs;
  for (const auto& [a, b] : pairs) HandlePair(a, b, true);
}

// Without the index: the object pair table. Each pair reads the step
// counter and advances it, so that instances made by its events sit out the
// rest of it.
//
// `a` with each of its partners `bs` from position `from` on, in order.
void PairWithEach(CInstance* a, const std::vector<CInstance*>& bs, size_t from, uint64_t counter) {
  for (size_t i = from; i < bs.size(); ++i) {
    CInstance* b = bs[i];
    if (!a->IsActive()) return;
    if (!b->IsActive() || b->creationStep > counter) continue;
    HandlePair(a, b, false);
  }
}

// The same, leaving out the partners whose boxes miss `a`'s: `grid` files
// `bs` as the pair began. Once a pair collides the rest go in turn.
void PairWithCandidates(CInstance* a, const std::vector<CInstance*>& bs, const InstanceBoxGrid& grid,
                        const GridArea& area, uint64_t counter) {
  GridCandidates candidates;
  if (!grid.Candidates(area, &candidates)) {
    PairWithEach(a, bs, 0, counter);
    return;
  }
  for (const uint32_t position : candidates.Positions()) {
    CInstance* b = bs[position];
    if (!a->IsActive()) return;
    if (!b->IsActive() || b->creationStep > counter) continue;
    if (HandlePair(a, b, false)) {
      PairWithEach(a, bs, size_t(position) + 1, counter);
      return;
    }
  }
}

// An object's own instances in order, as the pass last listed them for one
// side of one pair. The list is walked again only once it has changed (its
// version) or an object has come or gone (the chain generation, so that a
// list at a freed object's place is not taken for it): terrain that stays
// is not followed node by node, a miss to memory each, every step.
struct ListedMembers {
  const InstanceNodeList* list = nullptr;
  uint32_t version = 0;
  uint32_t chains = 0;
  std::vector<CInstance*> members;
};
// Both sides of each pair of the table, by the pair's place in it.
std::vector<std::pair<ListedMembers, ListedMembers>> g_listed;

const std::vector<CInstance*>& MembersOf(const InstanceNodeList& list, ListedMembers& listed) {
  const uint32_t chains = Object_ChainGeneration();
  if (listed.list == &list && listed.version == list.version && listed.chains == chains) return listed.members;
  listed.members.clear();
  for (InstanceNode* n = list.head; n != nullptr; n = n->next) listed.members.push_back(n->instance);
  listed.list = &list, listed.version = list.version, listed.chains = chains;
  return listed.members;
}

void HandleCollisionScan() {
  const std::vector<CollisionPair>& table = ObjectLists_CollisionPairs();
  for (size_t p = 0; p < table.size(); ++p) {
    const CollisionPair pair = table[p];  // events may build the table again
    if (g_listed.size() < table.size()) g_listed.resize(table.size());
    if (!pair.active || pair.a == nullptr || pair.b == nullptr || pair.a->ownInstances.count == 0) continue;
    const uint64_t counter = Instance_StepCounter()++;
    // Events change the lists, never these copies: they are the lists as
    // the pair began.
    const std::vector<CInstance*>& as = MembersOf(pair.a->ownInstances, g_listed[p].first);
    const std::vector<CInstance*>& bs = MembersOf(pair.b->ownInstances, g_listed[p].second);
    // A grid of the partners' boxes answers while it still files them as
    // they were listed when the pair began.
    const InstanceBoxGrid* grid = BoxGrid_For(pair.b, GridList::kOwn);
    for (CInstance* a : as) {
      if (!a->IsActive() || a->creationStep > counter) continue;
      GridArea area;
      if (grid != nullptr && BoxGrid_StillValid(pair.b, GridList::kOwn, grid) && BoxGrid_PlainBox(a, &area)) {
        PairWithCandidates(a, bs, *grid, area, counter);
      } else {
        grid = nullptr;
        PairWithEach(a, bs, 0, counter);
      }
    }
  }
}

}  // namespace

RTree* Collision_Tree() { return g_tree.get(); }
int32_t& Collision_FrameCounter() { return g_frame; }

bool Collision_TakesPart(const CInstance* in) {
  return in->object != nullptr && (in->object->flags & OBJECT_FLAG_SPATIAL_INDEX) != 0 && in->marked == 0 &&
         in->deactivated == 0;
}

void Collision_ResetTree() {
  if (!Collision_Settings().spatialIndex) return;
  Collision_FreeTree();
  g_tree = std::make_unique<RTree>(1024);
}

void Collision_DeleteTree() {
  for (CInstance* in = Room_ActiveList().head; in != nullptr; in = in->next) in->indexed = 0;
  for (CInstance* in = Room_DeactivatedList().head; in != nullptr; in = in->next) in->indexed = 0;
  g_tree.reset();
}

void Collision_FreeTree() {
  Collision_DeleteTree();
  ClearList(g_moved, kMovedLink);
  ClearList(g_toCheck, kCheckLink);
}

void Collision_RebuildTree() {
  if (!Collision_Settings().spatialIndex) return;
  g_tree = std::make_unique<RTree>(1024);
  for (CInstance* in = Room_DeactivatedList().head; in != nullptr; in = in->next) in->indexed = 0;
  for (CInstance* in = Room_ActiveList().head; in != nullptr; in = in->next) {
    in->indexed = 0;
    if (!Collision_TakesPart(in)) continue;
    if (in->bboxDirty) {
      Instance_ComputeBoundingBox(in, true);
    } else {
      Collision_UpdateInstance(in);
    }
  }
}

void Collision_AddInstance(CInstance* in) {
  if (!Collision_Settings().spatialIndex) return;
  if (!g_tree) g_tree = std::make_unique<RTree>(1024);
  Instance_ComputeBoundingBox(in, true);
  PushFront(g_toCheck, in, kCheckLink);
}

void Collision_MarkInstanceMoved(CInstance* in) {
  if (!Collision_Settings().spatialIndex) return;
  PushFront(g_moved, in, kMovedLink);
  PushFront(g_toCheck, in, kCheckLink);
}

void Collision_MarkForCheck(CInstance* in) { PushFront(g_toCheck, in, kCheckLink); }

void Collision_UpdateInstance(CInstance* in) {
  if (!Collision_Settings().spatialIndex) return;
  Unfile(in);
  if (!Collision_TakesPart(in)) return;
  if (!g_tree) g_tree = std::make_unique<RTree>(1024);
  const RTreeRect r = RectOf(in);
  g_tree->Insert(r, in);
  in->indexed = 1;
  in->indexMinX = r.minX, in->indexMinY = r.minY, in->indexMaxX = r.maxX, in->indexMaxY = r.maxY;
}

void Collision_RemoveInstance(CInstance* in) {
  Unfile(in);
  Unlink(g_moved, in, kMovedLink);
  Unlink(g_toCheck, in, kCheckLink);
}

void Collision_FlushMoved() {
  while (CInstance* in = g_moved.head) {
    Unlink(g_moved, in, kMovedLink);
    if (in->marked || in->deactivated) continue;
    Instance_ComputeBoundingBox(in, true);
  }
}

void HandleCollision() {
  if (Collision_Settings().spatialIndex) {
    HandleCollisionIndexed();
  } else {
    HandleCollisionScan();
  }
}
