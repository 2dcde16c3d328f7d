// The path builtins of the resource family: queries, settings, the table
// (add, duplicate, assign, append, delete) and point editing. Every change
// rebuilds the path's smoothed points and lengths (the path does it).
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "resources_internal.h"
#include "world/movement.h"

namespace {

CPath* PathArg(RValue* args) { return Path_Data(Arg_Int32(args, 0)); }

// A query: `missing` when the path does not exist.
template <typename Read>
void PathQuery(RValue& result, RValue* args, double missing, Read read) {
  const CPath* path = PathArg(args);
  ResultReal(result, path != nullptr ? read(*path) : missing);
}

void F_PathExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Path_Exists(Arg_Int32(args, 0)) ? 1.0 : 0.0);
}
void F_PathGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultText(result, Path_Name(Arg_Int32(args, 0)));
}
void F_PathGetLength(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PathQuery(result, args, -1, [](const CPath& p) { return double(p.Length()); });
}
void F_PathGetTime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float position = Arg_Float(args, 1);
  PathQuery(result, args, -1, [&](const CPath& p) { return double(p.Time() * position); });
}
void F_PathGetKind(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PathQuery(result, args, -1, [](const CPath& p) { return double(p.Kind()); });
}
void F_PathGetClosed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PathQuery(result, args, 0, [](const CPath& p) { return p.Closed() ? 1.0 : 0.0; });
}
void F_PathGetPrecision(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PathQuery(result, args, -1, [](const CPath& p) { return double(p.Precision()); });
}
void F_PathGetNumber(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  PathQuery(result, args, -1, [](const CPath& p) { return double(p.Count()); });
}
void F_PathGetPointX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t n = Arg_Int32(args, 1);
  PathQuery(result, args, -1, [&](const CPath& p) { return double(p.GetPoint(n).x); });
}
void F_PathGetPointY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t n = Arg_Int32(args, 1);
  PathQuery(result, args, -1, [&](const CPath& p) { return double(p.GetPoint(n).y); });
}
void F_PathGetPointSpeed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t n = Arg_Int32(args, 1);
  PathQuery(result, args, -1, [&](const CPath& p) { return double(p.GetPoint(n).speed); });
}
void F_PathGetX(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float at = Arg_Float(args, 1);
  PathQuery(result, args, -1, [&](const CPath& p) { return double(p.GetX(at)); });
}
void F_PathGetY(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float at = Arg_Float(args, 1);
  PathQuery(result, args, -1, [&](const CPath& p) { return double(p.GetY(at)); });
}
void F_PathGetSpeed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float at = Arg_Float(args, 1);
  PathQuery(result, args, -1, [&](const CPath& p) { return double(p.GetSpeed(at)); });
}

// --- Settings and the table ---------------------------------------------------------

void F_PathSetKind(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPath* path = PathArg(args)) path->SetKind(Arg_Int32(args, 1));
}
void F_PathSetClosed(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPath* path = PathArg(args)) path->SetClosed(Arg_Bool(args, 1));
}
void F_PathSetPrecision(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPath* path = PathArg(args)) path->SetPrecision(Arg_Int32(args, 1));
}
void F_PathAdd(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultReal(result, Path_Add()); }

void F_PathDuplicate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  if (!Path_Exists(index)) {
    Error_Report("Trying to duplicate non-existing path.", false);
    ResultReal(result, 0);
    return;
  }
  ResultReal(result, Path_Duplicate(index));
}

void F_PathAssign(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (!Path_Assign(Arg_Int32(args, 0), Arg_Int32(args, 1))) Error_Report("Error assigning a path.", false);
}

void F_PathAppend(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPath* destination = Path_Data(Arg_Int32(args, 0));
  if (destination == nullptr) {
    Error_Report("Appending to non-existing path.", false);
    return;
  }
  const CPath* source = Path_Data(Arg_Int32(args, 1));
  if (source == nullptr) {
    Error_Report("Appending a non-existing path.", false);
    return;
  }
  destination->Append(*source);
}

void F_PathDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  if (!Path_Exists(index)) {
    Error_Report("Trying to delete non-existing path.", false);
    ResultReal(result, 0);
    return;
  }
  ResultReal(result, Path_Delete(index) ? 1.0 : 0.0);
}

// --- Points ---------------------------------------------------------------------------

void F_PathAddPoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPath* path = PathArg(args)) path->AddPoint(Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3));
}
void F_PathInsertPoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPath* path = PathArg(args);
  const int32_t n = Arg_Int32(args, 1);
  if (path != nullptr && n >= 0 && n <= path->Count())
    path->InsertPoint(n, Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4));
}
void F_PathChangePoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPath* path = PathArg(args);
  const int32_t n = Arg_Int32(args, 1);
  if (path != nullptr && n >= 0 && n < path->Count())
    path->ChangePoint(n, Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4));
}
void F_PathDeletePoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CPath* path = PathArg(args);
  const int32_t n = Arg_Int32(args, 1);
  if (path != nullptr && n >= 0 && n < path->Count()) path->DeletePoint(n);
}
void F_PathClearPoints(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPath* path = PathArg(args)) path->Clear();
}
void F_PathReverse(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPath* path = PathArg(args)) path->Reverse();
}
void F_PathMirror(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPath* path = PathArg(args)) path->Mirror();
}
void F_PathFlip(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPath* path = PathArg(args)) path->Flip();
}
void F_PathRotate(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPath* path = PathArg(args)) path->Rotate(Arg_Float(args, 1));
}
void F_PathRescale(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPath* path = PathArg(args)) path->Rescale(Arg_Float(args, 1), Arg_Float(args, 2));
}
void F_PathShift(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CPath* path = PathArg(args)) path->Shift(Arg_Float(args, 1), Arg_Float(args, 2));
}

const BuiltinSpec kPaths[] = {
    {"path_exists", F_PathExists, 1, false},
    {"path_get_name", F_PathGetName, 1, false},
    {"path_name", F_PathGetName, 1, false},
    {"path_get_length", F_PathGetLength, 1, false},
    {"path_get_time", F_PathGetTime, 2, false},
    {"path_get_kind", F_PathGetKind, 1, false},
    {"path_get_closed", F_PathGetClosed, 1, false},
    {"path_get_precision", F_PathGetPrecision, 1, false},
    {"path_get_number", F_PathGetNumber, 1, false},
    {"path_get_point_x", F_PathGetPointX, 2, false},
    {"path_get_point_y", F_PathGetPointY, 2, false},
    {"path_get_point_speed", F_PathGetPointSpeed, 2, false},
    {"path_get_x", F_PathGetX, 2, false},
    {"path_get_y", F_PathGetY, 2, false},
    {"path_get_speed", F_PathGetSpeed, 2, false},
    {"path_set_kind", F_PathSetKind, 2, true},
    {"path_set_closed", F_PathSetClosed, 2, true},
    {"path_set_precision", F_PathSetPrecision, 2, true},
    {"path_add", F_PathAdd, 0, true},
    {"path_duplicate", F_PathDuplicate, 1, true},
    {"path_assign", F_PathAssign, 2, true},
    {"path_append", F_PathAppend, 2, true},
    {"path_delete", F_PathDelete, 1, true},
    {"path_add_point", F_PathAddPoint, 4, true},
    {"path_insert_point", F_PathInsertPoint, 5, true},
    {"path_change_point", F_PathChangePoint, 5, true},
    {"path_delete_point", F_PathDeletePoint, 2, true},
    {"path_clear_points", F_PathClearPoints, 1, true},
    {"path_reverse", F_PathReverse, 1, true},
    {"path_mirror", F_PathMirror, 1, true},
    {"path_flip", F_PathFlip, 1, true},
    {"path_rotate", F_PathRotate, 2, true},
    {"path_rescale", F_PathRescale, 3, true},
    {"path_shift", F_PathShift, 3, true},
};

}  // namespace

void resources_detail::RegisterPathFunctions() { Builtin_RegisterTable(kPaths); }
