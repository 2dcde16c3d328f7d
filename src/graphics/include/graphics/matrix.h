// 4x4 matrices in the device's layout: 16 floats row-major, element (r, c) at
// 4r + c; points are row vectors, so translation lies in 12..14 and A x B
// applies A first. Builders write all 16 elements; out must not be an input.
#pragma once

#include <cstdint>

struct Matrix4x4 {
  float m[16];
  float& operator()(int r, int c) { return m[4 * r + c]; }
  float operator()(int r, int c) const { return m[4 * r + c]; }
};

struct Vec3 {
  float x, y, z;
};

// Degrees to radians as every builder does it: in single precision.
constexpr float GR_DEG_TO_RAD = 0.017453292f;

Vec3 Vec3_Normalise(Vec3 v);  // v / |v|; a zero vector is not special-cased
Vec3 Vec3_Cross(Vec3 a, Vec3 b);
float Vec3_Dot(Vec3 a, Vec3 b);

void Matrix_BuildIdentity(Matrix4x4& out);
void Matrix_Multiply(Matrix4x4& out, const Matrix4x4& a, const Matrix4x4& b);
// The inverse of m; false (out untouched) when the determinant is exactly 0.
bool Matrix_Inverse(Matrix4x4& out, const Matrix4x4& m);
// Rotations by the negated angle (degrees), the sense every builtin uses.
void Matrix_BuildRotationX(Matrix4x4& out, float degrees);
void Matrix_BuildRotationY(Matrix4x4& out, float degrees);
void Matrix_BuildRotationZ(Matrix4x4& out, float degrees);
// Normalises axis in place; rotates by the angle as given (callers negate).
void Matrix_BuildRotationAxis(Matrix4x4& out, Vec3& axis, float degrees);
// Left-handed look-at.
void Matrix_BuildLookAt(Matrix4x4& out, Vec3 eye, Vec3 target, Vec3 up);
// Left-handed projections; identity for a zero size or zn == zf.
void Matrix_BuildPerspective(Matrix4x4& out, float w, float h, float zn, float zf);
void Matrix_BuildPerspectiveFov(Matrix4x4& out, float fov, float aspect, float zn, float zf);
void Matrix_BuildOrtho(Matrix4x4& out, float w, float h, float zn, float zf);
// Ry(yrot) x Rx(xrot) x Rz(zrot) x S(xs, ys, zs) with (x, y, z) as translation.
void Matrix_BuildFromTRS(Matrix4x4& out, float x, float y, float z, float xrot, float yrot, float zrot, float xs,
                         float ys, float zs);

// Six planes (a, b, c, d) of view x projection: left, right, top, bottom,
// near, far, each scaled so a x + b y + c z + d is a signed distance.
void Frustum_ExtractPlanes(float planes[6][4], const Matrix4x4& viewProjection);
