// One frame of the current room. The order is fixed: the pre-draw pass over
// the whole window; then for each visible view (or once for the whole room
// without views) the room's colour, the draw-begin pass, the backgrounds, the
// instances and tiles merged by depth, the foregrounds and the draw-end pass;
// the post-draw pass over the whole window; then the GUI passes.
//
// The application surface is the window's drawing area: ports are given in
// its pixels and reach the window through the letterbox that keeps its shape.
#include <algorithm>
#include <cmath>

#include "assets/background.h"
#include "graphics/background_draw.h"
#include "graphics/batch.h"
#include "graphics/frame.h"
#include "graphics/graphics_builtins.h"
#include "graphics/sprite_draw.h"
#include "graphics/transform.h"
#include "particles/particles.h"
#include "scene/camera.h"
#include "scene/layer_draw.h"
#include "scene/scene.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/object.h"
#include "world/room.h"
#include "world/world_state.h"

namespace {

SceneWindow g_window;
float g_sx = 1.0f, g_sy = 1.0f;

constexpr float kBackgroundDepth = 12000.0f;
constexpr float kContentDepthLimit = 11000.0f;
constexpr float kForegroundDepth = -12000.0f;
constexpr float kAfterForegroundDepth = -13000.0f;

// ---------------------------------------------------------------------------
// Window geometry
// ---------------------------------------------------------------------------

struct Area {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  int32_t surfaceWidth = 1, surfaceHeight = 1;
};

void WindowSize(int32_t* w, int32_t* h) {
  *w = *h = 0;
  if (g_window.windowSize != nullptr) g_window.windowSize(w, h);
  if (*w <= 0 || *h <= 0) GR_GetScreenSize(w, h);
}

Area DrawingArea() {
  Area a;
  int32_t w = 0, h = 0;
  WindowSize(&w, &h);
  a.right = w, a.bottom = h;
  if (g_window.letterbox != nullptr) g_window.letterbox(&a.left, &a.top, &a.right, &a.bottom);
  a.surfaceWidth = w, a.surfaceHeight = h;
  if (g_window.surfaceSize != nullptr) g_window.surfaceSize(&a.surfaceWidth, &a.surfaceHeight);
  a.surfaceWidth = std::max(a.surfaceWidth, 1);
  a.surfaceHeight = std::max(a.surfaceHeight, 1);
  return a;
}

// A rectangle in application-surface pixels as the viewport of the window.
void SetSurfaceViewport(const Area& a, float x, float y, float w, float h) {
  const float fx = float(a.right - a.left) / float(a.surfaceWidth);
  const float fy = float(a.bottom - a.top) / float(a.surfaceHeight);
  const int32_t x0 = a.left + int32_t(x * fx), y0 = a.top + int32_t(y * fy);
  const int32_t x1 = a.left + int32_t((x + w) * fx), y1 = a.top + int32_t((y + h) * fy);
  GR_SetViewport(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
}

void SetWholeWindow() {
  int32_t w = 0, h = 0;
  WindowSize(&w, &h);
  GR_SetViewport(0, 0, w, h);
  GR_SetViewProjection(0, 0, float(w), float(h), 0);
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

// The event on every drawable instance that has it, deepest first (in rooms
// with layers, layer by layer, with the layers' own scripts).
void DrawEventPass(const CRoom& room, int32_t subtype) {
  GR_ViewBounds_Invalidate();
  if (room.layers.count > 0) return GR_Layers_EventPass(subtype);
  if (!AnyObjectHasEvent(subtype)) return;
  for (CInstance* in = room.active.tail; in != nullptr; in = in->previous) {
    if (Drawable(in) && HasEvent(in, subtype)) Instance_PerformEvent(in, in, EVENT_DRAW, subtype);
  }
}

// ---------------------------------------------------------------------------
// The room's contents
// ---------------------------------------------------------------------------

uint32_t EngineColour(uint32_t stored) { return (stored & 0xFF) << 16 | (stored & 0xFF00) | ((stored >> 16) & 0xFF); }

// Whether any object has the draw event, learnt once per room drawing (no
// code run inside it can give an object an event): without one, no instance
// looks for its own.
enum class DrawEvents { Unknown, None, Some };
DrawEvents g_drawEvents = DrawEvents::Unknown;

}  // namespace

void Scene_DrawInstance(CInstance* in, GR_SpriteRun& run) {
  GR_D3D_SetDepth(std::min(in->depth, kContentDepthLimit));
  if (g_drawEvents != DrawEvents::None && HasEvent(in, DRAW_NORMAL)) {
    Instance_PerformEvent(in, in, EVENT_DRAW, DRAW_NORMAL);
    run.Forget();  // the event's code may have changed any sprite or texture
    return;
  }
  const int32_t frame = int32_t(std::floor(in->image_index));
  const bool simple = in->image_xscale == 1 && in->image_yscale == 1 && in->image_angle == 0 &&
                      in->image_blend == 0xFFFFFF && in->image_alpha == 1;
  // Most instances: a bitmap frame on a texture page, drawn by the run.
  if (simple ? run.DrawSimple(in->sprite_index, frame, in->x, in->y)
             : run.Draw(in->sprite_index, frame, in->x, in->y, in->image_xscale, in->image_yscale, in->image_angle,
                        EngineColour(in->image_blend), in->image_alpha)) {
    return;
  }
  const CSprite* sprite = Sprite_Get(in->sprite_index);
  if (sprite == nullptr) return;
  GR_Sprite_SetDrawingInstance(in);
  if (simple) {
    GR_Sprite_DrawSimple(*sprite, frame, in->x, in->y);
  } else {
    GR_Sprite_Draw(*sprite, frame, in->x, in->y, in->image_xscale, in->image_yscale, in->image_angle,
                   EngineColour(in->image_blend), in->image_alpha);
  }
  GR_Sprite_SetDrawingInstance(nullptr);
  run.Forget();  // vector and skeleton drawers are other areas': assume nothing after them
}

namespace {

bool Overlaps(const RoomTile& t, const GR_Rect& r) {
  const float x0 = t.x, x1 = t.x + float(t.width) * t.xscale;
  const float y0 = t.y, y1 = t.y + float(t.height) * t.yscale;
  return std::max(x0, x1) >= float(r.left) && std::min(x0, x1) <= float(r.right) && std::max(y0, y1) >= float(r.top) &&
         std::min(y0, y1) <= float(r.bottom);
}

void DrawTile(const RoomTile& t, const GR_Rect& region) {
  GR_D3D_SetDepth(std::min(t.depth, kContentDepthLimit));
  const CBackground* background = Background_Get(t.background);
  if (background == nullptr || !Overlaps(t, region)) return;
  GR_Background_DrawPart(*background, float(t.left), float(t.top), float(t.width), float(t.height), t.x, t.y,
                         t.xscale, t.yscale, uint32_t(t.blend), t.alpha);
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
  while (in != nullptr || t < room.tiles.size()) {
    if (t < room.tiles.size() && (in == nullptr || in->depth < room.tiles[t].depth)) {
      // The tile array may grow inside a draw event: copy before drawing.
      const RoomTile tile = room.tiles[t];
      DrawParticleSystemsAbove(tile.depth, &systems);
      DrawTile(tile, region);
      t = nextTile(t + 1);
    } else {
      CInstance* previous = in->previous;
      DrawParticleSystemsAbove(in->depth, &systems);
      Scene_DrawInstance(in, run);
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

void DrawView(CRoom& room) {
  GR_ViewBounds_Invalidate();
  if (room.showColour) GR_D3D_Clear(0xFF000000u | (room.colour & 0xFFFFFFu), 1.0f, 7);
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
bool CameraPath() { return World_Settings().secondGeneration; }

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
  const Area a = DrawingArea();
  g_sx = float(a.surfaceWidth) / float(right - left);
  g_sy = float(a.surfaceHeight) / float(bottom - top);
}

}  // namespace

SceneWindow& Scene_Window() { return g_window; }

void Scene_PortScale(float* sx, float* sy) {
  *sx = g_sx;
  *sy = g_sy;
}

void GR_Views_Update() {
  CRoom* room = Room_Current();
  if (room == nullptr) return;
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

void GR_Room_Draw() {
  CRoom* room = Room_Current();
  if (room == nullptr || !GR_D3D_InScene()) return;
  const bool mode3d = GR_D3D_Get3DMode();
  g_drawEvents = AnyObjectHasEvent(DRAW_NORMAL) ? DrawEvents::Some : DrawEvents::None;

  SetWholeWindow();
  DrawEventPass(*room, DRAW_PRE);

  GR_Views_Update();
  if (room->layers.count == 0 && !std::is_sorted(room->tiles.begin(), room->tiles.end(),
                      [](const RoomTile& a, const RoomTile& b) { return a.depth > b.depth; })) {
    room->SortTiles();
  }

  const Area area = DrawingArea();
  if (room->viewsEnabled) {
    if (room->clearWindow) {
      const uint32_t colour = g_window.windowColour != nullptr ? g_window.windowColour() : 0;
      GR_D3D_Clear(0xFF000000u | (colour & 0xFFFFFFu), 1.0f, 7);
    }
    for (const RoomView& v : room->views) {
      if (!v.visible) continue;
      GR_Batch_Flush();
      SetSurfaceViewport(area, std::trunc(float(v.xport) * g_sx), std::trunc(float(v.yport) * g_sy),
                         std::trunc(float(v.wport) * g_sx), std::trunc(float(v.hport) * g_sy));
      CCamera* camera = CameraPath() ? Camera_Manager().SetActiveCamera(v.camera) : nullptr;
      if (camera != nullptr) {
        camera->RunScript(camera->beginScript);
        // The begin script may destroy cameras: look it up again.
        camera = Camera_Manager().GetCamera(v.camera);
        if (camera != nullptr) camera->Apply();
      } else {
        GR_SetViewProjection(v.xview, v.yview, v.wview, v.hview, v.angle);
      }
      DrawView(*room);
      if (CCamera* active = Camera_Manager().GetActiveCamera(); CameraPath() && active != nullptr) {
        active->RunScript(active->endScript);
      }
      Camera_Manager().SetActiveCamera(-1);
    }
    GR_Batch_Flush();
  } else {
    GR_Batch_Flush();
    SetSurfaceViewport(area, 0, 0, float(area.surfaceWidth), float(area.surfaceHeight));
    if (CameraPath()) {
      SetViewCamera(0, 0, float(room->width), float(room->height), 0);
    } else {
      GR_SetViewProjection(0, 0, float(room->width), float(room->height), 0);
    }
    DrawView(*room);
    Camera_Manager().SetActiveCamera(-1);
  }

  GR_D3D_Set3DMode(false);
  SetWholeWindow();
  DrawEventPass(*room, DRAW_POST);
  GR_D3D_SetDepth(0);

  // The GUI: application-surface pixels over the drawing area.
  GR_Batch_Flush();
  SetSurfaceViewport(area, 0, 0, float(area.surfaceWidth), float(area.surfaceHeight));
  GR_SetViewProjection(0, 0, float(area.surfaceWidth), float(area.surfaceHeight), 0);
  DrawEventPass(*room, DRAW_GUI_BEGIN);
  DrawEventPass(*room, DRAW_GUI);
  DrawEventPass(*room, DRAW_GUI_END);
  GR_Batch_Flush();
  GR_D3D_Set3DMode(mode3d);
  SetWholeWindow();
  g_drawEvents = DrawEvents::Unknown;
}

bool Scene_InstanceImage(CInstance* in, GR_InstanceImage* out) {
  if (in == nullptr) return false;
  out->sprite = in->sprite_index;
  out->imageIndex = in->image_index;
  out->x = in->x, out->y = in->y;
  out->xscale = in->image_xscale, out->yscale = in->image_yscale;
  out->angle = in->image_angle;
  out->blend = EngineColour(in->image_blend);
  out->alpha = in->image_alpha;
  return true;
}

void Scene_RoomSize(int32_t* width, int32_t* height) {
  const CRoom* room = Room_Current();
  *width = room != nullptr ? room->width : 0;
  *height = room != nullptr ? room->height : 0;
}
