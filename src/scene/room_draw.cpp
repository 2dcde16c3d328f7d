// One frame of the current room. The order is fixed: the pre-draw pass over
// the whole window; then, into the application surface, for each visible
// view (or once for the whole room without views) the room's colour, the
// draw-begin pass, the backgrounds, the instances and tiles merged by depth,
// the foregrounds and the draw-end pass; the post-draw pass over the whole
// window; the application surface shown in the window's letterbox; then the
// GUI passes and the cursor sprite.
//
// Ports are given in the application surface's pixels, scaled so that the
// ports' bounding box fills it. With the surface off the room is drawn
// straight into the window, whose size then stands for the surface's.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/background.h"
#include "assets/sprite.h"
#include "graphics/draw.h"
#include "graphics/pipeline.h"
#include "graphics/display.h"
#include "graphics/texture.h"
#include "particles/particles.h"
#include "platform/window.h"
#include "scene/camera.h"
#include "layer_draw.h"
#include "scene/scene.h"
#include "world/events.h"
#include "world/room.h"
#include "world/instance.h"

namespace {

float g_sx = 1.0f, g_sy = 1.0f;

constexpr float kBackgroundDepth = 12000.0f;
constexpr float kContentDepthLimit = 11000.0f;
constexpr float kForegroundDepth = -12000.0f;
constexpr float kAfterForegroundDepth = -13000.0f;

// ---------------------------------------------------------------------------
// Window geometry
// ---------------------------------------------------------------------------

void WindowSize(int32_t* w, int32_t* h) {
  *w = GR_Display().width, *h = GR_Display().height;
  if (*w <= 0 || *h <= 0) GR_GetScreenSize(w, h);
}

// The size the room is drawn at: the application surface's, or the
// window's without one.
void DrawingSize(int32_t* w, int32_t* h) {
  const GR_AppSurfaceState& app = GR_AppSurface();
  *w = std::max(app.width, 1);
  *h = std::max(app.height, 1);
}

void ClearToWindowColour() {
  GR_D3D_Clear(0xFF000000u | (GR_Display().windowColour & 0xFFFFFFu), 1.0f,
               D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
}

// Whether depth z at the corners of the box (left, top, right, bottom) lies
// inside the view's depth range (what is drawn there is clipped away
// otherwise).
bool DepthInsideView(const Matrix4x4& worldViewProjection, float z, const float box[4]) {
  for (const float x : {box[0], box[2]})
    for (const float y : {box[1], box[3]}) {
      const Matrix4x4& m = worldViewProjection;
      const float clipZ = x * m(0, 2) + y * m(1, 2) + z * m(2, 2) + m(3, 2);
      const float clipW = x * m(0, 3) + y * m(1, 3) + z * m(2, 3) + m(3, 3);
      if (!(clipZ >= 0.0f && clipZ <= clipW)) return false;
    }
  return true;
}

// ---------------------------------------------------------------------------
// Draw events
// ---------------------------------------------------------------------------

bool Drawable(const CInstance* in) { return in->IsActive() && in->visible != 0; }

bool HasEvent(const CInstance* in, int32_t subtype) {
  return in->object != nullptr && in->object->HasEvent(EVENT_DRAW, subtype);
}

// Whether any object has the draw event: most rooms lack most of them, and
// the objects are far fewer than the instances.
bool AnyObjectHasEvent(int32_t subtype) {
  for (int32_t i = 0, n = Object_Count(); i < n; ++i) {
    const CObject* o = Object_Lookup(i);
    if (o != nullptr && o->HasEvent(EVENT_DRAW, subtype)) return true;
  }
  return false;
}

// Whether DrawEventPass (classic rooms) would run any instance's event.
bool AnyInstanceDraws(const CRoom& room, int32_t subtype) {
  if (!AnyObjectHasEvent(subtype)) return false;
  for (const CInstance* in = room.active.tail; in != nullptr; in = in->previous)
    if (Drawable(in) && HasEvent(in, subtype)) return true;
  return false;
}

// The event on every drawable instance that has it, deepest first (in rooms
// with layers, layer by layer, with the layers' own scripts); `beforeEvent`,
// when given, runs before each instance's event.
void DrawEventPass(const CRoom& room, int32_t subtype, void (*beforeEvent)() = nullptr) {
  GR_ViewBounds_Invalidate();
  if (room.layers.count > 0) return GR_Layers_EventPass(subtype, beforeEvent);
  if (!AnyObjectHasEvent(subtype)) return;
  for (CInstance* in = room.active.tail; in != nullptr; in = in->previous) {
    if (!Drawable(in) || !HasEvent(in, subtype)) continue;
    if (beforeEvent != nullptr) beforeEvent();
    Instance_PerformEvent(in, in, EVENT_DRAW, subtype);
  }
}

// ---------------------------------------------------------------------------
// The room's contents
// ---------------------------------------------------------------------------

// Whether any object has the draw event, learnt once per room drawing (no
// code run inside it can give an object an event): without one, no instance
// looks for its own.
enum class DrawEvents { Unknown, None, Some };
DrawEvents g_drawEvents = DrawEvents::Unknown;

// Scene_DrawInstance, inlined into the room's walk: it runs for every
// instance of every frame.
inline void DrawInstance(CInstance* in, GR_SpriteRun& run) {
  GR_D3D_SetDepth(std::min(in->depth, kContentDepthLimit));
  if (g_drawEvents != DrawEvents::None && HasEvent(in, DRAW_NORMAL)) {
    Instance_PerformEvent(in, in, EVENT_DRAW, DRAW_NORMAL);
    run.Forget();  // the event's code may have changed any sprite or texture
    return;
  }
  const int32_t frame = Real_TruncToInt32(std::floor(in->image_index));
  const bool simple = in->image_xscale == 1 && in->image_yscale == 1 && in->image_angle == 0 &&
                      in->image_blend == 0xFFFFFF && in->image_alpha == 1;
  // Most instances: a bitmap frame on a texture page, drawn by the run.
  if (simple ? run.DrawSimple(in->sprite_index, frame, in->x, in->y)
             : run.Draw(in->sprite_index, frame, in->x, in->y, in->image_xscale, in->image_yscale, in->image_angle,
                        Scene_EngineColour(in->image_blend), in->image_alpha)) {
    return;
  }
  const CSprite* sprite = Sprite_Get(in->sprite_index);
  if (sprite == nullptr) return;
  GR_Sprite_SetDrawingInstance(in);
  if (simple) {
    GR_Sprite_DrawSimple(*sprite, frame, in->x, in->y);
  } else {
    GR_Sprite_Draw(*sprite, frame, in->x, in->y, in->image_xscale, in->image_yscale, in->image_angle,
                   Scene_EngineColour(in->image_blend), in->image_alpha);
  }
  GR_Sprite_SetDrawingInstance(nullptr);
  run.Forget();  // vector and skeleton drawers are other areas': assume nothing after them
}

}  // namespace

void Scene_DrawInstance(CInstance* in, GR_SpriteRun& run) { DrawInstance(in, run); }

namespace {

void DrawTile(const RoomTile& t, const GR_Rect& region) {
  GR_D3D_SetDepth(std::min(t.depth, kContentDepthLimit));
  const CBackground* background = Background_Get(t.background);
  if (background == nullptr || !Scene_Overlaps(t.x, t.y, float(t.width) * t.xscale, float(t.height) * t.yscale, region))
    return;
  GR_Background_DrawPart(*background, float(t.left), float(t.top), float(t.width), float(t.height), t.x, t.y, t.xscale,
                         t.yscale, uint32_t(t.blend), t.alpha);
}

// Particle systems drawn automatically whose depth is greater than `depth`
// and not yet drawn, deepest first, from `next` on. Systems within 0.01 of
// each other are drawn together, once in the pass.
void DrawParticleSystemsAbove(float depth, float* next) {
  while (*next > PARTICLE_NO_DEPTH && *next > depth) {
    GR_D3D_SetDepth(std::min(*next, kContentDepthLimit));
    ParticleSystem_DrawAtDepth(*next);
    *next = ParticleSystem_NextDepthBelow(*next);
  }
}

// Instances (deepest first, from the tail of the room's list) and tiles
// (sorted deepest first) merged by depth; at equal depth the instance first.
// Particle systems come before anything of a smaller depth and after
// instances and tiles of the same depth.
void DrawByDepth(CRoom& room, const GR_Rect& region) {
  ParticleSystem_BeginRoomPass();
  float systems = ParticleSystem_MaxDepth();
  CInstance* in = room.active.tail;
  size_t t = 0;
  const auto nextInstance = [](CInstance* i) {
    while (i != nullptr && !Drawable(i)) i = i->previous;
    return i;
  };
  const auto nextTile = [&room](size_t i) {
    while (i < room.tiles.size() && !room.tiles[i].visible) ++i;
    return i;
  };
  // Between two draw events only the drawing of instances, tiles and
  // particles runs, none of which changes a sprite: the run resolves each
  // sprite frame once.
  GR_SpriteRun run;
  in = nextInstance(in);
  t = nextTile(t);
  // Following `previous` waits on memory at each instance of a large room.
  // With no draw event no code runs in this walk, so no instance is freed:
  // a pointer kDrawAhead instances further back then runs ahead of it and
  // fetches the two lines drawing reads of each instance.
  constexpr int kDrawAhead = 12;
  CInstance* ahead = nullptr;
  if (g_drawEvents == DrawEvents::None) {
    ahead = in;
    for (int k = 0; k < kDrawAhead && ahead != nullptr; ++k) ahead = ahead->previous;
  }
  while (in != nullptr || t < room.tiles.size()) {
    if (t < room.tiles.size() && (in == nullptr || in->depth < room.tiles[t].depth)) {
      // The tile array may grow inside a draw event: copy before drawing.
      const RoomTile tile = room.tiles[t];
      DrawParticleSystemsAbove(tile.depth, &systems);
      DrawTile(tile, region);
      t = nextTile(t + 1);
    } else {
      CInstance* previous = in->previous;
      if (ahead != nullptr) {
        ahead = ahead->previous;
        if (ahead != nullptr) {
          __builtin_prefetch(&ahead->marked);
          __builtin_prefetch(&ahead->image_xscale);
        }
      }
      DrawParticleSystemsAbove(in->depth, &systems);
      DrawInstance(in, run);
      in = nextInstance(previous);
    }
  }
  DrawParticleSystemsAbove(PARTICLE_NO_DEPTH, &systems);
}

void DrawBackgrounds(const CRoom& room, bool foreground, const GR_Rect& r) {
  for (const RoomBackground& b : room.backgrounds) {
    if (!b.visible || b.foreground != foreground) continue;
    const CBackground* background = Background_Get(b.index);
    if (background == nullptr) continue;
    GR_Background_DrawTiled(*background, b.x, b.y, b.xscale, b.yscale, b.tileH, b.tileV, float(r.left), float(r.top),
                            float(r.right - r.left), float(r.bottom - r.top), uint32_t(b.blend), b.alpha);
  }
}

// Whether the first background the view draws writes each of its pixels
// from its own opaque texels, with nothing drawn or changed before it: no
// draw-begin event runs between the room's clear and it, the room has no
// layers, and it is tiled both ways at a depth the view
// keeps (GR_Background_TiledHidesTheView).
uint64_t g_hiddenRoomColours = 0;
bool FirstBackdropHidesTheView(const CRoom& room) {
  if (room.layers.count > 0 || AnyInstanceDraws(room, DRAW_BEGIN)) return false;
  for (const RoomBackground& b : room.backgrounds) {
    if (!b.visible || b.foreground) continue;
    const CBackground* background = Background_Get(b.index);
    if (background == nullptr) continue;  // drawn as nothing
    const GR_Rect& r = GR_View_VisibleRegion();
    const float box[4] = {float(r.left), float(r.top), float(r.right), float(r.bottom)};
    Matrix4x4 worldViewProjection;
    GR_D3D_GetMatrix(GR_MATRIX_WORLD_VIEW_PROJECTION, worldViewProjection);
    return DepthInsideView(worldViewProjection, kBackgroundDepth, box) &&
           GR_Background_TiledHidesTheView(*background, b.x, b.y, b.xscale, b.yscale, b.tileH, b.tileV,
                                           uint32_t(b.blend), b.alpha);
  }
  return false;
}

void DrawView(CRoom& room) {
  GR_ViewBounds_Invalidate();
  // The room's colour when it shows one; depth for drawing that uses it.
  uint32_t clear = room.showColour ? uint32_t(D3DCLEAR_TARGET) : 0u;
  if (GR_D3D_Get3DMode() || Game_Settings().secondGeneration) clear |= D3DCLEAR_ZBUFFER;
  if (clear != 0) {
    uint32_t buffers = clear | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    // The colour would never show: the rasteriser is spared a fill of the view.
    if ((clear & D3DCLEAR_TARGET) != 0 && FirstBackdropHidesTheView(room)) {
      buffers &= ~uint32_t(D3DCLEAR_TARGET);
      ++g_hiddenRoomColours;
    }
    GR_D3D_Clear(0xFF000000u | (room.colour & 0xFFFFFFu), 1.0f, buffers);
  }
  DrawEventPass(room, DRAW_BEGIN);
  const GR_Rect region = GR_View_VisibleRegion();
  if (room.layers.count > 0) {
    GR_Layers_Draw(region);
  } else {
    GR_D3D_SetDepth(kBackgroundDepth);
    DrawBackgrounds(room, false, region);
    DrawByDepth(room, region);
    GR_D3D_SetDepth(kForegroundDepth);
    DrawBackgrounds(room, true, region);
  }
  GR_D3D_SetDepth(kAfterForegroundDepth);
  DrawEventPass(room, DRAW_END);
}

// ---------------------------------------------------------------------------
// Views
// ---------------------------------------------------------------------------

CInstance* FollowTarget(const RoomView& view) {
  if (view.object > 99999) return Instance_Find(view.object);
  if (view.object < 0) return nullptr;
  for (CInstance* in = Room_ActiveList().head; in != nullptr; in = in->next) {
    if (in->object_index == view.object && in->IsActive()) return in;
  }
  return nullptr;
}

// One axis of the follow: keep the target inside the borders, inside the
// room, and move at most `speed` (-1 unlimited).
float Follow(float view, float size, float target, float border, float speed, float roomSize) {
  float moved = view;
  if (2 * border >= size) {
    moved = target - size / 2;
  } else {
    if (moved > target - border) moved = target - border;
    if (target + border > moved + size) moved = target + border - size;
  }
  if (moved + size > roomSize) moved = roomSize - size;
  if (moved < 0) moved = 0;
  if (speed != -1) moved = std::clamp(moved, view - speed, view + speed);
  return moved;
}

void FollowTargets(CRoom& room) {
  for (RoomView& v : room.views) {
    if (!v.visible) continue;
    const CInstance* target = FollowTarget(v);
    if (target == nullptr) continue;
    v.xview = Follow(v.xview, v.wview, std::floor(target->x), float(v.hborder), float(v.hspeed), float(room.width));
    v.yview = Follow(v.yview, v.hview, std::floor(target->y), float(v.vborder), float(v.vspeed), float(room.height));
  }
}

// New-style games draw their views through cameras.
bool CameraPath() { return Game_Settings().secondGeneration; }

// The camera-path view setter: the default camera shows the rectangle and
// becomes the active camera (the classic setter when there is none).
void SetViewCamera(float x, float y, float w, float h, float angle) {
  CCamera* camera = Camera_Manager().GetCamera(GR_DefaultCameraId());
  if (camera == nullptr) return GR_SetViewProjection(x, y, w, h, angle);
  camera->viewX = x, camera->viewY = y, camera->viewWidth = w, camera->viewHeight = h, camera->angle = angle;
  camera->Rebuild();
  Camera_Manager().SetActiveCamera(camera->id);
  camera->Apply();
}

// The ports' bounding box against the application surface.
void ComputePortScale(const CRoom& room) {
  g_sx = g_sy = 1.0f;
  if (!room.viewsEnabled) return;
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  for (const RoomView& v : room.views) {
    if (!v.visible) continue;
    left = std::min(left, v.xport);
    top = std::min(top, v.yport);
    right = std::max(right, v.xport + v.wport);
    bottom = std::max(bottom, v.yport + v.hport);
  }
  if (right <= left || bottom <= top) return;
  int32_t w = 0, h = 0;
  DrawingSize(&w, &h);
  g_sx = float(w) / float(right - left);
  g_sy = float(h) / float(bottom - top);
}

// The whole window as viewport and view, for the passes drawn straight into it.
void SetWholeWindow(bool camera) {
  int32_t w = 0, h = 0;
  WindowSize(&w, &h);
  GR_SetViewport(0, 0, w, h);
  if (camera) SetViewCamera(0, 0, float(w), float(h), 0);
  else GR_SetViewProjection(0, 0, float(w), float(h), 0);
}

// ---------------------------------------------------------------------------
// The application surface
// ---------------------------------------------------------------------------

// Makes, resizes or frees the surface as the game's switches ask; true when
// the room is drawn into it this frame.
bool PrepareAppSurface() {
  GR_AppSurfaceState& app = GR_AppSurface();
  if (!app.enabled) {
    int32_t w = 0, h = 0;
    WindowSize(&w, &h);
    app.width = w;
    app.height = h;
    if (app.id >= 0) GR_Surface_Free(app.id, true);
    app.id = GR_NO_APP_SURFACE;
    app.enabledLastFrame = false;
    return false;
  }
  if (!app.enabledLastFrame) {
    app.width = app.requestedWidth;
    app.height = app.requestedHeight;
  }
  app.enabledLastFrame = true;
  if (app.id < 0 || !GR_Surface_Exists(app.id)) {
    app.id = GR_NO_APP_SURFACE;
    // A surface the device cannot make leaves the room drawn into the window.
    if (app.width > 0 && app.height > 0) app.id = GR_Surface_Create(app.width, app.height, -1);
    if (app.id < 0) app.id = GR_NO_APP_SURFACE;
    app.resizePending = false;
  }
  if (app.resizePending && app.id >= 0) {
    app.resizePending = false;
    GR_Surface_Resize(app.id, app.pendingWidth, app.pendingHeight);
  }
  return app.id >= 0 && GR_Surface_Exists(app.id);
}

// Whether the surface's quad will write every pixel of the back buffer,
// opaque: the letterbox fills it, with the plain world matrix, every colour
// channel written and no game shader between (blending is off for it).
bool PresentCoversBackBuffer(const LetterboxRect& box, int32_t width, int32_t height) {
  int32_t screenWidth = 0, screenHeight = 0;
  GR_GetScreenSize(&screenWidth, &screenHeight);
  if (box.left != 0 || box.top != 0 || box.right != width || box.bottom != height || width != screenWidth ||
      height != screenHeight)
    return false;
  Matrix4x4 world{}, identity{};
  GR_D3D_GetMatrix(GR_MATRIX_WORLD, world);
  Matrix_BuildIdentity(identity);
  return std::equal(std::begin(world.m), std::end(world.m), std::begin(identity.m)) &&
         (GR_RenderStates().GetRenderState(GR_RS_COLORWRITEENABLE) & 0xF) == 0xF && Shader_Requested() == nullptr &&
         Shader_Active() == nullptr;
}

// The view the post-draw pass is given: the surface's quad is drawn in it
// unless the pass changes it.
struct WindowView {
  GR_MatrixSnapshot matrices;
  GR_Viewport viewport;
  bool halfPixel = false;
};
WindowView CurrentView() {
  WindowView view;
  GR_Matrices_Save(&view.matrices);
  view.viewport = GR_GetViewport();
  view.halfPixel = GR_GetHalfPixelCorrection();
  return view;
}
bool SameView(const WindowView& a, const WindowView& b) {
  const GR_Viewport &va = a.viewport, &vb = b.viewport;
  return a.halfPixel == b.halfPixel && va.x == vb.x && va.y == vb.y && va.width == vb.width && va.height == vb.height &&
         va.minZ == vb.minZ && va.maxZ == vb.maxZ &&
         std::memcmp(a.matrices.slots, b.matrices.slots, sizeof a.matrices.slots) == 0;
}


// Whether the surface's quad, over the whole back buffer (PresentCoversBackBuffer),
// writes each pixel its own texel: the surface the window's size, in the
// whole-window view SetWholeWindow made with the half-pixel correction (texel
// centres on pixel centres), sampled by the nearest texel (a filtered sample
// there takes a trace of the neighbours on some drivers), filled solid, at a
// depth inside the view. The quad turns blending, the alpha test, fog, depth,
// stencil and culling off, and its white vertices leave the texture's colour
// as it is.
bool PresentIsACopy(int32_t id, int32_t width, int32_t height, const WindowView& windowView) {
  const WindowView now = CurrentView();
  const float whole[4] = {0, 0, float(width), float(height)};
  const CRenderStateManager& states = GR_RenderStates();
  const uint32_t fill = states.GetRenderState(GR_RS_FILLMODE);
  const bool nearest = states.GetSamplerState(0, GR_SS_MAGFILTER) == 0 &&
                       states.GetSamplerState(0, GR_SS_MINFILTER) == 0;
  return GR_Surface_GetWidth(id) == width && GR_Surface_GetHeight(id) == height && windowView.halfPixel && nearest &&
         SameView(now, windowView) && fill != D3DFILL_POINT && fill != D3DFILL_WIREFRAME &&
         DepthInsideView(now.matrices.slots[GR_MATRIX_WORLD_VIEW_PROJECTION], GR_D3D_GetDepth(), whole);
}

uint64_t g_appSurfaceCopies = 0;

// The surface into the window's letterbox, stretched, with the states that
// would spoil a plain copy off; every state is sent again afterwards. Where
// it covers the whole window, the window's colour clear is left out: the
// driver then has one pass fewer to make; where the quad would be a copy of
// it, a copy stands for the quad, which a driver may make with no pass at all.
void DrawAppSurfaceToWindow(int32_t id, const WindowView& windowView) {
  GR_Batch_Flush();
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr || GR_Surface_GetTexture(id) < 0) return;
  int32_t width = 0, height = 0;
  WindowSize(&width, &height);
  const LetterboxRect box = GR_Letterbox(width, height);
  const auto [left, top, right, bottom] = box;
  if (PresentCoversBackBuffer(box, width, height)) {
    device->DiscardBackBufferColour();
    if (device->CopiesOverBackBuffer() && PresentIsACopy(id, width, height, windowView) &&
        device->CopyOverBackBuffer(GR_Texture_DeviceHandle(GR_Texture_GetD3D(GR_Surface_GetTexture(id))))) {
      ++g_appSurfaceCopies;
      return;
    }
  }
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ZENABLE, 0);
  device->SetRenderState(D3DRS_LIGHTING, 0);
  device->SetRenderState(D3DRS_FOGENABLE, 0);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
  device->SetRenderState(D3DRS_STENCILENABLE, 0);
  GR_Surface_DrawStretched(id, float(left), float(top), float(right - left), float(bottom - top), 0xFFFFFF, 1.0f);
  GR_Batch_Flush();
  GR_RenderStates().ApplyAll();
}

// ---------------------------------------------------------------------------
// The pre-draw clear: just before the first pre-draw event, or, when there
// is none, before the post-draw pass
// ---------------------------------------------------------------------------

bool g_clearPending = false;
void ClearIfPending() {
  if (!g_clearPending) return;
  g_clearPending = false;
  ClearToWindowColour();
}

// ---------------------------------------------------------------------------
// The cursor sprite, over everything at the pointer, in window pixels
// ---------------------------------------------------------------------------

int32_t g_cursorFrame = 0;

void DrawCursor() {
  const CSprite* sprite = Sprite_Get(Global_State().cursorSprite);
  if (sprite == nullptr) return;
  int32_t w = 0, h = 0;
  WindowSize(&w, &h);
  const int32_t x = Window_State().mouseX, y = Window_State().mouseY;
  Matrix4x4 view;
  Matrix_BuildIdentity(view);
  view(3, 0) = -float(w) / 2;
  view(3, 1) = -float(h) / 2;
  view(3, 2) = 16000;
  GR_D3D_SetMatrix(GR_MATRIX_VIEW, view);
  const bool skip = GR_SkipViewCulling();
  GR_SetSkipViewCulling(true);
  // An animated cursor shows one frame a drawn frame.
  const int32_t frame = g_cursorFrame % std::max(sprite->numFrames, 1);
  g_cursorFrame = frame + 1;
  GR_Sprite_Draw(*sprite, frame, float(x), float(y), 1, 1, 0, 0xFFFFFF, 1);
  GR_SetSkipViewCulling(skip);
}

}  // namespace


uint64_t Scene_AppSurfaceCopies() { return g_appSurfaceCopies; }
uint64_t Scene_HiddenRoomColours() { return g_hiddenRoomColours; }

void Scene_PortScale(float* sx, float* sy) {
  *sx = g_sx;
  *sy = g_sy;
}

void GR_Views_Update() {
  CRoom* room = Room_Current();
  if (room == nullptr) {
    g_sx = g_sy = 1.0f;
    return;
  }
  if (room->viewsEnabled && CameraPath()) {
    for (const RoomView& v : room->views) {
      if (!v.visible) continue;
      if (CCamera* camera = Camera_Manager().GetCamera(v.camera); camera != nullptr) camera->Update();
    }
  } else if (room->viewsEnabled) {
    FollowTargets(*room);
  }
  ComputePortScale(*room);
}

namespace {

// The views (or the whole room) into the current target: the application
// surface, or the window without one.
void DrawRoomContents(CRoom& room) {
  GR_Views_Update();
  const auto deeperFirst = [](const RoomTile& a, const RoomTile& b) { return a.depth > b.depth; };
  if (room.layers.count == 0 && !std::is_sorted(room.tiles.begin(), room.tiles.end(), deeperFirst)) room.SortTiles();
  if (!room.viewsEnabled) {
    Global_State().viewCurrent = 0;
    GR_Batch_Flush();
    int32_t w = 0, h = 0;
    DrawingSize(&w, &h);
    GR_SetViewport(0, 0, w, h);
    if (CameraPath()) SetViewCamera(0, 0, float(room.width), float(room.height), 0);
    else GR_SetViewProjection(0, 0, float(room.width), float(room.height), 0);
    DrawView(room);
    Camera_Manager().SetActiveCamera(-1);
    return;
  }
  if (room.clearWindow) ClearToWindowColour();
  for (int32_t index = 0; index < int32_t(std::size(room.views)); ++index) {
    const RoomView& v = room.views[index];
    if (!v.visible) continue;
    Global_State().viewCurrent = index;
    // A view with a surface of its own is drawn into it, whole.
    const int32_t surface = GR_Surface_Exists(v.surface) ? v.surface : -1;
    if (surface >= 0) {
      GR_Batch_Flush();
      GR_Surface_SetTarget(surface);
      GR_SetViewport(0, 0, GR_Surface_GetWidth(surface), GR_Surface_GetHeight(surface));
    } else {
      GR_Batch_Flush();
      GR_SetViewport(int32_t(float(v.xport) * g_sx), int32_t(float(v.yport) * g_sy), int32_t(float(v.wport) * g_sx),
                     int32_t(float(v.hport) * g_sy));
    }
    CCamera* camera = CameraPath() ? Camera_Manager().SetActiveCamera(v.camera) : nullptr;
    if (camera != nullptr) {
      camera->RunScript(camera->beginScript);
      // The begin script may destroy cameras: look it up again.
      camera = Camera_Manager().GetCamera(v.camera);
      if (camera != nullptr) camera->Apply();
    } else {
      GR_SetViewProjection(v.xview, v.yview, v.wview, v.hview, v.angle);
    }
    DrawView(room);
    if (surface >= 0) GR_Surface_ResetTarget();
    if (CCamera* active = Camera_Manager().GetActiveCamera(); CameraPath() && active != nullptr) {
      active->RunScript(active->endScript);
    }
    Camera_Manager().SetActiveCamera(-1);
  }
  GR_Batch_Flush();
}

// The GUI passes over the whole window, in the GUI layer's space.
void DrawGui(const CRoom& room) {
  Gui_Layer().drawing = true;
  GR_GUI_SetProjection();
  DrawEventPass(room, DRAW_GUI_BEGIN);
  DrawEventPass(room, DRAW_GUI);
  DrawEventPass(room, DRAW_GUI_END);
  Gui_Layer().drawing = false;
}

}  // namespace

void GR_Room_Draw() {
  CRoom* room = Room_Current();
  if (room == nullptr || !GR_D3D_InScene()) return;
  const bool intoSurface = PrepareAppSurface();
  const int32_t appSurface = GR_AppSurface().id;
  const bool mode3d = GR_D3D_Get3DMode();
  const bool perspective = GR_GetPerspectiveEnabled();
  g_drawEvents = AnyObjectHasEvent(DRAW_NORMAL) ? DrawEvents::Some : DrawEvents::None;

  // Pre-draw, over the whole window; the window is cleared just before the
  // first pre-draw event (the surface covers the rest).
  if (CameraPath()) GR_D3D_Set3DModeFlag(false);
  SetWholeWindow(CameraPath());
  g_sx = g_sy = 1.0f;
  g_clearPending = intoSurface && room->clearDisplayBuffer;
  DrawEventPass(*room, DRAW_PRE, ClearIfPending);
  GR_D3D_Set3DModeFlag(mode3d);

  if (intoSurface) GR_Surface_SetTarget(appSurface);
  DrawRoomContents(*room);
  if (intoSurface) GR_Surface_ResetTarget();

  // Post-draw, over the whole window again.
  GR_D3D_Set3DModeFlag(false);
  SetWholeWindow(false);
  const WindowView windowView = CurrentView();
  const float sx = g_sx, sy = g_sy;
  g_sx = g_sy = 1.0f;
  ClearIfPending();
  DrawEventPass(*room, DRAW_POST);
  g_drawEvents = DrawEvents::Unknown;
  // A surface left set by the game: the frame ends here, without the
  // application surface, the GUI or the cursor.
  if (GR_Surface_StackDepth() > 0) {
    GR_SurfaceStack_EndFrame();
    GR_D3D_Set3DModeFlag(mode3d);
    Global_State().viewCurrent = 0;
    return;
  }
  g_sx = sx, g_sy = sy;
  if (CameraPath()) GR_D3D_SetDepth(0);
  if (intoSurface && GR_AppSurface().drawEnabled) DrawAppSurfaceToWindow(appSurface, windowView);

  // The GUI in 2D.
  GR_D3D_Set3DModeFlag(mode3d);
  GR_D3D_Set3DMode(false);
  if (!CameraPath()) GR_D3D_SetDepth(0);
  DrawGui(*room);
  DrawCursor();
  GR_D3D_Set3DMode(mode3d);
  GR_SetPerspectiveEnabled(perspective);
  Global_State().viewCurrent = 0;
}

bool Scene_InstanceImage(CInstance* in, GR_InstanceImage* out) {
  if (in == nullptr) return false;
  out->sprite = in->sprite_index;
  out->imageIndex = in->image_index;
  out->x = in->x, out->y = in->y;
  out->xscale = in->image_xscale, out->yscale = in->image_yscale;
  out->angle = in->image_angle;
  out->blend = Scene_EngineColour(in->image_blend);
  out->alpha = in->image_alpha;
  return true;
}

void Scene_RoomSize(int32_t* width, int32_t* height) {
  const CRoom* room = Room_Current();
  *width = room != nullptr ? room->width : 0;
  *height = room != nullptr ? room->height : 0;
}
