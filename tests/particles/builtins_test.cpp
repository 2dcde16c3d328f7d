// The particle builtins: registered names in their order with their
// argument counts, aliases sharing one function, results as reals.
#include <string>
#include <vector>

#include "core/builtins.h"
#include "particle_fixture.h"

namespace {

class ParticleBuiltins : public ParticleTest {
 protected:
  static void RegisterOnce() {
    static const bool done = [] {
      InitParticleFunctions();
      return true;
    }();
    (void)done;
  }
  void SetUp() override {
    ParticleTest::SetUp();
    RegisterOnce();
  }
  static RValue Call(const char* name, std::vector<double> args) {
    const int32_t index = Builtin_Find(name);
    EXPECT_GE(index, 0) << name;
    BuiltinFunction fn = nullptr;
    Builtin_GetEntry(index, nullptr, &fn, nullptr, nullptr);
    std::vector<RValue> values;
    for (double a : args) {
      RValue v{};
      v.kind = VALUE_REAL;
      v.real = a;
      values.push_back(v);
    }
    RValue result{};
    result.kind = VALUE_UNDEFINED;
    fn(result, nullptr, nullptr, int(values.size()), values.data());
    return result;
  }
};

TEST_F(ParticleBuiltins, NamesAreRegisteredInOrderWithTheirArgumentCounts) {
  // clang-format off
  const std::vector<std::pair<const char*, int>> expected = {
      {"part_type_create", 0}, {"part_type_destroy", 1}, {"part_type_exists", 1}, {"part_type_clear", 1},
      {"part_type_shape", 2}, {"part_type_sprite", 5}, {"part_type_size", 5}, {"part_type_scale", 3},
      {"part_type_life", 3}, {"part_type_step", 3}, {"part_type_death", 3}, {"part_type_speed", 5},
      {"part_type_direction", 5}, {"part_type_orientation", 6}, {"part_type_gravity", 3},
      {"part_type_color_mix", 3}, {"part_type_color_rgb", 7}, {"part_type_color_hsv", 7}, {"part_type_color1", 2},
      {"part_type_color2", 3}, {"part_type_color3", 4}, {"part_type_color", 4}, {"part_type_colour_mix", 3},
      {"part_type_colour_rgb", 7}, {"part_type_colour_hsv", 7}, {"part_type_colour1", 2}, {"part_type_colour2", 3},
      {"part_type_colour3", 4}, {"part_type_colour", 4}, {"part_type_alpha1", 2}, {"part_type_alpha2", 3},
      {"part_type_alpha3", 4}, {"part_type_alpha", 4}, {"part_type_blend", 2}, {"part_system_create", 0},
      {"part_system_destroy", 1}, {"part_system_exists", 1}, {"part_system_clear", 1},
      {"part_system_draw_order", 2}, {"part_system_depth", 2}, {"part_system_position", 3},
      {"part_system_automatic_update", 2}, {"part_system_automatic_draw", 2}, {"part_system_update", 1},
      {"part_system_drawit", 1}, {"part_particles_create", 5}, {"part_particles_create_color", 6},
      {"part_particles_create_colour", 6}, {"part_particles_clear", 1}, {"part_particles_count", 1},
      {"part_emitter_create", 1}, {"part_emitter_destroy", 2}, {"part_emitter_destroy_all", 1},
      {"part_emitter_exists", 2}, {"part_emitter_clear", 2}, {"part_emitter_region", 8},
      {"part_emitter_burst", 4}, {"part_emitter_stream", 4}, {"effect_create_below", 5},
      {"effect_create_above", 5}, {"effect_clear", 0}};
  // clang-format on
  const int32_t first = Builtin_Find("part_type_create");
  ASSERT_GE(first, 0);
  for (size_t i = 0; i < expected.size(); ++i) {
    const char* name = nullptr;
    int32_t argc = -2;
    Builtin_GetEntry(first + int32_t(i), &name, nullptr, &argc, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, expected[i].first);
    EXPECT_EQ(argc, expected[i].second) << name;
  }
  // Rooms without layers have no layer builtins.
  EXPECT_EQ(Builtin_Find("part_system_create_layer"), -1);
}

TEST_F(ParticleBuiltins, AliasesShareOneFunction) {
  const std::vector<std::vector<const char*>> groups = {
      {"part_type_color3", "part_type_color", "part_type_colour3", "part_type_colour"},
      {"part_type_alpha3", "part_type_alpha"},
      {"part_particles_create_color", "part_particles_create_colour"},
      {"part_type_color_mix", "part_type_colour_mix"}};
  for (const auto& group : groups) {
    BuiltinFunction first = nullptr;
    Builtin_GetEntry(Builtin_Find(group[0]), nullptr, &first, nullptr, nullptr);
    for (const char* name : group) {
      BuiltinFunction fn = nullptr;
      Builtin_GetEntry(Builtin_Find(name), nullptr, &fn, nullptr, nullptr);
      EXPECT_EQ(fn, first) << name;
    }
  }
}

TEST_F(ParticleBuiltins, ScriptsBuildAndRunASystem) {
  const double type = Call("part_type_create", {}).real;
  Call("part_type_speed", {type, 2.9, 2.9, 0, 0});
  Call("part_type_life", {type, 5.7, 5.7});  // truncated to 5
  const double ps = Call("part_system_create", {}).real;
  const double em = Call("part_emitter_create", {ps}).real;
  Call("part_emitter_region", {ps, em, 0, 0, 0, 0, 0, 0});
  Call("part_emitter_burst", {ps, em, type, 4});
  Call("part_particles_create", {ps, 10, 10, type, 2});
  EXPECT_EQ(Call("part_particles_count", {ps}).real, 6);
  EXPECT_EQ(ParticleType_Get(int32_t(type))->lifeMin, 5);
  EXPECT_EQ(Call("part_type_exists", {-1}).real, 0);
  EXPECT_EQ(Call("part_system_exists", {1000}).real, 0);
  EXPECT_EQ(Call("part_emitter_exists", {ps, em}).real, 1);
  EXPECT_EQ(Call("part_emitter_create", {77}).real, -1);
  Call("part_system_update", {ps});
  EXPECT_FLOAT_EQ(At(int32_t(ps), 0).x, 2.9f);
  Call("effect_create_above", {3, 0, 0, 0, 0xFF});
  EXPECT_EQ(Call("part_particles_count", {double(Effect_AboveSystem())}).real, 75);
  Call("effect_clear", {});
  EXPECT_EQ(Call("part_particles_count", {double(Effect_AboveSystem())}).real, 0);
}

}  // namespace
