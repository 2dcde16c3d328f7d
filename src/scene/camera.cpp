#include "scene/camera.h"

#include <algorithm>
#include <cmath>

#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "graphics/pipeline.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

constexpr float kPiOver180 = 0.01745329238474369f;
constexpr float kTwoPi = 6.2831854820251465f;

// Never destroyed: rooms released at exit still give their cameras back.
CCameraManager& g_manager = *new CCameraManager;
int32_t g_defaultCamera = -1;

// Element (r, c) numbered from 1, as the projection tests name them.
float At(const Matrix4x4& m, int r, int c) { return m(r - 1, c - 1); }

Matrix4x4 Zero() {
  Matrix4x4 m;
  std::fill(std::begin(m.m), std::end(m.m), 0.0f);
  return m;
}

// A plain instance that serves as self and other for camera scripts when the
// object-script runtime is off; made at room start, freed by Reset.
CInstance* g_scratch = nullptr;

// The followed instance: an id, or the first usable instance of an object.
CInstance* FollowedInstance(int32_t target) {
  if (target >= 100000) {
    CInstance* in = Instance_Find(target);
    return in != nullptr && in->IsActive() ? in : nullptr;
  }
  CObject* object = Object_Lookup(target);
  if (object == nullptr) return nullptr;
  for (InstanceNode* n = object->ownInstances.head; n != nullptr; n = n->next) {
    if (n->instance != nullptr && n->instance->IsActive()) return n->instance;
  }
  return nullptr;
}

// One axis of following: keep the target inside the borders, then inside
// the room, then move at most `speed` (negative: no limit).
float FollowAxis(float view, float size, float target, float border, float speed, float roomSize) {
  float moved = view;
  if (2 * border >= size) {
    moved = target - size * 0.5f;
  } else if (view > target - border) {
    moved = target - border;
  } else if (target + border > view + size) {
    moved = target + border - size;
  }
  if (moved < 0) moved = 0;
  if (moved + size > roomSize) moved = roomSize - size;
  if (speed >= 0) {
    if (view > moved && view - moved > speed) moved = view - speed;
    if (moved > view && moved - view > speed) moved = view + speed;
  }
  return moved;
}

}  // namespace

// ---------------------------------------------------------------------------
// CCamera
// ---------------------------------------------------------------------------

CCamera::CCamera() {
  Matrix_BuildIdentity(projection);
  Matrix_BuildIdentity(view);
  Matrix_BuildIdentity(invProjection);
  Matrix_BuildIdentity(invView);
  viewProjection = Zero();
  invViewProjection = Zero();
}

namespace {
void DeriveViewProjection(CCamera& c) {
  Matrix_Multiply(c.viewProjection, c.view, c.projection);
  if (!Matrix_Inverse(c.invViewProjection, c.viewProjection)) c.invViewProjection = c.viewProjection;
  const Matrix4x4& p = c.projection;
  const Matrix4x4& v = c.view;
  c.orthographic = At(p, 1, 2) == 0 && At(p, 1, 3) == 0 && At(p, 2, 1) == 0 && At(p, 2, 3) == 0 && At(p, 3, 1) == 0 &&
                   At(p, 3, 2) == 0 && At(p, 3, 4) == 0 && At(v, 1, 3) == 0 && At(v, 2, 3) == 0;
}
}  // namespace

// A singular matrix keeps its inverse as the matrix itself: nothing maps back,
// and nothing reads uninitialised memory.
void CCamera::SetViewMat(const Matrix4x4& m) {
  view = m;
  if (!Matrix_Inverse(invView, m)) invView = m;
  DeriveViewProjection(*this);
}

void CCamera::SetProjMat(const Matrix4x4& m) {
  projection = m;
  if (!Matrix_Inverse(invProjection, m)) invProjection = m;
  DeriveViewProjection(*this);
}

void CCamera::BuildOrthographic(float cx, float cy) {
  const float a = -angle * kPiOver180;
  Matrix4x4 v, p;
  Matrix_BuildLookAt(v, {cx, cy, -16000.0f}, {cx, cy, 0.0f}, {std::sin(a), std::cos(a), 0.0f});
  Matrix_BuildOrtho(p, viewWidth, viewHeight, 1.0f, 32000.0f);
  SetViewMat(v);
  SetProjMat(p);
  dirty = false;
}

void CCamera::BuildPerspective(float cx, float cy) {
  const float a = -angle * kPiOver180;
  Matrix4x4 v, p;
  Matrix_BuildLookAt(v, {cx, cy, -viewWidth}, {cx, cy, 0.0f}, {std::sin(a), std::cos(a), 0.0f});
  Matrix_BuildPerspective(p, 1.0f, -viewHeight / viewWidth, 1.0f, 32000.0f);
  SetViewMat(v);
  SetProjMat(p);
  dirty = false;
}

void CCamera::Rebuild() {
  const float cx = viewX + viewWidth * 0.5f, cy = viewY + viewHeight * 0.5f;
  if (At(projection, 3, 4) != 0) {
    BuildPerspective(cx, cy);
  } else {
    BuildOrthographic(cx, cy);
  }
}

void CCamera::Apply() {
  if (dirty) Rebuild();
  float x = 0, y = 0, w = 1, h = 1, deg = 0;
  if (At(projection, 3, 4) != 0) {
    if (const CRoom* room = Room_Current(); room != nullptr) w = float(room->width), h = float(room->height);
  } else {
    const Matrix4x4& m = invViewProjection;
    const auto map = [&m](float px, float py) {
      return std::pair<float, float>{px * m(0, 0) + py * m(1, 0) + m(3, 0), px * m(0, 1) + py * m(1, 1) + m(3, 1)};
    };
    const auto [ax, ay] = map(-1, 0);
    const auto [bx, by] = map(1, 0);
    const auto [cx, cy] = map(0, 1);
    const auto [dx, dy] = map(0, -1);
    const float wq = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
    const float hq = (cx - dx) * (cx - dx) + (cy - dy) * (cy - dy);
    w = wq > 0 ? std::sqrt(wq) : 0;
    h = hq > 0 ? std::sqrt(hq) : 0;
    x = invView(3, 0) - w * 0.5f;
    y = invView(3, 1) - h * 0.5f;
    if (h > 0) {
      const float ux = (cx - dx) / h, uy = (cy - dy) / h;
      float a = std::acos(std::clamp(uy, -1.0f, 1.0f));
      if (ux < 0) a = kTwoPi - a;
      deg = a / kTwoPi * 360.0f;
    }
  }
  GR_SetLastViewRect(GR_ViewRect{x, y, w, h, deg});
  GR_View_SetVisibleRegion(x, y, w, h, deg);
  Matrix4x4 flipped = projection;
  for (int r = 0; r < 4; ++r) flipped(r, 1) = -flipped(r, 1);
  GR_SetProjection(GR_ProjectionInfo{orthographic, 1.0f, 32000.0f});
  GR_D3D_SetMatrix(GR_MATRIX_VIEW, view);
  GR_D3D_SetMatrix(GR_MATRIX_PROJECTION, flipped);
}

void CCamera::Update() {
  if (updateScript != -1) {
    RunScript(updateScript);
  } else if (target >= 0) {
    if (const CInstance* in = FollowedInstance(target); in != nullptr) {
      int32_t roomWidth = 0, roomHeight = 0;
      if (const CRoom* room = Room_Current(); room != nullptr) roomWidth = room->width, roomHeight = room->height;
      const float tx = std::floor(float(in->x)), ty = std::floor(float(in->y));
      viewX = FollowAxis(viewX, viewWidth, tx, borderX, speedX, float(roomWidth));
      viewY = FollowAxis(viewY, viewHeight, ty, borderY, speedY, float(roomHeight));
      Rebuild();
    }
  }
  if (dirty) Rebuild();
}

void CCamera::RunScript(int32_t script) {
  if (script == -1) return;
  CInstance* self = Game_Settings().objectScript ? reinterpret_cast<CInstance*>(Variable_GlobalObject()) : g_scratch;
  if (self == nullptr) return;
  int32_t& eventObject = Error_State().context.objectIndex;
  const int32_t saved = eventObject;
  eventObject = id;
  RValue result = RValue_MakeUndefined();
  Script_Run(script, self, self, 0, &result, nullptr);
  RValue_FreeToUndefined(&result);
  eventObject = saved;
}

void CCamera::CopyFrom(const CCamera& o) {
  projection = o.projection, view = o.view, viewProjection = o.viewProjection;
  invProjection = o.invProjection, invView = o.invView, invViewProjection = o.invViewProjection;
  viewX = o.viewX, viewY = o.viewY, viewWidth = o.viewWidth, viewHeight = o.viewHeight, angle = o.angle;
}

// ---------------------------------------------------------------------------
// CCameraManager
// ---------------------------------------------------------------------------

CCamera* CCameraManager::CreateCamera() {
  cameras_.push_back(std::make_unique<CCamera>());
  CCamera* c = cameras_.back().get();
  c->id = nextId_++;
  return c;
}

CCamera* CCameraManager::CreateFromView(const RoomView* v) {
  if (v == nullptr) return nullptr;
  CCamera* c = CreateCamera();
  c->viewX = float(int32_t(v->xview)), c->viewY = float(int32_t(v->yview));
  c->viewWidth = float(int32_t(v->wview)), c->viewHeight = float(int32_t(v->hview));
  c->speedX = float(v->hspeed), c->speedY = float(v->vspeed);
  c->borderX = float(v->hborder), c->borderY = float(v->vborder);
  c->angle = 0;
  c->target = v->object;
  c->BuildOrthographic(c->viewX + c->viewWidth * 0.5f, c->viewY + c->viewHeight * 0.5f);
  return c;
}

int32_t CCameraManager::FindIndex(int32_t id) {
  if (id == -1) return -1;
  const int32_t n = int32_t(cameras_.size());
  if (lastFound_ >= 0 && lastFound_ < n && cameras_[lastFound_]->id == id) return lastFound_;
  for (int32_t i = 0; i < n; ++i) {
    if (cameras_[i]->id == id) {
      lastFound_ = i;
      return i;
    }
    if (cameras_[i]->id > id) break;
  }
  return -1;
}

CCamera* CCameraManager::GetCamera(int32_t id) {
  const int32_t i = FindIndex(id);
  return i < 0 ? nullptr : cameras_[i].get();
}

CCamera* CCameraManager::SetActiveCamera(int32_t id) {
  active_ = GetCamera(id);
  return active_;
}

CCamera* CCameraManager::Clone(int32_t id) {
  const CCamera* source = GetCamera(id);
  if (source == nullptr) return nullptr;
  const CCamera copy = *source;  // the array may move when it grows
  CCamera* c = CreateCamera();
  c->viewX = copy.viewX, c->viewY = copy.viewY, c->viewWidth = copy.viewWidth, c->viewHeight = copy.viewHeight;
  c->speedX = copy.speedX, c->speedY = copy.speedY, c->borderX = copy.borderX, c->borderY = copy.borderY;
  c->angle = copy.angle, c->target = copy.target;
  c->beginScript = copy.beginScript, c->endScript = copy.endScript, c->updateScript = copy.updateScript;
  c->SetViewMat(copy.view);
  c->SetProjMat(copy.projection);
  c->dirty = false;
  return c;
}

void CCameraManager::Destroy(int32_t id) {
  const int32_t i = FindIndex(id);
  if (i < 0) return;
  if (active_ == cameras_[i].get()) active_ = nullptr;
  cameras_.erase(cameras_.begin() + i);
  lastFound_ = 0;
}

void CCameraManager::OnRoomStart() {
  // With the object-script runtime the global object serves instead.
  if (g_scratch == nullptr && !Game_Settings().objectScript) g_scratch = new CInstance(0, 0, 0, -1, false);
}

void CCameraManager::OnRoomEnd() {
  delete g_scratch;
  g_scratch = nullptr;
}

void CCameraManager::Reset() {
  cameras_.clear();
  nextId_ = 0;
  lastFound_ = 0;
  active_ = nullptr;
  OnRoomEnd();
}

void CCameraManager::Restore(std::vector<std::unique_ptr<CCamera>> cameras) {
  cameras_ = std::move(cameras);
  active_ = nullptr;
  lastFound_ = 0;
  for (const auto& c : cameras_) {
    if (c->id == -1) c->id = nextId_;
    if (c->id >= nextId_) nextId_ = c->id + 1;
  }
  std::stable_sort(cameras_.begin(), cameras_.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
}

CCameraManager& Camera_Manager() { return g_manager; }
int32_t& GR_DefaultCameraId() { return g_defaultCamera; }

void GR_CreateDefaultCamera() {
  CCamera* c = g_manager.CreateCamera();
  c->viewWidth = 640, c->viewHeight = 480;
  c->BuildOrthographic(320, 240);
  g_defaultCamera = c->id;
}

void Camera_CreateRoomCameras() {
  for (int32_t r = 0; r < Room_Count(); ++r) {
    CRoom* room = Room_Get(r);
    if (room == nullptr) continue;
    for (RoomView& v : room->views) v.camera = g_manager.CreateFromView(&v)->id;
  }
}
