// The skeleton's angles: degrees in its data, radians in its sums.
#pragma once

namespace skel {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

// An angle of (-3 pi, 3 pi) brought into [-pi, pi].
inline float WrapRadians(float r) {
  if (r > kPi) return r - 2 * kPi;
  if (r < -kPi) return r + 2 * kPi;
  return r;
}

}  // namespace skel
