// The GUI layer's transforms. The projection is an orthographic one of the
// whole window, centred on its middle; the view scales GUI units to window
// pixels and moves the layer's top-left corner onto the drawing area's (or,
// maximised, onto the window's, shifted by the offsets given).
#include "graphics/display.h"

#include <algorithm>
#include <cmath>

#include "graphics/pipeline.h"
#include "graphics/texture.h"

namespace {

void WindowSizeOrScreen(int32_t* width, int32_t* height) {
  *width = GR_Display().width, *height = GR_Display().height;
  if (*width <= 0 || *height <= 0) GR_GetScreenSize(width, height);
}

struct GuiPlacement {
  float scaleX = 1, scaleY = 1;
  float tx = 0, ty = 0;
  int32_t windowWidth = 0, windowHeight = 0;
};

GuiPlacement Place() {
  const GuiLayer& gui = Gui_Layer();
  GuiPlacement p;
  WindowSizeOrScreen(&p.windowWidth, &p.windowHeight);
  const float w = float(p.windowWidth), h = float(p.windowHeight);
  if (gui.maximise) {
    p.scaleX = gui.scaleX;
    p.scaleY = gui.scaleY;
    p.tx = -std::floor(w / 2) + (gui.offsetX != kGuiNoOffset ? gui.offsetX : 0.0f);
    p.ty = -std::floor(h / 2) + (gui.offsetY != kGuiNoOffset ? gui.offsetY : 0.0f);
    return p;
  }
  const auto [left, top, right, bottom] = GR_Letterbox(p.windowWidth, p.windowHeight);
  int32_t guiWidth = 0, guiHeight = 0;
  GR_GUI_Size(&guiWidth, &guiHeight);
  const float areaWidth = float(right - left), areaHeight = float(bottom - top);
  p.scaleX = areaWidth / float(guiWidth);
  p.scaleY = areaHeight / float(guiHeight);
  p.tx = -std::floor(areaWidth / 2);
  p.ty = -std::floor(areaHeight / 2);
  return p;
}

float Reciprocal(float scale) { return scale != 0 ? 1.0f / scale : 0.0f; }

void Build(const GuiPlacement& p, Matrix4x4& view, Matrix4x4& inverse) {
  Matrix_BuildIdentity(view);
  view(0, 0) = p.scaleX;
  view(1, 1) = p.scaleY;
  view(3, 0) = p.tx;
  view(3, 1) = p.ty;
  view(3, 2) = 1;
  Matrix_BuildIdentity(inverse);
  inverse(0, 0) = Reciprocal(p.scaleX);
  inverse(1, 1) = Reciprocal(p.scaleY);
  inverse(3, 0) = -(float(p.windowWidth) / 2 + p.tx) * Reciprocal(p.scaleX);
  inverse(3, 1) = -(float(p.windowHeight) / 2 + p.ty) * Reciprocal(p.scaleY);
  inverse(3, 2) = -1;
}

}  // namespace

GuiLayer& Gui_Layer() {
  static GuiLayer layer;
  return layer;
}

void GR_GUI_FromWindow(float x, float y, float* guiX, float* guiY) {
  const float* m = Gui_Layer().windowToGui;
  *guiX = std::floor(m[0] * x + m[4] * y + m[12]);
  *guiY = std::floor(m[1] * x + m[5] * y + m[13]);
}

void GR_GUI_Size(int32_t* width, int32_t* height) {
  const GuiLayer& gui = Gui_Layer();
  const GR_AppSurfaceState& app = GR_AppSurface();
  int32_t w = 0, h = 0;
  if (app.enabled && app.width > 0 && app.height > 0) {
    w = app.width;
    h = app.height;
  } else {
    WindowSizeOrScreen(&w, &h);
  }
  // A size of 0 would scale the layer to nothing: it counts as not set.
  *width = gui.width > 0 ? gui.width : std::max(w, 1);
  *height = gui.height > 0 ? gui.height : std::max(h, 1);
}

void GR_GUI_BuildMatrices(Matrix4x4& view, Matrix4x4& inverse) { Build(Place(), view, inverse); }

void GR_GUI_SetView() {
  const GuiPlacement p = Place();
  Matrix4x4 view, inverse;
  Build(p, view, inverse);
  GR_D3D_SetMatrix(GR_MATRIX_VIEW, view);
  for (int i = 0; i < 16; ++i) Gui_Layer().windowToGui[i] = inverse.m[i];
  const float w = float(p.windowWidth), h = float(p.windowHeight);
  const float sx = p.scaleX != 0 ? p.scaleX : 1, sy = p.scaleY != 0 ? p.scaleY : 1;
  const float x0 = std::floor((-w / 2 - p.tx) / sx), x1 = std::ceil((w / 2 - p.tx) / sx);
  const float y0 = std::floor((-h / 2 - p.ty) / sy), y1 = std::ceil((h / 2 - p.ty) / sy);
  GR_View_SetVisibleRegion(x0, y0, x1 - x0, y1 - y0, 0);
}

void GR_GUI_SetProjection() {
  int32_t w = 0, h = 0;
  WindowSizeOrScreen(&w, &h);
  GR_SetViewport(0, 0, w, h);
  Matrix4x4 projection;
  Matrix_BuildOrtho(projection, float(w), -float(h), 1.0f, 32000.0f);
  GR_D3D_SetMatrix(GR_MATRIX_PROJECTION, projection);
  GR_SetProjection(GR_ProjectionInfo{true, 1.0f, 32000.0f});
  GR_GUI_SetView();
}

void GR_WindowPixels_Begin(GR_WindowPixels* saved, int32_t width, int32_t height) {
  saved->viewport = GR_GetViewport();
  GR_Matrices_Save(&saved->matrices);
  saved->visible = GR_View_VisibleRegion();
  GR_View_SetVisibleRegion(0, 0, float(width), float(height), 0);
  GR_ViewBounds_Invalidate();
  saved->zTest = GR_GetZTestRequest();
  GR_SetZTest(false);
  GR_SetViewport(0, 0, width, height);
  Matrix4x4 projection, view, world;
  Matrix_BuildOrtho(projection, float(width), float(-height), 1.0f, 32000.0f);
  // Pixel centres on whole coordinates, whatever the projection's correction.
  Matrix_BuildIdentity(view);
  view.m[12] = float(int32_t(-width / 2)) - 1.0f / float(width);
  view.m[13] = float(int32_t(-height / 2)) + 1.0f / float(height);
  view.m[14] = 16000.0f;
  Matrix_BuildIdentity(world);
  GR_D3D_SetMatrix(GR_MATRIX_PROJECTION, projection);
  GR_D3D_SetMatrix(GR_MATRIX_VIEW, view);
  GR_D3D_SetMatrix(GR_MATRIX_WORLD, world);
}

void GR_WindowPixels_End(const GR_WindowPixels& saved) {
  GR_Batch_Flush();
  GR_Matrices_Restore(saved.matrices);
  GR_View_RestoreVisibleRegion(saved.visible);
  GR_SetViewport(saved.viewport.x, saved.viewport.y, saved.viewport.width, saved.viewport.height);
  GR_SetZTest(saved.zTest);
}
