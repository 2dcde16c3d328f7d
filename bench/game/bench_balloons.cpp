// Two hundred balloons on their ropes and twenty many-mini toys in the world
// room's physics world (its scale, gravity and speed, read from rm_world's
// record): forty stands of five balloons, and on twenty of them a toy (one
// more balloon, a cage and one to five minis), through the whole client on
// the game's own container. One iteration is one step of all of them:
// every anchor, balloon, cage and mini runs its step event (anchors to their
// owners, balloons leaning, cages to their balloons), then the world steps.
//
// The reference, in the same run: the same bodies, fixtures, collision
// filters and joints (ropes of 85 to 115 pixels, three minis a toy) made
// directly in a Box2D world of the same settings, the same bodies moved by
// hand each step, and the same world step; the ratio is what the game's
// units, the instances and the runner's physics layer cost over the physics
// library's own work.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/program.h"
#include "core/value.h"
#include "physics/physics_world.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/room.h"
#include "world/world_run.h"

namespace {

constexpr int kStands = 40;  // five balloons each
constexpr int kToys = 20;
constexpr float kSpacing = 150;  // pixels between owners
constexpr float kGround = 9000;

const CRoom* WorldRoom() { return Room_Get(Room_Find("rm_world")); }

// The current room gets the world room's physics world.
bool MakeWorldRoomPhysics() {
  const CRoom* world = WorldRoom();
  CRoom* here = Room_Current();
  if (world == nullptr || here == nullptr) return false;
  if (here->physics == nullptr) {
    PhysicsWorld* made = PhysicsWorld_CreateFor(here, world->pixelToMetre, world->speed);
    if (made == nullptr) return false;
    made->SetGravity(float(world->gravityX), float(world->gravityY));
  }
  return true;
}

std::vector<CInstance*> All(const char* object) {
  std::vector<CInstance*> out;
  CInstanceIterator it;
  for (it.Begin(Object_Find(object), nullptr, nullptr, false); it.Current() != nullptr; it.Advance()) {
    if (it.Current()->IsActive()) out.push_back(it.Current());
  }
  return out;
}

void CallScript(CInstance* self, const char* script, std::vector<RValue> arguments) {
  std::vector<RValue*> pointers;
  for (RValue& a : arguments) pointers.push_back(&a);
  RValue result = RValue_MakeUndefined();
  int32_t callable = 0;
  if (Callable_Resolve(script, &callable))
    Callable_Call(self, self, result, int(pointers.size()), callable, pointers.data());
  RValue_Destruct(&result);
  for (RValue& a : arguments) RValue_Destruct(&a);
}

void BM_Balloons_TwoHundredAndTwentyToysStep(benchmark::State& state) {
  if (!MakeWorldRoomPhysics()) return state.SkipWithError("no world room");
  CInstance* client = All("obj_client").empty() ? nullptr : All("obj_client").front();
  if (client == nullptr) return state.SkipWithError("no client");
  const int32_t standObject = Object_Find("obj_balloon_stand");
  std::vector<CInstance*> stands;
  for (int i = 0; i < kStands; ++i) {
    stands.push_back(Instance_Find(Instance_Create(1000 + kSpacing * float(i), kGround, standObject)));
  }
  for (int i = 0; i < kToys; ++i) {
    RValue name = RValue_MakeUndefined();
    RValue_CreateString(&name, "Basic Sky Clear Balloon");
    CallScript(client, "add_manymini", {name, RValue_MakeReal(stands[size_t(i)]->id)});
  }
  const char* stepping[] = {"obj_balloon_anchor", "obj_balloon", "obj_manymini_fixture", "obj_manymini"};
  std::vector<CInstance*> instances;
  for (const char* object : stepping) {
    for (CInstance* instance : All(object)) instances.push_back(instance);
  }
  for (auto _ : state) {
    for (CInstance* instance : instances) Instance_PerformEvent(instance, instance, EVENT_STEP, STEP_NORMAL);
    World_UpdateMotion(false);
  }
  state.counters["balloons"] = double(All("obj_balloon").size());
  state.counters["minis"] = double(All("obj_manymini").size());
  state.counters["contacts"] = double(PhysicsWorld_Current()->world->GetContactCount());
  for (CInstance* stand : stands) Command_DestroyInstance(stand);
  for (const char* object : stepping) {
    for (CInstance* instance : All(object)) Command_DestroyInstance(instance);
  }
  Room_Current()->RemoveMarkedInstances();
}

// ---------------------------------------------------------------------------
// The reference: the same scene in Box2D alone

struct Tied {
  b2Body* anchor;
  b2Body* balloon;
  b2Vec2 stand;  // where the anchor is held: a stand's anchors sit at its origin
};

b2Fixture* Circle(b2Body* body, float radius, float density, float friction, float restitution, uint16_t category,
                  uint16_t mask, int16_t group) {
  b2CircleShape circle;
  circle.m_radius = radius;
  b2FixtureDef def;
  def.shape = &circle;
  def.density = density;
  def.friction = friction;
  def.restitution = restitution;
  def.filter.categoryBits = category;
  def.filter.maskBits = mask;
  def.filter.groupIndex = group;
  return body->CreateFixture(&def);
}

// Categories as the objects' collision events pair them: balloons with
// balloons, minis with cages; anchors with nothing.
constexpr uint16_t kBalloon = 1, kMini = 2, kCage = 4, kNothing = 8;

// As use_balloon ties one to a stand at `owner`: the anchor made 40 pixels
// above it, the balloon 100 above that, a rope of 85 to 115 pixels.
Tied Tie(b2World& world, float s, b2Vec2 owner, int16_t group, bool friction, float rope) {
  const b2Vec2 tie(owner.x * s, (owner.y - 40) * s);
  b2BodyDef anchorDef;
  anchorDef.type = b2_kinematicBody;
  anchorDef.position = tie;
  b2Body* anchor = world.CreateBody(&anchorDef);
  b2PolygonShape box;
  box.SetAsBox(2.0625f * s, 2.0625f * s, b2Vec2(0.9375f * s, 0.9375f * s), 0);
  b2FixtureDef boxDef;
  boxDef.shape = &box;
  boxDef.filter.categoryBits = kNothing;
  boxDef.filter.maskBits = 0;
  anchor->CreateFixture(&boxDef);
  Circle(anchor, 1 * s, 0, 0.2f, 0, kNothing, 0, group);
  b2BodyDef balloonDef;
  balloonDef.type = b2_dynamicBody;
  balloonDef.position.Set(tie.x, tie.y - 100 * s);
  balloonDef.linearDamping = balloonDef.angularDamping = 0.9f;
  b2Body* balloon = world.CreateBody(&balloonDef);
  Circle(balloon, 8 * s, 0.4f, 0.2f, 0.1f, kBalloon, kBalloon, 0);
  Circle(balloon, 1 * s, 0, 0.2f, 0, kBalloon, kBalloon, group);
  if (friction) {
    b2FrictionJointDef f;
    f.Initialize(anchor, balloon, tie);
    f.maxForce = 5;
    world.CreateJoint(&f);
  }
  b2DistanceJointDef def;
  def.Initialize(anchor, balloon, tie, balloon->GetPosition());
  def.minLength = 0;
  def.maxLength = def.length = rope * s;
  world.CreateJoint(&def);
  return {anchor, balloon, s * owner};
}

void BM_Balloons_TheSameSceneInBox2DAlone(benchmark::State& state) {
  const CRoom* room = WorldRoom();
  if (room == nullptr) return state.SkipWithError("no world room");
  const float s = room->pixelToMetre;
  b2World world(b2Vec2(float(room->gravityX), float(room->gravityY)));
  std::vector<Tied> tied;
  std::vector<std::pair<b2Body*, b2Body*>> cages;  // cage, its balloon
  std::vector<b2Body*> minis;
  std::mt19937 random(75);
  std::uniform_int_distribution<int> ropes(85, 115);
  for (int i = 0; i < kStands; ++i) {
    const b2Vec2 owner(1000 + kSpacing * float(i), kGround);
    const int16_t group = int16_t(i + 1);
    for (int k = 0; k < 5; ++k) tied.push_back(Tie(world, s, owner, group, true, float(ropes(random))));
    if (i >= kToys) continue;
    const Tied toy = Tie(world, s, owner, group, false, float(ropes(random)));
    tied.push_back(toy);
    b2BodyDef cageDef;
    cageDef.position = toy.balloon->GetPosition();
    b2Body* cage = world.CreateBody(&cageDef);
    const b2Vec2 outline[] = {{-10, -7}, {-5, -12}, {4, -12}, {9, -7}, {8, 2}, {3, 9}, {-4, 9}, {-9, 2}};
    b2Vec2 points[8];
    for (int p = 0; p < 8; ++p) points[p] = s * outline[p];
    b2ChainShape chain;
    chain.CreateLoop(points, 8);
    b2FixtureDef chainDef;
    chainDef.shape = &chain;
    chainDef.filter.categoryBits = kCage;
    chainDef.filter.maskBits = kMini;
    cage->CreateFixture(&chainDef);
    cages.emplace_back(cage, toy.balloon);
    for (int m = 0; m < 3; ++m) {
      b2BodyDef miniDef;
      miniDef.type = b2_dynamicBody;
      miniDef.position = toy.balloon->GetPosition();
      miniDef.linearDamping = miniDef.angularDamping = 1;
      b2Body* mini = world.CreateBody(&miniDef);
      Circle(mini, 4 * s, 50, 1, 0, kMini, kCage, 0);
      minis.push_back(mini);
    }
  }
  const float dt = 1.0f / float(room->speed);
  for (auto _ : state) {
    for (const Tied& t : tied) {
      t.anchor->SetTransform(t.stand, 0);
      const b2Vec2 d = t.balloon->GetPosition() - t.stand;
      t.balloon->SetTransform(t.balloon->GetPosition(), std::atan2(d.x, -d.y));
      t.balloon->SetAwake(true);
    }
    for (const auto& [cage, balloon] : cages) cage->SetTransform(balloon->GetPosition(), 0);
    world.Step(dt, 10, 10);
  }
  state.counters["balloons"] = double(tied.size());
  state.counters["minis"] = double(minis.size());
  state.counters["contacts"] = double(world.GetContactCount());
}

BENCHMARK(BM_Balloons_TwoHundredAndTwentyToysStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Balloons_TheSameSceneInBox2DAlone)->Unit(benchmark::kMillisecond);

}  // namespace
