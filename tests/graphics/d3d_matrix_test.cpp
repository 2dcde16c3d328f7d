// The matrix builtins, the world-transform builtins, the matrix stack and the
// frustum test against an independent Python computation of the same
// formulas (to 1e-6), and their misuse.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "core/value.h"
#include "d3d_fixture.h"
#include "recording_fixture.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/python.h"

namespace {

// Row-vector 4 x 4 matrices as lists of 16, angles in degrees as the
// builtins take them; rotations in Direct3D's sense of the negated angle.
const char* kOracle = R"(
import math
def ident(): return [1.0 if i % 5 == 0 else 0.0 for i in range(16)]
def mul(a, b): return [sum(a[4*r+k]*b[4*k+c] for k in range(4)) for r in range(4) for c in range(4)]
def rot(axis, deg):
    t = math.radians(deg); s, c = math.sin(t), math.cos(t); m = ident()
    i, j = {'x': (1, 2), 'y': (2, 0), 'z': (0, 1)}[axis]
    m[4*i+i] = c; m[4*i+j] = -s; m[4*j+i] = s; m[4*j+j] = c
    return m
def rot_axis(x, y, z, deg):
    n = math.sqrt(x*x+y*y+z*z); x, y, z = x/n, y/n, z/n
    t = math.radians(-deg); s, c = math.sin(t), math.cos(t); u = 1 - c
    return [c+u*x*x, u*x*y+s*z, u*x*z-s*y, 0, u*x*y-s*z, c+u*y*y, u*y*z+s*x, 0,
            u*x*z+s*y, u*y*z-s*x, c+u*z*z, 0, 0, 0, 0, 1]
def trans(x, y, z): m = ident(); m[12:15] = [x, y, z]; return m
def scale(x, y, z): m = ident(); m[0], m[5], m[10] = x, y, z; return m
def build(x, y, z, xr, yr, zr, xs, ys, zs):
    m = mul(mul(mul(rot('y', yr), rot('x', xr)), rot('z', zr)), scale(xs, ys, zs)); m[12:15] = [x, y, z]; return m
def norm(v): n = math.sqrt(sum(a*a for a in v)); return [a/n for a in v]
def cross(a, b): return [a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0]]
def dot(a, b): return sum(p*q for p, q in zip(a, b))
def lookat(e, t, up):
    d = norm([t[i]-e[i] for i in range(3)]); r = norm(cross(up, d)); u = cross(d, r)
    return [r[0], u[0], d[0], 0, r[1], u[1], d[1], 0, r[2], u[2], d[2], 0, -dot(r, e), -dot(u, e), -dot(d, e), 1]
def persp(w, h, n, f):
    m = [0.0]*16; m[0] = 2*n/w; m[5] = 2*n/h; m[10] = f/(f-n); m[11] = 1; m[14] = -n*f/(f-n); return m
def fov(a, aspect, n, f):
    ys = 1/math.tan(math.radians(a)/2); m = persp(2, 2, n, f); m[0] = ys/aspect; m[5] = ys; m[10] = f/(f-n); return m
def ortho(w, h, n, f):
    m = ident(); m[0] = 2/w; m[5] = 2/h; m[10] = 1/(f-n); m[14] = n/(n-f); return m
def point(m, x, y, z): return [x*m[c] + y*m[4+c] + z*m[8+c] + m[12+c] for c in range(3)]
def out(label, values): print(label, ' '.join(repr(float(v)) for v in values))

A = build(1, 2, 3, 30, 45, 60, 1, 2, 0.5)
L = lookat([1, 2, -5], [0, 0.5, 0], [0, 1, 0])
out('build', A); out('lookat', L)
out('build_x90', build(0, 0, 0, 90, 0, 0, 1, 1, 1))
out('ortho', ortho(4, 3, 1, 10)); out('persp', persp(2, 1.5, 1, 100)); out('fov', fov(60, 4/3, 1, 100))
out('persp_degenerate', ident())
out('multiply', mul(A, L)); out('multiply_tr', mul(trans(10, 0, 0), build(0, 0, 0, 0, 0, 90, 1, 1, 1)))
out('vertex', point(A, 0.5, -1, 2))
W = mul(mul(mul(trans(1, 2, 3), rot('z', 90)), scale(2, 2, 2)), rot_axis(1, 1, 0, 30))
out('world', W); out('world_vertex', point(W, 1, 0, 0))
B = build(0, 0, 0, 0, 0, 90, 1, 1, 1)
out('stack_push', mul(B, A)); out('stack_pop', A); out('stack_set', L); out('stack_empty', ident())
p = ortho(640, -480, 1, 32000); p[12] -= 1/640; p[13] += 1/480
out('projection', p)
V = lookat([0, 0, -100], [0, 0, 0], [0, 1, 0]); P = fov(90, 1, 1, 1000); M = mul(V, P)
col = lambda c: [M[c], M[4+c], M[8+c], M[12+c]]
planes = [[a+b for a, b in zip(col(0), col(3))], [b-a for a, b in zip(col(0), col(3))],
          [b-a for a, b in zip(col(1), col(3))], [a+b for a, b in zip(col(1), col(3))], col(2),
          [b-a for a, b in zip(col(2), col(3))]]
planes = [[v/math.sqrt(q[0]**2+q[1]**2+q[2]**2) for v in q] for q in planes]
spheres = [(0, 0, 0, 1), (150, 0, 0, 10), (150, 0, 0, 60), (0, 0, -120, 5), (0, 0, 2000, 10), (0, 90, 0, 0)]
out('frustum', [0 if any(q[0]*x+q[1]*y+q[2]*z+q[3]+r < 0 for q in planes) else 1 for x, y, z, r in spheres])
)";

class MatrixBuiltins : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    RegisterD3DBuiltinsOnce();
  }
  static std::vector<double> Values(const Value& array) {
    std::vector<double> out;
    RValue* v = const_cast<RValue*>(array.get());
    if (!v->IsArray() || v->arr == nullptr || v->arr->rowCount < 1) return out;
    for (int i = 0; i < v->arr->rows[0].length; ++i) out.push_back(RValue_ToReal(&v->arr->rows[0].items[i]));
    return out;
  }
  std::vector<double> Got(const char* name, const std::vector<Value>& args) { return Values(CallBuiltin(name, args)); }
};

TEST_F(MatrixBuiltins, AgreeWithAnIndependentComputation) {
  std::map<std::string, std::vector<double>> got;
  const Value a = CallBuiltin("matrix_build", {1, 2, 3, 30, 45, 60, 1, 2, 0.5});
  const Value l = CallBuiltin("matrix_build_lookat", {1, 2, -5, 0, 0.5, 0, 0, 1, 0});
  got["build"] = Values(a);
  got["lookat"] = Values(l);
  got["build_x90"] = Got("matrix_build", {0, 0, 0, 90, 0, 0, 1, 1, 1});
  got["ortho"] = Got("matrix_build_projection_ortho", {4, 3, 1, 10});
  got["persp"] = Got("matrix_build_projection_perspective", {2, 1.5, 1, 100});
  got["fov"] = Got("matrix_build_projection_perspective_fov", {60, 4.0 / 3, 1, 100});
  got["persp_degenerate"] = Got("matrix_build_projection_perspective", {1, 1, 5, 5});
  got["multiply"] = Got("matrix_multiply", {a, l});
  const Value t = CallBuiltin("matrix_build", {10, 0, 0, 0, 0, 0, 1, 1, 1});
  const Value r = CallBuiltin("matrix_build", {0, 0, 0, 0, 0, 90, 1, 1, 1});
  got["multiply_tr"] = Got("matrix_multiply", {t, r});
  got["vertex"] = Got("matrix_transform_vertex", {a, 0.5, -1, 2});

  CallBuiltin("d3d_transform_set_translation", {1, 2, 3});
  CallBuiltin("d3d_transform_add_rotation_z", {90});
  CallBuiltin("d3d_transform_add_scaling", {2, 2, 2});
  CallBuiltin("d3d_transform_add_rotation_axis", {1, 1, 0, 30});
  got["world"] = Got("matrix_get", {2});
  got["world_vertex"] = Got("d3d_transform_vertex", {1, 0, 0});

  CallBuiltin("matrix_stack_clear", {});
  CallBuiltin("matrix_stack_push", {a});
  CallBuiltin("matrix_stack_push", {r});
  got["stack_push"] = Got("matrix_stack_top", {});
  CallBuiltin("matrix_stack_pop", {});
  got["stack_pop"] = Got("matrix_stack_top", {});
  CallBuiltin("matrix_stack_set", {l});
  got["stack_set"] = Got("matrix_stack_top", {});
  CallBuiltin("matrix_stack_pop", {});
  CallBuiltin("matrix_stack_pop", {});  // below the base: the identity again
  got["stack_empty"] = Got("matrix_stack_top", {});
  EXPECT_EQ(CallBuiltinReal("matrix_stack_is_empty", std::vector<double>{}), 1);

  CallBuiltin("d3d_set_projection_ortho", {0, 0, 640, 480, 0});
  got["projection"] = Got("matrix_get", {1});  // the stored half-pixel shift shows

  CallBuiltin("d3d_set_projection_ext", {0, 0, -100, 0, 0, 0, 0, 1, 0, 90, 1, 1, 1000});
  GR_SetHalfPixelCorrection(false);  // the oracle's projection has no shift
  CallBuiltin("d3d_set_projection_ext", {0, 0, -100, 0, 0, 0, 0, 1, 0, 90, 1, 1, 1000});
  GR_SetHalfPixelCorrection(true);
  CallBuiltin("frustum_build", {});
  for (const auto& s : std::vector<std::vector<double>>{
           {0, 0, 0, 1}, {150, 0, 0, 10}, {150, 0, 0, 60}, {0, 0, -120, 5}, {0, 0, 2000, 10}, {0, 90, 0, 0}})
    got["frustum"].push_back(CallBuiltinReal("frustum_test_sphere", s));

  std::istringstream oracle(testing_support::RunPythonProgram(kOracle));
  std::string line;
  size_t compared = 0;
  while (std::getline(oracle, line)) {
    std::istringstream fields(line);
    std::string label;
    fields >> label;
    std::vector<double> want;
    for (double v; fields >> v;) want.push_back(v);
    ASSERT_TRUE(got.count(label)) << label;
    const std::vector<double>& have = got[label];
    ASSERT_EQ(have.size(), want.size()) << label;
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(have[i], want[i], 1e-6) << label << "[" << i << "]";
    ++compared;
  }
  EXPECT_EQ(compared, got.size());
  EXPECT_EQ(got["frustum"], (std::vector<double>{1, 0, 1, 0, 0, 1}));  // the oracle is not vacuous
}

TEST_F(MatrixBuiltins, MisuseIsReportedAndChangesNothing) {
  ErrorCapture capture;
  struct Case {
    const char* name;
    std::vector<Value> args;
    const char* message;
    bool fatal;
  };
  const Value shortArray = CallBuiltin("d3d_transform_vertex", {1, 2, 3});  // three values
  const Value identity = CallBuiltin("matrix_build_identity", {});
  // matrix_multiply's messages go through RuntimeError, fatal as every one is
  // while errors are not set to continue.
  const Case cases[] = {
      {"matrix_get", {3}, "Illegal matrix type", true},
      {"matrix_get", {-1}, "Illegal matrix type", true},
      {"matrix_set", {2, shortArray}, "Illegal matrix", true},
      {"matrix_set", {2, 5}, "Illegal matrix", true},
      {"matrix_build", {1, 2, 3}, "Illegal argument count or type", true},
      {"matrix_build_projection_perspective", {0, 1, 1, 10}, "can't have width or height of zero", true},
      {"matrix_build_projection_perspective_fov", {60, 0, 1, 10}, "can't have fov or aspect of zero", true},
      {"matrix_multiply", {identity}, "Illegal argument count expected 2 got 1", true},
      {"matrix_multiply", {identity, 3}, "Illegal argument type expected array", true},
      {"matrix_multiply", {identity, shortArray}, "Illegal matrix expected array with 16 elements", true},
      {"matrix_transform_vertex", {7, 1, 2, 3}, "Illegal argument type", true},
      {"matrix_stack_push", {5}, "matrix_stack_push() - argument must be matrix", false},
      {"matrix_stack_push", {shortArray}, "matrix_stack_multiply() - matrix not valid", true},
      {"matrix_stack_set", {}, "matrix_stack_set() - expects matrix", false},
      {"matrix_stack_set", {shortArray}, "matrix_stack_set() - Illegal matrix", true},
  };
  CallBuiltin("matrix_stack_clear", {});
  const std::vector<double> world = Values(CallBuiltin("matrix_get", {2}));
  for (const Case& c : cases) {
    Error_ResetState();
    Error_State().showDialog = false;
    try {
      CallBuiltin(c.name, c.args);
    } catch (const FatalExit&) {
    }
    const std::string report = ErrorCapture::LastReport();
    EXPECT_NE(report.find(c.message), std::string::npos) << c.name << ": " << report;
    EXPECT_EQ(report.find("FATAL") != std::string::npos, c.fatal) << c.name;
  }
  EXPECT_EQ(Values(CallBuiltin("matrix_get", {2})), world);
  EXPECT_EQ(CallBuiltinReal("matrix_stack_is_empty", std::vector<double>{}), 1);

  // Fifty pushes fill the stack; the fifty-first is fatal and changes nothing.
  for (int i = 0; i < 50; ++i) CallBuiltin("matrix_stack_push", {});
  Error_ResetState();
  Error_State().showDialog = false;
  CallBuiltin("matrix_stack_push", {});
  EXPECT_NE(ErrorCapture::LastReport().find("matrix_stack_push() - stack is full"), std::string::npos);
  for (int i = 0; i < 60; ++i) CallBuiltin("matrix_stack_pop", {});  // popped past empty: the identity stays
  EXPECT_EQ(Values(CallBuiltin("matrix_stack_top", {})), Values(identity));

  // The world-transform stack: 51 levels, then false; popping empty is false.
  CallBuiltin("d3d_transform_stack_clear", {});
  for (int i = 0; i < 51; ++i) EXPECT_EQ(CallBuiltinReal("d3d_transform_stack_push", std::vector<double>{}), 1);
  EXPECT_EQ(CallBuiltinReal("d3d_transform_stack_push", std::vector<double>{}), 0);
  CallBuiltin("d3d_transform_stack_clear", {});
  EXPECT_EQ(CallBuiltinReal("d3d_transform_stack_pop", std::vector<double>{}), 0);
  EXPECT_EQ(CallBuiltinReal("d3d_transform_stack_empty", std::vector<double>{}), 1);
}

}  // namespace
