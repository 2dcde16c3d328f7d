// Timelines applied to a skeleton, and the tracks of an animation state.
#include <algorithm>
#include <cmath>

#include "skeleton/skeleton_model.h"

namespace skel {

namespace {

float WrapDegrees(float d) { return d - (16384 - int32_t(16384.499999999996 - d / 360)) * 360; }

// The key at or before `time` and the weight toward the next key.
size_t KeyAt(const Timeline& t, float time, float* percent) {
  size_t k = size_t(std::upper_bound(t.times.begin(), t.times.end(), time) - t.times.begin()) - 1;
  *percent = 0;
  if (k + 1 < t.times.size() && !t.stepped[k]) {
    const float span = t.times[k + 1] - t.times[k];
    *percent = span > 0 ? std::clamp((time - t.times[k]) / span, 0.0f, 1.0f) : 0;
  }
  return k;
}

void ApplyTimeline(const Timeline& t, Skeleton& skeleton, float time, float alpha) {
  if (t.times.empty() || time < t.times[0]) return;
  float p;
  const size_t k = KeyAt(t, time, &p);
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
    case TimelineKind::Scale: {
      Bone& bone = skeleton.bones[size_t(t.target)];
      const float vx = t.values[2 * k] + (t.values[2 * next] - t.values[2 * k]) * p;
      const float vy = t.values[2 * k + 1] + (t.values[2 * next + 1] - t.values[2 * k + 1]) * p;
      if (t.kind == TimelineKind::Translate) {
        bone.x += (bone.data->x + vx - bone.x) * alpha;
        bone.y += (bone.data->y + vy - bone.y) * alpha;
      } else {
        bone.scaleX += (bone.data->scaleX * vx - bone.scaleX) * alpha;
        bone.scaleY += (bone.data->scaleY * vy - bone.scaleY) * alpha;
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
      for (int i = 0; i < 4; ++i) v[i] = t.values[4 * k + size_t(i)] + (t.values[4 * next + size_t(i)] - t.values[4 * k + size_t(i)]) * p;
      c.r += (v[0] - c.r) * alpha, c.g += (v[1] - c.g) * alpha, c.b += (v[2] - c.b) * alpha, c.a += (v[3] - c.a) * alpha;
      break;
    }
  }
}

float AnimationTime(const Animation& animation, float time, bool loop) {
  if (loop && animation.duration > 0) {
    time = std::fmod(time, animation.duration);
    if (time < 0) time += animation.duration;
  }
  return time;
}

}  // namespace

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
      slot->mixingFrom = nullptr;  // one step of mixing is kept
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
    if (entry == nullptr) continue;
    entry->time += delta;
    if (entry->mixingFrom != nullptr) {
      entry->mixingFrom->time += delta;
      entry->mixTime += delta;
      if (entry->mixTime >= entry->mixDuration) entry->mixingFrom.reset();
    }
  }
}

void AnimationState::Apply(Skeleton& skeleton) {
  for (size_t i = 0; i < tracks.size(); ++i) {
    TrackEntry* entry = tracks[i].get();
    if (entry == nullptr || entry->animation == nullptr) continue;
    float alpha = 1;
    if (entry->mixingFrom != nullptr && entry->mixDuration > 0) {
      const TrackEntry& from = *entry->mixingFrom;
      Animation_Apply(*from.animation, skeleton, from.time, from.loop, 1);
      alpha = std::clamp(entry->mixTime / entry->mixDuration, 0.0f, 1.0f);
    }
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
    Attachment_WorldVertices(*slot.attachment, skeleton.bones[size_t(slot.data->bone)], polygon.vertices);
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
