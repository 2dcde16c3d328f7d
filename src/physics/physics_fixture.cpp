#include "physics_fixture.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/diagnostics.h"

namespace {

std::unordered_map<int32_t, std::unique_ptr<PhysicsFixture>>& Table() {
  static std::unordered_map<int32_t, std::unique_ptr<PhysicsFixture>> table;
  return table;
}
int32_t g_lastFixtureId = 0;

constexpr int32_t kPolygonMax = 8;

// Clockwise on screen (y down) with every other point on the inner side of
// each edge, within a small tolerance.
bool ConvexClockwise(const std::vector<b2Vec2>& p) {
  const size_t n = p.size();
  if (n <= 2) return true;
  for (size_t i = 0; i < n; ++i) {
    const b2Vec2 a = p[i], b = p[(i + 1) % n];
    for (size_t j = 0; j < n; ++j) {
      if (j == i || j == (i + 1) % n) continue;
      const float cross = (p[j].y - a.y) * (b.x - a.x) - (p[j].x - a.x) * (b.y - a.y);
      if (!(cross > -0.00001f)) return false;
    }
  }
  return true;
}

// The convex hull the library would build (points closer than half the
// linear slop welded), by Andrew's monotone chain.
std::vector<b2Vec2> Hull(const std::vector<b2Vec2>& input) {
  std::vector<b2Vec2> points;
  for (const b2Vec2& v : input) {
    const bool unique = std::none_of(points.begin(), points.end(), [&](const b2Vec2& u) {
      return b2DistanceSquared(u, v) < (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
    });
    if (unique) points.push_back(v);
  }
  std::sort(points.begin(), points.end(),
            [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (points.size() < 3) return points;
  std::vector<b2Vec2> hull(points.size() * 2);
  size_t k = 0;
  auto turn = [](b2Vec2 o, b2Vec2 a, b2Vec2 b) { return b2Cross(a - o, b - o); };
  for (const b2Vec2& p : points) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  hull.resize(k - 1);
  return hull;
}

float HullArea(const std::vector<b2Vec2>& hull) {
  float area = 0;
  for (size_t i = 0; i < hull.size(); ++i) area += b2Cross(hull[i], hull[(i + 1) % hull.size()]);
  return 0.5f * area;
}

// Consecutive chain points must lie further apart than the linear slop.
bool ChainPointsApart(const std::vector<b2Vec2>& p, bool loop) {
  for (size_t i = 1; i < p.size(); ++i) {
    if (b2DistanceSquared(p[i - 1], p[i]) <= b2_linearSlop * b2_linearSlop) return false;
  }
  return !loop || b2DistanceSquared(p.front(), p.back()) > b2_linearSlop * b2_linearSlop;
}

}  // namespace

bool PhysicsPolygon_Set(b2PolygonShape& out, const std::vector<b2Vec2>& points) {
  const std::vector<b2Vec2> hull = Hull(points);
  if (points.size() < 3 || points.size() > size_t(b2_maxPolygonVertices) || hull.size() < 3 ||
      !(HullArea(hull) > b2_epsilon)) {
    // The library keeps a one-metre box in place of a polygon it cannot build.
    RuntimeWarning("3 <= count && count <= b2_maxPolygonVertices and a hull of area > 0 (%d points) ",
                   int(points.size()));
    out.SetAsBox(1.0f, 1.0f);
    return false;
  }
  out.Set(hull.data(), int32(hull.size()));
  return true;
}

void PhysicsFixture::SetCircle(float radiusMetres) {
  points.clear();
  shape = FixtureShape::Circle;
  radius = radiusMetres;
}

void PhysicsFixture::SetBox(float halfWidthMetres, float halfHeightMetres) {
  points.clear();
  shape = FixtureShape::Box;
  halfWidth = halfWidthMetres;
  halfHeight = halfHeightMetres;
}

void PhysicsFixture::SetEdge(float x1, float y1, float x2, float y2) {
  points.assign({b2Vec2(x1, y1), b2Vec2(x2, y2)});
  shape = FixtureShape::Edge;
}

void PhysicsFixture::SetPolygon() {
  points.clear();
  points.reserve(kPolygonMax);
  shape = FixtureShape::Polygon;
}

void PhysicsFixture::SetChain(bool loop) {
  points.clear();
  shape = FixtureShape::Chain;
  chainLoop = loop;
}

bool PhysicsFixture::AddPoint(float x, float y) {
  if (shape == FixtureShape::Chain) {
    points.emplace_back(x, y);
    return true;
  }
  if (shape != FixtureShape::Polygon || int32_t(points.size()) >= kPolygonMax) return false;
  points.emplace_back(x, y);
  if (ConvexClockwise(points)) return true;
  RuntimeError("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", id);
  return false;
}

PhysicsFixture* PhysicsFixture_Create() {
  auto fixture = std::make_unique<PhysicsFixture>();
  fixture->id = ++g_lastFixtureId;
  PhysicsFixture* made = fixture.get();
  Table()[made->id] = std::move(fixture);
  return made;
}

PhysicsFixture* PhysicsFixture_Find(int32_t id) {
  auto it = Table().find(id);
  return it != Table().end() ? it->second.get() : nullptr;
}

bool PhysicsFixture_Delete(int32_t id) { return Table().erase(id) != 0; }

int32_t PhysicsFixture_Count() { return int32_t(Table().size()); }

void PhysicsFixture_FreeAll() { Table().clear(); }

bool PhysicsFixture_BuildShape(const PhysicsFixture& f, const char* objectName, FixtureShapeStorage& out) {
  out.shape = nullptr;
  bool finite = b2IsValid(f.radius) && b2IsValid(f.halfWidth) && b2IsValid(f.halfHeight);
  for (const b2Vec2& p : f.points) finite = finite && p.IsValid();
  if (!finite || f.radius < 0) {
    RuntimeWarning("b2IsValid(value) and radius >= 0 (shape of %s)", objectName);
    return false;
  }
  switch (f.shape) {
    case FixtureShape::None: break;
    case FixtureShape::Circle:
      out.circle.m_radius = f.radius;
      out.shape = &out.circle;
      break;
    case FixtureShape::Box:
      if (!(f.halfWidth > 0) || !(f.halfHeight > 0)) {
        RuntimeWarning("hx > 0.0f && hy > 0.0f (box shape of %s)", objectName);
        return false;
      }
      out.polygon.SetAsBox(f.halfWidth, f.halfHeight);
      out.shape = &out.polygon;
      break;
    case FixtureShape::Edge:
      out.edge.SetTwoSided(f.points[0], f.points[1]);
      out.shape = &out.edge;
      break;
    case FixtureShape::Polygon: {
      if (f.points.empty()) break;
      if (f.points.size() <= 2) {
        RuntimeError("Too few vertices in polygon shape fixture for %s", objectName);
        return false;
      }
      PhysicsPolygon_Set(out.polygon, f.points);
      out.shape = &out.polygon;
      break;
    }
    case FixtureShape::Chain: {
      if (f.points.empty()) break;
      const size_t needed = f.chainLoop ? 3 : 2;
      if (f.points.size() < needed) {
        RuntimeWarning("count >= %d (chain shape of %s has %d points)", int(needed), objectName, int(f.points.size()));
        return false;
      }
      if (!ChainPointsApart(f.points, f.chainLoop)) {
        RuntimeWarning("b2DistanceSquared(v1, v2) > b2_linearSlop * b2_linearSlop (chain shape of %s)", objectName);
        return false;
      }
      out.chain.Clear();
      if (f.chainLoop) {
        out.chain.CreateLoop(f.points.data(), int32(f.points.size()));
      } else {
        const b2Vec2 before = f.points.front() + (f.points.front() - f.points[1]);
        const b2Vec2 after = f.points.back() + (f.points.back() - f.points[f.points.size() - 2]);
        out.chain.CreateChain(f.points.data(), int32(f.points.size()), before, after);
      }
      out.shape = &out.chain;
      break;
    }
  }
  if (out.shape == nullptr) {
    RuntimeError("No fixture shape data present for %s\n", objectName);
    return false;
  }
  return true;
}
