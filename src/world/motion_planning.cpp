// Straight-line and potential-field step planners and the paths they record.
#include "world/movement/motion.h"

#include <algorithm>
#include <cmath>

#include "world/instance.h"
#include "world/movement/collision.h"
#include "degrees.h"

namespace {

constexpr float kPathPointSpeed = 100;
// Steps a potential path may take without growing before it gives up.
constexpr int32_t kMaxStalledSteps = 100;

float Distance(float x1, float y1, float x2, float y2) {
  const double dx = double(x2) - x1, dy = double(y2) - y1;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// Brings an angle in degrees into [0, 360).
double Wrap360(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  return d;
}

// Turns to (x, y) and moves there.
void MoveOnto(CInstance* self, float x, float y) {
  self->SetDirection(Motion_PointDirection(self->x, self->y, x, y));
  self->SetPosition(x, y);
}

// What the path planners put back on every exit.
class SavedMotion {
 public:
  explicit SavedMotion(CInstance* self)
      : self_(self),
        x_(self->x),
        y_(self->y),
        direction_(self->direction),
        hspeed_(self->hspeed),
        vspeed_(self->vspeed) {}
  void Restore() const {
    self_->SetPosition(x_, y_);
    self_->direction = direction_;
    self_->hspeed = hspeed_;
    self_->vspeed = vspeed_;
  }

 private:
  CInstance* self_;
  float x_, y_, direction_, hspeed_, vspeed_;
};

// A cleared, straight, open path.
void ResetPath(CPath* path) {
  path->Clear();
  path->SetKind(0);
  path->SetClosed(false);
}

// A goal that is not a finite number would never be reached nor stop the walk.
bool Plannable(const CPath* path, float x, float y, float step) {
  return path != nullptr && std::isfinite(x) && std::isfinite(y) && step > 0;
}

}  // namespace

PotentialSettings& Motion_PotentialSettings() {
  static PotentialSettings settings;
  return settings;
}

void Motion_SetPotentialSettings(float maxRotation, float rotationStep, float ahead, bool onSpot) {
  PotentialSettings& s = Motion_PotentialSettings();
  s.maxRotation = std::max(maxRotation, 1.0f);
  s.rotationStep = std::max(rotationStep, 1.0f);
  s.aheadSteps = std::max(ahead, 1.0f);
  s.rotateOnSpot = onSpot ? 1 : 0;
}

bool Motion_PlaceTest(CInstance* self, float x, float y, int32_t target, bool all) {
  if (target == TARGET_ALL) return all ? Motion_PlaceEmpty(self, x, y) : Motion_PlaceFree(self, x, y);
  return !Motion_PlaceMeeting(self, target, x, y);
}

float Motion_PointDirection(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  if (dx == 0) return dy > 0 ? 270.0f : (dy < 0 ? 90.0f : 0.0f);
  const float a = static_cast<float>(std::atan2(double(dy), double(dx)) * 180.0 / kPi);
  return a <= 0 ? -a : 360.0f - a;
}

bool Motion_LinearStep(CInstance* self, float x, float y, float step, int32_t target, bool all) {
  if (self->x == x && self->y == y) return true;
  const float dist = Distance(self->x, self->y, x, y);
  float cx = x, cy = y;
  const bool reached = step >= dist;
  if (!reached) {
    cx = static_cast<float>(self->x + (double(x) - self->x) * step / dist);
    cy = static_cast<float>(self->y + (double(y) - self->y) * step / dist);
  }
  if (Motion_PlaceTest(self, cx, cy, target, all)) MoveOnto(self, cx, cy);
  return reached;
}

bool Motion_TryDirection(float direction, CInstance* self, float step, int32_t target, bool all) {
  const PotentialSettings& s = Motion_PotentialSettings();
  double turn = std::fabs(Wrap360(direction) - Wrap360(self->direction));
  if (turn > 180) turn = 360 - turn;
  if (turn > s.maxRotation) return false;
  const double rad = direction * kPi / 180.0;
  const double ux = std::cos(rad), uy = -std::sin(rad);
  const double ahead = double(s.aheadSteps) * step;
  const float sx = static_cast<float>(self->x + ux * step), sy = static_cast<float>(self->y + uy * step);
  if (!Motion_PlaceTest(self, static_cast<float>(self->x + ux * ahead), static_cast<float>(self->y + uy * ahead),
                        target, all) ||
      !Motion_PlaceTest(self, sx, sy, target, all)) {
    return false;
  }
  self->SetDirection(direction);
  self->SetPosition(sx, sy);
  return true;
}

bool Motion_PotentialStep(CInstance* self, float x, float y, float step, int32_t target, bool all) {
  if (self->x == x && self->y == y) return true;
  if (Distance(self->x, self->y, x, y) > step) {
    const PotentialSettings& s = Motion_PotentialSettings();
    const float goal = Motion_PointDirection(self->x, self->y, x, y);
    // A step below 1 could never widen the search; the setter keeps it at 1.
    const float widen = std::max(s.rotationStep, 1.0f);
    for (float m = 0; m < 180; m += widen) {
      if (Motion_TryDirection(goal - m, self, step, target, all)) return false;
      if (Motion_TryDirection(goal + m, self, step, target, all)) return false;
    }
    if (s.rotateOnSpot) self->SetDirection(self->direction + s.maxRotation);
    return false;
  }
  if (Motion_PlaceTest(self, x, y, target, all)) MoveOnto(self, x, y);
  return true;
}

bool Motion_LinearPath(CInstance* self, CPath* path, float x, float y, float step, int32_t target, bool all) {
  if (!Plannable(path, x, y, step)) return false;
  const SavedMotion saved(self);
  ResetPath(path);
  for (;;) {
    path->AddPoint(self->x, self->y, kPathPointSpeed);
    const float px = self->x, py = self->y;
    if (Motion_LinearStep(self, x, y, step, target, all)) {
      path->AddPoint(x, y, kPathPointSpeed);
      saved.Restore();
      return true;
    }
    if (self->x == px && self->y == py) {
      saved.Restore();
      return false;
    }
  }
}

bool Motion_PotentialPath(CInstance* self, CPath* path, float x, float y, float step, float factor, int32_t target,
                          bool all) {
  if (!Plannable(path, x, y, step) || !(factor >= 1)) return false;
  const SavedMotion saved(self);
  ResetPath(path);
  path->AddPoint(self->x, self->y, kPathPointSpeed);
  const double limit = double(Distance(self->x, self->y, x, y)) * factor;
  float lastLength = path->Length();
  int32_t stalled = 0;
  while (!Motion_PotentialStep(self, x, y, step, target, all)) {
    path->AddPoint(self->x, self->y, kPathPointSpeed);
    const float length = path->Length();
    stalled = length == lastLength ? stalled + 1 : 0;
    lastLength = length;
    if (length > limit || stalled > kMaxStalledSteps) {
      saved.Restore();
      return false;
    }
  }
  path->AddPoint(x, y, kPathPointSpeed);
  saved.Restore();
  return true;
}

bool Place_Free(CInstance* self, float x, float y) { return Motion_PlaceFree(self, x, y); }
