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
