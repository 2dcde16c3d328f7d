#include "world/movement/motion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/diagnostics.h"

// ===========================================================================
// Curve computation
// ===========================================================================

void CPath::AddComputed(float x, float y, float speed) { computed_.push_back(PathComputedPoint{x, y, speed, 0}); }

void CPath::ComputeStraight() {
  for (const PathPoint& p : points_) AddComputed(p.x, p.y, p.speed);
  if (closed_ && !points_.empty()) AddComputed(points_[0].x, points_[0].y, points_[0].speed);
}

namespace {

PathComputedPoint Mid(const PathComputedPoint& a, const PathComputedPoint& b) {
  return PathComputedPoint{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2, 0};
}

float Distance2(const PathComputedPoint& a, const PathComputedPoint& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

PathComputedPoint AsComputed(const PathPoint& p) { return PathComputedPoint{p.x, p.y, p.speed, 0}; }

}  // namespace

// Appends the subdivision midpoints of the quadratic curve S-C-E, not its end
// points; short halves (control within 4 pixels of an end) stop early.
void CPath::Subdivide(PathComputedPoint start, PathComputedPoint control, PathComputedPoint end, int32_t depth) {
  for (int32_t i = 0; i < depth; ++i) {
    const PathComputedPoint mid{(start.x + 2 * control.x + end.x) / 4, (start.y + 2 * control.y + end.y) / 4,
                                (start.speed + 2 * control.speed + end.speed) / 4, 0};
    if (Distance2(control, start) > 16) Subdivide(start, Mid(start, control), mid, depth - i - 1);
    computed_.push_back(mid);
    if (Distance2(control, end) <= 16) return;
    start = mid;
    control = Mid(control, end);
  }
}

void CPath::ComputeSmooth() {
  const int32_t n = int32_t(points_.size());
  if (n == 0) return;
  if (!closed_) AddComputed(points_[0].x, points_[0].y, points_[0].speed);
  const int32_t last = closed_ ? n : n - 2;
  for (int32_t i = 1; i <= last; ++i) {
    const PathComputedPoint previous = AsComputed(points_[(i - 1) % n]);
    const PathComputedPoint control = AsComputed(points_[i % n]);
    const PathComputedPoint next = AsComputed(points_[(i + 1) % n]);
    Subdivide(Mid(previous, control), control, Mid(control, next), precision_);
  }
  if (closed_) {
    // A closed curve that yielded no point stays empty.
    if (!computed_.empty()) computed_.push_back(computed_.front());
  } else {
    AddComputed(points_[n - 1].x, points_[n - 1].y, points_[n - 1].speed);
  }
}

void CPath::Recompute() {
  computed_.clear();
  if (kind_ == 1) {
    ComputeSmooth();
  } else {
    ComputeStraight();
  }
  length_ = 0;
  time_ = 0;
  if (computed_.empty()) return;
  computed_[0].distance = 0;
  for (size_t i = 1; i < computed_.size(); ++i) {
    const PathComputedPoint& a = computed_[i - 1];
    PathComputedPoint& b = computed_[i];
    const float segment = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    length_ += segment;
    b.distance = length_;
    const float rate = (a.speed + b.speed) / 2 / 100;
    if (rate != 0) {
      time_ += segment / rate;
    } else if (segment > 0) {
      time_ = HUGE_VALF;  // standing still along a segment never ends
    }
  }
}

// ===========================================================================
// Editing
// ===========================================================================

void CPath::LoadFromChunk(const Container& file, uint32_t entry) {
  const int32_t kind = file.I32(uint64_t(entry) + 4);
  kind_ = kind == 1 ? 1 : 0;
  closed_ = file.U32(uint64_t(entry) + 8) != 0;
  precision_ = std::clamp(file.I32(uint64_t(entry) + 12), 0, 8);
  const int32_t n = file.I32(uint64_t(entry) + 16);
  if (n < 0) throw ContainerError{"path point count " + std::to_string(n) + " is negative"};
  const uint8_t* data = file.Bytes(uint64_t(entry) + 20, uint64_t(n) * 12);
  points_.resize(size_t(n));
  for (int32_t i = 0; i < n; ++i) std::memcpy(&points_[i], data + 12 * size_t(i), 12);
  Recompute();
}

void CPath::CopyFrom(const CPath& other) {
  if (&other == this) return;
  kind_ = other.kind_;
  closed_ = other.closed_;
  precision_ = other.precision_;
  points_ = other.points_;
  Recompute();
}

void CPath::Clear() {
  points_.clear();
  points_.shrink_to_fit();
  Recompute();
}

void CPath::InsertPoint(int32_t index, float x, float y, float speed) {
  if (index < 0 || index > Count()) return;
  points_.insert(points_.begin() + index, PathPoint{x, y, speed});
  Recompute();
}

int32_t CPath::AddPoint(float x, float y, float speed) {
  const int32_t index = Count();
  InsertPoint(index, x, y, speed);
  return index;
}

void CPath::ChangePoint(int32_t index, float x, float y, float speed) {
  if (index < 0 || index >= Count()) return;
  points_[index] = PathPoint{x, y, speed};
  Recompute();
}

void CPath::DeletePoint(int32_t index) {
  if (index < 0 || index >= Count()) return;
  points_.erase(points_.begin() + index);
  Recompute();
}

void CPath::SetKind(int32_t kind) {
  kind_ = (kind == 0 || kind == 1) ? kind : 0;
  Recompute();
}

void CPath::SetClosed(bool closed) {
  closed_ = closed;
  Recompute();
}

void CPath::SetPrecision(int32_t precision) {
  precision_ = std::clamp(precision, 0, 8);
  Recompute();
}

void CPath::Reverse() {
  std::reverse(points_.begin(), points_.end());
  Recompute();
}

void CPath::Shift(float dx, float dy) {
  for (PathPoint& p : points_) {
    p.x += dx;
    p.y += dy;
  }
  Recompute();
}

void CPath::Append(const CPath& other) {
  if (other.points_.empty()) return;
  const std::vector<PathPoint> copy = other.points_;  // other may be this path
  points_.insert(points_.end(), copy.begin(), copy.end());
  Recompute();
}

void CPath::GetCentre(float* x, float* y) const {
  if (points_.empty()) {
    *x = 0;
    *y = 0;
    return;
  }
  float minX = 1e8f, minY = 1e8f, maxX = -1e8f, maxY = -1e8f;
  for (const PathPoint& p : points_) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  *x = (minX + maxX) / 2;
  *y = (minY + maxY) / 2;
}

void CPath::Mirror() {
  float cx, cy;
  GetCentre(&cx, &cy);
  for (PathPoint& p : points_) p.x = 2 * cx - p.x;
  Recompute();
}

void CPath::Flip() {
  float cx, cy;
  GetCentre(&cx, &cy);
  for (PathPoint& p : points_) p.y = 2 * cy - p.y;
  Recompute();
}

void CPath::Rotate(float degrees) {
  float cx, cy;
  GetCentre(&cx, &cy);
  const float a = degrees * 3.1415927f / 180.0f;
  const float c = std::cos(a), s = std::sin(a);
  for (PathPoint& p : points_) {
    const float x = p.x - cx, y = p.y - cy;
    p.x = cx + c * x + s * y;
    p.y = cy + c * y - s * x;
  }
  Recompute();
}

void CPath::Rescale(float xs, float ys) {
  float cx, cy;
  GetCentre(&cx, &cy);
  for (PathPoint& p : points_) {
    p.x = cx + (p.x - cx) * xs;
    p.y = cy + (p.y - cy) * ys;
  }
  Recompute();
}

// ===========================================================================
// Queries
// ===========================================================================

PathPoint CPath::GetPoint(int32_t index) const {
  if (index < 0 || index >= Count()) return PathPoint{0, 0, 1};
  return points_[index];
}

void CPath::GetPosition(float f, float* x, float* y, float* speed) const {
  const int32_t m = int32_t(computed_.size());
  if (m < 1) {
    *x = 0, *y = 0, *speed = 100;
    return;
  }
  const PathComputedPoint* p = nullptr;
  if (m == 1 || length_ == 0 || f <= 0) {
    p = &computed_.front();
  } else if (f >= 1) {
    p = &computed_.back();
  }
  if (p != nullptr) {
    *x = p->x, *y = p->y, *speed = p->speed;
    return;
  }
  // The segment ends at the first point whose distance is beyond t (the
  // distances only grow along the path); the last segment when none is.
  const float t = length_ * f;
  const auto end = std::upper_bound(computed_.begin() + 1, computed_.end(), t,
                                    [](float at, const PathComputedPoint& p) { return at < p.distance; });
  const int32_t i = end == computed_.end() ? m - 2 : int32_t(end - computed_.begin()) - 1;
  const PathComputedPoint& a = computed_[i];
  const PathComputedPoint& b = computed_[i + 1];
  const float span = b.distance - a.distance;
  if (span == 0) {
    *x = a.x, *y = a.y, *speed = a.speed;
    return;
  }
  const float w = (t - a.distance) / span;
  *x = a.x + (b.x - a.x) * w;
  *y = a.y + (b.y - a.y) * w;
  *speed = a.speed + (b.speed - a.speed) * w;
}

float CPath::GetX(float fraction) const {
  float x, y, s;
  GetPosition(fraction, &x, &y, &s);
  return x;
}

float CPath::GetY(float fraction) const {
  float x, y, s;
  GetPosition(fraction, &x, &y, &s);
  return y;
}

float CPath::GetSpeed(float fraction) const {
  float x, y, s;
  GetPosition(fraction, &x, &y, &s);
  return s;
}

// ===========================================================================
// The table
// ===========================================================================

namespace {

struct PathSlot {
  std::unique_ptr<CPath> path;
  std::unique_ptr<std::string> name;
};

std::vector<PathSlot>& Paths() {
  static std::vector<PathSlot> paths;
  return paths;
}

int32_t AppendSlot() {
  std::vector<PathSlot>& paths = Paths();
  const int32_t index = int32_t(paths.size());
  char name[64];
  std::snprintf(name, sizeof name, "__newpath%d", index);
  paths.push_back(PathSlot{std::make_unique<CPath>(), std::make_unique<std::string>(name)});
  return index;
}

}  // namespace

void Path_ReadChunk(const ChunkView& body) {
  Path_FreeAll();
  const Container& file = body.Data();
  const uint32_t count = body.Count(0, 4);
  std::vector<PathSlot> loaded(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = body.U32(4 + 4 * uint64_t(i));
    if (entry == 0) continue;
    auto path = std::make_unique<CPath>();
    path->LoadFromChunk(file, entry);
    const char* name = file.String(file.U32(entry));
    loaded[i].name = std::make_unique<std::string>(name ? name : "");
    loaded[i].path = std::move(path);
  }
  Paths() = std::move(loaded);
}

void Path_FreeAll() { Paths().clear(); }

int32_t Path_Count() { return int32_t(Paths().size()); }

CPath* Path_Data(int32_t index) {
  if (index < 0 || index >= Path_Count()) return nullptr;
  return Paths()[index].path.get();
}

bool Path_Exists(int32_t index) { return Path_Data(index) != nullptr; }

const char* Path_Name(int32_t index) {
  if (!Path_Exists(index) || !Paths()[index].name) return "<undefined>";
  return Paths()[index].name->c_str();
}

int32_t Path_Find(const char* name) { return name != nullptr ? Path_Find(std::string_view(name)) : -1; }

int32_t Path_Find(std::string_view wanted) {
  const std::vector<PathSlot>& paths = Paths();
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].path && paths[i].name && *paths[i].name == wanted) return int32_t(i);
  }
  return -1;
}

int32_t Path_Add() { return AppendSlot(); }

bool Path_Delete(int32_t index) {
  if (!Path_Exists(index)) return false;
  Paths()[index] = PathSlot{};
  return true;
}

int32_t Path_Duplicate(int32_t index) {
  if (!Path_Exists(index)) return -1;
  const int32_t copy = AppendSlot();
  Paths()[copy].path->CopyFrom(*Paths()[index].path);
  return copy;
}

bool Path_Assign(int32_t destination, int32_t source) {
  if (!Path_Exists(source) || destination < 0 || destination >= Path_Count()) return false;
  if (destination == source) {
    Error_Report("ERROR: Can not assign a path to itself!", false);
    return false;
  }
  PathSlot& slot = Paths()[destination];
  if (!slot.path) slot.path = std::make_unique<CPath>();
  slot.path->CopyFrom(*Paths()[source].path);
  return true;
}
