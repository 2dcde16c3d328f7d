// The sets of deferred work (changes of object, of activation, of depth):
// each instance once, in the order added, in each set on its own; an
// instance taken out, or left by a cleared set, can come back; a destroyed
// instance leaves them all; and the step's upkeep applies a depth change
// made after the last one it applied.
#include <vector>

#include "world/world_run.h"
#include "world_fixture.h"

namespace {

using Members = std::vector<CInstance*>;

Members MembersOf(const InstanceSet& set) { return Members(set.items, set.items + set.count); }

class DeferredSets : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    AddObject(0, "obj_thing");
  }
};

TEST_F(DeferredSets, EachInstanceOnceInTheOrderAddedAndEachSetOnItsOwn) {
  CInstance* a = Place(0);
  CInstance* b = Place(0);
  CInstance* c = Place(0);
  InstanceSet& depth = Instance_DepthSet();
  InstanceSet& changed = Instance_ChangedObjectSet();
  for (CInstance* in : {b, a, b, c, a, b}) PointerSet_Add(depth, in);
  PointerSet_Add(changed, c);
  EXPECT_EQ(MembersOf(depth), (Members{b, a, c}));
  EXPECT_EQ(MembersOf(changed), Members{c});
  EXPECT_EQ(MembersOf(Instance_ActivationSet()), Members{});

  PointerSet_Remove(depth, a);
  PointerSet_Remove(depth, a);  // no longer in it: nothing happens
  PointerSet_Remove(changed, b);
  EXPECT_EQ(MembersOf(depth), (Members{b, c}));
  EXPECT_EQ(MembersOf(changed), Members{c});
}

TEST_F(DeferredSets, AnInstanceTakenOutOrClearedCanComeBack) {
  CInstance* a = Place(0);
  CInstance* b = Place(0);
  InstanceSet& depth = Instance_DepthSet();
  PointerSet_Add(depth, a);
  PointerSet_Remove(depth, a);
  PointerSet_Add(depth, a);
  EXPECT_EQ(MembersOf(depth), Members{a});

  PointerSet_Add(depth, b);
  PointerSet_Clear(depth);
  EXPECT_EQ(MembersOf(depth), Members{});
  PointerSet_Add(depth, b);
  PointerSet_Add(depth, a);
  EXPECT_EQ(MembersOf(depth), (Members{b, a}));

  PointerSet_Free(depth);
  PointerSet_Add(depth, a);
  EXPECT_EQ(MembersOf(depth), Members{a});
}

TEST_F(DeferredSets, ADestroyedInstanceLeavesEverySet) {
  CInstance* a = Place(0);
  CInstance* b = Place(0);
  for (InstanceSet* set : {&Instance_DepthSet(), &Instance_ChangedObjectSet(), &Instance_ActivationSet()}) {
    PointerSet_Add(*set, a);
    PointerSet_Add(*set, b);
  }
  InstanceList_Unlink(Room_ActiveList(), a);
  Instance_MapRemove(a->id);
  delete a;
  for (InstanceSet* set : {&Instance_DepthSet(), &Instance_ChangedObjectSet(), &Instance_ActivationSet()})
    EXPECT_EQ(MembersOf(*set), Members{b});
}

// The room's list is kept in rising depth; a change of depth is applied at
// the next upkeep, and a later change at the upkeep after it.
TEST_F(DeferredSets, EachDepthChangeReachesTheRoomsOrder) {
  CInstance* a = Place(0, 10);
  CInstance* b = Place(0, 5);
  ASSERT_EQ(Room_ActiveList().head, b);
  for (float depth : {1.0f, 20.0f, 1.0f}) {
    SCOPED_TRACE(depth);
    a->depth = depth;
    PointerSet_Add(Instance_DepthSet(), a);
    World_ApplyDeferred();
    EXPECT_EQ(Room_ActiveList().head, depth < 5 ? a : b);
    EXPECT_EQ(Instance_DepthSet().count, 0);
  }
}

}  // namespace
