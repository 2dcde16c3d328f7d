// Paths: polylines or smooth curves through control points, each with a speed
// factor, and the path table filled from the "PATH" chunk and by the game.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/container.h"

struct PathPoint {
  float x, y, speed;  // speed: percent of the follower's own path speed
};

struct PathComputedPoint {
  float x, y, speed;
  float distance;  // along the path from the first computed point
};

class CPath {
 public:
  CPath() { Recompute(); }
  virtual ~CPath() = default;

  // Reads the entry at file offset `entry` (bounded by the file).
  void LoadFromChunk(const Container& file, uint32_t entry);
  void CopyFrom(const CPath& other);
  void Clear();
  void InsertPoint(int32_t index, float x, float y, float speed);
  int32_t AddPoint(float x, float y, float speed);
  void ChangePoint(int32_t index, float x, float y, float speed);
  void DeletePoint(int32_t index);
  void SetKind(int32_t kind);  // 0 straight, 1 smooth; anything else straight
  void SetClosed(bool closed);
  void SetPrecision(int32_t precision);  // clamped to 0..8
  void Reverse();
  void Shift(float dx, float dy);
  void Append(const CPath& other);
  void GetCentre(float* x, float* y) const;
  void Mirror();
  void Flip();
  void Rotate(float degrees);
  void Rescale(float xs, float ys);

  // The control point, or {0, 0, 1} for an index out of range.
  PathPoint GetPoint(int32_t index) const;
  // The position at a fraction (0..1) of the length.
  void GetPosition(float fraction, float* x, float* y, float* speed) const;
  float GetX(float fraction) const;
  float GetY(float fraction) const;
  float GetSpeed(float fraction) const;

  float Length() const { return length_; }
  float Time() const { return time_; }
  int32_t Count() const { return int32_t(points_.size()); }
  int32_t Kind() const { return kind_; }
  bool Closed() const { return closed_; }
  int32_t Precision() const { return precision_; }
  const std::vector<PathComputedPoint>& Computed() const { return computed_; }

 private:
  void Recompute();
  void ComputeStraight();
  void ComputeSmooth();
  void Subdivide(PathComputedPoint start, PathComputedPoint control, PathComputedPoint end, int32_t depth);
  void AddComputed(float x, float y, float speed);

  std::vector<PathPoint> points_;
  std::vector<PathComputedPoint> computed_;
  int32_t kind_ = 0;
  bool closed_ = true;
  int32_t precision_ = 4;
  float length_ = 0;
  float time_ = 0;
};

// --- The path table -----------------------------------------------------------

// Replaces the table with the chunk's paths. Throws ContainerError on data
// that does not fit; the table is then left empty.
void Path_ReadChunk(const ChunkView& body);
void Path_FreeAll();
int32_t Path_Count();
CPath* Path_Data(int32_t index);
bool Path_Exists(int32_t index);
const char* Path_Name(int32_t index);  // "<undefined>" for a hole or out of range
int32_t Path_Find(const char* name);
int32_t Path_Add();
bool Path_Delete(int32_t index);
int32_t Path_Duplicate(int32_t index);
bool Path_Assign(int32_t destination, int32_t source);
