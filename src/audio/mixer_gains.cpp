// Per-channel gains of a source: moved into the listener's frame, attenuated
// by its own distance model, shaped by its cone, clamped, scaled by the
// listener gain and spread over the speakers through the device's panning
// table. Also the panning table itself and the routing of stereo sources.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "mixer_internal.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

enum Slot { FL, FR, FC, LFE, BL, BR, BC, SL, SR };

struct Speaker {
  int slot;
  float degrees;
};

struct Layout {
  int count;
  Speaker speakers[8];
};

Layout LayoutFor(ALenum format) {
  switch (Mixer_FormatChannels(format)) {
    case 1: return {1, {{FC, 0}}};
    case 4: return {4, {{BL, -135}, {FL, -45}, {FR, 45}, {BR, 135}}};
    case 6: return {5, {{BL, -110}, {FL, -30}, {FC, 0}, {FR, 30}, {BR, 110}}};
    case 7: return {6, {{SL, -90}, {FL, -30}, {FC, 0}, {FR, 30}, {SR, 90}, {BC, 180}}};
    case 8: return {8, {{BL, -150}, {SL, -90}, {FL, -30}, {FC, 0}, {FR, 30}, {SR, 90}, {BR, 150}, {LFE, 0}}};
    default: return {2, {{FL, -90}, {FR, 90}}};
  }
}

void Normalise(float* v) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0) {
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
  }
}

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const float* a, const float* b, float* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

float Inverse(float ref, float roll, float r) {
  const float denominator = ref + roll * (r - ref);
  return ref > 0 && denominator > 0 ? ref / denominator : 1.0f;
}

float Attenuation(const MixerSource* s, float r) {
  const float ref = s->referenceDistance;
  const float max = s->maxDistance;
  const float roll = s->rolloffFactor;
  const float clamped = std::min(std::max(r, ref), max);
  switch (s->distanceModel) {
    case AL_INVERSE_DISTANCE: return Inverse(ref, roll, r);
    case AL_INVERSE_DISTANCE_CLAMPED: return max >= ref ? Inverse(ref, roll, clamped) : 1.0f;
    case AL_LINEAR_DISTANCE: return ref == max ? 1.0f : 1.0f - roll * (std::min(r, max) - ref) / (max - ref);
    case AL_LINEAR_DISTANCE_CLAMPED:
      if (max < ref || ref == max) return 1.0f;
      return 1.0f - roll * (clamped - ref) / (max - ref);
    case AL_EXPONENT_DISTANCE: return r > 0 && ref > 0 ? std::pow(r / ref, -roll) : 1.0f;
    case AL_EXPONENT_DISTANCE_CLAMPED:
      if (max < ref) return 1.0f;
      return clamped > 0 && ref > 0 ? std::pow(clamped / ref, -roll) : 1.0f;
    default: return 1.0f;
  }
}

float Cone(const MixerSource* s, const float* position, const float* direction) {
  float toListener[3] = {-position[0], -position[1], -position[2]};
  float dir[3] = {direction[0], direction[1], direction[2]};
  Normalise(toListener);
  Normalise(dir);
  const float theta = std::acos(std::clamp(Dot(dir, toListener), -1.0f, 1.0f)) * 180.0f / kPi;
  const float inner = s->coneInnerAngle;
  const float outer = s->coneOuterAngle;
  if (theta >= inner && theta <= outer) {
    // Equal angles have no slope: the edge of the cone counts as inside.
    return outer > inner ? 1.0f + (s->coneOuterGain - 1.0f) * (theta - inner) / (outer - inner) : 1.0f;
  }
  if (theta > outer) return s->coneOuterGain;
  return 1.0f;
}

}  // namespace

void Mixer_CalcSourceGains(const MixerSource* s, const ALCcontext* context, const ALCdevice_struct* device, float gain,
                           float* gains) {
  float position[3] = {s->position[0], s->position[1], s->position[2]};
  float direction[3] = {s->direction[0], s->direction[1], s->direction[2]};
  if (!s->sourceRelative) {
    float at[3] = {context->listenerAt[0], context->listenerAt[1], context->listenerAt[2]};
    float up[3] = {context->listenerUp[0], context->listenerUp[1], context->listenerUp[2]};
    Normalise(at);
    Normalise(up);
    float right[3];
    Cross(at, up, right);
    Normalise(right);
    const float v[3] = {s->position[0] - context->listenerPosition[0], s->position[1] - context->listenerPosition[1],
                        s->position[2] - context->listenerPosition[2]};
    position[0] = Dot(v, right);
    position[1] = Dot(v, up);
    position[2] = -Dot(v, at);
    direction[0] = Dot(s->direction, right);
    direction[1] = Dot(s->direction, up);
    direction[2] = -Dot(s->direction, at);
  }
  const float r = std::sqrt(Dot(position, position));
  const float a = Attenuation(s, r);
  const float c = Cone(s, position, direction);
  float g = std::min(c * a * gain, s->maxGain);
  g = std::max(g, s->minGain) * context->listenerGain;

  std::fill_n(gains, kMixerChannelSlots, 0.0f);
  const int32_t count = device->panningChannels;
  if (s->unpanned) {
    for (int32_t i = 0; i < count; ++i) gains[i] = g;
    return;
  }
  const float d = std::max(r, s->referenceDistance);
  float x = position[0];
  float z = position[2];
  if (d > 0) {
    x /= d;
    z /= d;
  }
  const float ax = std::fabs(x);
  const float az = std::fabs(z);
  int32_t k = ax + az > 0 ? int32_t(128.0f * ax / (ax + az) + 0.5f) : 0;
  if (z > 0) k = 256 - k;
  if (x < 0) k = 512 - k;
  k %= kPanningRows;
  const float directional = std::sqrt(x * x + z * z);
  const float ambient = (1.0f - directional) / std::sqrt(float(count));
  for (int32_t i = 0; i < count; ++i) {
    gains[i] = (device->panning[k][device->speakerChannel[i]] * directional + ambient) * g;
  }
}

float Mixer_RoutingWeight(int32_t outputChannels, int32_t sourceChannel, int32_t outputChannel) {
  const int j = outputChannel;
  const bool left = sourceChannel == 0;
  auto in = [j](std::initializer_list<int> list) { return std::find(list.begin(), list.end(), j) != list.end(); };
  switch (outputChannels) {
    case 1: return j == 0 ? 0.5f : 0.0f;
    case 2: return j == (left ? 0 : 1) ? 1.0f : 0.0f;
    case 4: return (left ? in({0, 2}) : in({1, 3})) ? 1.0f : 0.0f;
    case 6:
      if (left ? in({0, 4}) : in({1, 5})) return 1.0f;
      return in({2, 3}) ? 0.5f : 0.0f;
    case 8:
      if (left ? in({0, 4, 6}) : in({1, 5, 7})) return 1.0f;
      return in({2, 3}) ? 0.5f : 0.0f;
    default: return 0.0f;
  }
}

float Mixer_PanAngle(int32_t k) {
  if (k < 128) return std::atan(float(k) / float(128 - k));
  if (k < 256) return std::atan(float(k - 128) / float(256 - k)) + kHalfPi;
  if (k < 384) return std::atan(float(k - 256) / float(384 - k)) - kPi;
  return std::atan(float(k - 384) / float(512 - k)) - kHalfPi;
}

void Mixer_InitPanning(ALCdevice_struct* device) {
  const Layout layout = LayoutFor(device->outputFormat);
  // The low-frequency slot of 7.1 takes no part in the table.
  const int panned = layout.count == 8 ? 7 : layout.count;
  device->panningChannels = layout.count;
  for (int i = 0; i < layout.count; ++i) device->speakerChannel[i] = layout.speakers[i].slot;
  std::memset(device->panning, 0, sizeof device->panning);
  if (panned == 1) {
    for (auto& row : device->panning) row[layout.speakers[0].slot] = 1.0f;
    return;
  }
  float angle[8];
  for (int i = 0; i < panned; ++i) angle[i] = layout.speakers[i].degrees * kPi / 180.0f;
  for (int k = 0; k < kPanningRows; ++k) {
    const float theta = Mixer_PanAngle(k);
    float* row = device->panning[k];
    bool placed = false;
    for (int i = 0; i < panned - 1 && !placed; ++i) {
      if (angle[i] <= theta && theta < angle[i + 1]) {
        const float t = (theta - angle[i]) * kHalfPi / (angle[i + 1] - angle[i]);
        row[layout.speakers[i].slot] = std::cos(t);
        row[layout.speakers[i + 1].slot] = std::sin(t);
        placed = true;
      }
    }
    if (placed) continue;
    const float wrapped = theta < angle[0] ? theta + kTwoPi : theta;
    const float t = (wrapped - angle[panned - 1]) * kHalfPi / (angle[0] + kTwoPi - angle[panned - 1]);
    row[layout.speakers[panned - 1].slot] = std::cos(t);
    row[layout.speakers[0].slot] = std::sin(t);
  }
}
