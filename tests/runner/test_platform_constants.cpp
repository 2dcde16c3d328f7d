// The platform layer's constants: entered after the built-ins, with the
// project generation as the header left it.
#include <gtest/gtest.h>

#include <optional>

#include "core/program.h"
#include "runner/game_header.h"
#include "runner/platform_constants.h"

namespace {

std::optional<double> Lookup(const char* name) {
  const RValue* value = Code_Constant_Find(name);
  if (value == nullptr) return std::nullopt;
  return value->real;
}

class PlatformConstants : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    saved_ = Runner_Config().header.secondGeneration;
    Runner_Config().header.secondGeneration = GetParam();
    Code_Constant_Clear();
    Runner_AddConstants(GetParam(), false);
  }
  void TearDown() override {
    Code_Constant_Clear();
    Runner_Config().header.secondGeneration = saved_;
  }

 private:
  bool saved_ = false;
};

TEST_P(PlatformConstants, ValuesByName) {
  const struct {
    const char* name;
    double value;
  } cases[] = {
      // clang-format off
      {"os_unknown", -1},           {"os_linux", 6},
      {"os_amazon", 19},            {"os_llvm_linux", 65542},
      {"device_emulator", 256},     {"device_tablet", 2},
      {"browser_not_a_browser", -1}, {"browser_ie_mobile", 10},
      {"achievement_stat_event", 1015}, {"leaderboard_type_time_mins_secs", 1},
      {"asset_timeline", 8},        {"ds_type_priority", 6},
      // clang-format on
      {"fb_login_forcing_safari", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Lookup(c.name), c.value);
  }
}

TEST_P(PlatformConstants, GenerationDecidesPspAndKeyboardConstants) {
  const bool newStyle = GetParam();
  EXPECT_EQ(Lookup("os_psp").has_value(), !newStyle);
  EXPECT_EQ(Lookup("kbv_returnkey_emergency"), newStyle ? std::optional<double>(11) : std::nullopt);
  EXPECT_EQ(Lookup("kbv_autocapitalize_characters"), newStyle ? std::optional<double>(3) : std::nullopt);
}

TEST_P(PlatformConstants, EnterAfterEveryBuiltIn) {
  const int32_t all = Code_Constant_Count();
  Code_Constant_Clear();
  Code_Constant_AddBuiltins(GetParam(), false);
  const int32_t builtIns = Code_Constant_Count();
  ASSERT_LT(builtIns, all);
  Platform_AddConstants();
  ASSERT_EQ(Code_Constant_Count(), all);
  // The platform's entries follow the built-ins, so its entry of a name the
  // built-ins have too ("os_linux") is the one a lookup finds.
  EXPECT_STREQ(Code_Constant_Name(builtIns), "os_unknown");
  EXPECT_STREQ(Code_Constant_Name(all - 1), GetParam() ? "kbv_autocapitalize_characters" : "fb_login_forcing_safari");
}

INSTANTIATE_TEST_SUITE_P(Generations, PlatformConstants, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "NewStyle" : "FirstGeneration"; });

}  // namespace
