// Timelines applied to a skeleton, and the tracks of an animation state.
#include <algorithm>
#include <cmath>

#include "skeleton_model.h"

namespace skel {

namespace {

float WrapDegrees(float d) { return d - (16384 - int32_t(16384.499999999996 - d / 360)) * 360; }

// Value i of the keys around the time, `percent` of the way.
float Between(const Timeline& t, size_t k, size_t next, size_t i, float percent) {
  const float from = t.values[t.width * k + i];
  return from + (t.values[t.width * next + i] - from) * percent;
}

void ApplyTimeline(const Timeline& t, Skeleton& skeleton, float time, float alpha) {
  if (t.times.empty() || time < t.times[0]) return;
  float p;
  const size_t k = t.KeyAt(time, &p);
  const size_t next = std::min(k + 1, t.times.size() - 1);
  switch (t.kind) {
    case TimelineKind::Rotate: {
      Bone& bone = skeleton.bones[size_t(t.target)];
      const float from = t.values[k], to = t.values[next];
      const float angle = from + WrapDegrees(to - from) * p;
      bone.rotation += WrapDegrees(bone.data->rotation + angle - bone.rotation) * alpha;
      break;
    }
    case TimelineKind::Translate:
    case TimelineKind::Scale:
    case TimelineKind::Shear: {
      Bone& bone = skeleton.bones[size_t(t.target)];
      const float vx = Between(t, k, next, 0, p), vy = Between(t, k, next, 1, p);
      if (t.kind == TimelineKind::Translate) {
        bone.x += (bone.data->x + vx - bone.x) * alpha;
        bone.y += (bone.data->y + vy - bone.y) * alpha;
      } else if (t.kind == TimelineKind::Scale) {
        bone.scaleX += (bone.data->scaleX * vx - bone.scaleX) * alpha;
        bone.scaleY += (bone.data->scaleY * vy - bone.scaleY) * alpha;
      } else {
        bone.shearX += (bone.data->shearX + vx - bone.shearX) * alpha;
        bone.shearY += (bone.data->shearY + vy - bone.shearY) * alpha;
      }
      break;
    }
    case TimelineKind::Attachment: {
      const std::string& name = t.names[k];
      skeleton.slots[size_t(t.target)].attachment = name.empty() ? nullptr : skeleton.GetAttachment(t.target, name);
      break;
    }
    case TimelineKind::Colour: {
      Colour& c = skeleton.slots[size_t(t.target)].colour;
      float v[4];
      for (size_t i = 0; i < 4; ++i) v[i] = Between(t, k, next, i, p);
      c.r += (v[0] - c.r) * alpha, c.g += (v[1] - c.g) * alpha, c.b += (v[2] - c.b) * alpha, c.a += (v[3] - c.a) * alpha;
      break;
    }
    case TimelineKind::Deform: {
      Slot& slot = skeleton.slots[size_t(t.target)];
      if (slot.attachment != t.attachment) break;
      if (slot.deformOf != t.attachment || slot.deform.size() != t.width) {
        t.attachment->SetupDeform(slot.deform);
        slot.deformOf = t.attachment;
      }
      for (size_t i = 0; i < t.width; ++i) slot.deform[i] += (Between(t, k, next, i, p) - slot.deform[i]) * alpha;
      break;
    }
    case TimelineKind::DrawOrder: {
      const std::vector<int32_t>& order = t.drawOrders[k];
      for (size_t i = 0; i < skeleton.drawOrder.size(); ++i) skeleton.drawOrder[i] = order.empty() ? int32_t(i) : order[i];
      break;
    }
    case TimelineKind::IkConstraint: {
      IkConstraint& c = skeleton.ikConstraints[size_t(t.target)];
      c.mix += (Between(t, k, next, 0, p) - c.mix) * alpha;
      c.bendDirection = t.values[t.width * k + 1] < 0 ? -1 : 1;
      break;
    }
    case TimelineKind::TransformConstraint: {
      TransformConstraint& c = skeleton.transformConstraints[size_t(t.target)];
      c.rotateMix += (Between(t, k, next, 0, p) - c.rotateMix) * alpha;
      c.translateMix += (Between(t, k, next, 1, p) - c.translateMix) * alpha;
      c.scaleMix += (Between(t, k, next, 2, p) - c.scaleMix) * alpha;
      c.shearMix += (Between(t, k, next, 3, p) - c.shearMix) * alpha;
      break;
    }
    case TimelineKind::PathPosition:
    case TimelineKind::PathSpacing:
    case TimelineKind::PathMix: {
      PathConstraint& c = skeleton.pathConstraints[size_t(t.target)];
      if (t.kind == TimelineKind::PathPosition) {
        c.position += (Between(t, k, next, 0, p) - c.position) * alpha;
      } else if (t.kind == TimelineKind::PathSpacing) {
        c.spacing += (Between(t, k, next, 0, p) - c.spacing) * alpha;
      } else {
        c.rotateMix += (Between(t, k, next, 0, p) - c.rotateMix) * alpha;
        c.translateMix += (Between(t, k, next, 1, p) - c.translateMix) * alpha;
      }
      break;
    }
  }
}

// Poses the animations an entry mixes from, oldest first, each at its own
// weight; returns the entry's own weight.
float ApplyMixingFrom(const TrackEntry& entry, Skeleton& skeleton) {
  if (entry.mixingFrom == nullptr || entry.mixDuration <= 0) return 1;
  const TrackEntry& from = *entry.mixingFrom;
  Animation_Apply(*from.animation, skeleton, from.time, from.loop, ApplyMixingFrom(from, skeleton));
  return std::clamp(entry.mixTime / entry.mixDuration, 0.0f, 1.0f);
}

void Advance(TrackEntry& entry, float delta) {
  entry.time += delta;
  if (entry.mixingFrom == nullptr) return;
  Advance(*entry.mixingFrom, delta);
  entry.mixTime += delta;
  if (entry.mixTime >= entry.mixDuration) entry.mixingFrom.reset();
}

// Mixes begun on a track before the older ones ended nest; past this depth
// the oldest are let go.
constexpr int kMaxMixDepth = 16;

float AnimationTime(const Animation& animation, float time, bool loop) {
  if (loop && animation.duration > 0) {
    time = std::fmod(time, animation.duration);
    if (time < 0) time += animation.duration;
  }
  return time;
}

}  // namespace

// --- Curves ---------------------------------------------------------------------------

float Bezier_Ease(float cx1, float cy1, float cx2, float cy2, float linear) {
  // x(s) rises from 0 to 1 (the control x values lie in 0..1): find the s
  // where it reaches `linear` by halving, then take y(s).
  const auto point = [](double s, double c1, double c2) {
    const double r = 1 - s;
    return 3 * r * r * s * c1 + 3 * r * s * s * c2 + s * s * s;
  };
  double lo = 0, hi = 1;
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2;
    (point(mid, cx1, cx2) < linear ? lo : hi) = mid;
  }
  return float(point((lo + hi) / 2, cy1, cy2));
}

size_t Timeline::KeyAt(float time, float* percent) const {
  const size_t k = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
  *percent = 0;
  if (k + 1 < times.size() && curves[k] != CurveKind::Stepped) {
    const float span = times[k + 1] - times[k];
    const float linear = span > 0 ? std::clamp((time - times[k]) / span, 0.0f, 1.0f) : 0;
    *percent = curves[k] == CurveKind::Bezier
                   ? Bezier_Ease(bezier[4 * k], bezier[4 * k + 1], bezier[4 * k + 2], bezier[4 * k + 3], linear)
                   : linear;
  }
  return k;
}

void Animation_Apply(const Animation& animation, Skeleton& skeleton, float time, bool loop, float alpha) {
  time = AnimationTime(animation, time, loop);
  for (const Timeline& t : animation.timelines) ApplyTimeline(t, skeleton, time, alpha);
}

TrackEntry* AnimationState::Track(int32_t track) const {
  return track >= 0 && size_t(track) < tracks.size() ? tracks[size_t(track)].get() : nullptr;
}

void AnimationState::SetAnimation(int32_t track, const Animation* animation, bool loop) {
  if (track < 0 || animation == nullptr) return;
  if (size_t(track) >= tracks.size()) tracks.resize(size_t(track) + 1);
  auto entry = std::make_shared<TrackEntry>();
  entry->animation = animation;
  entry->loop = loop;
  std::shared_ptr<TrackEntry>& slot = tracks[size_t(track)];
  if (slot != nullptr && slot->animation != nullptr) {
    const auto mix = mixes.find({slot->animation, animation});
    if (mix != mixes.end() && mix->second > 0) {
      // The entry being left may itself still be mixing: it keeps doing so.
      TrackEntry* oldest = slot.get();
      for (int depth = 2; oldest->mixingFrom != nullptr; ++depth) {  // the new entry and this one
        if (depth >= kMaxMixDepth) oldest->mixingFrom.reset();
        else oldest = oldest->mixingFrom.get();
      }
      entry->mixingFrom = slot;
      entry->mixDuration = mix->second;
    }
  }
  slot = entry;
}

void AnimationState::ClearTrack(int32_t track) {
  if (track >= 0 && size_t(track) < tracks.size()) tracks[size_t(track)].reset();
}

void AnimationState::Update(float delta) {
  for (const std::shared_ptr<TrackEntry>& entry : tracks) {
    if (entry != nullptr) Advance(*entry, delta);
  }
}

void AnimationState::Apply(Skeleton& skeleton) {
  for (size_t i = 0; i < tracks.size(); ++i) {
    TrackEntry* entry = tracks[i].get();
    if (entry == nullptr || entry->animation == nullptr) continue;
    const float alpha = ApplyMixingFrom(*entry, skeleton);
    const Animation& anim = *entry->animation;
    Animation_Apply(anim, skeleton, entry->time, entry->loop, alpha);
    // Events keyed in (last time, time], each loop of a looping animation.
    if (listener != nullptr && entry->time > entry->lastTime && !anim.events.empty()) {
      std::vector<std::pair<float, const Event*>> passed;
      for (const Event& e : anim.events) {
        if (entry->loop && anim.duration > 0) {
          // Its keyed time in each loop, from the first loop after the last time.
          const float loops = std::max(0.0f, std::floor((entry->lastTime - e.time) / anim.duration) + 1);
          float t = e.time + loops * anim.duration;
          for (int n = 0; t <= entry->time && n < 1000; ++n, t += anim.duration) passed.push_back({t, &e});
        } else if (e.time > entry->lastTime && e.time <= entry->time) {
          passed.push_back({e.time, &e});
        }
      }
      std::stable_sort(passed.begin(), passed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& p : passed) listener(owner, int32_t(i), *p.second);
    }
    entry->lastTime = entry->time;
  }
}

// --- Bounds ----------------------------------------------------------------------------

bool Polygon_ContainsPoint(const std::vector<float>& v, float x, float y) {
  const size_t n = v.size() / 2;
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const float xi = v[2 * i], yi = v[2 * i + 1], xj = v[2 * j], yj = v[2 * j + 1];
    if ((yi < y && yj >= y) || (yj < y && yi >= y)) {
      if (xi + (y - yi) / (yj - yi) * (xj - xi) < x) inside = !inside;
    }
  }
  return inside;
}

bool Polygon_IntersectsSegment(const std::vector<float>& v, float x1, float y1, float x2, float y2) {
  const size_t n = v.size() / 2;
  const auto cross = [](float ax, float ay, float bx, float by) { return ax * by - ay * bx; };
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const float x3 = v[2 * i], y3 = v[2 * i + 1], x4 = v[2 * j], y4 = v[2 * j + 1];
    const float d = cross(x2 - x1, y2 - y1, x4 - x3, y4 - y3);
    if (d == 0) continue;
    const float t = cross(x3 - x1, y3 - y1, x4 - x3, y4 - y3) / d;
    const float u = cross(x3 - x1, y3 - y1, x2 - x1, y2 - y1) / d;
    if (t >= 0 && t <= 1 && u >= 0 && u <= 1) return true;
  }
  return false;
}

void SkeletonBounds::Update(const Skeleton& skeleton) {
  polygons.clear();
  minX = minY = 1e30f;
  maxX = maxY = -1e30f;
  for (const Slot& slot : skeleton.slots) {
    if (slot.attachment == nullptr || slot.attachment->kind != AttachmentKind::BoundingBox) continue;
    BoundsPolygon polygon;
    polygon.attachment = slot.attachment;
    Slot_WorldVertices(skeleton, slot, polygon.vertices);
    for (size_t i = 0; i + 1 < polygon.vertices.size(); i += 2) {
      minX = std::min(minX, polygon.vertices[i]), maxX = std::max(maxX, polygon.vertices[i]);
      minY = std::min(minY, polygon.vertices[i + 1]), maxY = std::max(maxY, polygon.vertices[i + 1]);
    }
    polygons.push_back(std::move(polygon));
  }
  if (polygons.empty()) minX = minY = maxX = maxY = 0;
}

bool SkeletonBounds::ContainsPoint(float x, float y) const {
  if (x < minX || x > maxX || y < minY || y > maxY) return false;
  for (const BoundsPolygon& p : polygons) {
    if (Polygon_ContainsPoint(p.vertices, x, y)) return true;
  }
  return false;
}

bool SkeletonBounds::IntersectsSegment(float x1, float y1, float x2, float y2) const {
  for (const BoundsPolygon& p : polygons) {
    if (Polygon_IntersectsSegment(p.vertices, x1, y1, x2, y2)) return true;
  }
  return false;
}

}  // namespace skel
