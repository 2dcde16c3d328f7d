// Motion and paths: paths (polylines or smooth curves through control
// points) and their table; the step planners that move an instance towards a
// goal, straight or round obstacles, and record such walks into paths; and
// the motion builtins' shared cores.
#pragma once

#include <string_view>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/program.h"
#include "core/value.h"

// ============================================================================
// Paths
//
// Paths: polylines or smooth curves through control points, each with a speed
// factor, and the path table filled from the "PATH" chunk and by the game.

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
int32_t Path_Find(std::string_view name);
int32_t Path_Add();
bool Path_Delete(int32_t index);
int32_t Path_Duplicate(int32_t index);
bool Path_Assign(int32_t destination, int32_t source);

// ============================================================================
// Step planners
//
// Step planners: moving an instance a step towards a goal, straight or by a
// potential field that steers round obstacles, and recording such walks into
// a path. Targets are those of the collision queries: -3 with `all` selects
// every instance (else solid ones only); any other target is an object index
// or an instance id whose instances block.

struct CInstance;
class CPath;

// The potential planner's settings, shared by every instance.
struct PotentialSettings {
  float maxRotation = 30;    // largest turn from the current direction per step
  float rotationStep = 10;   // the search widens by this on each side
  float aheadSteps = 3;      // step lengths ahead that must be free too
  uint8_t rotateOnSpot = 1;  // with no way forward, turn by maxRotation
};
PotentialSettings& Motion_PotentialSettings();
// The three numbers are raised to at least 1; the flag is kept as given.
void Motion_SetPotentialSettings(float maxRotation, float rotationStep, float ahead, bool onSpot);

// True when self placed at (x, y) is free of the target's instances.
bool Motion_PlaceTest(CInstance* self, float x, float y, int32_t target, bool all);
// Degrees, counter-clockwise, with y pointing down: 0 right, 90 up.
float Motion_PointDirection(float x1, float y1, float x2, float y2);

// One step of `step` pixels towards (x, y). True when the goal lay within
// the step, whether or not that last step was free.
bool Motion_LinearStep(CInstance* self, float x, float y, float step, int32_t target, bool all);
bool Motion_PotentialStep(CInstance* self, float x, float y, float step, int32_t target, bool all);
// Turns to `direction` and steps when the turn stays within the maximum
// rotation and both the step point and the look-ahead point are free.
bool Motion_TryDirection(float direction, CInstance* self, float step, int32_t target, bool all);

// Records the planner's walk into `path` (cleared, straight and open; points
// with speed 100) and answers whether the goal was reached. Self's position
// and direction are restored on every exit. A null path gives false.
bool Motion_LinearPath(CInstance* self, CPath* path, float x, float y, float step, int32_t target, bool all);
// Gives up when the path grows longer than the straight distance times
// `factor` (at least 1), or stops growing for more than 100 steps.
bool Motion_PotentialPath(CInstance* self, CPath* path, float x, float y, float step, float factor, int32_t target,
                          bool all);

// Entry for compiled code: Motion_PlaceFree.
bool Place_Free(CInstance* self, float x, float y);

// ============================================================================
// Motion builtins' cores
//
// The cores of motion builtins that other families (the drag-and-drop
// actions) share.

class CPath;
struct CInstance;

// move_random's core: up to `attempts` random free places inside the room
// (the bounding box kept inside), snapped to the grid when the snap is above 0.
void Motion_MoveRandom(CInstance* self, int32_t hsnap, int32_t vsnap, int attempts);
// True when self's position lies on the grid (a snap of 0 or less always does).
bool Motion_PlaceSnapped(const CInstance* self, float hsnap, float vsnap);
