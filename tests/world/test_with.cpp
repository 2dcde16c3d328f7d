#include <vector>

#include "world_fixture.h"

namespace {

using WithTest = WorldTest;

// Runs a with-statement the way compiled code does and records each self.
std::vector<CInstance*> RunWith(int32_t target, CInstance*& self, CInstance*& other,
                                std::vector<CInstance*>* others = nullptr) {
  std::vector<CInstance*> visited;
  WithIterator it;
  if (With_Begin(&it, &self, &other, target) > 0) {
    do {
      visited.push_back(self);
      if (others) others->push_back(other);
    } while (With_Next(&it, &self));
  }
  With_End(&it, &self, &other);
  return visited;
}

TEST_F(WithTest, AllVisitsRoomOrderBackwardsWithOtherTheOldSelf) {
  AddObject(0, "obj");
  CInstance* a = Place(0);
  CInstance* b = Place(0);
  CInstance* c = Place(0);
  CInstance* self = a;
  CInstance* other = c;
  std::vector<CInstance*> others;
  EXPECT_EQ(RunWith(-3, self, other, &others), (std::vector<CInstance*>{c, b, a}));
  EXPECT_EQ(others, (std::vector<CInstance*>{a, a, a}));
  EXPECT_EQ(self, a);
  EXPECT_EQ(other, c);
}

TEST_F(WithTest, SelectorsOfOneInstanceAndNone) {
  AddObject(0, "obj");
  CInstance* a = Place(0);
  CInstance* b = Place(0);
  CInstance* asleep = Place(0);
  asleep->SetDeactivated(true);
  struct Case {
    int32_t target;
    int32_t count;
    CInstance* firstSelf;
    CInstance* firstOther;
  };
  // clang-format off
  const Case cases[] = {
      {-1, 1, a, a},  {-6, 1, a, a},       {-2, 1, b, a},        {a->id, 1, a, a},  {b->id, 1, b, a},
      {asleep->id, 0, nullptr, nullptr},   {-4, -1, nullptr, nullptr}, {-5, -1, nullptr, nullptr},
      {-7, -1, nullptr, nullptr},          {-8, 0, nullptr, nullptr},  {999999, 0, nullptr, nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    CInstance* self = a;
    CInstance* other = b;
    WithIterator it;
    EXPECT_EQ(With_Begin(&it, &self, &other, c.target), c.count);
    if (c.count > 0) {
      EXPECT_EQ(self, c.firstSelf);
      EXPECT_EQ(other, c.firstOther);
      EXPECT_FALSE(With_Next(&it, &self));
    }
    With_End(&it, &self, &other);
    EXPECT_EQ(self, a);
    EXPECT_EQ(other, b);
  }
}

TEST_F(WithTest, ObjectTargetGathersDescendantsAndSetsOnce) {
  AddObject(0, "parent");
  AddObject(1, "child", 0);
  CInstance* p = Place(0);
  CInstance* c = Place(1);
  CInstance* dead = Place(0);
  dead->marked = 1;
  // p waits in both deferred sets too: it is visited once.
  PointerSet_Add(Instance_ChangedObjectSet(), p);
  PointerSet_Add(Instance_ActivationSet(), p);
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  EXPECT_EQ(RunWith(0, self, other), (std::vector<CInstance*>{p, c}));
  EXPECT_EQ(GatherList_Count(), 0);
  EXPECT_EQ(RunWith(1, self, other), (std::vector<CInstance*>{c}));
  EXPECT_TRUE(RunWith(7, self, other).empty());
}

TEST_F(WithTest, DeactivatedSkippedByAll) {
  AddObject(0, "obj");
  CInstance* a = Place(0);
  Place(0)->SetDeactivated(true);
  CInstance* c = Place(0);
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  EXPECT_EQ(RunWith(-3, self, other), (std::vector<CInstance*>{c, a}));
  Instance_Find(100001)->SetDeactivated(false);
  a->SetDeactivated(true);
  c->SetDeactivated(true);
  EXPECT_EQ(RunWith(-3, self, other).size(), 1u);
}

TEST_F(WithTest, RoomListOrderedByDepthNewestLast) {
  AddObject(0, "obj");
  CInstance* first5 = Place(0, 5);
  CInstance* three = Place(0, 3);
  CInstance* second5 = Place(0, 5);
  InstanceList& list = Room_ActiveList();
  EXPECT_EQ(list.head, three);
  EXPECT_EQ(three->next, first5);
  EXPECT_EQ(first5->next, second5);
  EXPECT_EQ(list.tail, second5);
  InstanceList_Unlink(list, first5);
  EXPECT_EQ(three->next, second5);
  EXPECT_EQ(list.count, 2);
}

TEST_F(WithTest, GatherListAddsOnceMovingToEnd) {
  AddObject(0, "obj");
  CInstance* a = Place(0);
  CInstance* b = Place(0);
  GatherList_Add(a);
  GatherList_Add(b);
  GatherList_Add(a);
  EXPECT_EQ(GatherList_Count(), 2);
  EXPECT_EQ(GatherList_First(), b);
  Instance_MapRemove(a->id);
  InstanceList_Unlink(Room_ActiveList(), a);
  delete a;  // a destroyed instance leaves the list
  EXPECT_EQ(GatherList_Count(), 1);
  GatherList_Clear();
  EXPECT_EQ(GatherList_Count(), 0);
}

}  // namespace
