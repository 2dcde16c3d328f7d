// Frames run in-process on a hand-made world (see world/room_fixture.h), with
// a fake clock and the waits the frame asked for.
#pragma once

#include "runner/frame.h"
#include "runner/runner_state.h"
#include "world/room_fixture.h"

class FrameTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    frame_ = this;
    Runner_State() = RunnerState{};
    Runner_State().runState = 1;
    Frame_Services() = FrameServices{};
    Frame_Services().now = [] { return frame_->clock; };
    Frame_Services().wait = [](int64_t us) {
      frame_->waits.push_back(us);
      frame_->clock += uint64_t(us);
    };
  }

  void TearDown() override {
    Frame_Services() = FrameServices{};
    Runner_State() = RunnerState{};
    RoomTest::TearDown();
    frame_ = nullptr;
  }

  std::vector<int64_t> waits;
  uint64_t clock = 1000000;

 private:
  static inline FrameTest* frame_ = nullptr;
};
