// The GUI layer's transforms: where GUI points land in a letterboxed
// window for each way of sizing the layer, and the window-to-GUI matrix that
// maps the pointer back.
#include <gtest/gtest.h>

#include "graphics/display.h"
#include "graphics/texture.h"
#include "recording_fixture.h"

namespace {

// A 640 x 480 application surface shown at 800 x 600 in a 1000 x 600
// window: bars of 100 at both sides.
class GuiLayerTest : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    GR_DisplayFacts& display = GR_DisplayToFill();
    display.width = 1000, display.height = 600;
    display.keepAspect = true;
    GR_AppSurface_Reset(640, 480);
    Gui_Layer() = GuiLayer{};
  }
  void TearDown() override {
    GR_DisplayToFill() = GR_DisplayFacts{};
    Gui_Layer() = GuiLayer{};
    RecordingTest::TearDown();
  }
  // A GUI point in window pixels, through the view and the projection.
  static std::pair<float, float> ToWindow(float gx, float gy) {
    Matrix4x4 view, inverse;
    GR_GUI_BuildMatrices(view, inverse);
    return {gx * view(0, 0) + view(3, 0) + 500, gy * view(1, 1) + view(3, 1) + 300};
  }
  static std::pair<float, float> ToGui(float wx, float wy) {
    GR_GUI_SetView();
    const float* m = Gui_Layer().windowToGui;
    return {m[0] * wx + m[4] * wy + m[12], m[1] * wx + m[5] * wy + m[13]};
  }
};

using Point = std::pair<float, float>;

TEST_F(GuiLayerTest, UnsetTheLayerIsTheSurfaceOverTheLetterbox) {
  int32_t w = 0, h = 0;
  GR_GUI_Size(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(ToWindow(0, 0), Point(100, 0));
  EXPECT_EQ(ToWindow(640, 480), Point(900, 600));
  EXPECT_EQ(ToGui(100, 0), Point(0, 0));
  EXPECT_EQ(ToGui(500, 300), Point(320, 240));
  // The visible part of the layer is what drawing culls against.
  const GR_Rect& region = GR_View_VisibleRegion();
  EXPECT_EQ(region.left, -80);
  EXPECT_EQ(region.right, 720);
  // With the surface off, the window's size stands for it.
  GR_AppSurface().enabled = false;
  GR_GUI_Size(&w, &h);
  EXPECT_EQ(w, 1000);
}

TEST_F(GuiLayerTest, ASetSizeIsStretchedOverTheLetterbox) {
  GuiLayer& gui = Gui_Layer();
  gui.width = 160;
  gui.height = 120;
  EXPECT_EQ(ToWindow(0, 0), Point(100, 0));
  EXPECT_EQ(ToWindow(160, 120), Point(900, 600));
  EXPECT_EQ(ToWindow(10, 10), Point(150, 50));
  EXPECT_EQ(ToGui(900, 600), Point(160, 120));
  // A size of 0 would scale to nothing: the surface's size stands in.
  gui.width = 0;
  int32_t w = 0, h = 0;
  GR_GUI_Size(&w, &h);
  EXPECT_EQ(w, 640);
}

TEST_F(GuiLayerTest, MaximisedTheLayerCoversTheWindowAtItsScaleAndOffset) {
  GuiLayer& gui = Gui_Layer();
  gui.maximise = true;
  gui.scaleX = 2;
  gui.scaleY = 4;
  EXPECT_EQ(ToWindow(0, 0), Point(0, 0));  // the window's corner, not the letterbox's
  EXPECT_EQ(ToWindow(10, 10), Point(20, 40));
  gui.offsetX = 10;
  gui.offsetY = 20;
  EXPECT_EQ(ToWindow(0, 0), Point(10, 20));
  EXPECT_EQ(ToGui(30, 60), Point(10, 10));
}

TEST_F(GuiLayerTest, TheProjectionCoversTheWholeWindow) {
  Gui_Layer().width = 320;
  Gui_Layer().height = 240;
  GR_GUI_SetProjection();
  const GR_Viewport& viewport = GR_GetViewport();
  EXPECT_EQ(viewport.width, 1000);
  EXPECT_EQ(viewport.height, 600);
  // The device's view holds the layer's scale.
  EXPECT_FLOAT_EQ(device->transforms[0][0], 2.5f);
  EXPECT_FLOAT_EQ(device->transforms[0][5], 2.5f);
}

}  // namespace
