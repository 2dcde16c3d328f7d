// Timelines applied to a skeleton, and the tracks of an animation state.
#include <algorithm>
#include <cmath>

#include "skeleton_model.h"

namespace skel {

namespace {

float WrapDegreesByTurns(float d) { return d - (16384 - int32_t(16384.499999999996 - d / 360)) * 360; }

// Component i of a bone's translate, scale or shear.
float& BoneComponent(Bone& bone, TimelineKind kind, size_t i) {
  if (kind == TimelineKind::Translate) return i == 0 ? bone.x : bone.y;
  if (kind == TimelineKind::Scale) return i == 0 ? bone.scaleX : bone.scaleY;
  return i == 0 ? bone.shearX : bone.shearY;
}

float SetupComponent(const BoneData& bone, TimelineKind kind, size_t i) {
  if (kind == TimelineKind::Translate) return i == 0 ? bone.x : bone.y;
  if (kind == TimelineKind::Scale) return i == 0 ? bone.scaleX : bone.scaleY;
  return i == 0 ? bone.shearX : bone.shearY;
}

float& ColourComponent(Colour& c, size_t i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }

void ApplyTimeline(const Timeline& t, Skeleton& skeleton, float time, float alpha) {
  if (t.times.empty() || time < t.times[0]) return;
  const size_t k = t.KeyAt(time);
  const auto value = [&](size_t i) { return t.ValueAt(k, i, time); };
  switch (t.kind) {
    case TimelineKind::Rotate: {
      Bone& bone = skeleton.bones[size_t(t.target)];
      bone.rotation += WrapDegreesByTurns(bone.data->rotation + value(0) - bone.rotation) * alpha;
      break;
    }
    case TimelineKind::Translate:
    case TimelineKind::Scale:
    case TimelineKind::Shear: {
      Bone& bone = skeleton.bones[size_t(t.target)];
      for (size_t i = 0; i < t.width; ++i) {
        const size_t component = t.first + i;
        const float setup = SetupComponent(*bone.data, t.kind, component);
        float& current = BoneComponent(bone, t.kind, component);
        const float wanted = t.kind == TimelineKind::Scale ? setup * value(i) : setup + value(i);
        current += (wanted - current) * alpha;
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
      for (size_t i = 0; i < t.width; ++i) {
        float& channel = ColourComponent(c, t.first + i);
        channel += (value(i) - channel) * alpha;
      }
      break;
    }
    case TimelineKind::Deform: {
      Slot& slot = skeleton.slots[size_t(t.target)];
      if (slot.attachment == nullptr || slot.attachment->DeformKey() != t.attachment) break;
      if (slot.deformOf != t.attachment || slot.deform.size() != t.width) {
        t.attachment->SetupDeform(slot.deform);
        slot.deformOf = t.attachment;
      }
      for (size_t i = 0; i < t.width; ++i) slot.deform[i] += (value(i) - slot.deform[i]) * alpha;
      break;
    }
    case TimelineKind::DrawOrder: {
      const std::vector<int32_t>& order = t.drawOrders[k];
      for (size_t i = 0; i < skeleton.drawOrder.size(); ++i)
        skeleton.drawOrder[i] = order.empty() ? int32_t(i) : order[i];
      break;
    }
    case TimelineKind::IkConstraint: {
      // Mix and softness move; bend direction, compress and stretch hold from key to key.
      IkConstraint& c = skeleton.ikConstraints[size_t(t.target)];
      c.mix += (value(0) - c.mix) * alpha;
      c.softness += (value(1) - c.softness) * alpha;
      const float* held = &t.values[t.width * k];
      c.bendDirection = held[2] < 0 ? -1 : 1;
      c.compress = held[3] != 0;
      c.stretch = held[4] != 0;
      break;
    }
    case TimelineKind::TransformConstraint: {
      TransformConstraint& c = skeleton.transformConstraints[size_t(t.target)];
      float* mixes[6] = {&c.mixRotate, &c.mixX, &c.mixY, &c.mixScaleX, &c.mixScaleY, &c.mixShearY};
      for (size_t i = 0; i < 6; ++i) *mixes[i] += (value(i) - *mixes[i]) * alpha;
      break;
    }
    case TimelineKind::PathPosition:
    case TimelineKind::PathSpacing:
    case TimelineKind::PathMix: {
      PathConstraint& c = skeleton.pathConstraints[size_t(t.target)];
      if (t.kind == TimelineKind::PathPosition) {
        c.position += (value(0) - c.position) * alpha;
      } else if (t.kind == TimelineKind::PathSpacing) {
        c.spacing += (value(0) - c.spacing) * alpha;
      } else {
        c.mixRotate += (value(0) - c.mixRotate) * alpha;
        c.mixX += (value(1) - c.mixX) * alpha;
        c.mixY += (value(2) - c.mixY) * alpha;
      }
      break;
    }
  }
}

// A mix that is over is let go; the animation it mixed from still raises
// the events it passed on its way out at the next apply.
void Advance(TrackEntry& entry, float delta) {
  entry.time += delta;
  if (entry.mixingFrom == nullptr) return;
  Advance(*entry.mixingFrom, delta);
  entry.mixTime += delta;
  if (entry.mixTime >= entry.mixDuration) entry.mixedOut.push_back(std::move(entry.mixingFrom));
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

float Bezier_At(float x0, float y0, float cx1, float cy1, float cx2, float cy2, float x1, float y1, float x) {
  // x(s) rises from x0 to x1 (the reader keeps the control x values between
  // them): find the s where it reaches x by halving, then take y(s).
  const auto point = [](double s, double p0, double p1, double p2, double p3) {
    const double r = 1 - s;
    return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
  };
  double lo = 0, hi = 1;
  for (int i = 0; i < 40; ++i) {
    const double mid = (lo + hi) / 2;
    (point(mid, x0, cx1, cx2, x1) < x ? lo : hi) = mid;
  }
  return float(point((lo + hi) / 2, y0, cy1, cy2, y1));
}

float Bezier_Ease(float cx1, float cy1, float cx2, float cy2, float linear) {
  return Bezier_At(0, 0, cx1, cy1, cx2, cy2, 1, 1, linear);
}

size_t Timeline::KeyAt(float time) const {
  return size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
}

float Timeline::ValueAt(size_t k, size_t i, float time) const {
  const float from = values[width * k + i];
  if (k + 1 >= times.size() || curves[k] == CurveKind::Stepped) return from;
  float to = values[width * (k + 1) + i];
  if (shortestTurn) to = from + WrapDegreesByTurns(to - from);
  const float t0 = times[k], t1 = times[k + 1];
  if (curves[k] == CurveKind::Bezier && valueCurves) {
    const float* b = &bezier[4 * (width * k + i)];
    return Bezier_At(t0, from, b[0], b[1], b[2], b[3], t1, to, std::clamp(time, t0, t1));
  }
  const float linear = t1 > t0 ? std::clamp((time - t0) / (t1 - t0), 0.0f, 1.0f) : 0;
  if (curves[k] == CurveKind::Linear) return from + (to - from) * linear;
  const float* b = &bezier[4 * k];
  return from + (to - from) * Bezier_Ease(b[0], b[1], b[2], b[3], linear);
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
    // Held: game code run by an event may set another animation on the track.
    const std::shared_ptr<TrackEntry> entry = tracks[i];
    if (entry == nullptr || entry->animation == nullptr) continue;
    const float alpha = ApplyMixingFrom(*entry, skeleton, int32_t(i));
    Animation_Apply(*entry->animation, skeleton, entry->time, entry->loop, alpha);
    RaiseEvents(*entry, int32_t(i));
  }
}

// The animations an entry mixes from are posed oldest first, each at its
// own weight, and raise their keyed events while they fade out, and once
// more when their mix has ended.
float AnimationState::ApplyMixingFrom(TrackEntry& entry, Skeleton& skeleton, int32_t track) {
  std::vector<std::shared_ptr<TrackEntry>> ended;
  ended.swap(entry.mixedOut);
  for (const std::shared_ptr<TrackEntry>& from : ended) {
    for (TrackEntry* e = from.get(); e != nullptr; e = e->mixingFrom.get()) RaiseEvents(*e, track);
  }
  const std::shared_ptr<TrackEntry> from = entry.mixingFrom;
  if (from == nullptr || entry.mixDuration <= 0) return 1;
  const float fromAlpha = ApplyMixingFrom(*from, skeleton, track);
  Animation_Apply(*from->animation, skeleton, from->time, from->loop, fromAlpha);
  RaiseEvents(*from, track);
  return std::clamp(entry.mixTime / entry.mixDuration, 0.0f, 1.0f);
}

// Events keyed in (last time, time], each loop of a looping animation. The
// entry is done with before the listener runs game code.
void AnimationState::RaiseEvents(TrackEntry& entry, int32_t track) {
  const Animation& anim = *entry.animation;
  std::vector<std::pair<float, const Event*>> passed;
  if (listener != nullptr && entry.time > entry.lastTime && !anim.events.empty()) {
    for (const Event& e : anim.events) {
      if (entry.loop && anim.duration > 0) {
        // Its keyed time in each loop, from the first loop after the last time.
        const float loops = std::max(0.0f, std::floor((entry.lastTime - e.time) / anim.duration) + 1);
        float t = e.time + loops * anim.duration;
        for (int n = 0; t <= entry.time && n < 1000; ++n, t += anim.duration) passed.push_back({t, &e});
      } else if (e.time > entry.lastTime && e.time <= entry.time) {
        passed.push_back({e.time, &e});
      }
    }
  }
  entry.lastTime = entry.time;
  std::stable_sort(passed.begin(), passed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& p : passed) listener(owner, track, *p.second);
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
