// The pointer in room coordinates: the letterbox, the room's size and the
// views under the pointer.
#include "input/view_mouse.h"

#include <gtest/gtest.h>

#include "graphics/texture.h"
#include "graphics/display.h"
#include "scene/scene.h"
#include "world/room.h"

namespace {

class ViewMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GR_DisplayFacts& display = GR_DisplayToFill();
    saved_ = display;
    savedSurface_ = GR_AppSurface();
    display.width = 320;
    display.height = 240;
    display.keepAspect = false;
    GR_AppSurface_Reset(320, 240);
    room_.width = 640;
    room_.height = 480;
  }
  void TearDown() override {
    Room_SetCurrent(-1, nullptr);
    GR_Views_Update();  // the port scale back to 1
    GR_DisplayToFill() = saved_;
    GR_AppSurface() = savedSurface_;
  }
  void View(int slot, float x, float y, float w, float h, int px, int py, int pw, int ph, float angle = 0) {
    RoomView& v = room_.views[slot];
    v.visible = true;
    v.xview = x, v.yview = y, v.wview = w, v.hview = h;
    v.xport = px, v.yport = py, v.wport = pw, v.hport = ph;
    v.angle = angle;
    room_.viewsEnabled = true;
  }
  std::pair<int, int> Map(int wx, int wy) {
    int32_t x = -1, y = -1;
    IO_WindowToRoom(wx, wy, &x, &y);
    return {x, y};
  }

  CRoom room_;
  GR_DisplayFacts saved_;
  GR_AppSurfaceState savedSurface_;
};

TEST_F(ViewMouseTest, WithoutARoomThePointerIsTheWindowPoint) { EXPECT_EQ(Map(17, 33), std::make_pair(17, 33)); }

TEST_F(ViewMouseTest, WithoutViewsTheWindowStandsForTheWholeRoom) {
  Room_SetCurrent(0, &room_);
  EXPECT_EQ(Map(10, 20), std::make_pair(20, 40));
  EXPECT_EQ(Map(319, 239), std::make_pair(638, 478));
}

TEST_F(ViewMouseTest, TheHighestViewUnderThePointerMapsIt) {
  Room_SetCurrent(0, &room_);
  View(0, 100, 50, 320, 240, 0, 0, 320, 240);
  View(3, 1000, 1000, 80, 120, 160, 0, 160, 240);  // right half, half scale
  EXPECT_EQ(Map(10, 20), std::make_pair(110, 70));
  EXPECT_EQ(Map(200, 40), std::make_pair(1020, 1020));
  // A hidden view is not under any point.
  room_.views[3].visible = false;
  EXPECT_EQ(Map(200, 40), std::make_pair(300, 90));
}

TEST_F(ViewMouseTest, APointOutsideEveryViewGoesThroughTheLowest) {
  Room_SetCurrent(0, &room_);
  View(2, 0, 0, 100, 100, 0, 0, 100, 100);
  View(5, 500, 500, 100, 100, 100, 0, 100, 100);
  EXPECT_EQ(Map(250, 200), std::make_pair(250, 200));
}

// Ports smaller than the surface are drawn scaled up to fill it: a window
// point goes back through that scale into port units.
TEST_F(ViewMouseTest, PortsScaledToTheSurfaceMapBackThroughTheScale) {
  Room_SetCurrent(0, &room_);
  View(0, 0, 0, 160, 120, 0, 0, 160, 120);
  GR_Views_Update();
  float sx = 0, sy = 0;
  Scene_PortScale(&sx, &sy);
  EXPECT_EQ(sx, 2.0f);
  EXPECT_EQ(sy, 2.0f);
  EXPECT_EQ(Map(200, 100), std::make_pair(100, 50));
}

TEST_F(ViewMouseTest, ARotatedViewTurnsThePointAboutItsCentre) {
  Room_SetCurrent(0, &room_);
  View(0, 0, 0, 320, 240, 0, 0, 320, 240, 180);
  EXPECT_EQ(Map(10, 20), std::make_pair(310, 220));
}

}  // namespace
