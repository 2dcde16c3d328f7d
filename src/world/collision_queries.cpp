// Collision and instance queries: scans of the target's instances, or
// searches of the spatial index when the target is large enough.
#include "world/movement/collision.h"

#include <cfloat>
#include <cmath>

#include "core/diagnostics.h"
#include "world/instance/commands.h"
#include "world/instance.h"
#include "box_grid.h"
#include "rtree.h"

namespace {

// Calls `fn` for each active candidate of the target until it returns false.
// Given `area`, the instances of an object whose boxes miss it (which every
// test `fn` makes rejects on the box alone) may be left out.
template <typename Fn>
void ForEachCandidate(int32_t target, const GridArea* area, Fn fn) {
  if (target == TARGET_ALL) {
    for (CInstance* in = Room_ActiveList().head; in != nullptr;) {
      CInstance* next = in->next;
      if (in->IsActive() && !fn(in)) return;
      in = next;
    }
  } else if (target >= INSTANCE_ID_FIRST) {
    CInstance* in = Instance_Find(target);
    if (in != nullptr && in->IsActive()) fn(in);
  } else if (CObject* object = Object_Lookup(target)) {
    const InstanceBoxGrid* grid = area != nullptr ? BoxGrid_For(object, GridList::kWithDescendants) : nullptr;
    GridCandidates candidates;
    if (grid != nullptr && grid->Candidates(*area, &candidates)) {
      for (const uint32_t position : candidates.Positions()) {
        CInstance* in = grid->At(position);
        if (in->IsActive() && !fn(in)) return;
      }
      return;
    }
    for (InstanceNode* n = object->instancesWithDescendants.head; n != nullptr;) {
      InstanceNode* next = n->next;
      if (n->instance->IsActive() && !fn(n->instance)) return;
      n = next;
    }
  }
}

// One query through the index or by scanning: `test` judges a candidate
// (`area`, when given, bounds the instances it can find).
template <typename Test>
CInstance* Query(CInstance* self, int32_t target, bool notMe, InstanceHits* list, bool useIndex, const RTreeRect* rect,
                 const float* line, const GridArea* area, Test test) {
  if (notMe && self != nullptr && target == self->id) return nullptr;
  CInstance* hit = nullptr;
  auto judge = [&](CInstance* in) {
    if (notMe && in == self) return true;
    if (!test(in)) return true;
    if (list != nullptr) {
      list->push_back(in);
      return true;
    }
    hit = in;
    return false;
  };
  if (!useIndex) {
    ForEachCandidate(target, area, judge);
    return hit;
  }
  Collision_FlushMoved();
  RTree* tree = Collision_Tree();
  if (tree == nullptr) return nullptr;
  using Judge = decltype(judge);
  struct Context {
    Judge* fn;
    int32_t target;
  } context{&judge, target};
  auto callback = [](void* data, void* ctx) {
    auto* in = static_cast<CInstance*>(data);
    auto* c = static_cast<Context*>(ctx);
    if (!in->IsActive() || !Target_Matches(in, c->target)) return true;
    return (*c->fn)(in);
  };
  if (line != nullptr) {
    tree->SearchLine(std::trunc(line[0]), std::trunc(line[1]), std::trunc(line[2]), std::trunc(line[3]), callback,
                     &context);
  } else {
    tree->Search(*rect, callback, &context);
  }
  return hit;
}

// The whole pixels a shape between two corners can reach, with a pixel
// to spare on each side; false for corners that are not finite.
bool AreaAround(double x1, double y1, double x2, double y2, GridArea* area) {
  constexpr double kFar = 1e12;  // past every box, whose edges stay within 2^30
  if (!(std::fabs(x1) < kFar && std::fabs(y1) < kFar && std::fabs(x2) < kFar && std::fabs(y2) < kFar)) return false;
  *area = GridArea{int64_t(std::floor(std::min(x1, x2))) - 1, int64_t(std::floor(std::min(y1, y2))) - 1,
                   int64_t(std::ceil(std::max(x1, x2))) + 1, int64_t(std::ceil(std::max(y1, y2))) + 1};
  return true;
}

RTreeRect TruncRect(float x1, float y1, float x2, float y2) {
  // Past the integers (a position a server sent), the processor's out-of-range
  // integer, as a plain conversion gives it on x86.
  const auto t = [](float v) { return Real_TruncToInt32(v); };
  return RTreeRect{std::min(t(x1), t(x2)), std::min(t(y1), t(y2)), std::max(t(x1), t(x2)), std::max(t(y1), t(y2))};
}

bool PlaceBlocked(CInstance* self, float x, float y, bool solidOnly) {
  const float sx = self->x, sy = self->y;
  self->SetPosition(x, y);
  bool blocked = false;
  if (Collision_Settings().spatialIndex) {
    Collision_FlushMoved();
    if (self->bboxDirty) Instance_ComputeBoundingBox(self, true);
    if (RTree* tree = Collision_Tree()) {
      struct Context {
        CInstance* self;
        bool solidOnly;
        bool blocked;
      } context{self, solidOnly, false};
      tree->Search(
          TruncRect(self->bboxLeft, self->bboxTop, self->bboxRight, self->bboxBottom),
          [](void* data, void* ctx) {
            auto* in = static_cast<CInstance*>(data);
            auto* c = static_cast<Context*>(ctx);
            if (in->id == c->self->id || !in->IsActive()) return true;
            if (c->solidOnly && !in->solid) return true;
            if (!Instance_CollisionInstance(in, c->self, true)) return true;
            c->blocked = true;
            return false;
          },
          &context);
      blocked = context.blocked;
    }
  } else {
    for (CInstance* in = Room_ActiveList().head; in != nullptr && !blocked; in = in->next) {
      if (in->deactivated || (solidOnly && !in->solid)) continue;
      blocked = Instance_CollisionInstance(in, self, true);
    }
  }
  self->SetPosition(sx, sy);
  return blocked;
}

bool Free(CInstance* self, float x, float y, bool all) {
  return all ? Motion_PlaceEmpty(self, x, y) : Motion_PlaceFree(self, x, y);
}

}  // namespace

int32_t Collision_ChooseMethod(int32_t target) {
  if (!Collision_Settings().spatialIndex || target >= INSTANCE_ID_FIRST) return 2;
  if (target == TARGET_ALL) return 1;
  const CObject* object = Object_Lookup(target);
  if (object == nullptr) return -1;
  const RTree* tree = Collision_Tree();
  const int32_t level = tree != nullptr ? tree->Root()->level : 0;
  return object->instancesWithDescendants.count < level ? 2 : 1;
}

CInstance* Collision_QueryPoint(CInstance* self, float x, float y, int32_t target, bool precise, bool notMe,
                                InstanceHits* list) {
  GridArea area;
  const bool bounded = AreaAround(x, y, x, y, &area);
  return Query(self, target, notMe, list, false, nullptr, nullptr, bounded ? &area : nullptr,
               [&](CInstance* in) { return Instance_CollisionPoint(in, x, y, precise); });
}

CInstance* Collision_QueryRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notMe, InstanceHits* list) {
  const int32_t method = Collision_ChooseMethod(target);
  if (method < 0) return nullptr;
  // Only a search of the index reads the rectangle in whole pixels.
  const RTreeRect rect = method == 1 ? TruncRect(x1, y1, x2, y2) : RTreeRect{};
  GridArea area;
  const bool bounded = AreaAround(x1, y1, x2, y2, &area);
  return Query(self, target, notMe, list, method == 1, &rect, nullptr, bounded ? &area : nullptr,
               [&](CInstance* in) { return Instance_CollisionRectangle(in, x1, y1, x2, y2, precise); });
}

CInstance* Collision_QueryEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                                  bool notMe, InstanceHits* list) {
  GridArea area;
  const bool bounded = AreaAround(x1, y1, x2, y2, &area);
  return Query(self, target, notMe, list, false, nullptr, nullptr, bounded ? &area : nullptr,
               [&](CInstance* in) { return Instance_CollisionEllipse(in, x1, y1, x2, y2, precise); });
}

CInstance* Collision_QueryLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                               bool notMe, InstanceHits* list) {
  const int32_t method = Collision_ChooseMethod(target);
  if (method < 0) return nullptr;
  const float line[4] = {x1, y1, x2, y2};
  GridArea area;
  const bool bounded = AreaAround(x1, y1, x2, y2, &area);
  return Query(self, target, notMe, list, method == 1, nullptr, line, bounded ? &area : nullptr,
               [&](CInstance* in) { return Instance_CollisionLine(in, x1, y1, x2, y2, precise); });
}

CInstance* Instance_AtPosition(float x, float y, int32_t target, InstanceHits* list) {
  GridArea area;
  const bool bounded = AreaAround(x, y, x, y, &area);
  return Query(nullptr, target, false, list, false, nullptr, nullptr, bounded ? &area : nullptr,
               [&](CInstance* in) { return Instance_CollisionPoint(in, x, y, true); });
}

bool Instance_AnyAtPosition(float x, float y, int32_t target) { return Instance_AtPosition(x, y, target) != nullptr; }

CInstance* Instance_AtPointIndexed(int32_t x, int32_t y, int32_t target) {
  const RTreeRect rect{x, y, x, y};
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  return Query(nullptr, target, false, nullptr, true, &rect, nullptr, nullptr,
               [&](CInstance* in) { return Instance_CollisionPoint(in, fx, fy, true); });
}

namespace {

// An instance's box while it is tried at another place: a box that was up to
// date is put back when the instance returns, rather than made again at the
// next question (a skeleton's box follows its animation: it is made again).
class BoxAtHome {
 public:
  explicit BoxAtHome(const CInstance* in)
      : fresh_(!in->bboxDirty && in->skeleton == nullptr),
        box_{in->bboxLeft, in->bboxTop, in->bboxRight, in->bboxBottom} {}
  void PutBack(CInstance* in) const {
    if (!fresh_ || in->skeleton != nullptr) return;
    in->bboxLeft = box_[0], in->bboxTop = box_[1], in->bboxRight = box_[2], in->bboxBottom = box_[3];
    in->bboxDirty = 0;
  }

 private:
  bool fresh_;
  int32_t box_[4];
};

}  // namespace

CInstance* Instance_Place(CInstance* self, float x, float y, int32_t target, InstanceHits* list) {
  const int32_t method = Collision_ChooseMethod(target);
  if (method < 0) return nullptr;
  const float sx = self->x, sy = self->y;
  const BoxAtHome home(self);
  self->SetPosition(x, y);
  Instance_FreshBoundingBox(self);
  const RTreeRect rect = method == 1 ? TruncRect(self->bboxLeft, self->bboxTop, self->bboxRight, self->bboxBottom)
                                     : RTreeRect{};
  // Another instance meets self only where self's box is (a skeleton's
  // self takes its box from its animation: it is tested against all).
  GridArea area;
  const bool bounded = BoxGrid_PlainBox(self, &area);
  CInstance* hit = Query(self, target, false, list, method == 1, &rect, nullptr, bounded ? &area : nullptr,
                         [&](CInstance* in) { return Instance_CollisionInstance(in, self, true); });
  self->SetPosition(sx, sy);
  home.PutBack(self);
  return hit;
}

CInstance* Instance_Nearest(float x, float y, int32_t target) {
  if (target >= INSTANCE_ID_FIRST) return nullptr;
  CInstance* best = nullptr;
  double bestDistance = FLT_MAX;
  ForEachCandidate(target, nullptr, [&](CInstance* in) {
    double d = (double(in->x) - x) * (double(in->x) - x) + (double(in->y) - y) * (double(in->y) - y);
    if (target != TARGET_ALL) d = static_cast<float>(d);
    if (d < bestDistance) bestDistance = d, best = in;
    return true;
  });
  return best;
}

CInstance* Instance_Furthest(float x, float y, int32_t target) {
  if (target >= INSTANCE_ID_FIRST) return nullptr;
  CInstance* best = nullptr;
  double bestDistance = -1;
  ForEachCandidate(target, nullptr, [&](CInstance* in) {
    double d = (double(in->x) - x) * (double(in->x) - x) + (double(in->y) - y) * (double(in->y) - y);
    if (target != TARGET_ALL) d = static_cast<float>(d);
    if (d > bestDistance) bestDistance = d, best = in;
    return true;
  });
  return best;
}

// The covering instances are gathered first: the events run on the way may
// create, move or destroy instances.
void Position_Destroy(float x, float y) {
  InstanceHits hits;
  Instance_AtPosition(x, y, TARGET_ALL, &hits);
  for (CInstance* in : hits) {
    if (in->IsActive()) Command_DestroyInstance(in);
  }
}

void Position_Change(float x, float y, int32_t object, bool performEvents) {
  if (!Object_Exists(object)) {
    RuntimeWarning("Asking to change into non-existing object: %d", object);
    return;
  }
  InstanceHits hits;
  Instance_AtPosition(x, y, TARGET_ALL, &hits);
  for (CInstance* in : hits) {
    if (in->IsActive()) Command_ChangeInstance(in, object, performEvents);
  }
}

bool Motion_PlaceEmpty(CInstance* self, float x, float y) { return !PlaceBlocked(self, x, y, false); }
bool Motion_PlaceFree(CInstance* self, float x, float y) { return !PlaceBlocked(self, x, y, true); }

bool Motion_PlaceMeeting(CInstance* self, int32_t target, float x, float y) {
  return Instance_Place(self, x, y, target) != nullptr;
}

namespace {
int32_t Steps(float maxDistance) { return maxDistance <= 0 ? 1000 : static_cast<int32_t>(std::nearbyint(maxDistance)); }
}  // namespace

void Motion_MoveContact(CInstance* self, float direction, float maxDistance, bool all) {
  const float d = static_cast<float>(direction * 3.1415927 / 180.0);
  const float dx = std::cos(d), dy = -std::sin(d);
  const int32_t n = Steps(maxDistance);
  if (!Free(self, self->x, self->y, all)) return;
  for (int32_t i = 1; i <= n; ++i) {
    const float nx = self->x + dx, ny = self->y + dy;
    if (!Free(self, nx, ny, all)) return;
    self->SetPosition(nx, ny);
  }
}

bool Motion_MoveOutside(CInstance* self, float direction, float maxDistance, bool all) {
  const float d = static_cast<float>(direction * 3.1415927 / 180.0);
  const float dx = std::cos(d), dy = -std::sin(d);
  const int32_t n = Steps(maxDistance);
  bool free = Free(self, self->x, self->y, all);
  for (int32_t i = 0; !free && i < n; ++i) {
    self->SetPosition(self->x + dx, self->y + dy);
    free = Free(self, self->x, self->y, all);
  }
  return free;
}

void Motion_Bounce(CInstance* self, bool advanced, bool all) {
  bool forced = false;
  if (!Free(self, self->x, self->y, all)) {
    self->SetPosition(self->xprevious, self->yprevious);
    forced = true;
  }
  if (advanced) {
    const double r = std::nearbyint(self->direction / 10.0) * 10.0;
    const double speed = self->speed;
    auto freeAt = [&](double a) {
      const double rad = a * 3.1415927 / 180.0;
      return Free(self, static_cast<float>(self->x + speed * std::cos(rad)),
                  static_cast<float>(self->y - speed * std::sin(rad)), all);
    };
    double a = r - 10;
    for (int i = 0; i < 35; ++i, a -= 10) {
      if (freeAt(a)) break;
      forced = true;
      if (i == 34) break;
    }
    double b = r + 10;
    bool bFree = false;
    for (int i = 0; i < 35; ++i, b += 10) {
      if ((bFree = freeAt(b))) break;
      if (i == 34) break;
    }
    if (bFree && !forced) return;
    self->SetDirection(static_cast<float>(a + b + 180 - r));
    return;
  }
  const bool h = Free(self, self->x + self->hspeed, self->y, all);
  const bool v = Free(self, self->x, self->y + self->vspeed, all);
  const bool d = Free(self, self->x + self->hspeed, self->y + self->vspeed, all);
  if (!h) self->SetHSpeed(-self->hspeed);
  if (h && v) {
    if (!d) {
      self->SetHSpeed(-self->hspeed);
      self->SetVSpeed(-self->vspeed);
    }
    return;
  }
  if (!v) self->SetVSpeed(-self->vspeed);
}
