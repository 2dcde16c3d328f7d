// The matrix builtins: slots as 16-element arrays, builders, products, the
// view frustum test, and the script matrix stack of new-style games.
#include "core/builtins.h"
#include "core/value.h"
#include "core/diagnostics.h"
#include "builtins_internal.h"
#include "graphics/pipeline.h"
#include "graphics/draw.h"

namespace {

constexpr int kMatrixStackLevels = 51;

struct MatrixBuiltinsState {
  float planes[6][4] = {};
  Matrix4x4 stack[kMatrixStackLevels];
  int top = 0;
};
MatrixBuiltinsState g_matrices;

void ResetStack() {
  Matrix_BuildIdentity(g_matrices.stack[0]);
  g_matrices.top = 0;
}

// An array whose first row holds at least 16 values gives the matrix;
// elements that are not reals are converted.
enum class MatrixRead { Ok, NotArray, TooShort };
MatrixRead ReadMatrix(RValue* value, Matrix4x4* out) {
  if (!value->IsArray()) return MatrixRead::NotArray;
  const ArrayRef* ref = value->arr;
  if (ref == nullptr || ref->rowCount < 1 || ref->rows[0].length < 16) return MatrixRead::TooShort;
  for (int i = 0; i < 16; ++i) out->m[i] = float(RValue_AsReal(&ref->rows[0].items[i]));
  return MatrixRead::Ok;
}

void ReturnMatrix(RValue& result, const Matrix4x4& m) {
  double values[16];
  for (int i = 0; i < 16; ++i) values[i] = m.m[i];
  Graphics_ReturnRealArray(result, 16, values);
}

// A slot type 0..2 (compared unsigned); false after the fatal report.
bool SlotType(RValue* args, int* slot) {
  const uint32_t type = uint32_t(Arg_Int32(args, 0));
  if (type > 2) {
    Error_Report("Illegal matrix type", true);
    return false;
  }
  *slot = int(type);
  return true;
}

GRAPHICS_BUILTIN(F_MatrixGet) {
  GRAPHICS_NEED(1);
  int slot = 0;
  if (!SlotType(args, &slot)) return;
  Matrix4x4 m;
  GR_D3D_GetMatrix(slot, m);
  ReturnMatrix(result, m);
}

GRAPHICS_BUILTIN(F_MatrixSet) {
  GRAPHICS_NEED(2);
  int slot = 0;
  if (!SlotType(args, &slot)) return;
  Matrix4x4 m;
  if (ReadMatrix(&args[1], &m) != MatrixRead::Ok) return Error_Report("Illegal matrix", true);
  if (slot == GR_MATRIX_WORLD) GR_ViewBounds_Invalidate();
  GR_D3D_SetMatrix(slot, m);
}

GRAPHICS_BUILTIN(F_MatrixBuildIdentity) {
  GRAPHICS_NEED(0);
  Matrix4x4 m;
  Matrix_BuildIdentity(m);
  ReturnMatrix(result, m);
}

GRAPHICS_BUILTIN(F_MatrixBuild) {
  (void)self;
  if (argc != 9) return Error_Report("Illegal argument count or type", true);
  float v[9];
  for (int i = 0; i < 9; ++i) v[i] = Arg_Float(args, i);
  Matrix4x4 m;
  Matrix_BuildFromTRS(m, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  ReturnMatrix(result, m);
}

GRAPHICS_BUILTIN(F_MatrixBuildLookAt) {
  GRAPHICS_NEED(9);
  float v[9];
  for (int i = 0; i < 9; ++i) v[i] = Arg_Float(args, i);
  Matrix4x4 m;
  Matrix_BuildLookAt(m, {v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]});
  ReturnMatrix(result, m);
}

GRAPHICS_BUILTIN(F_MatrixBuildOrtho) {
  GRAPHICS_NEED(4);
  Matrix4x4 m;
  Matrix_BuildOrtho(m, Arg_Float(args, 0), Arg_Float(args, 1), Arg_Float(args, 2), Arg_Float(args, 3));
  ReturnMatrix(result, m);
}

GRAPHICS_BUILTIN(F_MatrixBuildPerspective) {
  GRAPHICS_NEED(4);
  const float w = Arg_Float(args, 0), h = Arg_Float(args, 1);
  if (w == 0.0f || h == 0.0f)
    return Error_Report("matrix_build_projection_perspective() - can't have width or height of zero", true);
  Matrix4x4 m;
  Matrix_BuildPerspective(m, w, h, Arg_Float(args, 2), Arg_Float(args, 3));
  ReturnMatrix(result, m);
}

GRAPHICS_BUILTIN(F_MatrixBuildPerspectiveFov) {
  GRAPHICS_NEED(4);
  const float fov = Arg_Float(args, 0), aspect = Arg_Float(args, 1);
  if (fov == 0.0f || aspect == 0.0f)
    return Error_Report("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero", true);
  Matrix4x4 m;
  Matrix_BuildPerspectiveFov(m, fov * GR_DEG_TO_RAD, aspect, Arg_Float(args, 2), Arg_Float(args, 3));
  ReturnMatrix(result, m);
}

GRAPHICS_BUILTIN(F_MatrixMultiply) {
  (void)self;
  if (argc != 2) return RuntimeError("Illegal argument count expected 2 got %d", argc);
  if (!args[0].IsArray() || !args[1].IsArray()) return RuntimeError("Illegal argument type expected array");
  Matrix4x4 a, b, out;
  if (ReadMatrix(&args[0], &a) != MatrixRead::Ok || ReadMatrix(&args[1], &b) != MatrixRead::Ok)
    return RuntimeError("Illegal matrix expected array with 16 elements");
  Matrix_Multiply(out, a, b);
  ReturnMatrix(result, out);
}

GRAPHICS_BUILTIN(F_MatrixTransformVertex) {
  GRAPHICS_NEED(4);
  Matrix4x4 m;
  const MatrixRead read = ReadMatrix(&args[0], &m);
  if (read == MatrixRead::NotArray) return Error_Report("Illegal argument type", true);
  if (read == MatrixRead::TooShort) return Error_Report("Illegal matrix", true);
  const float x = Arg_Float(args, 1), y = Arg_Float(args, 2), z = Arg_Float(args, 3);
  const double values[3] = {x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12],
                            x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13],
                            x * m.m[2] + y * m.m[6] + z * m.m[10] + m.m[14]};
  Graphics_ReturnRealArray(result, 3, values);
}

GRAPHICS_BUILTIN(F_FrustumBuild) {
  GRAPHICS_NEED(0);
  Matrix4x4 view, projection, viewProjection;
  GR_D3D_GetMatrix(GR_MATRIX_VIEW, view);
  GR_D3D_GetMatrix(GR_MATRIX_PROJECTION, projection);
  Matrix_Multiply(viewProjection, view, projection);
  Frustum_ExtractPlanes(g_matrices.planes, viewProjection);
  ResultReal(result, 0);
}

GRAPHICS_BUILTIN(F_FrustumTestSphere) {
  GRAPHICS_NEED(4);
  const float x = Arg_Float(args, 0), y = Arg_Float(args, 1), z = Arg_Float(args, 2), radius = Arg_Float(args, 3);
  for (const float* p : g_matrices.planes)
    if (p[0] * x + p[1] * y + p[2] * z + p[3] + radius < 0.0f) return ResultReal(result, 0);
  ResultReal(result, 1);
}

GRAPHICS_BUILTIN(F_MatrixStackPush) {
  (void)self, (void)result;
  if (g_matrices.top >= kMatrixStackLevels - 1) return Error_Report("matrix_stack_push() - stack is full", true);
  Matrix4x4 top = g_matrices.stack[g_matrices.top];
  if (argc >= 1) {
    Matrix4x4 m;
    const MatrixRead read = ReadMatrix(&args[0], &m);
    if (read == MatrixRead::NotArray) return Error_Report("matrix_stack_push() - argument must be matrix", false);
    if (read == MatrixRead::TooShort) return Error_Report("matrix_stack_multiply() - matrix not valid", true);
    Matrix_Multiply(top, m, g_matrices.stack[g_matrices.top]);
  }
  g_matrices.stack[++g_matrices.top] = top;
}

GRAPHICS_BUILTIN(F_MatrixStackPop) {
  GRAPHICS_NEED(0);
  if (--g_matrices.top < 0) ResetStack();
}

GRAPHICS_BUILTIN(F_MatrixStackSet) {
  (void)self, (void)result;
  Matrix4x4 m;
  const MatrixRead read = argc == 1 ? ReadMatrix(&args[0], &m) : MatrixRead::NotArray;
  if (read == MatrixRead::NotArray) return Error_Report("matrix_stack_set() - expects matrix", false);
  if (read == MatrixRead::TooShort) return Error_Report("matrix_stack_set() - Illegal matrix", true);
  g_matrices.stack[g_matrices.top] = m;
}

GRAPHICS_BUILTIN(F_MatrixStackClear) {
  GRAPHICS_NEED(0);
  ResetStack();
}

GRAPHICS_BUILTIN(F_MatrixStackTop) {
  GRAPHICS_NEED(0);
  ReturnMatrix(result, g_matrices.stack[g_matrices.top]);
}

GRAPHICS_BUILTIN(F_MatrixStackIsEmpty) {
  GRAPHICS_NEED(0);
  ResultReal(result, g_matrices.top == 0 ? 1 : 0);
}

// clang-format off
const BuiltinSpec kMatrix[] = {
    {"matrix_get", F_MatrixGet, 1},
    {"matrix_set", F_MatrixSet, 2},
    {"matrix_build_identity", F_MatrixBuildIdentity, 0},
    {"matrix_build", F_MatrixBuild, 9},
    {"matrix_build_lookat", F_MatrixBuildLookAt, 9},
    {"matrix_build_projection_ortho", F_MatrixBuildOrtho, 4},
    {"matrix_build_projection_perspective", F_MatrixBuildPerspective, 4},
    {"matrix_build_projection_perspective_fov", F_MatrixBuildPerspectiveFov, 4},
    {"matrix_multiply", F_MatrixMultiply, 2},
    {"matrix_transform_vertex", F_MatrixTransformVertex, 4},
    {"frustum_build", F_FrustumBuild, 0},
    {"frustum_test_sphere", F_FrustumTestSphere, 4},
};
const BuiltinSpec kMatrixStack[] = {
    {"matrix_stack_push", F_MatrixStackPush, 0},
    {"matrix_stack_pop", F_MatrixStackPop, 0},
    {"matrix_stack_set", F_MatrixStackSet, 1},
    {"matrix_stack_clear", F_MatrixStackClear, 0},
    {"matrix_stack_top", F_MatrixStackTop, 0},
    {"matrix_stack_is_empty", F_MatrixStackIsEmpty, 0},
};
// clang-format on

}  // namespace

void graphics_detail::RegisterMatrixFunctions() {
  g_matrices = MatrixBuiltinsState{};
  Builtin_RegisterTable(kMatrix);
}

void graphics_detail::RegisterMatrixStackFunctions() {
  Builtin_RegisterTable(kMatrixStack);
  ResetStack();
}
