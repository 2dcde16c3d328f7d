// Instance motion: the speed/direction and hspeed/vspeed pairs kept in step,
// friction and gravity, path following and the movement commands.
#include <cmath>

#include "world/instance.h"
#include "world/movement/motion.h"
#include "world/room.h"
#include "degrees.h"

namespace {


float Snap(double v) {
  const double nearest = std::nearbyint(v);
  return static_cast<float>(std::fabs(v - nearest) < 0.0001 ? nearest : v);
}

double Radians(double degrees) { return degrees * kPi / 180.0; }

float PathLength(int32_t path) {
  const CPath* p = Path_Data(path);
  return p != nullptr ? p->Length() : 0.0f;
}

bool PathUsable(int32_t path) { return path >= 0 && Path_Exists(path) && PathLength(path) > 0; }

// The point at position 0..1 and its speed factor (100 normal).
void FollowedPoint(int32_t path, float position, float* x, float* y, float* factor) {
  *x = 0, *y = 0, *factor = 100;
  if (const CPath* p = Path_Data(path)) p->GetPosition(position, x, y, factor);
}

}  // namespace

void CInstance::ComputeSpeedDirection() {
  double dir;
  if (hspeed != 0) {
    const double d = std::atan2(double(vspeed), double(hspeed)) * 180.0 / kPi;
    dir = d <= 0 ? -d : 360.0 - d;
  } else {
    dir = vspeed > 0 ? 270.0 : (vspeed < 0 ? 90.0 : 0.0);
  }
  direction = static_cast<float>(std::fmod(double(Snap(dir)), 360.0));
  speed = Snap(std::sqrt(double(hspeed) * hspeed + double(vspeed) * vspeed));
  MarkMoved();
}

void CInstance::ComputeHVSpeed() {
  hspeed = Snap(speed * std::cos(Radians(direction)));
  vspeed = Snap(-speed * std::sin(Radians(direction)));
  MarkMoved();
}

void CInstance::SetSpeed(float value) {
  if (value == speed) return;
  speed = value;
  ComputeHVSpeed();
}

void CInstance::SetDirection(float value) {
  // Non-finite values are stored as 0 rather than looping for ever.
  if (!std::isfinite(value)) value = 0;
  double d = value;
  if (d < 0) d += 360.0 * std::ceil(-d / 360.0);
  if (d > 360) d -= 360.0 * std::ceil((d - 360.0) / 360.0);
  direction = static_cast<float>(std::fmod(d, 360.0));
  ComputeHVSpeed();
}

void CInstance::SetHSpeed(float value) {
  if (value == hspeed) return;
  hspeed = value;
  ComputeSpeedDirection();
}

void CInstance::SetVSpeed(float value) {
  if (value == vspeed) return;
  vspeed = value;
  ComputeSpeedDirection();
}

void CInstance::AddMotion(float dir, float amount) {
  hspeed = static_cast<float>(hspeed + std::cos(Radians(dir)) * amount);
  vspeed = static_cast<float>(vspeed - std::sin(Radians(dir)) * amount);
  ComputeSpeedDirection();
}

void CInstance::ApplyFrictionGravity() {
  if (friction_ != 0 && speed != 0) {
    const float next = speed > 0 ? speed - friction_ : speed + friction_;
    if ((speed > 0 && next < 0) || (speed < 0 && next > 0)) {
      speed = 0;
    } else if (next != speed) {
      speed = next;
    }
    ComputeHVSpeed();
  }
  if (gravity_ != 0) AddMotion(gravity_direction, gravity_);
}

void CInstance::StartPath(int32_t path, float pathSpeed, float scale, float orientation, bool relative,
                          int32_t endAction) {
  path_index = path;
  if (path < 0) return;
  if (!PathUsable(path)) {
    path_index = -1;
    return;
  }
  path_speed = pathSpeed;
  path_position = path_positionprevious = pathSpeed >= 0 ? 0.0f : 1.0f;
  path_scale = scale;
  if (scale < 0) {
    path_index = -1;
    return;
  }
  path_orientation = orientation;
  path_endaction = endAction;
  if (relative) {
    pathOriginX = x;
    pathOriginY = y;
    return;
  }
  float px, py, f;
  FollowedPoint(path, path_position, &px, &py, &f);
  SetPosition(px, py);
  FollowedPoint(path, 0, &px, &py, &f);
  pathOriginX = px;
  pathOriginY = py;
}

bool CInstance::AdvancePath() {
  const int32_t path = path_index;
  if (!PathUsable(path)) return false;
  const float length = PathLength(path);
  float px, py, factor;
  FollowedPoint(path, path_position, &px, &py, &factor);
  const double scaled = factor / (path_scale * 100.0);
  path_position = static_cast<float>(path_position + path_speed * scaled / length);

  // Path coordinates relative to its first point, rotated and scaled.
  const double t = Radians(path_orientation);
  const double st = std::sin(t), ct = std::cos(t);
  float x0, y0, f;
  FollowedPoint(path, 0, &x0, &y0, &f);
  auto place = [&](double dx, double dy, double* outX, double* outY) {
    *outX = (st * dy + ct * dx) * path_scale;
    *outY = (ct * dy - st * dx) * path_scale;
  };

  bool ended = false;
  if (path_position >= 1 || path_position <= 0) {
    ended = path_speed != 0;
    switch (path_endaction) {
      case 1: path_position = path_position < 0 ? path_position + 1 : path_position - 1; break;
      case 2: {
        float x1, y1;
        FollowedPoint(path, 1, &x1, &y1, &f);
        double DX, DY;
        place(double(x1) - x0, double(y1) - y0, &DX, &DY);
        const double sign = path_position < 0 ? -1.0 : 1.0;
        pathOriginX = static_cast<float>(pathOriginX + sign * DX);
        pathOriginY = static_cast<float>(pathOriginY + sign * DY);
        path_position = static_cast<float>(path_position - sign);
        break;
      }
      case 3:
        if (path_position < 0) {
          path_position = -path_position;
          path_speed = std::fabs(path_speed);
        } else {
          path_position = 2 - path_position;
          path_speed = -std::fabs(path_speed);
        }
        break;
      default:
        if (path_endaction == 0 && path_speed == 0) break;
        path_position = path_endaction == 0 && path_speed < 0 ? 0.0f : 1.0f;
        path_index = -1;
        break;
    }
  }

  FollowedPoint(path, path_position, &px, &py, &f);
  double ox, oy;
  place(double(px) - x0, double(py) - y0, &ox, &oy);
  const float tx = static_cast<float>(pathOriginX + ox);
  const float ty = static_cast<float>(pathOriginY + oy);
  if (tx - x != hspeed) {
    hspeed = tx - x;
    ComputeSpeedDirection();
  }
  if (ty - y != vspeed) {
    vspeed = ty - y;
    ComputeSpeedDirection();
  }
  if (speed != 0) {
    speed = 0;
    ComputeHVSpeed();
  }
  SetPosition(tx, ty);
  return ended;
}

// ---------------------------------------------------------------------------
// Movement commands

void Command_MoveSnap(CInstance* instance, float hgrid, float vgrid) {
  float nx = instance->x, ny = instance->y;
  if (hgrid > 0) nx = static_cast<float>(std::nearbyint(double(nx) / hgrid) * hgrid);
  if (vgrid > 0) ny = static_cast<float>(std::nearbyint(double(ny) / vgrid) * vgrid);
  instance->SetPosition(nx, ny);
}

void Command_MoveTowardsPoint(CInstance* instance, float x, float y, float speed) {
  instance->SetHSpeed(x - instance->x);
  instance->SetVSpeed(y - instance->y);
  instance->SetSpeed(speed);
}

// An instance that left the room comes in on the other side, one sprite size
// (scaled) further in; only the side it is moving towards wraps.
void Command_MoveWrap(CInstance* instance, bool horizontal, bool vertical) {
  const CRoom* room = Room_Current();
  if (room == nullptr) return;
  int32_t width = 0, height = 0, xorigin = 0, yorigin = 0;
  Instance_SpriteSize(instance->sprite_index, &width, &height, &xorigin, &yorigin);
  float x = instance->x, y = instance->y;
  if (horizontal) {
    const float margin = float(width) * instance->image_xscale, roomWidth = float(room->width);
    if (instance->hspeed < 0 && x < 0) x = roomWidth + x + margin;
    else if (instance->hspeed > 0 && x >= roomWidth) x = x - roomWidth - margin;
  }
  if (vertical) {
    const float margin = float(height) * instance->image_yscale, roomHeight = float(room->height);
    if (instance->vspeed < 0 && y < 0) y = roomHeight + y + margin;
    else if (instance->vspeed > 0 && y >= roomHeight) y = y - roomHeight - margin;
  }
  instance->SetPosition(x, y);
}
