// Matrix and vector builders (pure functions, single-precision results).
#include "graphics/pipeline/transforms.h"

#include <cmath>

Vec3 Vec3_Normalise(Vec3 v) {
  float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / len, v.y / len, v.z / len};
}

Vec3 Vec3_Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

float Vec3_Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void Matrix_BuildIdentity(Matrix4x4& out) {
  for (int i = 0; i < 16; ++i) out.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void Matrix_Multiply(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a(r, k) * b(k, c);
      out(r, c) = sum;
    }
}

void Matrix_BuildRotationX(Matrix4x4& out, float degrees) {
  float a = degrees * GR_DEG_TO_RAD, s = std::sin(a), c = std::cos(a);
  Matrix_BuildIdentity(out);
  out(1, 1) = c;
  out(1, 2) = -s;
  out(2, 1) = s;
  out(2, 2) = c;
}

void Matrix_BuildRotationY(Matrix4x4& out, float degrees) {
  float a = degrees * GR_DEG_TO_RAD, s = std::sin(a), c = std::cos(a);
  Matrix_BuildIdentity(out);
  out(0, 0) = c;
  out(0, 2) = s;
  out(2, 0) = -s;
  out(2, 2) = c;
}

void Matrix_BuildRotationZ(Matrix4x4& out, float degrees) {
  float a = degrees * GR_DEG_TO_RAD, s = std::sin(a), c = std::cos(a);
  Matrix_BuildIdentity(out);
  out(0, 0) = c;
  out(0, 1) = -s;
  out(1, 0) = s;
  out(1, 1) = c;
}

void Matrix_BuildRotationAxis(Matrix4x4& out, Vec3& axis, float degrees) {
  axis = Vec3_Normalise(axis);
  float a = degrees * GR_DEG_TO_RAD, s = std::sin(a), c = std::cos(a), t = 1.0f - c;
  float x = axis.x, y = axis.y, z = axis.z;
  Matrix_BuildIdentity(out);
  out(0, 0) = c + t * x * x;
  out(0, 1) = t * x * y + s * z;
  out(0, 2) = t * x * z - s * y;
  out(1, 0) = t * x * y - s * z;
  out(1, 1) = c + t * y * y;
  out(1, 2) = t * y * z + s * x;
  out(2, 0) = t * x * z + s * y;
  out(2, 1) = t * y * z - s * x;
  out(2, 2) = c + t * z * z;
}

void Matrix_BuildLookAt(Matrix4x4& out, Vec3 eye, Vec3 target, Vec3 up) {
  Vec3 d = Vec3_Normalise({target.x - eye.x, target.y - eye.y, target.z - eye.z});
  Vec3 r = Vec3_Normalise(Vec3_Cross(up, d));
  Vec3 u = Vec3_Normalise(Vec3_Cross(d, r));
  float rows[4][4] = {{r.x, u.x, d.x, 0.0f},
                      {r.y, u.y, d.y, 0.0f},
                      {r.z, u.z, d.z, 0.0f},
                      {-Vec3_Dot(r, eye), -Vec3_Dot(u, eye), -Vec3_Dot(d, eye), 1.0f}};
  for (int i = 0; i < 16; ++i) out.m[i] = rows[i / 4][i % 4];
}

static void Clear(Matrix4x4& out) {
  for (float& v : out.m) v = 0.0f;
}

void Matrix_BuildPerspective(Matrix4x4& out, float w, float h, float zn, float zf) {
  if (w == 0.0f || h == 0.0f || zn == zf) return Matrix_BuildIdentity(out);
  Clear(out);
  out(0, 0) = 2.0f * zn / w;
  out(1, 1) = 2.0f * zn / h;
  out(2, 2) = zf / (zf - zn);
  out(2, 3) = 1.0f;
  out(3, 2) = -zn * zf / (zf - zn);
}

void Matrix_BuildPerspectiveFov(Matrix4x4& out, float fov, float aspect, float zn, float zf) {
  if (fov == 0.0f || aspect == 0.0f || zn == zf) return Matrix_BuildIdentity(out);
  float ys = 1.0f / std::tan(fov / 2.0f);
  Clear(out);
  out(0, 0) = ys / aspect;
  out(1, 1) = ys;
  out(2, 2) = zf / (zf - zn);
  out(2, 3) = 1.0f;
  out(3, 2) = -zn * zf / (zf - zn);
}

void Matrix_BuildOrtho(Matrix4x4& out, float w, float h, float zn, float zf) {
  if (w == 0.0f || h == 0.0f || zn == zf) return Matrix_BuildIdentity(out);
  Clear(out);
  out(0, 0) = 2.0f / w;
  out(1, 1) = 2.0f / h;
  out(2, 2) = 1.0f / (zf - zn);
  out(3, 2) = zn / (zn - zf);
  out(3, 3) = 1.0f;
}

void Matrix_BuildFromTRS(Matrix4x4& out, float x, float y, float z, float xrot, float yrot, float zrot, float xs,
                         float ys, float zs) {
  float a = -xrot * GR_DEG_TO_RAD, b = -yrot * GR_DEG_TO_RAD, g = -zrot * GR_DEG_TO_RAD;
  float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b), sg = std::sin(g), cg = std::cos(g);
  out(0, 0) = (cg * cb - sb * sa * sg) * xs;
  out(0, 1) = (sb * sa * cg + sg * cb) * ys;
  out(0, 2) = -sb * ca * zs;
  out(0, 3) = 0.0f;
  out(1, 0) = -sg * ca * xs;
  out(1, 1) = cg * ca * ys;
  out(1, 2) = sa * zs;
  out(1, 3) = 0.0f;
  out(2, 0) = (sa * sg * cb + cg * sb) * xs;
  out(2, 1) = (sg * sb - sa * cg * cb) * ys;
  out(2, 2) = cb * ca * zs;
  out(2, 3) = 0.0f;
  out(3, 0) = x;
  out(3, 1) = y;
  out(3, 2) = z;
  out(3, 3) = 1.0f;
}

void Frustum_ExtractPlanes(float planes[6][4], const Matrix4x4& m) {
  for (int i = 0; i < 4; ++i) {
    float c0 = m(i, 0), c1 = m(i, 1), c2 = m(i, 2), c3 = m(i, 3);
    planes[0][i] = c0 + c3;
    planes[1][i] = c3 - c0;
    planes[2][i] = c3 - c1;
    planes[3][i] = c1 + c3;
    planes[4][i] = c2;
    planes[5][i] = c3 - c2;
  }
  for (int p = 0; p < 6; ++p) {
    float len = std::sqrt(planes[p][0] * planes[p][0] + planes[p][1] * planes[p][1] + planes[p][2] * planes[p][2]);
    if (len == 0.0f) continue;
    for (float& v : planes[p]) v /= len;
  }
}

// Cofactor expansion; a zero determinant leaves out as it was.
bool Matrix_Inverse(Matrix4x4& out, const Matrix4x4& w) {
  const float* m = w.m;
  float inv[16];
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
           m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
           m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
           m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
            m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
           m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
           m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
           m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
            m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7] -
           m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
           m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
            m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
            m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7] +
           m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7] -
           m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7] +
            m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
            m[8] * m[2] * m[5];
  float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
  if (det == 0.0f) return false;
  for (int i = 0; i < 16; ++i) out.m[i] = inv[i] / det;
  return true;
}
