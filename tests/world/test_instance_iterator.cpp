// The target walk behind `with`, instance queries and destruction.
#include <gtest/gtest.h>

#include <vector>

#include "world/instance.h"
#include "world_fixture.h"

namespace {

class InstanceIteratorTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    AddObject(0, "parent");
    AddObject(1, "child", 0);
    AddObject(2, "other");
    a = Place(0);
    b = Place(1);
    c = Place(2);
  }
  static std::vector<CInstance*> Walk(int32_t target, CInstance* self = nullptr, CInstance* other = nullptr,
                                      bool includeDeactivated = false) {
    std::vector<CInstance*> seen;
    CInstanceIterator it;
    for (it.Begin(target, self, other, includeDeactivated); it.Current() != nullptr; it.Advance()) {
      seen.push_back(it.Current());
    }
    return seen;
  }
  CInstance* a = nullptr;
  CInstance* b = nullptr;
  CInstance* c = nullptr;
};

using Walked = std::vector<CInstance*>;

TEST_F(InstanceIteratorTest, SelectorsIdsAndObjects) {
  EXPECT_EQ(Walk(-1, a, c), Walked{a});
  EXPECT_EQ(Walk(-2, a, c), Walked{c});
  EXPECT_EQ(Walk(-1), Walked{});  // no self
  EXPECT_EQ(Walk(-3).size(), 3u);
  EXPECT_EQ(Walk(b->id), Walked{b});
  EXPECT_EQ(Walk(123456), Walked{});
  EXPECT_EQ(Walk(0), (Walked{a, b}));  // the parent brings its child
  EXPECT_EQ(Walk(1), Walked{b});
  EXPECT_EQ(Walk(77), Walked{});  // no such object
  EXPECT_EQ(Walk(-4), Walked{});
}

// An instance changed into another object this step is found under the new
// object before the end-of-pass move files it there.
TEST_F(InstanceIteratorTest, PendingChangesOfObjectAreFound) {
  c->ChangeObject(1);
  EXPECT_EQ(Walk(1), (Walked{b, c}));
  c->ApplyObjectChange();
  PointerSet_Free(Instance_ChangedObjectSet());
  EXPECT_EQ(Walk(1), (Walked{b, c}));
  EXPECT_EQ(Walk(2), Walked{});
}

// An instance leaves every object list it is in, in one call and whatever
// its object is now: one changed into another object and gone before the
// move leaves no node behind in its first object's lists.
TEST_F(InstanceIteratorTest, AnInstanceLeavesEveryListItIsIn) {
  c->ChangeObject(1);
  c->object->RemoveInstance(c);  // as its destruction does
  EXPECT_EQ(Object_Lookup(2)->ownInstances.count, 0);
  EXPECT_EQ(Object_Lookup(2)->ownInstances.head, nullptr);
  EXPECT_EQ(Object_Lookup(1)->ownInstances.count, 1);
  EXPECT_EQ(Object_Lookup(0)->instancesWithDescendants.count, 2);
  EXPECT_EQ(c->listNodes, nullptr);

  // Taken from the middle, the front and the back, the rest keep their order.
  std::vector<CInstance*> more;
  for (int i = 0; i < 6; ++i) more.push_back(Place(2));
  for (int i : {2, 0, 5}) more[i]->object->RemoveInstance(more[i]);
  EXPECT_EQ(Walk(2), (Walked{more[1], more[3], more[4]}));
  EXPECT_EQ(Walk(0), (Walked{a, b}));

  // A list emptied under living instances is forgotten by them: each keeps
  // only its node among its object's descendants.
  InstanceNodeList_Clear(Object_Lookup(2)->ownInstances);
  for (CInstance* in : {more[1], more[3], more[4]}) {
    ASSERT_NE(in->listNodes, nullptr);
    EXPECT_EQ(in->listNodes->list, &Object_Lookup(2)->instancesWithDescendants);
    EXPECT_EQ(in->listNodes->nextOfInstance, nullptr);
    in->object->RemoveInstance(in);
  }
  EXPECT_EQ(Object_Lookup(2)->instancesWithDescendants.count, 0);
  EXPECT_EQ(Walk(2), Walked{});
}

// Deactivated instances are walked only when asked, the object's descendants
// included.
TEST_F(InstanceIteratorTest, DeactivatedInstancesOnlyWhenAsked) {
  b->SetDeactivated(true);
  InstanceList_Unlink(Room_ActiveList(), b);
  InstanceList_InsertByDepth(Room_DeactivatedList(), b);
  b->object->RemoveInstance(b);
  EXPECT_EQ(Walk(0), Walked{a});
  EXPECT_EQ(Walk(0, nullptr, nullptr, true), (Walked{a, b}));
  EXPECT_EQ(Walk(2, nullptr, nullptr, true), Walked{c});
  // Activated again within the step: found through the activation set.
  b->SetDeactivated(false);
  PointerSet_Add(Instance_ActivationSet(), b);
  EXPECT_EQ(Walk(1), Walked{b});
}

}  // namespace
