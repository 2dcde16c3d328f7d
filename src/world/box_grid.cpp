#include "box_grid.h"

#include <algorithm>
#include <cmath>

#include "assets/sprite.h"
#include "world/instance.h"
#include "world/movement/collision.h"

namespace {

// Cells of 128 pixels: a few for a shot or a walker, a handful for a
// stretched block of terrain.
constexpr int kCellShift = 7;
// A box over more cells than this is not filed: it is a candidate of every
// query. An area over more cells is scanned.
constexpr int64_t kMostCellsFiled = 256;
constexpr int64_t kMostCellsQueried = 64;
// Shorter lists are scanned: the grid would not pay.
constexpr int32_t kShortestList = 32;

bool g_inUse = false;
bool g_enabled = true;
std::vector<uint32_t> g_scratch;  // the candidates' storage while no query holds it
bool g_scratchHeld = false;

int64_t Cell(int64_t pixel) { return pixel >> kCellShift; }  // floors negatives too
uint64_t Key(int64_t cx, int64_t cy) { return (uint64_t(uint32_t(int32_t(cx))) << 32) | uint32_t(int32_t(cy)); }

int64_t CellCount(const GridArea& a) { return (Cell(a.right) - Cell(a.left) + 1) * (Cell(a.bottom) - Cell(a.top) + 1); }

// Whether the sprite an instance's skeleton state would follow is a
// skeleton sprite (such sprites are made only as a game file loads).
bool SkeletonSprite(int32_t sprite) {
  const CSprite* s = Sprite_Get(sprite);
  return s != nullptr && s->kind == SPRITE_KIND_SKELETON;
}

ObjectBoxGrids::Slot& SlotOf(CObject* object, GridList which) {
  if (!object->boxGrids) object->boxGrids = std::make_unique<ObjectBoxGrids>();
  return which == GridList::kOwn ? object->boxGrids->own : object->boxGrids->descendants;
}

InstanceNodeList& ListOf(CObject* object, GridList which) {
  return which == GridList::kOwn ? object->ownInstances : object->instancesWithDescendants;
}

// One more on `counter` of the object and of each of its ancestors.
void CountOnChain(CObject* object, uint64_t CObject::*counter) {
  int32_t steps = Object_Count() + 1;  // a parent cycle in bad data must not hang
  for (CObject* o = object; o != nullptr && steps-- > 0; o = o->parent) ++(o->*counter);
}

void CountOnChains(const CInstance* instance, uint64_t CObject::*counter) {
  CountOnChain(instance->object, counter);
  if (instance->previousObject != nullptr) CountOnChain(instance->previousObject, counter);
}

}  // namespace

GridCandidates::GridCandidates() : positions_(g_scratchHeld ? &own_ : &g_scratch) {
  if (positions_ == &g_scratch) g_scratchHeld = true;
}
GridCandidates::~GridCandidates() {
  if (positions_ == &g_scratch) g_scratchHeld = false;
}

ObjectBoxGrids::ObjectBoxGrids() = default;
ObjectBoxGrids::~ObjectBoxGrids() = default;

bool BoxGrid_PlainBox(CInstance* in, GridArea* area) {
  if (in->skeleton != nullptr || SkeletonSprite(in->sprite_index)) return false;
  Instance_FreshBoundingBox(in);
  *area = GridArea{std::min(in->bboxLeft, in->bboxRight), std::min(in->bboxTop, in->bboxBottom),
                   std::max(in->bboxLeft, in->bboxRight), std::max(in->bboxTop, in->bboxBottom)};
  return true;
}

std::unique_ptr<InstanceBoxGrid> InstanceBoxGrid::Make(const InstanceNodeList& list) {
  auto grid = std::make_unique<InstanceBoxGrid>();
  grid->members_.reserve(size_t(list.count));
  for (const InstanceNode* node = list.head; node != nullptr; node = node->next) {
    const auto position = uint32_t(grid->members_.size());
    grid->members_.push_back(node->instance);
    GridArea box;
    if (!BoxGrid_PlainBox(node->instance, &box)) return nullptr;
    if (CellCount(box) > kMostCellsFiled) {
      grid->everywhere_.push_back(position);
      continue;
    }
    for (int64_t cx = Cell(box.left); cx <= Cell(box.right); ++cx)
      for (int64_t cy = Cell(box.top); cy <= Cell(box.bottom); ++cy) grid->cells_.emplace_back(Key(cx, cy), position);
  }
  std::sort(grid->cells_.begin(), grid->cells_.end());
  grid->IndexRuns();
  return grid;
}

namespace {

// The table position a cell key starts its probe at (the key's bits mixed,
// as neighbouring cells differ in their low bits only).
size_t RunSlot(uint64_t key, size_t mask) { return size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }

}  // namespace

void InstanceBoxGrid::IndexRuns() {
  size_t distinct = 0;
  for (size_t i = 0; i < cells_.size(); ++i) distinct += i == 0 || cells_[i].first != cells_[i - 1].first;
  size_t size = 16;
  while (size < 2 * distinct) size *= 2;
  runs_.assign(size, CellRun{0, 0, 0});
  for (size_t begin = 0; begin < cells_.size();) {
    size_t end = begin + 1;
    while (end < cells_.size() && cells_[end].first == cells_[begin].first) ++end;
    size_t slot = RunSlot(cells_[begin].first, size - 1);
    while (runs_[slot].end != 0) slot = (slot + 1) & (size - 1);
    runs_[slot] = CellRun{cells_[begin].first, uint32_t(begin), uint32_t(end)};
    begin = end;
  }
}

const InstanceBoxGrid::CellRun* InstanceBoxGrid::RunOf(uint64_t key) const {
  const size_t mask = runs_.size() - 1;
  for (size_t slot = RunSlot(key, mask);; slot = (slot + 1) & mask) {
    const CellRun& run = runs_[slot];
    if (run.end == 0) return nullptr;
    if (run.key == key) return &run;
  }
}

bool InstanceBoxGrid::Candidates(const GridArea& area, GridCandidates* out) const {
  if (CellCount(area) > kMostCellsQueried) return false;
  std::vector<uint32_t>& found = out->Storage();
  found.assign(everywhere_.begin(), everywhere_.end());
  size_t cellsMet = 0;
  for (int64_t cx = Cell(area.left); cx <= Cell(area.right); ++cx) {
    for (int64_t cy = Cell(area.top); cy <= Cell(area.bottom); ++cy) {
      const CellRun* run = RunOf(Key(cx, cy));
      if (run == nullptr) continue;
      ++cellsMet;
      for (uint32_t i = run->begin; i < run->end; ++i) found.push_back(cells_[i].second);
    }
  }
  // One cell's positions are in order already; several cells' are merged.
  if (cellsMet > 1 || !everywhere_.empty()) {
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
  }
  return true;
}

const InstanceBoxGrid* BoxGrid_For(CObject* object, GridList which) {
  const InstanceNodeList& list = ListOf(object, which);
  if (list.count < kShortestList || !g_enabled) return nullptr;
  ObjectBoxGrids::Slot& slot = SlotOf(object, which);
  const uint32_t chains = Object_ChainGeneration();
  if (slot.grid && slot.grid->version == list.version && slot.grid->moves == object->boxMoves &&
      slot.grid->chains == chains)
    return slot.grid.get();
  // A list that stayed as it was since its last query is filed again.
  const bool quiet = slot.seen && slot.seenVersion == list.version && slot.seenMoves == object->boxMoves &&
                     slot.seenChains == chains;
  slot.seen = true;
  slot.seenVersion = list.version, slot.seenMoves = object->boxMoves, slot.seenChains = chains;
  slot.grid.reset();
  if (!quiet) return nullptr;
  // From the first grid on, every move is counted.
  g_inUse = true;
  slot.grid = InstanceBoxGrid::Make(list);
  if (!slot.grid) return nullptr;
  // Filing brought boxes up to date; that marks nothing as moved.
  slot.grid->version = list.version, slot.grid->moves = object->boxMoves, slot.grid->chains = chains;
  return slot.grid.get();
}

bool BoxGrid_StillValid(const CObject* object, GridList which, const InstanceBoxGrid* grid) {
  const InstanceNodeList& list = which == GridList::kOwn ? object->ownInstances : object->instancesWithDescendants;
  return grid->version == list.version && grid->moves == object->boxMoves && grid->chains == Object_ChainGeneration();
}

void BoxGrid_NoteMove(const CInstance* instance) { CountOnChains(instance, &CObject::boxMoves); }
void BoxGrid_NoteStateChange(const CInstance* instance) { CountOnChains(instance, &CObject::stateChanges); }

bool BoxGrid_InUse() { return g_inUse; }
void BoxGrid_StartCounting() { g_inUse = true; }
void BoxGrid_SetEnabled(bool enabled) { g_enabled = enabled; }
