// A recording device installed as the current device, inside an open frame.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "graphics/device_recording.h"
#include "graphics/graphics_setup.h"
#include "graphics/pipeline.h"

// A texture page for the batcher tests: a handle the batcher only compares.
constexpr GR_Texture kPage = 7;

class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device = std::make_unique<GR_RecordingDevice>(640, 480);
    GR_Graphics_Init(device.get());
    GR_SetViewport(0, 0, 640, 480);
    GR_State_ApplyDefaults();
    GR_D3D_StartFrame();
    GR_Batch_Flush();
    device->ClearLog();
  }
  void TearDown() override {
    GR_Graphics_Init(nullptr);
    device.reset();
  }
  size_t Draws() const { return device->draws.size(); }

  std::unique_ptr<GR_RecordingDevice> device;
};

// The graphics builtin family, registered once for the whole test program.
inline void RegisterGraphicsBuiltinsOnce() {
  static const bool registered = [] {
    InitGraphicsFunctions();
    return true;
  }();
  (void)registered;
}
