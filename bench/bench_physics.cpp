// A pile of 1,000 falling bodies: the physics step of a room's world per
// frame (sub-steps, instances synchronised, collision events dispatched)
// against a plain Box2D program stepping the same scene.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "one_event_world.h"
#include "core/program.h"
#include "physics/physics_fixture.h"
#include "physics/physics_object.h"
#include "physics/physics_world.h"
#include "world/events.h"
#include "world/instance.h"

namespace {

constexpr int kBodies = 1000;
constexpr int kColumns = 40;
constexpr int kFrames = 120;  // two seconds at 60 frames a second: the pile forms
constexpr float kRadius = 0.25f, kSpacing = 0.6f;

b2Vec2 Start(int i) { return b2Vec2(-12.0f + kSpacing * float(i % kColumns), kSpacing * float(i / kColumns)); }

// The plain program: the same world settings, one step of 1/60 s a frame.
void BM_PilePlainBox2D(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    b2World world(b2Vec2(0, 10));
    b2BodyDef groundDef;
    groundDef.position.Set(0, 40);
    b2PolygonShape box;
    box.SetAsBox(50, 1);
    world.CreateBody(&groundDef)->CreateFixture(&box, 0);
    b2CircleShape circle;
    circle.m_radius = kRadius;
    for (int i = 0; i < kBodies; ++i) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = Start(i);
      world.CreateBody(&def)->CreateFixture(&circle, 1);
    }
    state.ResumeTiming();
    for (int frame = 0; frame < kFrames; ++frame) {
      world.Step(1.0f / 60, 10, 10);
      world.ClearForces();
    }
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_PilePlainBox2D)->Unit(benchmark::kMillisecond)->Iterations(3);

void NoEvent(CInstance*, CInstance*) {}
const CompiledUnitEntry kCollisionUnit{"qel_Object_obj_body_Collision_obj_body", NoEvent, nullptr};

// A room's world at 10 pixels to the metre: instances of one object that
// collides with itself (so every contact raises its events).
struct PileWorld {
  PileWorld() {
    Code_Variable_Init(0, 4);
    auto* object = new CObject(0);
    object->SetName("obj_body");
    object->physics.uses = true;
    Object_Insert(object);
    CEvent* event = object->MakeEvent(EVENT_COLLISION, 0);
    event->code = new CCode(-1, 0);
    event->code->compiled = &kCollisionUnit;
    event->name = "";
    ObjectLists_Build();
    world = std::make_unique<PhysicsWorld>(0.1f, 60);
    PhysicsFixture ground;
    ground.SetBox(50, 1);
    Add(ground, b2Vec2(0, 40));
    PhysicsFixture ball;
    ball.SetCircle(kRadius);
    ball.density = 1;
    for (int i = 0; i < kBodies; ++i) Add(ball, Start(i));
  }
  ~PileWorld() {
    world.reset();
    FreeHandMadeWorld();
  }
  void Add(const PhysicsFixture& fixture, b2Vec2 metres) {
    auto* instance = new CInstance(metres.x * 10, metres.y * 10, 100001 + int32_t(instances.size()), 0, true);
    Instance_MapInsert(instance->id, instance);
    InstanceList_InsertByDepth(Room_ActiveList(), instance);
    PhysicsWorld_BindFixture(world.get(), fixture, instance, 0, 0);
    instances.push_back(instance);
  }
  std::unique_ptr<PhysicsWorld> world;
  std::vector<CInstance*> instances;
};

void BM_PileRoomWorld(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto pile = std::make_unique<PileWorld>();
    state.ResumeTiming();
    for (int frame = 0; frame < kFrames; ++frame) pile->world->Update(60, false);
    state.PauseTiming();
    pile.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_PileRoomWorld)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
