#include "world/instance/commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/builtins.h"
#include "core/value.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "platform/timing.h"
#include "world/instance.h"
#include "builtins_collision_lists.h"
#include "builtin_cores.h"
#include "world/movement/collision.h"
#include "world/events.h"
#include "world/world_run.h"
#include "world/room.h"
#include "world/room/run_state.h"

namespace {

// An instance answer: its id as a real, `none` without one; in object-script
// games the instance itself as an object value (null without one).
void InstanceResult(RValue& r, CInstance* in, double none) {
  if (!Game_Settings().objectScript) return ResultReal(r, in != nullptr ? in->id : none);
  RValue_Destruct(&r);
  r.obj = in;
  r.flags = 0;
  r.kind = VALUE_OBJECT;
}

// Every instance of the room, active or waiting to move between lists.
std::vector<CInstance*> RoomInstances() {
  std::vector<CInstance*> all;
  for (CInstance* i = Room_ActiveList().head; i != nullptr; i = i->next) all.push_back(i);
  for (CInstance* i = Room_DeactivatedList().head; i != nullptr; i = i->next) all.push_back(i);
  return all;
}

}  // namespace

std::vector<CInstance*> Instance_ActiveTargets(CInstance* self, CInstance* other, int32_t target) {
  std::vector<CInstance*> found;
  CInstanceIterator it;
  for (it.Begin(target, self, other, false); it.Current() != nullptr; it.Advance()) {
    CInstance* in = it.Current();
    if (!in->IsActive()) continue;
    // An instance whose activation changed this step can stand both in its
    // object's list and in the activation set: it counts once.
    if (it.InDeferredSet() && std::find(found.begin(), found.end(), in) != found.end()) continue;
    found.push_back(in);
  }
  return found;
}

namespace {

void SetActivation(CInstance* in, bool deactivated) {
  in->SetDeactivated(deactivated);
  PointerSet_Add(Instance_ActivationSet(), in);
}

// ---------------------------------------------------------------------------
// Instance queries and changes

void F_InstanceFind(RValue& r, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t n = Arg_Int32(args, 1);
  const std::vector<CInstance*> found = Instance_ActiveTargets(self, other, Arg_Int32(args, 0));
  InstanceResult(r, n >= 0 && n < static_cast<int32_t>(found.size()) ? found[n] : nullptr, TARGET_NOONE);
}
void F_InstanceExists(RValue& r, CInstance* self, CInstance* other, int, RValue* args) {
  ResultReal(r, Instance_Exists(self, other, Arg_Int32(args, 0)) ? 1 : 0);
}
void F_InstanceNumber(RValue& r, CInstance* self, CInstance* other, int, RValue* args) {
  ResultReal(r, Instance_Number(self, other, Arg_Int32(args, 0)));
}
void F_InstanceCreate(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  InstanceResult(r, Command_CreateInstance(Arg_Int32(args, 2), Arg_Float(args, 0), Arg_Float(args, 1)), -1);
}
void F_InstanceCreateDepth(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  CInstance* in = Command_CreateInstanceDepth(Arg_Int32(args, 3), Arg_Float(args, 0), Arg_Float(args, 1),
                                              static_cast<float>(Arg_Int32(args, 2)));
  InstanceResult(r, in, -1);
}
void F_InstanceCreateLayer(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const int32_t object = Arg_Int32(args, 3);
  const float x = Arg_Float(args, 0), y = Arg_Float(args, 1);
  CInstance* in = args[2].IsString() ? Command_CreateInstanceLayerName(object, x, y, RValue_StringText(&args[2]))
                                     : Command_CreateInstanceLayer(object, x, y, Arg_Int32(args, 2));
  InstanceResult(r, in, TARGET_NOONE);
}
void F_InstanceCopy(RValue& r, CInstance* self, CInstance*, int, RValue* args) {
  CRoom* room = Room_Current();
  if (self == nullptr || room == nullptr) return;
  CInstance* copy = room->AddInstance(self->x, self->y, self->object_index);
  if (copy == nullptr) return;
  const int32_t id = copy->id;
  copy->CopyFrom(*self, false);
  copy->id = id;
  PointerSet_Add(Instance_DepthSet(), copy);
  if (Arg_Bool(args, 0)) {
    Instance_PerformEvent(copy, copy, EVENT_PRECREATE, 0);
    Instance_PerformEvent(copy, copy, EVENT_CREATE, 0);
    copy->created = 1;
  }
  ResultReal(r, id);
}
void F_InstanceChange(RValue& r, CInstance* self, CInstance*, int, RValue* args) {
  (void)r;
  if (self != nullptr) Command_ChangeInstance(self, Arg_Int32(args, 0), Arg_Bool(args, 1));
}
void F_InstanceDestroy(RValue& r, CInstance* self, CInstance* other, int argc, RValue* args) {
  (void)r;
  const int32_t target = argc > 0 ? RValue_ToInt32(&args[0]) : -1;
  const bool run = argc >= 2 ? RValue_ToBool(&args[1]) : true;
  Instance_DestroyTargets(self, other, target, run);
}
void F_InstanceSprite(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const int32_t sprite = Arg_Int32(args, 0);
  if (self != nullptr) Command_SetSprite(self, sprite);
}
void F_InstanceIdGet(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const int32_t n = Arg_Int32(args, 0);
  const InstanceList& list = Room_ActiveList();
  CInstance* in = n >= 0 && n < list.count ? list.head : nullptr;
  for (int32_t k = 0; k < n && in != nullptr; ++k) in = in->next;
  ResultReal(r, in != nullptr ? in->id : -4);
}

// ---------------------------------------------------------------------------
// Point-based actions

void F_PositionEmpty(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, Instance_AnyAtPosition(Arg_Float(args, 0), Arg_Float(args, 1), -3) ? 0 : 1);
}
void F_PositionMeeting(RValue& r, CInstance* self, CInstance* other, int, RValue* args) {
  const bool meets = Position_Meeting(self, other, Arg_Real(args, 0), Arg_Real(args, 1), Arg_Int32(args, 2));
  RValue_Destruct(&r);
  r = RValue_MakeBool(meets);
}
void F_PositionDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Position_Destroy(Arg_Float(args, 0), Arg_Float(args, 1));
}
void F_PositionChange(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Position_Change(Arg_Float(args, 0), Arg_Float(args, 1), Arg_Int32(args, 2), Arg_Bool(args, 3));
}

// ---------------------------------------------------------------------------
// Deactivation and activation

struct Region {
  float left, top, right, bottom;
  bool inside;
};
Region RegionOf(RValue* args) {
  const float left = Arg_Float(args, 0), top = Arg_Float(args, 1);
  return {left, top, left + Arg_Float(args, 2), top + Arg_Float(args, 3), Arg_Bool(args, 4)};
}
bool OutsideRegionBox(CInstance* in, const Region& g) {
  in->UpdateBoundingBox();
  return g.left > in->bboxRight || in->bboxLeft > g.right || g.top > in->bboxBottom || in->bboxTop > g.bottom;
}
bool OutsidePoint(CInstance* in, const Region& g) {
  return g.left > in->x || in->x > g.right || g.top > in->y || in->y > g.bottom;
}
void ReactivateSelf(CInstance* self) {
  if (self != nullptr && self->marked == 0 && self->deactivated != 0) SetActivation(self, false);
}

void F_DeactivateAll(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  for (CInstance* in : RoomInstances()) {
    if (in->IsActive()) SetActivation(in, true);
  }
  if (Arg_Bool(args, 0) && self != nullptr && self->marked == 0) SetActivation(self, false);
}
void F_DeactivateObject(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  for (CInstance* in : Instance_ActiveTargets(self, other, Arg_Int32(args, 0))) SetActivation(in, true);
}
void F_DeactivateRegion(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const Region g = RegionOf(args);
  for (CInstance* in : RoomInstances()) {
    if (in->IsActive() && OutsideRegionBox(in, g) != g.inside) SetActivation(in, true);
  }
  if (Arg_Bool(args, 5)) ReactivateSelf(self);
}
void F_ActivateAll(RValue&, CInstance*, CInstance*, int, RValue*) {
  for (CInstance* in : RoomInstances()) {
    if (in->marked == 0 && in->deactivated != 0) SetActivation(in, false);
  }
}
void F_ActivateObject(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t target = Arg_Int32(args, 0);
  if (target == TARGET_SELF || target == TARGET_OTHER) {
    CInstance* in = target == TARGET_SELF ? self : other;
    if (in != nullptr && in->marked == 0) SetActivation(in, false);
    return;
  }
  for (CInstance* in : RoomInstances()) {
    if (in->marked != 0 || in->deactivated == 0) continue;
    if (Target_Matches(in, target)) SetActivation(in, false);
  }
}
void F_ActivateRegion(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const Region g = RegionOf(args);
  for (CInstance* in : RoomInstances()) {
    if (in->marked != 0 || in->deactivated == 0) continue;
    const bool outside = in->HasCollisionShape() ? OutsideRegionBox(in, g) : OutsidePoint(in, g);
    if (outside != g.inside) SetActivation(in, false);
  }
}

// The entries of an array argument (its first row) as integers; any other
// value, or a missing argument, is an empty list.
std::vector<int32_t> EntriesOf(int argc, RValue* args, int index) {
  std::vector<int32_t> entries;
  if (index >= argc || !args[index].IsArray() || args[index].arr == nullptr) return entries;
  const ArrayRef* array = args[index].arr;
  if (array->rowCount <= 0 || array->rows == nullptr) return entries;
  for (int32_t i = 0; i < array->rows[0].length; ++i) entries.push_back(RValue_ToInt32(&array->rows[0].items[i]));
  return entries;
}
bool MatchesEntry(const CInstance* in, const std::vector<int32_t>& entries) {
  for (int32_t e : entries) {
    if (in->object_index == e || in->id == e) return true;
    if (Object_Exists(e) && in->object != nullptr && in->object->IsDescendantOf(e)) return true;
  }
  return false;
}
bool ArgFlag(int argc, RValue* args, int index) { return index < argc && Arg_Bool(args, index); }

void F_DeactivateRegionSpecial(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
  const float left = argc > 0 ? Arg_Float(args, 0) : 0, top = argc > 1 ? Arg_Float(args, 1) : 0;
  const Region g{left, top, left + (argc > 2 ? Arg_Float(args, 2) : 0), top + (argc > 3 ? Arg_Float(args, 3) : 0),
                 ArgFlag(argc, args, 4)};
  const std::vector<int32_t> keep = EntriesOf(argc, args, 6), force = EntriesOf(argc, args, 7);
  for (CInstance* in : RoomInstances()) {
    if (!in->IsActive()) continue;
    if (MatchesEntry(in, force)) {
      SetActivation(in, true);
    } else if (!MatchesEntry(in, keep) && OutsideRegionBox(in, g) != g.inside) {
      SetActivation(in, true);
    }
  }
  if (ArgFlag(argc, args, 5)) ReactivateSelf(self);
}

// ---------------------------------------------------------------------------
// Room and game flow

void F_RoomGoto(RValue&, CInstance*, CInstance*, int, RValue* args) { Command_RoomGoto(Arg_Int32(args, 0)); }
void F_RoomGotoPrevious(RValue&, CInstance*, CInstance*, int, RValue*) { Command_RoomPrevious(); }
void F_RoomGotoNext(RValue&, CInstance*, CInstance*, int, RValue*) { Command_RoomNext(); }
void F_RoomPrevious(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const int32_t room = Arg_Int32(args, 0);
  ResultReal(r, Room_Exists(room) ? Room_Previous(room) : -1);
}
void F_RoomNext(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const int32_t room = Arg_Int32(args, 0);
  ResultReal(r, Room_Exists(room) ? Room_Next(room) : -1);
}
void F_RoomRestart(RValue&, CInstance*, CInstance*, int, RValue*) { Command_RoomRestart(); }
void F_GameEnd(RValue&, CInstance*, CInstance*, int, RValue*) { Game_End(); }
void F_GameRestart(RValue&, CInstance*, CInstance*, int, RValue*) { Game_Restart(); }
void F_TransitionMinusOne(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, -1); }
// The timed wait caps a wait at three seconds.
void F_Sleep(RValue&, CInstance*, CInstance*, int, RValue* args) { Timing_Wait(int64_t{Arg_Int32(args, 0)} * 1000); }

// ---------------------------------------------------------------------------
// Geometric tests

void F_PointInRectangle(RValue& r, CInstance*, CInstance*, int, RValue* a) {
  const float px = Arg_Float(a, 0), py = Arg_Float(a, 1);
  ResultReal(r,
             px >= Arg_Float(a, 2) && px <= Arg_Float(a, 4) && py >= Arg_Float(a, 3) && py <= Arg_Float(a, 5) ? 1 : 0);
}
void F_PointInTriangle(RValue& r, CInstance*, CInstance*, int, RValue* a) {
  ResultReal(r, Math_PointInTriangle(Arg_Float(a, 0), Arg_Float(a, 1), Arg_Float(a, 2), Arg_Float(a, 3),
                                     Arg_Float(a, 4), Arg_Float(a, 5), Arg_Float(a, 6), Arg_Float(a, 7))
                    ? 1
                    : 0);
}
void F_PointInCircle(RValue& r, CInstance*, CInstance*, int, RValue* a) {
  const float dx = Arg_Float(a, 0) - Arg_Float(a, 2), dy = Arg_Float(a, 1) - Arg_Float(a, 3);
  ResultReal(r, Arg_Float(a, 4) >= std::sqrt(dx * dx + dy * dy) ? 1 : 0);
}
struct Box {
  float x1, y1, x2, y2;
  bool Has(float x, float y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};
Box Ordered(float a, float b, float c, float d) {
  return {std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d)};
}
int CornersIn(const Box& s, const Box& d) {
  return int(d.Has(s.x1, s.y1)) + int(d.Has(s.x2, s.y1)) + int(d.Has(s.x2, s.y2)) + int(d.Has(s.x1, s.y2));
}
// A vertical edge of `v` crosses a horizontal edge of `h`.
bool EdgesCross(const Box& v, const Box& h) {
  for (float x : {v.x1, v.x2}) {
    for (float y : {h.y1, h.y2}) {
      if (x >= h.x1 && x <= h.x2 && y >= v.y1 && y <= v.y2) return true;
    }
  }
  return false;
}
void F_RectangleInRectangle(RValue& r, CInstance*, CInstance*, int, RValue* a) {
  const Box s = Ordered(Arg_Float(a, 0), Arg_Float(a, 1), Arg_Float(a, 2), Arg_Float(a, 3));
  const Box d = Ordered(Arg_Float(a, 4), Arg_Float(a, 5), Arg_Float(a, 6), Arg_Float(a, 7));
  const int in = CornersIn(s, d);
  if (in == 4) return ResultReal(r, 1);
  ResultReal(r, in > 0 || CornersIn(d, s) > 0 || EdgesCross(s, d) || EdgesCross(d, s) ? 2 : 0);
}
void F_RectangleInTriangle(RValue& r, CInstance*, CInstance*, int, RValue* a) {
  const float sx1 = Arg_Float(a, 0), sy1 = Arg_Float(a, 1), sx2 = Arg_Float(a, 2), sy2 = Arg_Float(a, 3);
  const float t[6] = {Arg_Float(a, 4), Arg_Float(a, 5), Arg_Float(a, 6),
                      Arg_Float(a, 7), Arg_Float(a, 8), Arg_Float(a, 9)};
  const float corners[4][2] = {{sx1, sy1}, {sx2, sy1}, {sx2, sy2}, {sx1, sy2}};
  int in = 0;
  for (const auto& c : corners) in += Math_PointInTriangle(c[0], c[1], t[0], t[1], t[2], t[3], t[4], t[5]) ? 1 : 0;
  ResultReal(r, in == 4 ? 1 : in > 0 ? 2 : 0);
}
void F_RectangleInCircle(RValue& r, CInstance*, CInstance*, int, RValue* a) {
  const float sx1 = Arg_Float(a, 0), sy1 = Arg_Float(a, 1), sx2 = Arg_Float(a, 2), sy2 = Arg_Float(a, 3);
  const float cx = Arg_Float(a, 4), cy = Arg_Float(a, 5), rad = Arg_Float(a, 6);
  const float rr = rad * rad;
  auto d2 = [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy); };
  const float nx = std::min(std::max(sx1, cx), sx2), ny = std::min(std::max(sy1, cy), sy2);
  if (d2(nx, ny) > rr) return ResultReal(r, 0);
  const bool all = d2(sx1, sy1) <= rr && d2(sx2, sy1) <= rr && d2(sx2, sy2) <= rr && d2(sx1, sy2) <= rr;
  ResultReal(r, all ? 1 : 2);
}

}  // namespace

// ---------------------------------------------------------------------------
// Direct entries

int32_t Instance_Create(float x, float y, int32_t object) {
  CInstance* in = Command_CreateInstance(object, x, y);
  return in != nullptr ? in->id : -1;
}

bool Instance_Exists(CInstance* self, CInstance* other, int32_t target) {
  // Game code asks this every step: stop at the first active instance.
  CInstanceIterator it;
  for (it.Begin(target, self, other, false); it.Current() != nullptr; it.Advance()) {
    if (it.Current()->IsActive()) return true;
  }
  return false;
}

int32_t Instance_Number(CInstance* self, CInstance* other, int32_t target) {
  return static_cast<int32_t>(Instance_ActiveTargets(self, other, target).size());
}

void Instance_DestroyTargets(CInstance* self, CInstance* other, int32_t target, bool runDestroyEvent) {
  for (CInstance* in : Instance_ActiveTargets(self, other, target)) {
    if (!in->IsActive()) continue;  // an earlier event of this loop destroyed it
    if (runDestroyEvent) {
      Command_DestroyInstance(in);
    } else {
      Instance_PerformEvent(in, in, EVENT_CLEANUP, 0);
      in->MarkDestroyed();
    }
  }
}

bool Position_Meeting(CInstance* self, CInstance* other, double x, double y, int32_t target) {
  target = Target_Resolve(target, self, other);
  switch (Collision_ChooseMethod(target)) {
    case 1: return Instance_AtPointIndexed(Real_TruncToInt32(x), Real_TruncToInt32(y), target) != nullptr;
    case 2: return Instance_AnyAtPosition(static_cast<float>(x), static_cast<float>(y), target);
    default: return false;
  }
}

void Game_End() { Command_GameEnd(); }
void Game_Restart() { Command_GameRestart(); }

bool Math_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
  const float ax = x2 - x1, ay = y2 - y1, bx = x3 - x1, by = y3 - y1, qx = px - x1, qy = py - y1;
  const float aa = ax * ax + ay * ay, ab = ax * bx + ay * by, aq = ax * qx + ay * qy;
  const float bb = bx * bx + by * by, bq = bx * qx + by * qy;
  const float det = aa * bb - ab * ab;
  if (det == 0) return false;  // degenerate: contains nothing
  const float inv = 1.0f / det;
  const float s = (aa * bq - ab * aq) * inv, t = (bb * aq - ab * bq) * inv;
  return s >= 0 && t >= 0 && s + t < 1;
}

void InitInstanceAndRoomFunctions(bool secondGeneration) {
  static const BuiltinSpec kCollisionListBuiltins[] = {
      {"collision_point_list", F_CollisionPointList, 7, false},
      {"collision_rectangle_list", F_CollisionRectangleList, 9, false},
      {"collision_circle_list", F_CollisionCircleList, 8, false},
      {"collision_ellipse_list", F_CollisionEllipseList, 9, false},
      {"collision_line_list", F_CollisionLineList, 9, false},
      {"instance_find", F_InstanceFind, 2, false},
      {"instance_exists", F_InstanceExists, 1, false},
      {"instance_number", F_InstanceNumber, 1, false},
      {"instance_position_list", F_InstancePositionList, 4, false},
      {"instance_place_list", F_InstancePlaceList, 5, false},
  };
  Builtin_RegisterTable(kCollisionListBuiltins);
  // Second-generation games create instances on a depth or a layer only.
  static const BuiltinSpec kFirstGenerationBuiltins[] = {{"instance_create", F_InstanceCreate, 3, false}};
  if (!secondGeneration) Builtin_RegisterTable(kFirstGenerationBuiltins);
  static const BuiltinSpec kInstanceBuiltins[] = {
      {"instance_create_depth", F_InstanceCreateDepth, 4, false},
      {"instance_create_layer", F_InstanceCreateLayer, 4, false},
      {"instance_copy", F_InstanceCopy, 1, false},
      {"instance_change", F_InstanceChange, 2, false},
      {"instance_destroy", F_InstanceDestroy, -1, false},
      {"instance_sprite", F_InstanceSprite, 1, false},
      {"instance_id_get", F_InstanceIdGet, 1, false},
      {"position_empty", F_PositionEmpty, 2, false},
      {"position_meeting", F_PositionMeeting, 3, false},
      {"position_destroy", F_PositionDestroy, 2, false},
      {"position_change", F_PositionChange, 4, false},
      {"instance_deactivate_all", F_DeactivateAll, 1, false},
      {"instance_deactivate_object", F_DeactivateObject, 1, false},
      {"instance_deactivate_region", F_DeactivateRegion, 6, false},
      {"instance_activate_all", F_ActivateAll, 0, false},
      {"instance_activate_object", F_ActivateObject, 1, false},
      {"instance_activate_region", F_ActivateRegion, 5, false},
      {"instance_deactivate_region_special", F_DeactivateRegionSpecial, 5, false},
      {"room_goto", F_RoomGoto, 1, false},
      {"room_goto_previous", F_RoomGotoPrevious, 0, false},
      {"room_goto_next", F_RoomGotoNext, 0, false},
      {"room_previous", F_RoomPrevious, 1, false},
      {"room_next", F_RoomNext, 1, false},
      {"room_restart", F_RoomRestart, 0, false},
      {"game_end", F_GameEnd, 0, false},
      {"game_restart", F_GameRestart, 0, false},
      {"transition_define", F_TransitionMinusOne, 2, true},
      {"transition_exists", F_TransitionMinusOne, 1, true},
      {"sleep", F_Sleep, 1, false},
      {"point_in_rectangle", F_PointInRectangle, 6, true},
      {"point_in_triangle", F_PointInTriangle, 8, true},
      {"point_in_circle", F_PointInCircle, 5, true},
      {"rectangle_in_rectangle", F_RectangleInRectangle, 8, true},
      {"rectangle_in_triangle", F_RectangleInTriangle, 10, true},
      {"rectangle_in_circle", F_RectangleInCircle, 7, true},
  };
  Builtin_RegisterTable(kInstanceBuiltins);
}

// The motion and collision half of the family registers itself where it is
// built; until then the game family is the instance and room builtins.
void InitGameFunctions(bool secondGeneration) { InitInstanceAndRoomFunctions(secondGeneration); }
