// The camera builtins (ids read as int32, positions and sizes as float; a
// getter gives -1 for an id no camera has) and the view builtins, which read
// and write the view variables through their own getters and setters.
#include <string>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "graphics/draw.h"
#include "scene/camera.h"

namespace {

#define CAMERA_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

// The builtin's own count message when argc is not `needed`.
bool Count(const char* name, int argc, int needed) {
  if (argc == needed) return true;
  Error_Show((std::string(name) + "() - wrong number of arguments").c_str(), false);
  return false;
}

CCamera* Camera(RValue* args) { return Camera_Manager().GetCamera(Arg_Int32(args, 0)); }

void F_CameraCreate(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
  ResultReal(result, -1);
  if (argc != 0) {
    Error_Show("camera_create() - doesn't take any arguments", false);
    return;
  }
  ResultReal(result, Camera_Manager().CreateCamera()->id);
}

CAMERA_BUILTIN(F_CameraCreateView) {
  ResultReal(result, -1);
  if (argc < 4) {
    Error_Show("camera_create_view() - must have at least 4 arguments", false);
    return;
  }
  CCamera* c = Camera_Manager().CreateCamera();
  c->viewX = Arg_Float(args, 0), c->viewY = Arg_Float(args, 1), c->viewWidth = Arg_Float(args, 2),
  c->viewHeight = Arg_Float(args, 3);
  c->angle = argc > 4 ? Arg_Float(args, 4) : 0.0f;
  c->target = argc > 5 ? Arg_Int32(args, 5) : -1;
  c->speedX = argc > 6 ? Arg_Float(args, 6) : -1.0f;
  c->speedY = argc > 7 ? Arg_Float(args, 7) : -1.0f;
  c->borderX = argc > 8 ? Arg_Float(args, 8) : 0.0f;
  c->borderY = argc > 9 ? Arg_Float(args, 9) : 0.0f;
  c->Rebuild();
  ResultReal(result, c->id);
}

CAMERA_BUILTIN(F_CameraDestroy) {
  ResultReal(result, -1);
  if (Count("camera_destroy", argc, 1)) Camera_Manager().Destroy(Arg_Int32(args, 0));
}

CAMERA_BUILTIN(F_CameraApply) {
  ResultReal(result, -1);
  if (!Count("camera_apply", argc, 1)) return;
  if (CCamera* c = Camera(args); c != nullptr) c->Apply();
}

CAMERA_BUILTIN(F_CameraGetActive) {
  (void)argc, (void)args;
  const CCamera* c = Camera_Manager().GetActiveCamera();
  ResultReal(result, c != nullptr ? c->id : -1);
}

CAMERA_BUILTIN(F_CameraGetDefault) {
  (void)argc, (void)args;
  const CCamera* c = Camera_Manager().GetCamera(GR_DefaultCameraId());
  ResultReal(result, c != nullptr ? c->id : -1);
}

CAMERA_BUILTIN(F_CameraSetDefault) {
  (void)result;
  if (argc < 1) return;
  if (Camera(args) != nullptr) GR_DefaultCameraId() = Arg_Int32(args, 0);
}

// The first row of argument 1 as 16 floats; false after the report.
bool MatrixArgument(const char* name, RValue* args, Matrix4x4* out) {
  const RValue& a = args[1];
  if (!a.IsArray() || a.arr == nullptr) {
    Error_Report((std::string(name) + "() - array invalid (has it been created properly?)").c_str(), false);
    return false;
  }
  const ArrayRef* ref = a.arr;
  if (ref->rowCount < 1 || ref->rows[0].length != 16) {
    Error_Report((std::string(name) + "() - must be 16 entries in array").c_str(), false);
    return false;
  }
  for (int i = 0; i < 16; ++i) out->m[i] = float(RValue_ToReal(&ref->rows[0].items[i]));
  return true;
}

template <bool kView>
void SetMatrix(RValue& result, int argc, RValue* args) {
  const char* name = kView ? "camera_set_view_mat" : "camera_set_proj_mat";
  ResultReal(result, -1);
  if (!Count(name, argc, 2)) return;
  CCamera* c = Camera(args);
  Matrix4x4 m;
  if (c == nullptr || !MatrixArgument(name, args, &m)) return;
  if (kView) {
    c->SetViewMat(m);
  } else {
    c->SetProjMat(m);
  }
}
CAMERA_BUILTIN(F_CameraSetViewMat) { SetMatrix<true>(result, argc, args); }
CAMERA_BUILTIN(F_CameraSetProjMat) { SetMatrix<false>(result, argc, args); }

template <bool kView>
void GetMatrix(RValue& result, int argc, RValue* args) {
  ResultReal(result, -1);
  if (!Count(kView ? "camera_get_view_mat" : "camera_get_proj_mat", argc, 1)) return;
  const CCamera* c = Camera(args);
  if (c == nullptr) return;
  const Matrix4x4& m = kView ? c->view : c->projection;
  double values[16];
  for (int i = 0; i < 16; ++i) values[i] = m.m[i];
  Graphics_ReturnRealArray(result, 16, values);
}
CAMERA_BUILTIN(F_CameraGetViewMat) { GetMatrix<true>(result, argc, args); }
CAMERA_BUILTIN(F_CameraGetProjMat) { GetMatrix<false>(result, argc, args); }

// Setters of one or two fields; `dirty` marks the matrices for a rebuild.
#define CAMERA_SET_INT(fn, name, field)                                         \
  CAMERA_BUILTIN(fn) {                                                          \
    ResultReal(result, -1);                                                     \
    if (!Count(name, argc, 2)) return;                                          \
    if (CCamera* c = Camera(args); c != nullptr) c->field = Arg_Int32(args, 1); \
  }
CAMERA_SET_INT(F_CameraSetUpdateScript, "camera_set_update_script", updateScript)
CAMERA_SET_INT(F_CameraSetBeginScript, "camera_set_begin_script", beginScript)
CAMERA_SET_INT(F_CameraSetEndScript, "camera_set_end_script", endScript)
CAMERA_SET_INT(F_CameraSetViewTarget, "camera_set_view_target", target)

#define CAMERA_SET_PAIR(fn, name, a, b, makesDirty) \
  CAMERA_BUILTIN(fn) {                              \
    ResultReal(result, -1);                         \
    if (!Count(name, argc, 3)) return;              \
    CCamera* c = Camera(args);                      \
    if (c == nullptr) return;                       \
    c->a = Arg_Float(args, 1);                      \
    c->b = Arg_Float(args, 2);                      \
    if (makesDirty) c->dirty = true;                \
  }
CAMERA_SET_PAIR(F_CameraSetViewPos, "camera_set_view_pos", viewX, viewY, true)
CAMERA_SET_PAIR(F_CameraSetViewSize, "camera_set_view_size", viewWidth, viewHeight, true)
CAMERA_SET_PAIR(F_CameraSetViewSpeed, "camera_set_view_speed", speedX, speedY, false)
CAMERA_SET_PAIR(F_CameraSetViewBorder, "camera_set_view_border", borderX, borderY, false)

CAMERA_BUILTIN(F_CameraSetViewAngle) {
  ResultReal(result, -1);
  if (!Count("camera_set_view_angle", argc, 2)) return;
  if (CCamera* c = Camera(args); c != nullptr) {
    c->angle = Arg_Float(args, 1);
    c->dirty = true;
  }
}

#define CAMERA_GET(fn, name, field)                                               \
  CAMERA_BUILTIN(fn) {                                                            \
    ResultReal(result, -1);                                                       \
    if (!Count(name, argc, 1)) return;                                            \
    if (const CCamera* c = Camera(args); c) ResultReal(result, double(c->field)); \
  }
CAMERA_GET(F_CameraGetUpdateScript, "camera_get_update_script", updateScript)
CAMERA_GET(F_CameraGetBeginScript, "camera_get_begin_script", beginScript)
CAMERA_GET(F_CameraGetEndScript, "camera_get_end_script", endScript)
CAMERA_GET(F_CameraGetViewTarget, "camera_get_view_target", target)
CAMERA_GET(F_CameraGetViewX, "camera_get_view_x", viewX)
CAMERA_GET(F_CameraGetViewY, "camera_get_view_y", viewY)
CAMERA_GET(F_CameraGetViewWidth, "camera_get_view_width", viewWidth)
CAMERA_GET(F_CameraGetViewHeight, "camera_get_view_height", viewHeight)
CAMERA_GET(F_CameraGetViewSpeedX, "camera_get_view_speed_x", speedX)
CAMERA_GET(F_CameraGetViewSpeedY, "camera_get_view_speed_y", speedY)
CAMERA_GET(F_CameraGetViewBorderX, "camera_get_view_border_x", borderX)
CAMERA_GET(F_CameraGetViewBorderY, "camera_get_view_border_y", borderY)
CAMERA_GET(F_CameraGetViewAngle, "camera_get_view_angle", angle)

// ---------------------------------------------------------------------------
// View builtins: the view variables at an index, through their accessors.

void GetViewVariable(const char* variable, RValue& result, int argc, RValue* args) {
  ResultReal(result, -1);
  const int32_t slot = BuiltinVariable_Find(variable);
  if (argc < 1 || slot < 0) return;
  RValue value = RValue_MakeUndefined();
  if (BuiltinVariable_Get(slot).getter(nullptr, Arg_Int32(args, 0), &value)) {
    ResultReal(result, RValue_ToReal(&value));
  }
  RValue_FreeToUndefined(&value);
}

void SetViewVariable(const char* variable, int argc, RValue* args) {
  const int32_t slot = BuiltinVariable_Find(variable);
  if (argc < 2 || slot < 0 || BuiltinVariable_Get(slot).setter == nullptr) return;
  RValue value = RValue_MakeReal(RValue_ToReal(&args[1]));
  BuiltinVariable_Get(slot).setter(nullptr, Arg_Int32(args, 0), &value);
}

#define VIEW_ACCESSORS(getter, setter, variable)                            \
  CAMERA_BUILTIN(getter) { GetViewVariable(variable, result, argc, args); } \
  CAMERA_BUILTIN(setter) {                                                  \
    (void)result;                                                           \
    SetViewVariable(variable, argc, args);                                  \
  }
VIEW_ACCESSORS(F_ViewGetCamera, F_ViewSetCamera, "view_camera")
VIEW_ACCESSORS(F_ViewGetVisible, F_ViewSetVisible, "view_visible")
VIEW_ACCESSORS(F_ViewGetXport, F_ViewSetXport, "view_xport")
VIEW_ACCESSORS(F_ViewGetYport, F_ViewSetYport, "view_yport")
VIEW_ACCESSORS(F_ViewGetWport, F_ViewSetWport, "view_wport")
VIEW_ACCESSORS(F_ViewGetHport, F_ViewSetHport, "view_hport")
VIEW_ACCESSORS(F_ViewGetSurfaceId, F_ViewSetSurfaceId, "view_surface_id")

const BuiltinSpec kCameraBuiltins[] = {
    {"camera_create", F_CameraCreate, 0},
    {"camera_create_view", F_CameraCreateView, -1},
    {"camera_destroy", F_CameraDestroy, 1},
    {"camera_apply", F_CameraApply, 1},
    {"camera_get_active", F_CameraGetActive, 0},
    {"camera_get_default", F_CameraGetDefault, 0},
    {"camera_set_default", F_CameraSetDefault, 1},
    {"camera_set_view_mat", F_CameraSetViewMat, 2},
    {"camera_set_proj_mat", F_CameraSetProjMat, 2},
    {"camera_set_update_script", F_CameraSetUpdateScript, 2},
    {"camera_set_begin_script", F_CameraSetBeginScript, 2},
    {"camera_set_end_script", F_CameraSetEndScript, 2},
    {"camera_set_view_target", F_CameraSetViewTarget, 2},
    {"camera_set_view_pos", F_CameraSetViewPos, 3},
    {"camera_set_view_size", F_CameraSetViewSize, 3},
    {"camera_set_view_speed", F_CameraSetViewSpeed, 3},
    {"camera_set_view_border", F_CameraSetViewBorder, 3},
    {"camera_set_view_angle", F_CameraSetViewAngle, 2},
    {"camera_get_view_mat", F_CameraGetViewMat, 1},
    {"camera_get_proj_mat", F_CameraGetProjMat, 1},
    {"camera_get_update_script", F_CameraGetUpdateScript, 1},
    {"camera_get_begin_script", F_CameraGetBeginScript, 1},
    {"camera_get_end_script", F_CameraGetEndScript, 1},
    {"camera_get_view_target", F_CameraGetViewTarget, 1},
    {"camera_get_view_x", F_CameraGetViewX, 1},
    {"camera_get_view_y", F_CameraGetViewY, 1},
    {"camera_get_view_width", F_CameraGetViewWidth, 1},
    {"camera_get_view_height", F_CameraGetViewHeight, 1},
    {"camera_get_view_speed_x", F_CameraGetViewSpeedX, 1},
    {"camera_get_view_speed_y", F_CameraGetViewSpeedY, 1},
    {"camera_get_view_border_x", F_CameraGetViewBorderX, 1},
    {"camera_get_view_border_y", F_CameraGetViewBorderY, 1},
    {"camera_get_view_angle", F_CameraGetViewAngle, 1},
    {"view_get_camera", F_ViewGetCamera, 1},
    {"view_get_visible", F_ViewGetVisible, 1},
    {"view_get_xport", F_ViewGetXport, 1},
    {"view_get_yport", F_ViewGetYport, 1},
    {"view_get_wport", F_ViewGetWport, 1},
    {"view_get_hport", F_ViewGetHport, 1},
    {"view_get_surface_id", F_ViewGetSurfaceId, 1},
    {"view_set_camera", F_ViewSetCamera, 2},
    {"view_set_visible", F_ViewSetVisible, 2},
    {"view_set_xport", F_ViewSetXport, 2},
    {"view_set_yport", F_ViewSetYport, 2},
    {"view_set_wport", F_ViewSetWport, 2},
    {"view_set_hport", F_ViewSetHport, 2},
    {"view_set_surface_id", F_ViewSetSurfaceId, 2},
};

}  // namespace

void InitCameraFunctions() { Builtin_RegisterTable(kCameraBuiltins); }
