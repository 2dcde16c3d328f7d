// Anti-aliasing through a display reset on the headless display: the level
// asked for reaches the device's back buffer when the device offers it, and
// the display keeps what the back buffer really got.
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/device_recording.h"
#include "graphics/pipeline.h"
#include "runner/command_line.h"
#include "runner/display.h"
#include "runner/game_header.h"
#include "runner/runner_state.h"

namespace {

class DisplayMultisample : public ::testing::Test {
 protected:
  void SetUp() override {
    Runner_Config() = RunnerConfig{};
    Runner_State() = RunnerState{};
    Runner_Options().headless = true;
    Runner_Config().header.windowWidth = 320;
    Runner_Config().header.windowHeight = 240;
    ASSERT_TRUE(Runner_InitGraphics());
    device = static_cast<GR_RecordingDevice*>(GR_D3D_Device());
  }
  void TearDown() override {
    Runner_ShutdownDisplay();
    Runner_Options().headless = false;
  }
  GR_RecordingDevice* device = nullptr;
};

TEST_F(DisplayMultisample, TheResetTakesTheLevelTheDeviceOffers) {
  device->multisampleLevels = 2 | 4;
  struct Case {
    int32_t asked, got;
  };
  const Case cases[] = {{4, 4}, {2, 2}, {8, 0}, {0, 0}, {3, 0}};
  for (const Case& c : cases) {
    Display_SetAntialias(c.asked);
    ASSERT_TRUE(Display_Reset(320, 240));
    EXPECT_EQ(device->MultisampleType(), uint32_t(c.got)) << c.asked;
    EXPECT_EQ(Display_State().antialias, c.got) << c.asked;
  }
  EXPECT_EQ(Display_MultisampleLevels(), 6u);
}

TEST_F(DisplayMultisample, AnAdapterNamedIntelSwitchesToManualClearsUnlessVanilla) {
  struct Case {
    const char* adapter;
    bool vanilla, manual;
  };
  const Case cases[] = {
      {"Intel Mesa Intel(R) HD Graphics 630", false, true},
      {"Intel Mesa Intel(R) HD Graphics 630", true, false},
      {"Mesa llvmpipe (LLVM 15.0.6, 256 bits)", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    Runner_ShutdownDisplay();
    GR_Batch_SetManualClears(false);
    setenv("VESK_RECORDING_ADAPTER", c.adapter, 1);
    Runner_Options().vanillaGraphics = c.vanilla;
    ASSERT_TRUE(Runner_InitGraphics());
    unsetenv("VESK_RECORDING_ADAPTER");
    Runner_Options().vanillaGraphics = false;
    EXPECT_EQ(GR_Batch_ManualClears(), c.manual);
  }
  GR_Batch_SetManualClears(false);
}

}  // namespace
