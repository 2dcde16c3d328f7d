// Object names resolve through the constants table's resource lookup.
#include <gtest/gtest.h>

#include "core/constants.h"
#include "world/resource_names.h"
#include "world_fixture.h"

namespace {

class ResourceNames : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    World_RegisterResourceNames();
  }
  void TearDown() override {
    Code_Constant_Sources() = ConstantSources{};
    Code_Constant_Clear();
    WorldTest::TearDown();
  }
};

TEST_F(ResourceNames, ObjectsResolveToTheirIndices) {
  AddObject(0, "obj_player");
  AddObject(1, "obj_wall");
  AddObject(3, "c_red");  // an object named like a constant wins
  Code_Constant_AddBuiltins(false, false);

  struct Case {
    const char* name;
    bool found;
    double value;
  };
  const Case cases[] = {
      {"obj_player", true, 0}, {"obj_wall", true, 1}, {"c_red", true, 3},
      {"c_blue", true, 16711680}, {"OBJ_PLAYER", false, -1}, {"no_such_room", false, -1},
  };
  for (const Case& c : cases) {
    RValue result = RValue_MakeUndefined();
    EXPECT_EQ(Code_Constant_ResourceValue(c.name, &result), c.found) << c.name;
    EXPECT_EQ(result.real, c.value) << c.name;
  }
}

}  // namespace
