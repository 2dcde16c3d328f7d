// Surface builtins, screen saving and pixel read-back: creating, resizing,
// freeing, querying and drawing surfaces, making them the drawing target,
// copying between them, reading their pixels and saving them as PNG files.
#include <algorithm>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "builtins_internal.h"
#include "graphics/draw.h"
#include "graphics/display.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "images/image_decode.h"

namespace {

constexpr int32_t kMaxSurfaceSide = 8192;

void ReportMissing() { Error_Report("Trying to use non-existing surface.", false); }

// True when the surface exists; reports it otherwise.
bool Surface(int32_t id) {
  if (GR_Surface_Exists(id)) return true;
  ReportMissing();
  return false;
}

void BackBufferSize(int32_t* w, int32_t* h) {
  *w = *h = 0;
  if (GraphicsDevice* device = GR_D3D_Device()) device->GetBackBufferSize(w, h);
}

// The window's drawing area as the display keeps it; before it has, the
// device's back buffer.
void WindowSizeOrBackBuffer(int32_t* w, int32_t* h) {
  *w = GR_Display().width, *h = GR_Display().height;
  if (*w <= 0 || *h <= 0) BackBufferSize(w, h);
}

// Exchanges red and blue of every pixel (the PNG writer takes red first),
// optionally making every pixel opaque, and writes the file.
void SavePixels(const char* name, uint32_t* pixels, int32_t w, int32_t h, bool opaque) {
  if (pixels == nullptr || name == nullptr) return;
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    uint32_t p = pixels[i];
    p = (p & 0xFF00FF00u) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF);
    if (opaque) p |= 0xFF000000u;
    pixels[i] = p;
  }
  write_png_file(name, reinterpret_cast<const uint8_t*>(pixels), w, h);
}

// A pixel block word (bytes B, G, R, A) as alpha << 24 | blue << 16 | green << 8 | red.
double EngineColourOf(uint32_t bgra) {
  return double((bgra & 0xFF00FF00u) | ((bgra & 0xFF) << 16) | ((bgra >> 16) & 0xFF));
}

GRAPHICS_BUILTIN(F_SurfaceCreate) {
  GRAPHICS_NEED(2);
  const int32_t w = Arg_Int32(args, 0), h = Arg_Int32(args, 1);
  ResultReal(result, -1);
  if (w == 0 || h == 0) return RuntimeError("Can't create a surface with either a width or height of 0");
  // Sides past the device's largest texture cannot be made: refused as the
  // device would refuse them, without asking it.
  if (w < 0 || h < 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide) return;
  ResultReal(result, GR_Surface_Create(w, h, -1));
}

GRAPHICS_BUILTIN(F_SurfaceCreateSpecial) {
  GRAPHICS_NEED(3);
  const int32_t w = Arg_Int32(args, 0), h = Arg_Int32(args, 1), kind = Arg_Int32(args, 2);
  ResultReal(result, -1);
  if (w == 0 || h == 0) return RuntimeError("Can't create a surface with either a width or height of 0");
  if (w < 0 || h < 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide) return;
  const int32_t format = kind == 1 ? 12 : kind == 2 ? 13 : 6;
  ResultReal(result, GR_Surface_CreateSpecial(w, h, -1, format));
}

GRAPHICS_BUILTIN(F_SurfaceCreateExt) {
  GRAPHICS_NEED(3);
  ResultReal(result, -1);
  Error_Report("surface_create_ext() not supported", false);
}

GRAPHICS_BUILTIN(F_SurfaceResize) {
  GRAPHICS_NEED(3);
  const int32_t id = Arg_Int32(args, 0), w = Arg_Int32(args, 1), h = Arg_Int32(args, 2);
  if (w < 1 || w > kMaxSurfaceSide || h < 1 || h > kMaxSurfaceSide)
    return Error_Report("Invalid surface dimensions", false);
  if (GR_IsAppSurface(id)) {
    GR_AppSurfaceState& app = GR_AppSurface();
    app.pendingWidth = app.requestedWidth = w;
    app.pendingHeight = app.requestedHeight = h;
    app.resizePending = true;
    return ResultReal(result, 1);
  }
  if (!GR_Surface_Exists(id)) return Error_Report("Surface does not exist", false);
  if (GR_Surface_Resize(id, w, h)) ResultReal(result, 1);
}

GRAPHICS_BUILTIN(F_SurfaceExists) {
  GRAPHICS_NEED(1);
  ResultReal(result, GR_Surface_Exists(Arg_Int32(args, 0)) ? 1 : 0);
}

GRAPHICS_BUILTIN(F_SurfaceFree) {
  GRAPHICS_NEED(1);
  GR_Surface_Free(Arg_Int32(args, 0), false);
}

GRAPHICS_BUILTIN(F_SurfaceGetWidth) {
  GRAPHICS_NEED(1);
  ResultReal(result, GR_Surface_GetWidth(Arg_Int32(args, 0)));
}

GRAPHICS_BUILTIN(F_SurfaceGetHeight) {
  GRAPHICS_NEED(1);
  ResultReal(result, GR_Surface_GetHeight(Arg_Int32(args, 0)));
}

GRAPHICS_BUILTIN(F_SurfaceGetTexture) {
  GRAPHICS_NEED(1);
  ResultClear(result);
  result.kind = VALUE_PTR;
  result.ptr = reinterpret_cast<void*>(intptr_t(GR_Surface_GetTexture(Arg_Int32(args, 0))));
}

GRAPHICS_BUILTIN(F_SurfaceSetTarget) {
  GRAPHICS_NEED(1);
  ResultReal(result, GR_Surface_PushTarget(0, Arg_Int32(args, 0)) ? 1 : 0);
}

GRAPHICS_BUILTIN(F_SurfaceSetTargetExt) {
  GRAPHICS_NEED(2);
  ResultReal(result, GR_Surface_PushTarget(Arg_Int32(args, 0), Arg_Int32(args, 1)) ? 1 : 0);
}

GRAPHICS_BUILTIN(F_SurfaceResetTarget) {
  GRAPHICS_NEED(0);
  ResultReal(result, GR_Surface_ResetTarget() ? 1 : 0);
}

GRAPHICS_BUILTIN(F_SurfaceDepthDisable) {
  GRAPHICS_NEED(1);
  GR_Surface_SetDepthEnabled(!Arg_Bool(args, 0));
}

GRAPHICS_BUILTIN(F_SurfaceGetDepthDisable) {
  GRAPHICS_NEED(0);
  ResultReal(result, GR_Surface_DepthEnabled() ? 0 : 1);
}

GRAPHICS_BUILTIN(F_DrawSurface) {
  GRAPHICS_NEED(3);
  const int32_t id = Arg_Int32(args, 0);
  if (Surface(id)) GR_Surface_Draw(id, Arg_Float(args, 1), Arg_Float(args, 2));
}

GRAPHICS_BUILTIN(F_DrawSurfaceExt) {
  GRAPHICS_NEED(8);
  const int32_t id = Arg_Int32(args, 0);
  if (Surface(id))
    GR_Surface_DrawExt(id, Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4),
                       Arg_Float(args, 5), Arg_UInt32(args, 6), Arg_Float(args, 7));
}

GRAPHICS_BUILTIN(F_DrawSurfacePart) {
  GRAPHICS_NEED(7);
  GR_Surface_DrawPart(Arg_Int32(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                      Arg_Float(args, 4), Arg_Float(args, 5), Arg_Float(args, 6), 1, 1, 0xFFFFFF, Graphics_DrawAlpha());
}

GRAPHICS_BUILTIN(F_DrawSurfacePartExt) {
  GRAPHICS_NEED(11);
  GR_Surface_DrawPart(Arg_Int32(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3),
                      Arg_Float(args, 4), Arg_Float(args, 5), Arg_Float(args, 6), Arg_Float(args, 7),
                      Arg_Float(args, 8), Arg_UInt32(args, 9), Arg_Float(args, 10));
}

GRAPHICS_BUILTIN(F_DrawSurfaceGeneral) {
  GRAPHICS_NEED(15);
  const int32_t id = Arg_Int32(args, 0);
  if (!Surface(id)) return;
  const uint32_t colours[4] = {Arg_UInt32(args, 10), Arg_UInt32(args, 11), Arg_UInt32(args, 12), Arg_UInt32(args, 13)};
  GR_Surface_DrawGeneral(id, Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4),
                         Arg_Float(args, 5), Arg_Float(args, 6), Arg_Float(args, 7), Arg_Float(args, 8),
                         Arg_Float(args, 9), colours, Arg_Float(args, 14));
}

GRAPHICS_BUILTIN(F_DrawSurfaceStretched) {
  GRAPHICS_NEED(5);
  const int32_t id = Arg_Int32(args, 0);
  if (Surface(id))
    GR_Surface_DrawStretched(id, Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4),
                             0xFFFFFF, Graphics_DrawAlpha());
}

GRAPHICS_BUILTIN(F_DrawSurfaceStretchedExt) {
  GRAPHICS_NEED(7);
  const int32_t id = Arg_Int32(args, 0);
  if (Surface(id))
    GR_Surface_DrawStretched(id, Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4),
                             Arg_UInt32(args, 5), Arg_Float(args, 6));
}

void DrawTiled(RValue* args, float xscale, float yscale, uint32_t colour, float alpha) {
  const int32_t id = Arg_Int32(args, 0);
  if (!Surface(id)) return;
  int32_t roomWidth = 0, roomHeight = 0;
  const GraphicsWorldSource& world = Graphics_WorldSource();
  if (world.roomSize != nullptr) world.roomSize(&roomWidth, &roomHeight);
  else BackBufferSize(&roomWidth, &roomHeight);
  GR_Surface_DrawTiled(id, Arg_Float(args, 1), Arg_Float(args, 2), xscale, yscale, true, true, 0, 0, float(roomWidth),
                       float(roomHeight), colour, alpha);
}

GRAPHICS_BUILTIN(F_DrawSurfaceTiled) {
  GRAPHICS_NEED(3);
  DrawTiled(args, 1, 1, 0xFFFFFF, Graphics_DrawAlpha());
}

GRAPHICS_BUILTIN(F_DrawSurfaceTiledExt) {
  GRAPHICS_NEED(7);
  DrawTiled(args, Arg_Float(args, 3), Arg_Float(args, 4), Arg_UInt32(args, 5), Arg_Float(args, 6));
}

void SaveSurface(int32_t id, const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!Surface(id)) return;
  TextureD3D* texture = GR_Texture_GetD3D(GR_Surface_GetTexture(id));
  std::unique_ptr<uint32_t[]> pixels = GR_Texture_ReadPixels(texture, x, y, w, h);
  SavePixels(name, pixels.get(), w, h, false);
}

GRAPHICS_BUILTIN(F_SurfaceSave) {
  GRAPHICS_NEED(2);
  const int32_t id = Arg_Int32(args, 0);
  SaveSurface(id, Arg_String(args, 1), 0, 0, GR_Surface_GetWidth(id), GR_Surface_GetHeight(id));
}

GRAPHICS_BUILTIN(F_SurfaceSavePart) {
  GRAPHICS_NEED(6);
  SaveSurface(Arg_Int32(args, 0), Arg_String(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3), Arg_Int32(args, 4),
              Arg_Int32(args, 5));
}

// The surface pixel as alpha << 24 | blue << 16 | green << 8 | red; false
// (after the report) for an id with no surface.
bool SurfacePixel(RValue* args, double* colour) {
  const int32_t id = Arg_Int32(args, 0);
  if (!Surface(id)) return false;
  TextureD3D* texture = GR_Texture_GetD3D(GR_Surface_GetTexture(id));
  const int32_t x = Arg_Int32(args, 1), y = Arg_Int32(args, 2);
  *colour = 0;
  if (x < 0 || y < 0) return true;  // the read would move such a point into the surface
  std::unique_ptr<uint32_t[]> pixel = GR_Texture_ReadPixels(texture, x, y, 1, 1);
  if (pixel != nullptr) *colour = EngineColourOf(pixel[0]);
  return true;
}

GRAPHICS_BUILTIN(F_SurfaceGetPixel) {
  GRAPHICS_NEED(3);
  double colour = 0;
  SurfacePixel(args, &colour);
  ResultReal(result, double(uint32_t(colour) & 0xFFFFFFu));
}

GRAPHICS_BUILTIN(F_SurfaceGetPixelExt) {
  GRAPHICS_NEED(3);
  double colour = 0;
  if (SurfacePixel(args, &colour)) ResultReal(result, colour);
}

void CopySurface(int32_t destination, int32_t x, int32_t y, int32_t source, int32_t left, int32_t top, int32_t w,
                 int32_t h) {
  if (!Surface(destination) || !Surface(source)) return;
  TextureD3D* to = GR_Texture_GetD3D(GR_Surface_GetTexture(destination));
  TextureD3D* from = GR_Texture_GetD3D(GR_Surface_GetTexture(source));
  const bool pushed = GR_Surface_PushTarget(0, destination);
  CRenderStateManager& states = GR_RenderStates();
  states.PushState();
  states.SetRenderState(GR_RS_ZENABLE, 0);
  GR_Texture_CopyRegion(to, x, y, from, left, top, w, h);
  states.PopState();
  if (pushed) GR_Surface_ResetTarget();
}

GRAPHICS_BUILTIN(F_SurfaceCopy) {
  GRAPHICS_NEED(4);
  const int32_t source = Arg_Int32(args, 3);
  CopySurface(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2), source, 0, 0, GR_Surface_GetWidth(source),
              GR_Surface_GetHeight(source));
}

GRAPHICS_BUILTIN(F_SurfaceCopyPart) {
  GRAPHICS_NEED(8);
  CopySurface(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2), Arg_Int32(args, 3), Arg_Int32(args, 4),
              Arg_Int32(args, 5), Arg_Int32(args, 6), Arg_Int32(args, 7));
}

// Reads the window rectangle and saves it opaque at the size read.
void SaveScreen(const char* name, int32_t extentWidth, int32_t extentHeight, int32_t x, int32_t y, int32_t w,
                int32_t h) {
  std::unique_ptr<uint32_t[]> pixels = GR_Screen_ReadPixels(extentWidth, extentHeight, x, y, &w, &h);
  SavePixels(name, pixels.get(), w, h, true);
}

GRAPHICS_BUILTIN(F_ScreenSave) {
  GRAPHICS_NEED(1);
  int32_t width = 0, height = 0;
  WindowSizeOrBackBuffer(&width, &height);
  const auto [left, top, right, bottom] = GR_Letterbox(width, height);
  SaveScreen(Arg_String(args, 0), right, bottom, left, top, right - left, bottom - top);
}

GRAPHICS_BUILTIN(F_ScreenSavePart) {
  GRAPHICS_NEED(5);
  int32_t x = Arg_Int32(args, 1), y = Arg_Int32(args, 2), w = Arg_Int32(args, 3), h = Arg_Int32(args, 4);
  if (x < 0) w += x, x = 0;
  if (y < 0) h += y, y = 0;
  int32_t windowWidth = 0, windowHeight = 0;
  WindowSizeOrBackBuffer(&windowWidth, &windowHeight);
  w = std::min(w, windowWidth - x);
  h = std::min(h, windowHeight - y);
  if (w <= 0 || h <= 0) return;
  SaveScreen(Arg_String(args, 0), windowWidth, windowHeight, x, y, w, h);
}

double ScreenPixel(RValue* args) {
  // The point is read as a window pixel as it stands.
  const int32_t wx = int32_t(Arg_Float(args, 0)), wy = int32_t(Arg_Float(args, 1));
  int32_t width = 0, height = 0;
  BackBufferSize(&width, &height);
  int32_t w = 1, h = 1;
  std::unique_ptr<uint32_t[]> pixel = GR_Screen_ReadPixels(width, height, wx, wy, &w, &h);
  // A point left of or above the target is moved onto its edge by the read:
  // such points have no pixel.
  if (pixel == nullptr || wx < 0 || wy < 0) return 0;
  return EngineColourOf(pixel[0]);
}

GRAPHICS_BUILTIN(F_DrawGetPixel) {
  GRAPHICS_NEED(2);
  ResultReal(result, double(uint32_t(ScreenPixel(args)) & 0xFFFFFFu));
}

GRAPHICS_BUILTIN(F_DrawGetPixelExt) {
  GRAPHICS_NEED(2);
  ResultReal(result, ScreenPixel(args));
}

static const BuiltinSpec kSurface[] = {
    {"surface_create", F_SurfaceCreate, 2, true},
    {"surface_create_special", F_SurfaceCreateSpecial, 3, true},
    {"surface_create_ext", F_SurfaceCreateExt, 3, true},
    {"surface_resize", F_SurfaceResize, 3, true},
    {"surface_exists", F_SurfaceExists, 1, true},
    {"surface_free", F_SurfaceFree, 1, true},
    {"surface_get_width", F_SurfaceGetWidth, 1, true},
    {"surface_get_height", F_SurfaceGetHeight, 1, true},
    {"surface_get_texture", F_SurfaceGetTexture, 1, true},
    {"surface_set_target", F_SurfaceSetTarget, 1, true},
    {"surface_set_target_ext", F_SurfaceSetTargetExt, 2, true},
    {"surface_reset_target", F_SurfaceResetTarget, 0, true},
    {"surface_depth_disable", F_SurfaceDepthDisable, 1, true},
    {"surface_get_depth_disable", F_SurfaceGetDepthDisable, 0, true},
    {"draw_surface", F_DrawSurface, 3, true},
    {"draw_surface_ext", F_DrawSurfaceExt, 8, true},
    {"draw_surface_part", F_DrawSurfacePart, 7, true},
    {"draw_surface_part_ext", F_DrawSurfacePartExt, 11, true},
    {"draw_surface_general", F_DrawSurfaceGeneral, 15, true},
    {"draw_surface_stretched", F_DrawSurfaceStretched, 5, true},
    {"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7, true},
    {"draw_surface_tiled", F_DrawSurfaceTiled, 3, true},
    {"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7, true},
    {"surface_save", F_SurfaceSave, 2, true},
    {"surface_save_part", F_SurfaceSavePart, 6, true},
    {"surface_getpixel", F_SurfaceGetPixel, 3, true},
    {"surface_getpixel_ext", F_SurfaceGetPixelExt, 3, true},
    {"surface_copy", F_SurfaceCopy, 4, true},
    {"surface_copy_part", F_SurfaceCopyPart, 8, true},
    {"screen_save", F_ScreenSave, 1, false},
    {"screen_save_part", F_ScreenSavePart, 5, false},
    {"draw_getpixel", F_DrawGetPixel, 2, false},
    {"draw_getpixel_ext", F_DrawGetPixelExt, 2, false},
};

}  // namespace

void GR_Screen_Save(const char* fileName) {
  int32_t width = 0, height = 0;
  WindowSizeOrBackBuffer(&width, &height);
  if (width <= 0 || height <= 0) return;
  SaveScreen(fileName, width, height, 0, 0, width, height);
}

void graphics_detail::RegisterSurfaceFunctions() { Builtin_RegisterTable(kSurface); }
