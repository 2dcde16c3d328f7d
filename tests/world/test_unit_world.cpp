// The world half of the unit vocabulary: variables and the with-loop as game
// units use them.
#include <string>
#include <vector>

#include "core/program.h"
#include "world/unit_world.h"
#include "world_fixture.h"

namespace {

game::Var hp{"hp"};

class UnitWorld : public WorldTest {
 protected:
  // Binds the file's variables as the loader does: "hp" is instance slot 1.
  void BindVariables() {
    Code_Variable_Define("hp", -1, 1);
    CompiledGame_Install(GameUnits_Info());
    CompiledGame_BindVariables([](const char* name) {
      const int32_t slot = Code_Variable_FindInstance(name);
      return slot < 0 ? -1 : 100000 + slot;
    });
  }
  void TearDown() override {
    CompiledGame_Install(nullptr);
    WorldTest::TearDown();
  }
};

TEST_F(UnitWorld, VariablesOnInstancesAndTargets) {
  BindVariables();
  ASSERT_EQ(hp.Id(), 100001);
  AddObject(0, "obj_hero");
  AddObject(1, "obj_enemy");
  CInstance* hero = Place(0);
  CInstance* enemy1 = Place(1);
  CInstance* enemy2 = Place(1);
  game::Set(hp, hero, 10);
  game::SetOn(hp, 1, 3);  // every enemy
  EXPECT_EQ(game::Get(hp, hero).Raw()->real, 10);
  EXPECT_EQ(game::Get(hp, enemy1).Raw()->real, 3);
  EXPECT_EQ(game::GetOn(hp, enemy2->id).Raw()->real, 3);
  game::Set(hp, hero, "text");
  EXPECT_STREQ(RValue_StringText(game::Get(hp, hero).Raw()), "text");
}

TEST_F(UnitWorld, WithLoopVisitsLastToFirstAndRestoresSelfAndOther) {
  AddObject(0, "obj_a");
  CInstance* a = Place(0);
  CInstance* b = Place(0);
  CInstance* c = Place(0);
  CInstance* self = a;
  CInstance* other = nullptr;
  std::vector<CInstance*> visited;
  std::vector<CInstance*> others;
  GAME_WITH(-3) {
    visited.push_back(self);
    others.push_back(other);
  }
  // Room order a, b, c: the loop runs c, b, a.
  EXPECT_EQ(visited, (std::vector<CInstance*>{c, b, a}));
  EXPECT_EQ(others, (std::vector<CInstance*>{a, a, a}));
  EXPECT_EQ(self, a);
  EXPECT_EQ(other, nullptr);
}

TEST_F(UnitWorld, WithLoopOverNothingRunsNothing) {
  AddObject(0, "obj_a");
  CInstance* self = Place(0);
  CInstance* other = nullptr;
  int runs = 0;
  GAME_WITH(7) { ++runs; }  // object 7 does not exist
  EXPECT_EQ(runs, 0);
  EXPECT_NE(self, nullptr);
}

}  // namespace
