// The collision-event pass inside whole frames, in both modes: which events
// run, how often, and in what order. The orders below follow the pass: in the
// scan mode the object pairs (smaller index first), each first object's own
// instances against the second's; in the index mode the to-check list (the
// latest moved first) and, per queried instance, the index's leaf order, with
// a pair's second instance queried again on the next frame.
#include <memory>

#include "assets/sprite.h"
#include "frame_fixture.h"
#include "support/box_sprite.h"
#include "world/instance.h"
#include "world/movement.h"
#include "world/rtree.h"

namespace {

using Trace = std::vector<std::string>;

class CollisionEvents : public FrameTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    Collision_Settings() = CollisionSettings{GetParam(), false, false};
    Collision_FrameCounter() = 0;
    box32_ = AddBoxSprite(32, 32);
    self_ = this;
  }
  void TearDown() override {
    FrameTest::TearDown();
    Collision_FreeTree();
    Collision_FrameCounter() = 0;
    Collision_Settings() = CollisionSettings{};
    Sprite_ResetTable();
    self_ = nullptr;
  }
  bool Indexed() const { return GetParam(); }

  CObject* Object(int32_t index, const char* name, int32_t parent = -1) {
    CObject* object = AddObject(index, name);
    object->spriteIndex = box32_;
    object->parentIndex = parent;
    Object_ResolveParents();
    return object;
  }
  // A collision event of `object` with `with` that logs "self>other" by
  // instance name and may act on the pair.
  void Collides(int32_t object, int32_t with, PairBody act = nullptr) {
    OnPair(object, EVENT_COLLISION, with, [act](CInstance* self, CInstance* other) {
      self_->hits.push_back(self_->Name(self) + ">" + self_->Name(other));
      if (act) act(self, other);
    });
  }
  // Names instances by their definition order: the room's ids start at 100001.
  void Names(std::vector<std::string> names) { names_ = std::move(names); }
  std::string Name(const CInstance* in) const {
    const size_t i = size_t(in->id - 100001);
    return i < names_.size() ? names_[i] : std::to_string(in->id);
  }
  CInstance* Get(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == name) return Instance_Find(int32_t(100001 + i));
    }
    return nullptr;
  }
  // The collision events of one frame.
  Trace Frame() {
    hits.clear();
    Runner_Frame();
    return hits;
  }

  Trace hits;
  static inline CollisionEvents* self_ = nullptr;

 private:
  int32_t box32_ = -1;
  std::vector<std::string> names_;
};

TEST_P(CollisionEvents, AnInstanceOverlappingTwoOthersMeetsEachOncePerFrame) {
  Object(0, "obj_a");
  Object(1, "obj_b");
  Collides(0, 1);
  AddRoom(0, {{0, {0, 0}}, {1, {16, 0}}, {1, {0, 16}}, {1, {100, 100}}});
  Names({"A", "B1", "B2", "B3"});
  Start({0});
  if (Indexed()) {
    // Every instance is checked on the first frame; later only the second
    // instance of each colliding pair, so the order alternates.
    EXPECT_EQ(Frame(), (Trace{"A>B2", "A>B1"}));
    EXPECT_EQ(Frame(), (Trace{"A>B1", "A>B2"}));
    EXPECT_EQ(Frame(), (Trace{"A>B2", "A>B1"}));
  } else {
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Frame(), (Trace{"A>B1", "A>B2"})) << frame;
  }
}

TEST_P(CollisionEvents, BothDirectionsOfAPairRunOnceEach) {
  Object(0, "obj_a");
  Object(1, "obj_b");
  Collides(0, 1);
  Collides(1, 0);
  AddRoom(0, {{0, {0, 0}}, {1, {16, 0}}});
  Names({"A", "B"});
  Start({0});
  if (Indexed()) {
    EXPECT_EQ(Frame(), (Trace{"B>A", "A>B"}));
    EXPECT_EQ(Frame(), (Trace{"A>B", "B>A"}));
    EXPECT_EQ(Frame(), (Trace{"B>A", "A>B"}));
  } else {
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Frame(), (Trace{"A>B", "B>A"})) << frame;
  }
}

TEST_P(CollisionEvents, AnInstanceDestroyedInAnEventIsNotMetAgain) {
  Object(0, "obj_a");
  Object(1, "obj_b");
  Collides(0, 1, [](CInstance* self, CInstance*) { Command_DestroyInstance(self); });
  Collides(1, 0);
  AddRoom(0, {{0, {0, 0}}, {1, {16, 0}}, {1, {0, 16}}});
  Names({"A", "B1", "B2"});
  Start({0});
  // The pair in hand finishes (its second event still runs); no later pair
  // sees the destroyed instance, in this frame or after.
  EXPECT_EQ(Frame(), Indexed() ? (Trace{"B2>A", "A>B2"}) : (Trace{"A>B1", "B1>A"}));
  EXPECT_EQ(Get("A"), nullptr);
  EXPECT_EQ(Frame(), Trace{});
  if (Indexed()) {
    EXPECT_EQ(Collision_Tree()->Count(), 2);
  }
}

TEST_P(CollisionEvents, DeactivatedInstancesAreSkippedUntilReactivated) {
  Object(0, "obj_a");
  Object(1, "obj_b");
  Collides(0, 1);
  AddRoom(0, {{0, {0, 0}}, {1, {16, 0}}, {1, {0, 16}}});
  Names({"A", "B1", "B2"});
  Start({0});
  Get("B1")->SetDeactivated(true);
  EXPECT_EQ(Frame(), Trace{"A>B2"});
  EXPECT_EQ(Frame(), Trace{"A>B2"});
  Get("B1")->SetDeactivated(false);
  const Trace both = Frame();
  EXPECT_EQ(both.size(), 2u);
  EXPECT_NE(std::find(both.begin(), both.end(), "A>B1"), both.end());
  // A deactivated queried instance meets nothing either.
  Get("A")->SetDeactivated(true);
  EXPECT_EQ(Frame(), Trace{});
}

TEST_P(CollisionEvents, EventsWithAParentObjectReachItsChildren) {
  // obj_a collides with obj_p; obj_c is a child of obj_p; obj_d, a child of
  // obj_a, inherits the event.
  Object(0, "obj_a");
  Object(1, "obj_p");
  Object(2, "obj_c", 1);
  Object(3, "obj_d", 0);
  On(0, EVENT_COLLISION, 1);
  AddRoom(0, {{0, {0, 0}}, {2, {16, 0}}, {3, {200, 200}}, {2, {216, 200}}});
  Names({"A", "C", "D", "C2"});
  Start({0});
  trace.clear();
  Runner_Frame();
  if (Indexed()) {
    EXPECT_EQ(trace, (Trace{"obj_d<obj_a:4.2", "obj_a:4.2"}));
  } else {
    EXPECT_EQ(trace, (Trace{"obj_a:4.2", "obj_d<obj_a:4.2"}));
  }
  trace.clear();
  Runner_Frame();
  EXPECT_EQ(trace, (Trace{"obj_a:4.2", "obj_d<obj_a:4.2"}));
}

TEST_P(CollisionEvents, SolidPairsEndThePassWhereTheyWere) {
  CObject* wall = Object(0, "obj_wall");
  wall->flags |= OBJECT_FLAG_SOLID;
  Object(1, "obj_ball");
  Collides(1, 0);
  AddRoom(0, {{0, {40, 0}}, {1, {0, 0}}});
  Names({"W", "Ball"});
  Start({0});
  CInstance* ball = Get("Ball");
  ball->SetHSpeed(12);
  // Each frame its speed takes it into the wall; it is put back, moved by
  // its speed, still inside, and put back again.
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_EQ(Frame(), Trace{"Ball>W"}) << frame;
    EXPECT_FLOAT_EQ(ball->x, 0) << frame;
  }
}

TEST_P(CollisionEvents, SameObjectPairs) {
  Object(0, "obj_a");
  Collides(0, 0);
  AddRoom(0, {{0, {0, 0}}, {0, {16, 0}}});
  Names({"A1", "A2"});
  Start({0});
  if (Indexed()) {
    // One query finds the pair; the partner's stamp stops the second.
    EXPECT_EQ(Frame(), (Trace{"A2>A1", "A1>A2"}));
  } else {
    // The object meets its own list both ways round.
    EXPECT_EQ(Frame(), (Trace{"A1>A2", "A2>A1", "A2>A1", "A1>A2"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CollisionEvents, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Indexed" : "Scan"; });

// Destroying more than 250 instances at once rebuilds the index from the
// survivors; up to 250 each leaves it on its own.
class CollisionRebuild : public CollisionEvents {};

TEST_P(CollisionRebuild, AboveTheThresholdTheIndexIsRebuilt) {
  const int32_t marked = GetParam() ? 251 : 250;
  Collision_Settings().spatialIndex = true;
  Object(0, "obj_a");
  std::vector<std::pair<int32_t, std::pair<int, int>>> instances;
  for (int i = 0; i < 300; ++i) instances.push_back({0, {(i % 20) * 40, (i / 20) * 40}});
  AddRoom(0, instances);
  Start({0});
  Collision_FlushMoved();
  ASSERT_EQ(Collision_Tree()->Count(), 300);
  // A stranger in the index: a rebuild drops it, single removals keep it.
  int stranger = 0;
  Collision_Tree()->Insert(RTreeRect{-5, -5, -1, -1}, &stranger);
  int32_t n = 0;
  for (CInstance* in = Room_ActiveList().head; in != nullptr && n < marked; in = in->next, ++n)
    Command_DestroyInstance(in);
  EXPECT_EQ(Instance_MarkedCount(), marked);
  Room_Current()->RemoveMarkedInstances();
  EXPECT_EQ(Room_ActiveList().count, 300 - marked);
  const int32_t survivors = 300 - marked;
  EXPECT_EQ(Collision_Tree()->Count(), marked > 250 ? survivors : survivors + 1);
  Collision_Tree()->RemoveAnywhere(RTreeRect{-5, -5, -1, -1}, &stranger);
  // The survivors are all still found.
  int32_t found = 0;
  Collision_Tree()->Search(
      RTreeRect{-1000, -1000, 100000, 100000}, [](void*, void* count) { return ++*static_cast<int32_t*>(count), true; },
      &found);
  EXPECT_EQ(found, survivors);
}

INSTANTIATE_TEST_SUITE_P(Counts, CollisionRebuild, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Rebuilt251" : "OneByOne250"; });

}  // namespace
