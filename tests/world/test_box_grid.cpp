// The box grids of object lists stand in for scans of whole lists only where
// the scans' tests reject on the box: every query, and the collision pass,
// finds the same instances in the same order with the grids as without,
// whatever moves, changes, goes or comes between queries.
#include "world/box_grid.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <tuple>
#include <vector>

#include "assets/sprite.h"
#include "support/box_sprite.h"
#include "world/events.h"
#include "world/movement.h"
#include "world_fixture.h"

namespace {

constexpr int32_t kWalker = 0, kBlock = 1, kLedge = 2;  // a ledge is a block

// What the walkers' collision events saw: (self, other) in order.
std::vector<std::pair<int32_t, int32_t>> g_met;
// How the events answer a meeting: 0 note it, 1 also jump onto a block
// later in the list, 2 also push the block onto another walker, 3 also
// make a block where the walker stands.
int g_answer = 0;
int32_t (*g_makeBlock)(float x, float y) = nullptr;
CInstance* (*g_anotherWalker)(size_t n) = nullptr;

void Meet(CInstance* self, CInstance* other) {
  g_met.emplace_back(self->id, other->id);
  if (g_answer == 1) {
    const InstanceNode* n = other->object->ownInstances.head;
    while (n != nullptr && n->instance != other) n = n->next;
    for (int k = 0; k < 5 && n != nullptr && n->next != nullptr; ++k) n = n->next;
    if (n != nullptr) self->SetPosition(n->instance->x, n->instance->y);
  }
  if (g_answer == 2) {
    const CInstance* onto = g_anotherWalker(g_met.size());
    other->SetPosition(onto->x, onto->y);
  }
  if (g_answer == 3 && g_met.size() % 4 == 0) g_makeBlock(self->x, self->y);
}
const CompiledUnitEntry kMeet{"meet", Meet, nullptr};

class BoxGridTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Collision_Settings() = CollisionSettings{false, false};
    square = AddBoxSprite(16, 16);
    tall = AddBoxSprite(8, 40, BBox{1, 2, 6, 37});
    MakeObjects();
    g_met.clear();
    g_answer = 0;
    g_makeBlock = [](float x, float y) { return Current()->At(kBlock, x, y)->id; };
    g_anotherWalker = [](size_t n) { return Current()->walkers[n * 7 % Current()->walkers.size()]; };
    current = this;
  }
  void MakeObjects() {
    AddObject(kWalker, "walker")->spriteIndex = square;
    AddObject(kBlock, "block")->spriteIndex = square;
    CObject* ledge = AddObject(kLedge, "ledge", kBlock);
    ledge->spriteIndex = tall;
    ledge->flags |= OBJECT_FLAG_SOLID;
    CEvent* event = Object_Lookup(kWalker)->MakeEvent(EVENT_COLLISION, kBlock);
    event->code = new CCode(-1, 0);
    event->code->compiled = &kMeet;
    event->name = "";
    ObjectLists_Build();
  }
  void TearDown() override {
    BoxGrid_SetEnabled(true);
    ObjectLists_Free();
    WorldTest::TearDown();
    Sprite_ResetTable();
  }
  static BoxGridTest* Current() { return current; }

  // A field of blocks and ledges, some scaled, mirrored, turned, without a
  // sprite, deactivated or destroyed, and walkers among them; the same for
  // the same seed.
  void Build(uint32_t seed) {
    Instance_DeleteAll();
    nextId = 100000;
    std::mt19937 random(seed);
    auto number = [&](int lo, int hi) { return float(std::uniform_int_distribution<int>(lo, hi)(random)); };
    for (int i = 0; i < 160; ++i) {
      CInstance* in = At(i % 3 == 0 ? kLedge : kBlock, number(0, 1600), number(0, 1200));
      if (i % 5 == 0) in->SetImageXScale(number(-4, 6));
      if (i % 7 == 0) in->SetImageYScale(number(1, 3));
      if (i % 11 == 0) in->SetImageAngle(number(0, 359));
      if (i % 13 == 0) in->SetSpriteIndex(-1);
      if (i % 17 == 0) in->SetDeactivated(true);
      if (i % 19 == 0) in->marked = 1;
      if (i == 80) in->SetImageXScale(900);  // wider than the grid files
    }
    walkers.clear();
    for (int i = 0; i < 24; ++i) walkers.push_back(At(kWalker, number(0, 1600), number(0, 1200)));
  }

  // Moves some, resizes some, takes some away and adds some: the changes a
  // step of a game makes.
  void Stir(uint32_t seed) {
    std::mt19937 random(seed);
    auto number = [&](int lo, int hi) { return float(std::uniform_int_distribution<int>(lo, hi)(random)); };
    std::vector<CInstance*> blocks;
    for (InstanceNode* n = Object_Lookup(kBlock)->instancesWithDescendants.head; n != nullptr; n = n->next)
      blocks.push_back(n->instance);
    for (size_t i = 0; i < blocks.size(); i += 9) blocks[i]->SetPosition(number(0, 1600), number(0, 1200));
    for (size_t i = 4; i < blocks.size(); i += 23) blocks[i]->SetImageYScale(number(1, 4));
    for (size_t i = 6; i < blocks.size(); i += 29) blocks[i]->SetDeactivated(!blocks[i]->deactivated);
    blocks[3]->marked = 1;
    At(kLedge, number(0, 1600), number(0, 1200));
  }

  // Every query a walker can make, at many places (over the field and
  // `margin` pixels past it): the instances found, by id, in order.
  std::vector<int32_t> Ask(uint32_t seed, int margin = 50) {
    std::mt19937 random(seed);
    auto number = [&](int lo, int hi) { return float(std::uniform_int_distribution<int>(lo, hi)(random)); };
    std::vector<int32_t> found;
    auto note = [&](const CInstance* in) { found.push_back(in != nullptr ? in->id : -1); };
    auto noteAll = [&](const InstanceHits& hits) {
      for (const CInstance* in : hits) found.push_back(in->id);
      found.push_back(-2);
    };
    CInstance* self = walkers[0];
    for (int i = 0; i < 300; ++i) {
      const float x = number(-margin, 1600 + margin), y = number(-margin, 1200 + margin), w = number(0, 120),
                  h = number(0, 90);
      const int32_t target = i % 4 == 0 ? kLedge : kBlock;
      note(Instance_Place(self, x, y, target));
      note(Collision_QueryPoint(self, x, y, target, true, false));
      note(Collision_QueryRectangle(self, x, y, x + w, y + h, target, i % 2 == 0, false));
      note(Collision_QueryLine(self, x, y, x + w, y - h, target, false, false));
      note(Collision_QueryEllipse(self, x + w, y, x, y + h, target, false, false));
      note(Instance_AtPosition(x, y, target));
      InstanceHits hits;
      Instance_Place(self, x, y, target, &hits);
      noteAll(hits);
      hits.clear();
      Collision_QueryRectangle(self, x, y, x + w * 3, y + h * 3, target, false, false, &hits);
      noteAll(hits);
    }
    return found;
  }

  // The state a pass leaves: every instance's place and whether it is there.
  std::vector<std::tuple<int32_t, float, float, int>> Places() {
    std::vector<std::tuple<int32_t, float, float, int>> places;
    for (CInstance* in = Room_ActiveList().head; in != nullptr; in = in->next)
      places.emplace_back(in->id, in->x, in->y, in->marked);
    std::sort(places.begin(), places.end());
    return places;
  }

  // The pairs a pass meets, worked out from the lists as they stand: for
  // each pair of objects of the table, each instance of the first with each
  // of the second that it overlaps, in list order.
  static std::vector<std::pair<int32_t, int32_t>> Overlapping() {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (const CollisionPair& pair : ObjectLists_CollisionPairs()) {
      for (InstanceNode* a = pair.a->ownInstances.head; a != nullptr; a = a->next) {
        for (InstanceNode* b = pair.b->ownInstances.head; b != nullptr; b = b->next) {
          if (a->instance->IsActive() && b->instance->IsActive() &&
              Instance_CollisionInstance(a->instance, b->instance, true))
            pairs.emplace_back(a->instance->id, b->instance->id);
        }
      }
    }
    return pairs;
  }

  // The objects made afresh, the old ones and their instances gone.
  void MakeTheObjectsAgain() {
    Instance_DeleteAll();
    ObjectLists_Free();
    Object_FreeAll();
    MakeObjects();
  }

  void Remove(CInstance* in) {
    InstanceList_Unlink(Room_ActiveList(), in);
    Instance_MapRemove(in->id);
    delete in;
  }

  void TurnInto(CInstance* in, int32_t object) {
    in->ChangeObject(object);
    in->ApplyObjectChange();
  }

  int32_t square = -1, tall = -1;
  std::vector<CInstance*> walkers;
  static inline BoxGridTest* current = nullptr;
};

TEST_F(BoxGridTest, QueriesFindWhatTheWholeListFinds) {
  Build(7);
  for (uint32_t round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    BoxGrid_SetEnabled(false);
    const std::vector<int32_t> scanned = Ask(round);
    BoxGrid_SetEnabled(true);
    // The first query of a list that stayed as it was since the last one
    // files it; the rest of the round is answered by the grid.
    EXPECT_EQ(Ask(round), scanned);
    EXPECT_NE(BoxGrid_For(Object_Lookup(kBlock), GridList::kWithDescendants), nullptr);
    // A move the list's grid must learn of: the next query finds it there.
    CInstance* moved = nullptr;
    for (InstanceNode* n = Object_Lookup(kLedge)->ownInstances.head; moved == nullptr; n = n->next) {
      CInstance* in = n->instance;
      if (in->IsActive() && in->sprite_index == tall && in->image_xscale == 1 && in->image_angle == 0) moved = in;
    }
    moved->SetPosition(800, 600);
    EXPECT_EQ(Collision_QueryPoint(walkers[0], 805, 610, kLedge, false, false), moved);
    Stir(100 + round);
  }
}

// Areas far outside the field, across its edges and over it find what the
// scan finds, with and without a box that reaches everywhere: the grid skips
// only cells no filed box reaches.
TEST_F(BoxGridTest, AreasPastTheFilledCellsFindWhatTheWholeListFinds) {
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide);
    Build(23);
    if (!wide) {
      for (InstanceNode* n = Object_Lookup(kBlock)->instancesWithDescendants.head; n != nullptr; n = n->next)
        if (n->instance->image_xscale == 900) n->instance->SetImageXScale(1);
    }
    BoxGrid_SetEnabled(false);
    const std::vector<int32_t> scanned = Ask(5, 3000);
    BoxGrid_SetEnabled(true);
    Ask(5, 3000);  // files the lists
    EXPECT_EQ(Ask(5, 3000), scanned);
    EXPECT_NE(BoxGrid_For(Object_Lookup(kBlock), GridList::kWithDescendants), nullptr);
  }
}

// A box at each edge of the filed cells that reaches one cell past the rest:
// a query in that outer cell finds it.
TEST_F(BoxGridTest, TheOuterCellsOfEdgeBoxesAreAsked) {
  Instance_DeleteAll();
  for (int k = 0; k < 40; ++k) At(kBlock, float(200 + 20 * k), 300);  // cell row 2
  struct Edge {
    const char* name;
    int32_t object;
    float x, y, xscale, askX, askY;
  };
  const Edge edges[] = {
      {"below", kLedge, 600, 350, 1, 603, 386},   // 352..387: cells 2 and 3
      {"above", kLedge, 640, 220, 1, 643, 225},   // 222..257: cells 1 and 2
      {"left", kBlock, 100, 300, 8, 105, 305},    // 100..227: cells 0 and 1
      {"right", kBlock, 990, 300, 8, 1110, 305},  // 990..1117: cells 7 and 8
  };
  CInstance* asker = At(kWalker, 0, 0);
  std::vector<CInstance*> made;
  for (const Edge& e : edges) {
    made.push_back(At(e.object, e.x, e.y));
    made.back()->SetImageXScale(e.xscale);
  }
  for (int round = 0; round < 3; ++round) {  // the second files the list
    for (size_t k = 0; k < made.size(); ++k) {
      SCOPED_TRACE(edges[k].name);
      EXPECT_EQ(Collision_QueryPoint(asker, edges[k].askX, edges[k].askY, kBlock, false, false), made[k]);
    }
  }
  EXPECT_NE(BoxGrid_For(Object_Lookup(kBlock), GridList::kWithDescendants), nullptr);
}

TEST_F(BoxGridTest, TheCollisionPassMeetsTheSamePairsInTheSameOrder) {
  for (int answer = 0; answer < 4; ++answer) {
    SCOPED_TRACE(answer);
    std::vector<std::pair<int32_t, int32_t>> met[2];
    std::vector<std::tuple<int32_t, float, float, int>> after[2];
    for (int grids = 0; grids < 2; ++grids) {
      BoxGrid_SetEnabled(grids == 1);
      Build(11);
      g_met.clear();
      g_answer = answer;
      // Several passes: the first files the blocks' list, the later ones
      // are answered by its grid while nothing changes.
      for (int pass = 0; pass < 4; ++pass) {
        HandleCollision();
        for (CInstance* walker : walkers) walker->SetPosition(walker->x + 7, walker->y + 5);
        if (pass == 2) Stir(pass);
      }
      met[grids] = g_met;
      after[grids] = Places();
    }
    EXPECT_FALSE(met[0].empty());
    EXPECT_EQ(met[1], met[0]);
    EXPECT_EQ(after[1], after[0]);
  }
}

// The pass keeps each pair's lists from step to step while they stay as
// they were: after every kind of change between passes (instances made,
// removed, turned into another object, deactivated, moved; the objects
// made again, their lists as long as before) it meets the pairs the lists
// as they stand give.
TEST_F(BoxGridTest, TheCollisionPassFollowsEveryChangeOfItsLists) {
  Build(31);
  std::mt19937 random(9);
  auto pick = [&](const InstanceNodeList& list) {
    std::vector<CInstance*> members;
    for (InstanceNode* n = list.head; n != nullptr; n = n->next) members.push_back(n->instance);
    return members[std::uniform_int_distribution<size_t>(0, members.size() - 1)(random)];
  };
  auto walker = [&] { return pick(Object_Lookup(kWalker)->ownInstances); };
  auto block = [&] { return pick(Object_Lookup(kBlock)->ownInstances); };
  auto put = [](CInstance* in, const CInstance* where) {
    in->SetPosition(where->x + 3, where->y + 2);
    in->xprevious = in->x, in->yprevious = in->y;
  };
  // One change of each kind in turn, at a walker `w` and a block `b`.
  auto change = [&](int kind, CInstance* w, CInstance* b) {
    switch (kind) {
      case 0: At(kBlock, w->x + 4, w->y + 4); break;
      case 1: At(kWalker, w->x + 5, w->y); break;
      case 2: Remove(b); break;
      case 3: Remove(w); break;
      case 4: TurnInto(b, kWalker); break;
      case 5: TurnInto(w, kBlock); break;
      default: b->SetDeactivated(!b->deactivated); break;
    }
  };
  for (int pass = 0; pass < 60; ++pass) {
    SCOPED_TRACE(pass);
    g_met.clear();
    const std::vector<std::pair<int32_t, int32_t>> expected = Overlapping();
    HandleCollision();
    ASSERT_EQ(g_met, expected);
    put(block(), walker());
    CInstance* w = walker();
    CInstance* b = block();
    change(pass % 7, w, b);
  }
  EXPECT_FALSE(g_met.empty());
  // Objects made again (a new object's list may lie where an old one's
  // did), their lists as long as the old ones were at the last pass: the
  // pass lists the new ones.
  for (int again = 0; again < 2; ++again) {
    SCOPED_TRACE(again);
    MakeTheObjectsAgain();
    Build(again == 0 ? 31 : 47);
    g_met.clear();
    const std::vector<std::pair<int32_t, int32_t>> expected = Overlapping();
    HandleCollision();
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(g_met, expected);
  }
}

}  // namespace
