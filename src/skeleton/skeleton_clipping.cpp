// Clipping attachments: the triangles drawn while one is in force are cut to
// its polygon. The polygon may be concave, so it is first cut into
// triangles (ear clipping); a triangle drawn is then cut to each of those
// convex pieces (Sutherland-Hodgman), and the pieces' texture coordinates
// are carried along each cut edge.
#include <cmath>
#include <vector>

#include "skeleton_model.h"

namespace skel {

namespace {

struct Point {
  float x, y, u, v;
};

float Cross(float ax, float ay, float bx, float by) { return ax * by - ay * bx; }

// Which side of the line a -> b the point p is on: > 0 to the left.
float Side(const float* a, const float* b, float px, float py) {
  return Cross(b[0] - a[0], b[1] - a[1], px - a[0], py - a[1]);
}

bool InTriangle(const float* a, const float* b, const float* c, const float* p) {
  return Side(a, b, p[0], p[1]) >= 0 && Side(b, c, p[0], p[1]) >= 0 && Side(c, a, p[0], p[1]) >= 0;
}

// A simple polygon (x, y pairs) cut into counter-clockwise triangles.
std::vector<float> Triangulate(const std::vector<float>& polygon) {
  const size_t n = polygon.size() / 2;
  std::vector<float> out;
  if (n < 3) return out;
  float area = 0;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    area += Cross(polygon[2 * j], polygon[2 * j + 1], polygon[2 * i], polygon[2 * i + 1]);
  }
  std::vector<size_t> left;
  for (size_t i = 0; i < n; ++i) left.push_back(area >= 0 ? i : n - 1 - i);
  const auto at = [&](size_t k) { return &polygon[2 * left[k]]; };
  const auto emit = [&](const float* a, const float* b, const float* c) {
    if (Side(a, b, c[0], c[1]) <= 0) return;  // a sliver of no area
    out.insert(out.end(), {a[0], a[1], b[0], b[1], c[0], c[1]});
  };
  while (left.size() > 3) {
    const size_t m = left.size();
    bool cut = false;
    for (size_t k = 0; k < m && !cut; ++k) {
      const float *a = at((k + m - 1) % m), *b = at(k), *c = at((k + 1) % m);
      if (Side(a, b, c[0], c[1]) < 0) continue;  // a reflex corner
      bool empty = true;
      for (size_t o = 0; o < m && empty; ++o) {
        if (o == k || o == (k + 1) % m || o == (k + m - 1) % m) continue;
        const float* p = at(o);
        if ((p[0] == a[0] && p[1] == a[1]) || (p[0] == b[0] && p[1] == b[1]) || (p[0] == c[0] && p[1] == c[1]))
          continue;
        empty = !InTriangle(a, b, c, p);
      }
      if (!empty) continue;
      emit(a, b, c);
      left.erase(left.begin() + std::ptrdiff_t(k));
      cut = true;
    }
    if (!cut) break;  // not a simple polygon: what is left is fanned below
  }
  for (size_t k = 1; k + 1 < left.size(); ++k) emit(at(0), at(k), at(k + 1));
  return out;
}

// The polygon cut to the half-plane left of a -> b.
void CutToSide(const std::vector<Point>& in, const float* a, const float* b, std::vector<Point>& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    const Point& p = in[i];
    const Point& q = in[(i + 1) % in.size()];
    const float sp = Side(a, b, p.x, p.y), sq = Side(a, b, q.x, q.y);
    if (sp >= 0) out.push_back(p);
    if ((sp >= 0) != (sq >= 0)) {
      const float t = sp / (sp - sq);
      out.push_back(Point{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t, p.v + (q.v - p.v) * t});
    }
  }
}

}  // namespace

void SkeletonClipper::Begin(const std::vector<float>& polygon) {
  pieces_ = Triangulate(polygon);
  active_ = true;
}

void SkeletonClipper::Clip(const std::vector<float>& positions, const float* uvs,
                           const std::vector<uint16_t>& triangles, std::vector<float>& outPositions,
                           std::vector<float>& outUVs) const {
  outPositions.clear();
  outUVs.clear();
  std::vector<Point> polygon, cut;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    for (size_t piece = 0; piece < pieces_.size(); piece += 6) {
      polygon.clear();
      for (size_t k = 0; k < 3; ++k) {
        const size_t i = triangles[t + k];
        polygon.push_back(Point{positions[2 * i], positions[2 * i + 1], uvs[2 * i], uvs[2 * i + 1]});
      }
      const float* corners = &pieces_[piece];
      for (size_t edge = 0; edge < 3 && polygon.size() >= 3; ++edge) {
        CutToSide(polygon, corners + 2 * edge, corners + 2 * ((edge + 1) % 3), cut);
        polygon.swap(cut);
      }
      for (size_t k = 1; k + 1 < polygon.size(); ++k) {
        const Point &a = polygon[0], &b = polygon[k], &c = polygon[k + 1];
        if (Cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y) == 0) continue;  // a cut along an edge
        for (const Point* p : {&a, &b, &c}) {
          outPositions.insert(outPositions.end(), {p->x, p->y});
          outUVs.insert(outUVs.end(), {p->u, p->v});
        }
      }
    }
  }
}

}  // namespace skel
