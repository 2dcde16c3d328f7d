// The spatial index against a plain scan of every box, for rectangle queries
// of the size an instance's own box has; place_meeting and the per-frame
// collision-event pass over a room of instances, in both collision modes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "assets/sprite.h"
#include "core/program.h"
#include "world/movement.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/rtree.h"

namespace {

std::vector<RTreeRect> RandomBoxes(int count, std::mt19937& rng) {
  std::uniform_int_distribution<int32_t> pos(0, 8000), size(8, 64);
  std::vector<RTreeRect> boxes(static_cast<size_t>(count));
  for (RTreeRect& r : boxes) {
    const int32_t x = pos(rng), y = pos(rng);
    r = RTreeRect{x, y, x + size(rng), y + size(rng)};
  }
  return boxes;
}

bool CountHit(void*, void* context) {
  ++*static_cast<int64_t*>(context);
  return true;
}

void BM_RTreeQuery(benchmark::State& state) {
  std::mt19937 rng(1);
  const std::vector<RTreeRect> boxes = RandomBoxes(int(state.range(0)), rng);
  RTree tree;
  for (size_t i = 0; i < boxes.size(); ++i) tree.Insert(boxes[i], reinterpret_cast<void*>(i + 1));
  const std::vector<RTreeRect> queries = RandomBoxes(1024, rng);
  int64_t hits = 0;
  size_t q = 0;
  for (auto _ : state) {
    tree.Search(queries[q++ & 1023], CountHit, &hits);
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RTreeQuery)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_BruteForceQuery(benchmark::State& state) {
  std::mt19937 rng(1);
  const std::vector<RTreeRect> boxes = RandomBoxes(int(state.range(0)), rng);
  const std::vector<RTreeRect> queries = RandomBoxes(1024, rng);
  int64_t hits = 0;
  size_t q = 0;
  for (auto _ : state) {
    const RTreeRect& query = queries[q++ & 1023];
    for (const RTreeRect& box : boxes) {
      if (RTreeRect_Overlap(box, query)) ++hits;
    }
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BruteForceQuery)->Arg(1000)->Arg(10000)->Arg(100000);

// One frame's moves: a tenth of the boxes change place.
void BM_RTreeMove(benchmark::State& state) {
  std::mt19937 rng(2);
  std::vector<RTreeRect> boxes = RandomBoxes(int(state.range(0)), rng);
  RTree tree;
  for (size_t i = 0; i < boxes.size(); ++i) tree.Insert(boxes[i], reinterpret_cast<void*>(i + 1));
  size_t i = 0;
  for (auto _ : state) {
    RTreeRect& box = boxes[i % boxes.size()];
    const RTreeRect moved{box.minX + 3, box.minY - 2, box.maxX + 3, box.maxY - 2};
    tree.Move(box, moved, reinterpret_cast<void*>(i % boxes.size() + 1));
    box = moved;
    ++i;
  }
}
BENCHMARK(BM_RTreeMove)->Arg(10000);

// ---------------------------------------------------------------------------
// Instances in a room

int64_t g_events = 0;
void CountEvent(CInstance*, CInstance*) { ++g_events; }
const CompiledUnitEntry kCollisionUnit{"qel_Object_obj_mover_Collision_obj_block", CountEvent, nullptr};

// `count` instances with 32x32 boxes, half movers (object 0, with a
// collision event against object 1) and half blocks, spread over a square
// room sized so that about one instance in five overlaps another.
struct CollisionWorld {
  CollisionWorld(int count, bool indexed) {
    Code_Variable_Init(0, 4);
    Collision_Settings() = CollisionSettings{indexed, false, false};
    auto sprite = std::make_unique<CSprite>();
    sprite->bbox = BBox{0, 0, 31, 31};
    sprite->width = sprite->height = 32;
    sprite->numFrames = 1;
    const int32_t box = Sprite_Append(std::move(sprite));
    for (int32_t index : {0, 1}) {
      auto* object = new CObject(index);
      object->SetName(index == 0 ? "obj_mover" : "obj_block");
      object->spriteIndex = box;
      Object_Insert(object);
    }
    CEvent* event = Object_Lookup(0)->MakeEvent(4, 1);
    event->code = new CCode(-1, 0);
    event->code->compiled = &kCollisionUnit;
    event->name = "";
    ObjectLists_Build();
    side = static_cast<float>(4500.0 * std::sqrt(count / 1000.0));
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0, side);
    for (int i = 0; i < count; ++i) {
      auto* instance = new CInstance(pos(rng), pos(rng), 100001 + i, i & 1, true);
      Instance_MapInsert(instance->id, instance);
      InstanceList_InsertByDepth(Room_ActiveList(), instance);
      Collision_AddInstance(instance);
      instances.push_back(instance);
    }
    Collision_FlushMoved();
  }
  ~CollisionWorld() {
    Instance_DeleteAll();
    Collision_FreeTree();
    Collision_Settings() = CollisionSettings{};
    ObjectLists_Free();
    Object_FreeAll();
    Sprite_ResetTable();
    ZRObjectBase_FreePool();
    ObjectTable_Reset();
    Code_Variable_Free();
  }
  float side = 0;
  std::vector<CInstance*> instances;
};

// Arguments: instance count, collision mode (1 = spatial index).
void CollisionArgs(benchmark::internal::Benchmark* b) {
  for (int64_t count : {1000, 10000}) {
    for (int64_t indexed : {0, 1}) b->Args({count, indexed});
  }
  b->ArgNames({"instances", "indexed"});
}

// One place_meeting of a random instance at a random place against the
// blocks.
void BM_PlaceMeeting(benchmark::State& state) {
  CollisionWorld world(int(state.range(0)), state.range(1) != 0);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> pos(0, world.side);
  std::uniform_int_distribution<size_t> pick(0, world.instances.size() - 1);
  int64_t met = 0;
  for (auto _ : state) met += Motion_PlaceMeeting(world.instances[pick(rng)], 1, pos(rng), pos(rng));
  benchmark::DoNotOptimize(met);
}
BENCHMARK(BM_PlaceMeeting)->Apply(CollisionArgs);

// One collision-event pass after every instance moved a pixel (the moves
// themselves are not timed; the index catching up with them is).
void BM_CollisionPass(benchmark::State& state) {
  CollisionWorld world(int(state.range(0)), state.range(1) != 0);
  float step = 1;
  for (auto _ : state) {
    state.PauseTiming();
    for (CInstance* in : world.instances) in->SetPosition(in->x + step, in->y);
    step = -step;
    state.ResumeTiming();
    HandleCollision();
  }
  benchmark::DoNotOptimize(g_events);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CollisionPass)->Apply(CollisionArgs)->Unit(benchmark::kMicrosecond);

}  // namespace
