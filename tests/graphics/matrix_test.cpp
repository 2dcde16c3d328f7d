// Matrix builders against the Direct3D formulas, computed independently in
// Python (double precision, rotations composed from the textbook matrices).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/pipeline.h"

namespace {

const char* kOracle = R"PY(
import math, struct, sys
def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
def rad(d): return f32(f32(d) * f32(0.017453292))
def ident(): return [[1.0 if r == c else 0.0 for c in range(4)] for r in range(4)]
def mul(a, b): return [[sum(a[r][k] * b[k][c] for k in range(4)) for c in range(4)] for r in range(4)]
# Direct3D's row-vector rotations by angle t.
def rx(t):
    m = ident(); c, s = math.cos(t), math.sin(t); m[1][1] = c; m[1][2] = s; m[2][1] = -s; m[2][2] = c; return m
def ry(t):
    m = ident(); c, s = math.cos(t), math.sin(t); m[0][0] = c; m[0][2] = -s; m[2][0] = s; m[2][2] = c; return m
def rz(t):
    m = ident(); c, s = math.cos(t), math.sin(t); m[0][0] = c; m[0][1] = s; m[1][0] = -s; m[1][1] = c; return m
def raxis(x, y, z, t):
    # Rodrigues, written as the row-vector matrix that rotates v by t about the axis.
    n = math.sqrt(x*x + y*y + z*z); x, y, z = x/n, y/n, z/n
    c, s = math.cos(t), math.sin(t)
    col = [[c + x*x*(1-c), x*y*(1-c) - z*s, x*z*(1-c) + y*s],
           [y*x*(1-c) + z*s, c + y*y*(1-c), y*z*(1-c) - x*s],
           [z*x*(1-c) - y*s, z*y*(1-c) + x*s, c + z*z*(1-c)]]
    m = ident()
    for r in range(3):
        for k in range(3): m[r][k] = col[k][r]   # transpose: column-vector form to row-vector form
    return m
def norm(v): l = math.sqrt(sum(a*a for a in v)); return [a / l for a in v]
def cross(a, b): return [a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0]]
def dot(a, b): return sum(x*y for x, y in zip(a, b))
def lookat(e, t, u):
    z = norm([t[i] - e[i] for i in range(3)]); x = norm(cross(u, z)); y = cross(z, x)
    return [[x[0], y[0], z[0], 0], [x[1], y[1], z[1], 0], [x[2], y[2], z[2], 0], [-dot(x, e), -dot(y, e), -dot(z, e), 1]]
def persp(w, h, n, f):
    m = [[0.0]*4 for _ in range(4)]; m[0][0] = 2*n/w; m[1][1] = 2*n/h; m[2][2] = f/(f-n); m[2][3] = 1; m[3][2] = n*f/(n-f); return m
def fov(a, asp, n, f):
    ys = 1 / math.tan(a / 2); m = [[0.0]*4 for _ in range(4)]
    m[0][0] = ys/asp; m[1][1] = ys; m[2][2] = f/(f-n); m[2][3] = 1; m[3][2] = -n*f/(f-n); return m
def ortho(w, h, n, f):
    m = ident(); m[0][0] = 2/w; m[1][1] = 2/h; m[2][2] = 1/(f-n); m[3][2] = n/(n-f); return m
def trs(x, y, z, a, b, g, sx, sy, sz):
    s = ident(); s[0][0] = sx; s[1][1] = sy; s[2][2] = sz
    m = mul(mul(mul(ry(-rad(b)), rx(-rad(a))), rz(-rad(g))), s)
    m[3][0], m[3][1], m[3][2] = x, y, z
    return m
for line in sys.stdin:
    p = line.split(); k = p[0]; a = [float(v) for v in p[1:]]
    if k == 'rx': m = rx(-rad(a[0]))
    elif k == 'ry': m = ry(-rad(a[0]))
    elif k == 'rz': m = rz(-rad(a[0]))
    elif k == 'axis': m = raxis(a[0], a[1], a[2], rad(a[3]))
    elif k == 'lookat': m = lookat(a[0:3], a[3:6], a[6:9])
    elif k == 'persp': m = persp(*a)
    elif k == 'fov': m = fov(*a)
    elif k == 'ortho': m = ortho(*a)
    elif k == 'trs': m = trs(*a)
    print(' '.join(repr(m[r][c]) for r in range(4) for c in range(4)))
)PY";

struct Case {
  std::string line;  // the oracle's input
  Matrix4x4 (*build)(const std::vector<float>& a);
};

std::vector<float> Args(const std::string& line) {
  std::vector<float> out;
  std::istringstream in(line.substr(line.find(' ') + 1));
  std::string word;
  while (in >> word) {
    float v = 0;
    std::from_chars(word.data(), word.data() + word.size(), v);
    out.push_back(v);
  }
  return out;
}

// clang-format off
Matrix4x4 Rx(const std::vector<float>& a) { Matrix4x4 m; Matrix_BuildRotationX(m, a[0]); return m; }
Matrix4x4 Ry(const std::vector<float>& a) { Matrix4x4 m; Matrix_BuildRotationY(m, a[0]); return m; }
Matrix4x4 Rz(const std::vector<float>& a) { Matrix4x4 m; Matrix_BuildRotationZ(m, a[0]); return m; }
// clang-format on
Matrix4x4 Axis(const std::vector<float>& a) {
  Matrix4x4 m;
  Vec3 axis{a[0], a[1], a[2]};
  Matrix_BuildRotationAxis(m, axis, a[3]);
  return m;
}
Matrix4x4 LookAt(const std::vector<float>& a) {
  Matrix4x4 m;
  Matrix_BuildLookAt(m, {a[0], a[1], a[2]}, {a[3], a[4], a[5]}, {a[6], a[7], a[8]});
  return m;
}
// clang-format off
Matrix4x4 Persp(const std::vector<float>& a) { Matrix4x4 m; Matrix_BuildPerspective(m, a[0], a[1], a[2], a[3]); return m; }
Matrix4x4 Fov(const std::vector<float>& a) { Matrix4x4 m; Matrix_BuildPerspectiveFov(m, a[0], a[1], a[2], a[3]); return m; }
Matrix4x4 Ortho(const std::vector<float>& a) { Matrix4x4 m; Matrix_BuildOrtho(m, a[0], a[1], a[2], a[3]); return m; }
// clang-format on
Matrix4x4 TRS(const std::vector<float>& a) {
  Matrix4x4 m;
  Matrix_BuildFromTRS(m, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
  return m;
}

// clang-format off
const Case kCases[] = {
    {"rx 30", Rx}, {"rx -135.5", Rx}, {"ry 90", Ry}, {"ry 271", Ry}, {"rz 45", Rz}, {"rz -720.25", Rz},
    {"axis 0 0 1 90", Axis}, {"axis 1 2 3 33", Axis}, {"axis -2 0.5 4 -170", Axis},
    {"lookat 320 240 -16000 320 240 0 0 1 0", LookAt}, {"lookat 1 2 3 -4 5 6 0 1 0", LookAt},
    {"lookat 0 0 -10 0 0 0 0.5 0.866025 0", LookAt},
    {"persp 1 0.75 1 32000", Persp}, {"persp 640 480 0.5 100", Persp},
    {"fov 1.0471976 1.3333334 1 1000", Fov}, {"fov 0.5 0.5 0.1 50", Fov},
    {"ortho 640 -480 1 32000", Ortho}, {"ortho 2 2 -1 1", Ortho},
    {"trs 10 20 30 15 25 35 1 2 3", TRS}, {"trs -5 0 7 -90 180 45 0.5 -1 2", TRS}, {"trs 0 0 0 0 0 0 1 1 1", TRS},
};
// clang-format on

std::vector<std::vector<double>> RunOracle() {
  std::string dir = ::testing::TempDir();
  std::string script = dir + "/matrix_oracle.py", input = dir + "/matrix_oracle.in";
  std::ofstream(script) << kOracle;
  {
    std::ofstream in(input);
    for (const Case& c : kCases) in << c.line << "\n";
  }
  std::vector<std::vector<double>> out;
  FILE* pipe = popen(("python3 " + script + " < " + input).c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::vector<double> row;
    const char* p = buffer;
    const char* end = buffer + std::char_traits<char>::length(buffer);
    while (p < end) {
      while (p < end && (*p == ' ' || *p == '\n')) ++p;
      if (p >= end) break;
      double v = 0;
      auto r = std::from_chars(p, end, v);
      if (r.ec != std::errc()) break;
      row.push_back(v);
      p = r.ptr;
    }
    out.push_back(row);
  }
  pclose(pipe);
  return out;
}

TEST(MatrixBuilders, MatchTheDirect3DFormulas) {
  auto expected = RunOracle();
  ASSERT_EQ(expected.size(), std::size(kCases)) << "python3 oracle did not run";
  for (size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].line);
    Matrix4x4 m = kCases[i].build(Args(kCases[i].line));
    ASSERT_EQ(expected[i].size(), 16u);
    for (int k = 0; k < 16; ++k) {
      double want = expected[i][k];
      EXPECT_NEAR(m.m[k], want, 1e-6 * std::max(1.0, std::fabs(want))) << "element " << k;
    }
  }
}

TEST(MatrixBuilders, DegenerateProjectionsGiveIdentity) {
  Matrix4x4 identity, m;
  Matrix_BuildIdentity(identity);
  auto same = [&](const Matrix4x4& a) {
    for (int k = 0; k < 16; ++k)
      if (a.m[k] != identity.m[k]) return false;
    return true;
  };
  Matrix_BuildPerspective(m, 0, 1, 1, 10);
  EXPECT_TRUE(same(m));
  Matrix_BuildOrtho(m, 1, 0, 1, 10);
  EXPECT_TRUE(same(m));
  Matrix_BuildOrtho(m, 1, 1, 5, 5);
  EXPECT_TRUE(same(m));
  Matrix_BuildPerspectiveFov(m, 0, 1, 1, 10);
  EXPECT_TRUE(same(m));
}

Vec3 Apply(const Matrix4x4& m, Vec3 p) {
  return {p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0),
          p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1),
          p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2)};
}

TEST(MatrixBuilders, RotationsTurnTheEngineWay) {
  Matrix4x4 rz, axis;
  Matrix_BuildRotationZ(rz, 90);
  Vec3 p = Apply(rz, {1, 0, 0});
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, -1, 1e-6);
  Vec3 a{0, 0, 2};
  Matrix_BuildRotationAxis(axis, a, -90);  // callers negate the angle
  EXPECT_FLOAT_EQ(a.z, 1.0f);              // normalised in place
  p = Apply(axis, {1, 0, 0});
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, -1, 1e-6);
}

TEST(MatrixBuilders, MultiplyAppliesTheLeftMatrixFirst) {
  Matrix4x4 t, r, out;
  Matrix_BuildIdentity(t);
  t(3, 0) = 10;
  Matrix_BuildRotationZ(r, 90);
  Matrix_Multiply(out, t, r);
  Vec3 p = Apply(out, {0, 0, 0});
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, -10, 1e-5);
}

TEST(MatrixBuilders, FrustumPlanesAreNormalisedDistances) {
  Matrix4x4 view, projection, vp;
  Matrix_BuildLookAt(view, {0, 0, -10}, {0, 0, 0}, {0, 1, 0});
  Matrix_BuildOrtho(projection, 20, 20, 1, 100);
  Matrix_Multiply(vp, view, projection);
  float planes[6][4];
  Frustum_ExtractPlanes(planes, vp);
  // Left plane x = -10 faces +x: the origin is 10 inside it.
  EXPECT_NEAR(planes[0][0], 1, 1e-6);
  EXPECT_NEAR(planes[0][3], 10, 1e-4);
  // Near plane at eye distance 1 (world z = -9): the origin is 9 beyond it.
  EXPECT_NEAR(planes[4][2], 1, 1e-6);
  EXPECT_NEAR(planes[4][3], 9, 1e-4);
}

}  // namespace
