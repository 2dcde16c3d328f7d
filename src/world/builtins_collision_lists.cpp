#include "builtins_collision_lists.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/builtins.h"
#include "ds/ds.h"
#include "ds/containers.h"
#include "world/instance.h"
#include "world/movement/collision.h"
#include "builtin_cores.h"

namespace {

// The list of a valid id, else null; unlike DS_GetList nothing is reported.
CDS_List* ListOrNull(int32_t id) {
  DS_Lock();
  int32_t count = 0;
  CDS_List** table = DS_GetListTable(&count);
  CDS_List* list = table != nullptr && id >= 0 && id < count ? table[id] : nullptr;
  DS_Unlock();
  return list;
}

// Runs `query` into a hit list and appends the ids found to the list, when
// ordered by increasing squared distance (single precision) from (rx, ry).
template <typename Query>
void ListForm(RValue& result, int32_t listId, bool ordered, float rx, float ry, Query query) {
  CDS_List* list = ListOrNull(listId);
  if (list == nullptr) return;
  InstanceHits hits;
  query(&hits);
  if (ordered) {
    // A position that is not a number sorts last: the sort needs a strict
    // weak order.
    auto distance = [rx, ry](const CInstance* in) {
      const float dx = in->x - rx, dy = in->y - ry;
      const float d = dx * dx + dy * dy;
      return std::isnan(d) ? std::numeric_limits<float>::infinity() : d;
    };
    std::sort(hits.begin(), hits.end(),
              [&](const CInstance* a, const CInstance* b) { return distance(a) < distance(b); });
  }
  for (const CInstance* in : hits) {
    const RValue id = RValue_MakeReal(in->id);
    list->Add(&id);
  }
  RValue_AssignReal(&result, static_cast<double>(hits.size()));
}

// The four-corner forms: x1, y1, x2, y2, obj, prec, notme, list, ordered.
struct Corners {
  float x1, y1, x2, y2;
  int32_t target;
  bool precise, notMe;
  int32_t list;
  bool ordered;
};
Corners CornersOf(RValue* args, CInstance* self, CInstance* other) {
  return {
      Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3), Target_Arg(args, 4, self, other),
      Arg_Bool(args, 5),  Arg_Bool(args, 6),  Arg_Int32(args, 7), Arg_Bool(args, 8)};
}

}  // namespace

void F_CollisionPointList(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const float x = Arg_Float(args, 0), y = Arg_Float(args, 1);
  const int32_t target = Target_Arg(args, 2, self, other);
  const bool precise = Arg_Bool(args, 3), notMe = Arg_Bool(args, 4);
  ListForm(result, Arg_Int32(args, 5), Arg_Bool(args, 6), x, y,
           [&](InstanceHits* hits) { Collision_QueryPoint(self, x, y, target, precise, notMe, hits); });
}

void F_CollisionRectangleList(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const Corners c = CornersOf(args, self, other);
  ListForm(result, c.list, c.ordered, (c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2, [&](InstanceHits* hits) {
    Collision_QueryRectangle(self, c.x1, c.y1, c.x2, c.y2, c.target, c.precise, c.notMe, hits);
  });
}

void F_CollisionCircleList(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const float x = Arg_Float(args, 0), y = Arg_Float(args, 1), r = Arg_Float(args, 2);
  const int32_t target = Target_Arg(args, 3, self, other);
  const bool precise = Arg_Bool(args, 4), notMe = Arg_Bool(args, 5);
  ListForm(result, Arg_Int32(args, 6), Arg_Bool(args, 7), x, y, [&](InstanceHits* hits) {
    Collision_QueryEllipse(self, x - r, y - r, x + r, y + r, target, precise, notMe, hits);
  });
}

void F_CollisionEllipseList(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const Corners c = CornersOf(args, self, other);
  ListForm(result, c.list, c.ordered, (c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2, [&](InstanceHits* hits) {
    Collision_QueryEllipse(self, c.x1, c.y1, c.x2, c.y2, c.target, c.precise, c.notMe, hits);
  });
}

void F_CollisionLineList(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const Corners c = CornersOf(args, self, other);
  ListForm(result, c.list, c.ordered, c.x1, c.y1, [&](InstanceHits* hits) {
    Collision_QueryLine(self, c.x1, c.y1, c.x2, c.y2, c.target, c.precise, c.notMe, hits);
  });
}

void F_InstancePositionList(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  const float x = Arg_Float(args, 0), y = Arg_Float(args, 1);
  const int32_t target = Target_Arg(args, 2, self, other);
  const bool ordered = argc > 4 && Arg_Bool(args, 4);
  ListForm(result, Arg_Int32(args, 3), ordered, x, y,
           [&](InstanceHits* hits) { Instance_AtPosition(x, y, target, hits); });
}

void F_InstancePlaceList(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const float x = Arg_Float(args, 0), y = Arg_Float(args, 1);
  const int32_t target = Target_Arg(args, 2, self, other);
  ListForm(result, Arg_Int32(args, 3), Arg_Bool(args, 4), x, y, [&](InstanceHits* hits) {
    if (self != nullptr && target != TARGET_NOONE) Instance_Place(self, x, y, target, hits);
  });
}
