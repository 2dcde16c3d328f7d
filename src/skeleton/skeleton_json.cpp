// Skeleton JSON: "bones", "slots", "ik", "transform" and "path" constraints,
// "skins" (an object of skins by name, or a list of {"name", "attachments"}),
// "events" and "animations".
#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "skeleton_model.h"

namespace skel {

namespace {

struct JsonError {
  std::string what;
};

json_object* Get(json_object* o, const char* key) {
  json_object* v = nullptr;
  return o != nullptr && json_object_is_type(o, json_type_object) && json_object_object_get_ex(o, key, &v) ? v
                                                                                                           : nullptr;
}

float Number(json_object* o, const char* key, float fallback) {
  json_object* v = Get(o, key);
  if (v == nullptr) return fallback;
  if (!json_object_is_type(v, json_type_double) && !json_object_is_type(v, json_type_int)) {
    throw JsonError{std::string("\"") + key + "\" is not a number"};
  }
  const double d = json_object_get_double(v);
  if (!std::isfinite(d)) throw JsonError{std::string("\"") + key + "\" is not finite"};
  return float(d);
}

std::string Text(json_object* o, const char* key, const std::string& fallback = "") {
  json_object* v = Get(o, key);
  if (v == nullptr || json_object_is_type(v, json_type_null)) return fallback;
  if (!json_object_is_type(v, json_type_string)) throw JsonError{std::string("\"") + key + "\" is not text"};
  return json_object_get_string(v);
}

json_object* Array(json_object* o, const char* key) {
  json_object* v = Get(o, key);
  if (v != nullptr && !json_object_is_type(v, json_type_array)) {
    throw JsonError{std::string("\"") + key + "\" is not a list"};
  }
  return v;
}

size_t Length(json_object* array) { return array != nullptr ? json_object_array_length(array) : 0; }

std::vector<float> Floats(json_object* o, const char* key) {
  std::vector<float> out;
  json_object* a = Array(o, key);
  for (size_t i = 0; i < Length(a); ++i) {
    json_object* v = json_object_array_get_idx(a, i);
    const double d = json_object_get_double(v);
    if (!std::isfinite(d)) throw JsonError{std::string("\"") + key + "\" holds a value that is not finite"};
    out.push_back(float(d));
  }
  return out;
}

bool Flag(json_object* o, const char* key, bool fallback) {
  json_object* v = Get(o, key);
  if (v == nullptr) return fallback;
  if (!json_object_is_type(v, json_type_boolean)) throw JsonError{std::string("\"") + key + "\" is not true or false"};
  return json_object_get_boolean(v) != 0;
}

// A whole number in [0, high).
int32_t Index(float value, size_t high, const std::string& what) {
  if (!(value >= 0 && value < float(high)) || value != std::floor(value)) throw JsonError{what + " out of range"};
  return int32_t(value);
}

// "rrggbbaa" (or "rrggbb", opaque) as 0..1 channels.
Colour ColourOf(const std::string& hex) {
  Colour c;
  if (hex.size() < 6) return c;
  const auto channel = [&](size_t at) { return float(std::strtoul(hex.substr(at, 2).c_str(), nullptr, 16)) / 255.0f; };
  c.r = channel(0), c.g = channel(2), c.b = channel(4);
  if (hex.size() >= 8) c.a = channel(6);
  return c;
}

// "vertices" of a mesh, bounding box or path of `count` vertices: x, y pairs, or,
// when there are more values, weighted: per vertex its bone count, then a
// bone index, x, y and weight for each of those bones.
void ReadVertices(json_object* o, size_t count, const SkeletonData& data, Attachment& a) {
  const std::vector<float> v = Floats(o, "vertices");
  a.vertexCount = int32_t(count);
  if (v.size() == count * 2) {
    a.vertices = v;
    return;
  }
  const std::string what = "attachment " + a.name + ": weighted vertices";
  size_t i = 0;
  for (size_t vertex = 0; vertex < count; ++vertex) {
    if (i >= v.size()) throw JsonError{what + " end early"};
    const int32_t bones = Index(v[i++], data.bones.size() + 1, what + ": bone count");
    if (bones == 0) throw JsonError{what + ": a vertex without bones"};
    a.bones.push_back(bones);
    for (int32_t k = 0; k < bones; ++k, i += 4) {
      if (i + 4 > v.size()) throw JsonError{what + " end early"};
      a.bones.push_back(Index(v[i], data.bones.size(), what + ": bone index"));
      a.vertices.insert(a.vertices.end(), {v[i + 1], v[i + 2], v[i + 3]});
    }
  }
  if (i != v.size()) throw JsonError{what + " do not match the vertex count"};
}

// A texture coordinate within a region (0..1 across it) on its page.
void RegionToPage(const AtlasRegion& region, const std::vector<float>& regionUVs, std::vector<float>& out) {
  out.clear();
  for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
    out.push_back(region.u + regionUVs[i] * (region.u2 - region.u));
    out.push_back(region.v + regionUVs[i + 1] * (region.v2 - region.v));
  }
}

// A linked mesh read but not yet given its parent's geometry: parents may
// come later in the file, or in another skin.
struct PendingLink {
  std::shared_ptr<Attachment> mesh;
  int32_t slot = 0;
  std::string parent, skin;  // skin empty: the default skin
  bool followsDeform = true;
  const AtlasRegion* region = nullptr;
};

std::shared_ptr<Attachment> ReadAttachment(json_object* o, const std::string& name, int32_t slot, const Atlas& atlas,
                                           const SkeletonData& data, std::vector<PendingLink>& links) {
  auto a = std::make_shared<Attachment>();
  a->name = Text(o, "name", name);
  const std::string type = Text(o, "type", "region");
  const std::string path = Text(o, "path", a->name);
  a->colour = ColourOf(Text(o, "color", "ffffffff"));
  const AtlasRegion* region = nullptr;
  if (type == "region" || type == "mesh" || type == "linkedmesh") {
    region = atlas.FindRegion(path);
    if (region == nullptr) throw JsonError{"region not found in atlas: " + path + " (attachment " + a->name + ")"};
    a->texture = atlas.pages[size_t(region->page)].texture;
  }
  if (type == "region") {
    a->kind = AttachmentKind::Region;
    a->x = Number(o, "x", 0);
    a->y = Number(o, "y", 0);
    a->rotation = Number(o, "rotation", 0);
    a->scaleX = Number(o, "scaleX", 1);
    a->scaleY = Number(o, "scaleY", 1);
    a->width = Number(o, "width", 32);
    a->height = Number(o, "height", 32);
    // Corners bottom-left, top-left, top-right, bottom-right (y up).
    const float uvs[8] = {region->u, region->v2, region->u, region->v, region->u2, region->v, region->u2, region->v2};
    std::copy(uvs, uvs + 8, a->uvs);
    a->UpdateOffset();
  } else if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
    a->kind = AttachmentKind::Mesh;
    const std::vector<float> uvs = Floats(o, "uvs");
    if (uvs.size() % 2 != 0) throw JsonError{"mesh " + a->name + ": uneven texture coordinates"};
    ReadVertices(o, uvs.size() / 2, data, *a);
    a->regionUVs = uvs;
    RegionToPage(*region, uvs, a->meshUVs);
    json_object* t = Array(o, "triangles");
    const size_t vertexCount = uvs.size() / 2;
    for (size_t i = 0; i < Length(t); ++i) {
      const int64_t index = json_object_get_int64(json_object_array_get_idx(t, i));
      if (index < 0 || size_t(index) >= vertexCount)
        throw JsonError{"mesh " + a->name + ": triangle index out of range"};
      a->triangles.push_back(uint16_t(index));
    }
    if (a->triangles.size() % 3 != 0) throw JsonError{"mesh " + a->name + ": triangle list not in threes"};
  } else if (type == "point") {
    a->kind = AttachmentKind::Point;
    a->x = Number(o, "x", 0);
    a->y = Number(o, "y", 0);
    a->rotation = Number(o, "rotation", 0);
  } else if (type == "clipping") {
    a->kind = AttachmentKind::Clipping;
    const float count = Number(o, "vertexCount", float(Length(Array(o, "vertices")) / 2));
    if (!(count >= 3 && count <= 65536)) throw JsonError{"clipping " + a->name + ": needs three or more points"};
    ReadVertices(o, size_t(count), data, *a);
    const std::string end = Text(o, "end");
    if (!end.empty()) {
      a->endSlot = data.FindSlot(end);
      if (a->endSlot < 0) throw JsonError{"clipping " + a->name + ": end slot not found: " + end};
    }
  } else if (type == "linkedmesh") {
    // "deform" in the older format, "timelines" in the newer: whether the
    // parent's deform keys move it too.
    a->kind = AttachmentKind::LinkedMesh;
    const std::string parent = Text(o, "parent");
    if (parent.empty()) throw JsonError{"linked mesh " + a->name + ": no parent mesh"};
    const bool follows = Flag(o, "deform", true) && Flag(o, "timelines", true);
    links.push_back(PendingLink{a, slot, parent, Text(o, "skin"), follows, region});
  } else if (type == "boundingbox") {
    a->kind = AttachmentKind::BoundingBox;
    const float count = Number(o, "vertexCount", float(Length(Array(o, "vertices")) / 2));
    if (!(count >= 3 && count <= 65536)) throw JsonError{"bounding box " + a->name + ": needs three or more points"};
    ReadVertices(o, size_t(count), data, *a);
  } else if (type == "path") {
    a->kind = AttachmentKind::Path;
    const float count = Number(o, "vertexCount", 0);
    if (!(count >= 6 && count <= 65535) || std::fmod(count, 3.0f) != 0) {
      throw JsonError{"path " + a->name + ": needs its points in threes, two or more"};
    }
    ReadVertices(o, size_t(count), data, *a);
    a->closed = Flag(o, "closed", false);
    a->constantSpeed = Flag(o, "constantSpeed", true);
    a->lengths = Floats(o, "lengths");
    const size_t curves = size_t(count) / 3 - (a->closed ? 0 : 1);
    if (!a->constantSpeed && (a->lengths.size() != curves || !std::is_sorted(a->lengths.begin(), a->lengths.end()))) {
      throw JsonError{"path " + a->name + ": needs a rising length for each curve"};
    }
  } else {
    return nullptr;  // kinds the runner does not use
  }
  return a;
}

void ReadSkinAttachments(json_object* slots, Skin& skin, const SkeletonData& data, const Atlas& atlas,
                         std::vector<PendingLink>& links) {
  if (slots == nullptr) return;
  json_object_object_foreach(slots, slotName, attachments) {
    const int32_t slot = data.FindSlot(slotName);
    if (slot < 0) throw JsonError{std::string("skin ") + skin.name + ": slot not found: " + slotName};
    if (!json_object_is_type(attachments, json_type_object)) throw JsonError{"skin " + skin.name + ": bad slot entry"};
    json_object_object_foreach(attachments, name, value) {
      std::shared_ptr<Attachment> a = ReadAttachment(value, name, slot, atlas, data, links);
      if (a != nullptr) skin.attachments[{slot, name}] = a;
    }
  }
}

// Gives each linked mesh its parent's vertices, weights and triangles (the
// parent is the mesh of that name in the same slot of the named skin), its
// own region's texture coordinates, and the parent's deform keys when it
// follows them. A parent may itself be linked: links resolve in rounds.
void LinkMeshes(std::vector<PendingLink>& links, const SkeletonData& data) {
  while (!links.empty()) {
    const size_t before = links.size();
    for (size_t i = 0; i < links.size();) {
      PendingLink& link = links[i];
      Attachment& mesh = *link.mesh;
      const std::string skinName = link.skin.empty() ? "default" : link.skin;
      const int32_t skin = data.FindSkin(skinName);
      if (skin < 0) throw JsonError{"linked mesh " + mesh.name + ": skin not found: " + skinName};
      const Attachment* parent = data.skins[size_t(skin)].Find(link.slot, link.parent);
      if (parent == nullptr || (parent->kind != AttachmentKind::Mesh && parent->kind != AttachmentKind::LinkedMesh)) {
        throw JsonError{"linked mesh " + mesh.name + ": parent mesh not found: " + link.parent};
      }
      if (parent->kind == AttachmentKind::LinkedMesh) {
        ++i;  // its parent links first
        continue;
      }
      mesh.vertices = parent->vertices;
      mesh.bones = parent->bones;
      mesh.vertexCount = parent->vertexCount;
      mesh.triangles = parent->triangles;
      mesh.regionUVs = parent->regionUVs;
      RegionToPage(*link.region, mesh.regionUVs, mesh.meshUVs);
      mesh.deformSource = link.followsDeform ? parent->DeformKey() : nullptr;
      mesh.kind = AttachmentKind::Mesh;
      links.erase(links.begin() + std::ptrdiff_t(i));
    }
    if (links.size() == before) {
      throw JsonError{"linked mesh " + links.front().mesh->name + ": parent mesh not found: " + links.front().parent};
    }
  }
}

// Which skeleton format a file is written in: the newer one keys a curve
// for each value, in the values' own time and value space, and takes
// rotate angles as written; the older one shares one 0..1 easing curve
// among a key's values and turns the short way round. The file names its
// version in "skeleton": {"spine"}; without one, each timeline tells by
// what its keys hold.
struct Format {
  int major = 0;  // 0: not given
};

// The timeline a list of keys makes.
struct TimelineSpec {
  TimelineKind kind;
  int32_t target;
  size_t width;        // values per key
  size_t curved = 0;   // of them, those that move along curves (0: all)
  size_t first = 0;    // the property's component the first value keys
  bool newer = false;  // a timeline only the newer format has
};

bool NewerTimeline(json_object* keys, const TimelineSpec& spec, const Format& format) {
  if (spec.newer || format.major >= 4) return true;
  if (format.major > 0) return false;
  const size_t curved = spec.curved != 0 ? spec.curved : spec.width;
  for (size_t i = 0; i < Length(keys); ++i) {
    json_object* key = json_object_array_get_idx(keys, i);
    if (Get(key, "value") != nullptr) return true;
    json_object* c = Get(key, "curve");
    if (curved > 1 && c != nullptr && json_object_is_type(c, json_type_array) && Length(c) == 4 * curved) return true;
  }
  return false;
}

// A key's "curve": absent or "linear", "stepped", or bezier control values:
// a list, or the first in "curve" and the others in "c2", "c3" and on. The
// older format gives four (cx1, cy1, cx2, cy2 of an easing curve from
// (0, 0) to (1, 1)); the newer gives four for each curved value, each
// curve's points in time and value.
void ReadCurve(json_object* key, size_t count, Timeline& t) {
  json_object* c = Get(key, "curve");
  CurveKind kind = CurveKind::Linear;
  std::vector<float> b;
  if (c != nullptr && json_object_is_type(c, json_type_string)) {
    const std::string name = json_object_get_string(c);
    if (name == "stepped") kind = CurveKind::Stepped;
    else if (name != "linear") throw JsonError{"unknown curve: " + name};
  } else if (c != nullptr && json_object_is_type(c, json_type_array)) {
    b = Floats(key, "curve");
    if (b.size() != count) {
      throw JsonError{count == 4 ? std::string("a bezier curve needs four values")
                                 : "a bezier key needs " + std::to_string(count) + " curve values"};
    }
    kind = CurveKind::Bezier;
  } else if (c != nullptr) {
    b.push_back(Number(key, "curve", 0));
    for (size_t i = 1; i < count; ++i)
      b.push_back(Number(key, ("c" + std::to_string(i + 1)).c_str(), i % 4 < 2 ? 0 : 1));
    kind = CurveKind::Bezier;
  }
  if (b.empty()) b.assign(count, 0.0f);
  t.curves.push_back(kind);
  t.bezier.insert(t.bezier.end(), b.begin(), b.end());
}

// The curves must keep moving forward in time: control times are kept
// within their key's span. A newer-format deform curve eases the move from
// one key's vertices to the next (its values are 0..1): its times become
// 0..1 too, as the older format writes them.
void FinishCurves(Timeline& t, size_t curved) {
  const size_t perKey = t.valueCurves ? 4 * t.width : 4;
  for (size_t k = 0; k < t.times.size(); ++k) {
    const float t0 = t.times[k], t1 = k + 1 < t.times.size() ? t.times[k + 1] : t0;
    for (size_t i = 0; i < (t.valueCurves ? curved : 1); ++i) {
      float* b = &t.bezier[perKey * k + 4 * i];
      if (t.valueCurves) {
        b[0] = std::clamp(b[0], t0, t1), b[2] = std::clamp(b[2], t0, t1);
      } else {
        b[0] = std::clamp(b[0], 0.0f, 1.0f), b[2] = std::clamp(b[2], 0.0f, 1.0f);
      }
    }
  }
}

// Keys of one timeline: times in order, `width` values each (read by `read`).
template <typename Read>
Timeline ReadKeys(json_object* keys, const TimelineSpec& spec, const Format& format, float* duration, Read read) {
  Timeline t;
  t.kind = spec.kind;
  t.target = spec.target;
  t.width = spec.width;
  t.first = spec.first;
  const bool newer = NewerTimeline(keys, spec, format);
  const size_t curved = spec.curved != 0 ? spec.curved : spec.width;
  const bool deform = spec.kind == TimelineKind::Deform;
  t.valueCurves = newer && !deform;
  t.shortestTurn = !newer && spec.kind == TimelineKind::Rotate;
  for (size_t i = 0; i < Length(keys); ++i) {
    json_object* key = json_object_array_get_idx(keys, i);
    const float time = Number(key, "time", 0);
    if (time < 0 || (!t.times.empty() && time < t.times.back())) throw JsonError{"timeline keys out of time order"};
    t.times.push_back(time);
    ReadCurve(key, t.valueCurves ? 4 * curved : 4, t);
    // Each value's curve has four places, curved or not.
    if (t.valueCurves) t.bezier.resize(t.times.size() * 4 * t.width, 0.0f);
    read(key, t);
    if (t.values.size() != t.width * t.times.size()) throw JsonError{"timeline key values do not match"};
    *duration = std::max(*duration, time);
  }
  if (newer && deform) {
    for (size_t k = 0; k + 1 < t.times.size(); ++k) {
      const float t0 = t.times[k], span = t.times[k + 1] - t0;
      float* b = &t.bezier[4 * k];
      b[0] = span > 0 ? (b[0] - t0) / span : 0, b[2] = span > 0 ? (b[2] - t0) / span : 1;
    }
  }
  FinishCurves(t, curved);
  return t;
}

// Mix values of a constraint or its keys, in either format's names.
// Mix, softness, bend direction (1 or -1), compress and stretch (0 or 1).
void IkValues(json_object* o, float out[5]) {
  out[0] = Number(o, "mix", 1);
  out[1] = Number(o, "softness", 0);
  out[2] = Flag(o, "bendPositive", true) ? 1.0f : -1.0f;
  out[3] = Flag(o, "compress", false) ? 1.0f : 0.0f;
  out[4] = Flag(o, "stretch", false) ? 1.0f : 0.0f;
}

// Rotate, x, y, scale x, scale y, shear y.
void TransformMixes(json_object* o, float out[6]) {
  const float translate = Number(o, "translateMix", 1), scale = Number(o, "scaleMix", 1);
  out[0] = Number(o, "mixRotate", Number(o, "rotateMix", 1));
  out[1] = Number(o, "mixX", translate);
  out[2] = Number(o, "mixY", out[1]);
  out[3] = Number(o, "mixScaleX", scale);
  out[4] = Number(o, "mixScaleY", out[3]);
  out[5] = Number(o, "mixShearY", Number(o, "shearMix", 1));
}

// Rotate, x, y.
void PathMixes(json_object* o, float out[3]) {
  out[0] = Number(o, "mixRotate", Number(o, "rotateMix", 1));
  out[1] = Number(o, "mixX", Number(o, "translateMix", 1));
  out[2] = Number(o, "mixY", out[1]);
}

// "ik": {constraint: keys with the mix, softness, "bendPositive",
// "compress" and "stretch"}; "transform": {constraint: keys with the
// mixes}; "path" (or "paths"): {constraint: {"position", "spacing", "mix":
// keys}}.
void ReadConstraintTimelines(json_object* o, const SkeletonData& data, const Format& format, Animation& anim) {
  json_object* ik = Get(o, "ik");
  if (ik != nullptr && json_object_is_type(ik, json_type_object)) {
    json_object_object_foreach(ik, name, keys) {
      const int32_t c = data.FindIkConstraint(name);
      if (c < 0) throw JsonError{"animation " + anim.name + ": IK constraint not found: " + name};
      if (!json_object_is_type(keys, json_type_array)) throw JsonError{"animation " + anim.name + ": bad IK keys"};
      const TimelineSpec spec{TimelineKind::IkConstraint, c, 5, 2};
      anim.timelines.push_back(ReadKeys(keys, spec, format, &anim.duration, [](json_object* k, Timeline& t) {
        float values[5];
        IkValues(k, values);
        t.values.insert(t.values.end(), values, values + 5);
      }));
    }
  }
  json_object* transform = Get(o, "transform");
  if (transform != nullptr && json_object_is_type(transform, json_type_object)) {
    json_object_object_foreach(transform, name, keys) {
      const int32_t c = data.FindTransformConstraint(name);
      if (c < 0) throw JsonError{"animation " + anim.name + ": transform constraint not found: " + name};
      if (!json_object_is_type(keys, json_type_array))
        throw JsonError{"animation " + anim.name + ": bad transform keys"};
      const TimelineSpec spec{TimelineKind::TransformConstraint, c, 6};
      anim.timelines.push_back(ReadKeys(keys, spec, format, &anim.duration, [](json_object* k, Timeline& t) {
        float mixes[6];
        TransformMixes(k, mixes);
        t.values.insert(t.values.end(), mixes, mixes + 6);
      }));
    }
  }
  json_object* paths = Get(o, "path");
  if (paths == nullptr) paths = Get(o, "paths");
  if (paths != nullptr && json_object_is_type(paths, json_type_object)) {
    json_object_object_foreach(paths, name, timelines) {
      const int32_t c = data.FindPathConstraint(name);
      if (c < 0) throw JsonError{"animation " + anim.name + ": path constraint not found: " + name};
      for (const auto& [timeline, kind] :
           {std::pair{"position", TimelineKind::PathPosition}, std::pair{"spacing", TimelineKind::PathSpacing}}) {
        json_object* keys = Array(timelines, timeline);
        if (keys == nullptr) continue;
        const char* key = timeline;
        anim.timelines.push_back(ReadKeys(
            keys, TimelineSpec{kind, c, 1}, format, &anim.duration,
            [key](json_object* k, Timeline& t) { t.values.push_back(Number(k, "value", Number(k, key, 0))); }));
      }
      if (json_object* keys = Array(timelines, "mix")) {
        const TimelineSpec spec{TimelineKind::PathMix, c, 3};
        anim.timelines.push_back(ReadKeys(keys, spec, format, &anim.duration, [](json_object* k, Timeline& t) {
          float mixes[3];
          PathMixes(k, mixes);
          t.values.insert(t.values.end(), mixes, mixes + 3);
        }));
      }
    }
  }
}

// "deform" (or "ffd"): {skin: {slot: {attachment: keys}}}; each key moves the
// attachment's vertex values from "offset" on by its "vertices".
void ReadDeformTimelines(json_object* o, const SkeletonData& data, const Format& format, Animation& anim) {
  json_object* deform = Get(o, "deform");
  if (deform == nullptr) deform = Get(o, "ffd");
  if (deform == nullptr || !json_object_is_type(deform, json_type_object)) return;
  json_object_object_foreach(deform, skinName, slots) {
    const int32_t skin = data.FindSkin(skinName);
    if (skin < 0) throw JsonError{"animation " + anim.name + ": deform skin not found: " + skinName};
    if (!json_object_is_type(slots, json_type_object)) throw JsonError{"animation " + anim.name + ": bad deform entry"};
    json_object_object_foreach(slots, slotName, attachments) {
      const int32_t slot = data.FindSlot(slotName);
      if (slot < 0) throw JsonError{"animation " + anim.name + ": deform slot not found: " + slotName};
      if (!json_object_is_type(attachments, json_type_object))
        throw JsonError{"animation " + anim.name + ": bad deform entry"};
      json_object_object_foreach(attachments, attachmentName, keys) {
        const Attachment* a = data.skins[size_t(skin)].Find(slot, attachmentName);
        if (a == nullptr || a->kind == AttachmentKind::Region || a->kind == AttachmentKind::LinkedMesh) {
          throw JsonError{"animation " + anim.name + ": deform attachment not found: " + attachmentName};
        }
        if (!json_object_is_type(keys, json_type_array))
          throw JsonError{"animation " + anim.name + ": bad deform keys"};
        std::vector<float> setup;
        a->SetupDeform(setup);
        const TimelineSpec spec{TimelineKind::Deform, slot, setup.size()};
        Timeline t = ReadKeys(keys, spec, format, &anim.duration, [&](json_object* k, Timeline& tl) {
          const std::vector<float> moves = Floats(k, "vertices");
          const float offset = Number(k, "offset", 0);
          if (!(offset >= 0 && offset + float(moves.size()) <= float(setup.size())) || offset != std::floor(offset)) {
            throw JsonError{"animation " + anim.name + ": deform of " + a->name + " past its vertices"};
          }
          const size_t at = tl.values.size();
          tl.values.insert(tl.values.end(), setup.begin(), setup.end());
          for (size_t i = 0; i < moves.size(); ++i) tl.values[at + size_t(offset) + i] += moves[i];
        });
        t.attachment = a;
        anim.timelines.push_back(std::move(t));
      }
    }
  }
}

// "drawOrder": keys whose "offsets" move named slots by so many places in the
// drawing order; the slots not named keep their order in the places left.
void ReadDrawOrder(json_object* keys, const SkeletonData& data, const Format& format, Animation& anim) {
  const size_t slotCount = data.slots.size();
  const TimelineSpec spec{TimelineKind::DrawOrder, 0, 0};
  Timeline t = ReadKeys(keys, spec, format, &anim.duration, [&](json_object* k, Timeline& tl) {
    json_object* offsets = Array(k, "offsets");
    std::vector<int32_t> order;
    if (offsets != nullptr) {
      const std::string what = "animation " + anim.name + ": draw order";
      order.assign(slotCount, -1);
      std::vector<int32_t> unchanged;
      size_t original = 0;
      for (size_t i = 0; i < Length(offsets); ++i) {
        json_object* entry = json_object_array_get_idx(offsets, i);
        const std::string slotName = Text(entry, "slot");
        const int32_t slot = data.FindSlot(slotName);
        if (slot < 0) throw JsonError{what + ": slot not found: " + slotName};
        if (size_t(slot) < original) throw JsonError{what + ": slots out of order"};
        while (original != size_t(slot)) unchanged.push_back(int32_t(original++));
        const float place = float(original) + Number(entry, "offset", 0);
        const int32_t at = Index(place, slotCount, what + ": offset");
        if (order[size_t(at)] != -1) throw JsonError{what + ": two slots in one place"};
        order[size_t(at)] = int32_t(original++);
      }
      while (original < slotCount) unchanged.push_back(int32_t(original++));
      for (size_t i = slotCount; i-- > 0;) {
        if (order[i] != -1) continue;
        order[i] = unchanged.back();
        unchanged.pop_back();
      }
    }
    tl.drawOrders.push_back(std::move(order));
  });
  anim.timelines.push_back(std::move(t));
}

// Bone timelines: "rotate", "translate", "scale" and "shear", and the
// newer format's single axes ("translatex" ... "sheary"). Slot timelines:
// "attachment", "color" (older) or "rgba", "rgb", "alpha", and the light
// colour of "rgba2" and "rgb2" (a dark colour is not drawn).
void ReadBoneTimelines(json_object* timelines, int32_t bone, const Format& format, Animation& anim) {
  struct Entry {
    const char* name;
    TimelineKind kind;
    size_t width, first;
    float fallback;
  };
  static const Entry kEntries[] = {
      {"rotate", TimelineKind::Rotate, 1, 0, 0},        {"translate", TimelineKind::Translate, 2, 0, 0},
      {"translatex", TimelineKind::Translate, 1, 0, 0}, {"translatey", TimelineKind::Translate, 1, 1, 0},
      {"scale", TimelineKind::Scale, 2, 0, 1},          {"scalex", TimelineKind::Scale, 1, 0, 1},
      {"scaley", TimelineKind::Scale, 1, 1, 1},         {"shear", TimelineKind::Shear, 2, 0, 0},
      {"shearx", TimelineKind::Shear, 1, 0, 0},         {"sheary", TimelineKind::Shear, 1, 1, 0},
  };
  for (const Entry& e : kEntries) {
    json_object* keys = Array(timelines, e.name);
    if (keys == nullptr) continue;
    const bool split = e.kind != TimelineKind::Rotate && e.width == 1;
    const TimelineSpec spec{e.kind, bone, e.width, 0, e.first, split};
    anim.timelines.push_back(ReadKeys(keys, spec, format, &anim.duration, [&e](json_object* k, Timeline& t) {
      if (e.width == 1) {
        t.values.push_back(Number(k, "value", Number(k, "angle", e.fallback)));
      } else {
        t.values.push_back(Number(k, "x", e.fallback));
        t.values.push_back(Number(k, "y", e.fallback));
      }
    }));
  }
}

void ReadSlotTimelines(json_object* timelines, int32_t slot, const Format& format, Animation& anim) {
  if (json_object* keys = Array(timelines, "attachment")) {
    anim.timelines.push_back(ReadKeys(keys, TimelineSpec{TimelineKind::Attachment, slot, 0}, format, &anim.duration,
                                      [](json_object* k, Timeline& t) { t.names.push_back(Text(k, "name")); }));
  }
  struct Entry {
    const char* name;
    const char* colour;  // the key's colour field; none: "value" is the alpha
    size_t width, first;
    bool newer;
  };
  static const Entry kEntries[] = {{"color", "color", 4, 0, false}, {"colour", "color", 4, 0, false},
                                   {"rgba", "color", 4, 0, true},   {"rgb", "color", 3, 0, true},
                                   {"alpha", nullptr, 1, 3, true},  {"rgba2", "light", 4, 0, true},
                                   {"rgb2", "light", 3, 0, true}};
  for (const Entry& e : kEntries) {
    json_object* keys = Array(timelines, e.name);
    if (keys == nullptr) continue;
    const TimelineSpec spec{TimelineKind::Colour, slot, e.width, 0, e.first, e.newer};
    anim.timelines.push_back(ReadKeys(keys, spec, format, &anim.duration, [&e](json_object* k, Timeline& t) {
      if (e.colour == nullptr) {
        t.values.push_back(Number(k, "value", 1));
        return;
      }
      const Colour c = ColourOf(Text(k, e.colour, "ffffffff"));
      const float channels[4] = {c.r, c.g, c.b, c.a};
      t.values.insert(t.values.end(), channels, channels + e.width);
    }));
  }
}

Animation ReadAnimation(const std::string& name, json_object* o, const SkeletonData& data, const Format& format) {
  Animation anim;
  anim.name = name;
  json_object* bones = Get(o, "bones");
  if (bones != nullptr && json_object_is_type(bones, json_type_object)) {
    json_object_object_foreach(bones, boneName, timelines) {
      const int32_t bone = data.FindBone(boneName);
      if (bone < 0) throw JsonError{std::string("animation ") + name + ": bone not found: " + boneName};
      ReadBoneTimelines(timelines, bone, format, anim);
    }
  }
  json_object* slots = Get(o, "slots");
  if (slots != nullptr && json_object_is_type(slots, json_type_object)) {
    json_object_object_foreach(slots, slotName, timelines) {
      const int32_t slot = data.FindSlot(slotName);
      if (slot < 0) throw JsonError{std::string("animation ") + name + ": slot not found: " + slotName};
      ReadSlotTimelines(timelines, slot, format, anim);
    }
  }
  ReadConstraintTimelines(o, data, format, anim);
  ReadDeformTimelines(o, data, format, anim);
  json_object* drawOrder = Array(o, "drawOrder");
  if (drawOrder == nullptr) drawOrder = Array(o, "draworder");
  if (drawOrder != nullptr) ReadDrawOrder(drawOrder, data, format, anim);
  json_object* events = Array(o, "events");
  for (size_t i = 0; i < Length(events); ++i) {
    json_object* e = json_object_array_get_idx(events, i);
    const std::string eventName = Text(e, "name");
    const EventData* eventData = nullptr;
    for (const EventData& d : data.events) {
      if (d.name == eventName) eventData = &d;
    }
    if (eventData == nullptr) throw JsonError{"animation " + name + ": event not found: " + eventName};
    Event ev;
    ev.data = eventData;
    ev.time = Number(e, "time", 0);
    ev.intValue = int32_t(Number(e, "int", float(eventData->intValue)));
    ev.floatValue = Number(e, "float", eventData->floatValue);
    ev.hasString = Get(e, "string") != nullptr;
    ev.stringValue = Text(e, "string", eventData->stringValue);
    anim.duration = std::max(anim.duration, ev.time);
    anim.events.push_back(ev);
  }
  std::stable_sort(anim.events.begin(), anim.events.end(),
                   [](const Event& a, const Event& b) { return a.time < b.time; });
  return anim;
}

// The bones named by a constraint's "bones".
std::vector<int32_t> ConstraintBones(json_object* c, const SkeletonData& data, const std::string& what) {
  std::vector<int32_t> bones;
  json_object* names = Array(c, "bones");
  for (size_t i = 0; i < Length(names); ++i) {
    json_object* n = json_object_array_get_idx(names, i);
    const int32_t bone = json_object_is_type(n, json_type_string) ? data.FindBone(json_object_get_string(n)) : -1;
    if (bone < 0) throw JsonError{what + ": bone not found"};
    bones.push_back(bone);
  }
  if (bones.empty()) throw JsonError{what + ": no bones"};
  return bones;
}

int32_t TargetBone(json_object* c, const SkeletonData& data, const std::string& what) {
  const std::string name = Text(c, "target");
  const int32_t target = data.FindBone(name);
  if (target < 0) throw JsonError{what + ": target bone not found: " + name};
  return target;
}

// "ik", "transform" and "path" constraints; they apply by their "order"
// (ties: IK first, then transform, then path, each in list order).
void ReadConstraints(json_object* root, SkeletonData& data) {
  std::vector<std::pair<float, ConstraintRef>> order;
  json_object* ik = Array(root, "ik");
  for (size_t i = 0; i < Length(ik); ++i) {
    json_object* c = json_object_array_get_idx(ik, i);
    IkConstraintData d;
    d.name = Text(c, "name");
    const std::string what = "IK constraint " + d.name;
    d.bones = ConstraintBones(c, data, what);
    d.target = TargetBone(c, data, what);
    if (d.bones.size() > 2) throw JsonError{what + ": more than two bones"};
    if (d.bones.size() == 2 && data.bones[size_t(d.bones[1])].parent != d.bones[0]) {
      throw JsonError{what + ": the second bone is not the first one's child"};
    }
    float values[5];
    IkValues(c, values);
    d.mix = values[0], d.softness = std::max(0.0f, values[1]), d.bendDirection = int32_t(values[2]);
    d.compress = values[3] != 0, d.stretch = values[4] != 0, d.uniform = Flag(c, "uniform", false);
    order.push_back({Number(c, "order", 0), ConstraintRef{ConstraintKind::Ik, int32_t(data.ikConstraints.size())}});
    data.ikConstraints.push_back(std::move(d));
  }
  json_object* transform = Array(root, "transform");
  for (size_t i = 0; i < Length(transform); ++i) {
    json_object* c = json_object_array_get_idx(transform, i);
    TransformConstraintData d;
    d.name = Text(c, "name");
    const std::string what = "transform constraint " + d.name;
    d.bones = ConstraintBones(c, data, what);
    d.target = TargetBone(c, data, what);
    d.offsetRotation = Number(c, "rotation", 0);
    d.offsetX = Number(c, "x", 0), d.offsetY = Number(c, "y", 0);
    d.offsetScaleX = Number(c, "scaleX", 0), d.offsetScaleY = Number(c, "scaleY", 0);
    d.offsetShearY = Number(c, "shearY", 0);
    float mixes[6];
    TransformMixes(c, mixes);
    d.mixRotate = mixes[0], d.mixX = mixes[1], d.mixY = mixes[2];
    d.mixScaleX = mixes[3], d.mixScaleY = mixes[4], d.mixShearY = mixes[5];
    d.local = Flag(c, "local", false), d.relative = Flag(c, "relative", false);
    order.push_back(
        {Number(c, "order", 0), ConstraintRef{ConstraintKind::Transform, int32_t(data.transformConstraints.size())}});
    data.transformConstraints.push_back(std::move(d));
  }
  json_object* paths = Array(root, "path");
  for (size_t i = 0; i < Length(paths); ++i) {
    json_object* c = json_object_array_get_idx(paths, i);
    PathConstraintData d;
    d.name = Text(c, "name");
    const std::string what = "path constraint " + d.name;
    d.bones = ConstraintBones(c, data, what);
    const std::string slot = Text(c, "target");
    d.target = data.FindSlot(slot);
    if (d.target < 0) throw JsonError{what + ": target slot not found: " + slot};
    const std::string position = Text(c, "positionMode", "percent");
    const std::string spacing = Text(c, "spacingMode", "length");
    const std::string rotate = Text(c, "rotateMode", "tangent");
    if (position != "percent" && position != "fixed") throw JsonError{what + ": unknown position mode: " + position};
    d.percentPosition = position == "percent";
    if (spacing == "length") d.spacingMode = PathSpacing::Length;
    else if (spacing == "fixed") d.spacingMode = PathSpacing::Fixed;
    else if (spacing == "percent") d.spacingMode = PathSpacing::Percent;
    else throw JsonError{what + ": unknown spacing mode: " + spacing};
    if (rotate == "tangent") d.rotateMode = PathRotate::Tangent;
    else if (rotate == "chain") d.rotateMode = PathRotate::Chain;
    else if (rotate == "chainScale") d.rotateMode = PathRotate::ChainScale;
    else throw JsonError{what + ": unknown rotate mode: " + rotate};
    d.offsetRotation = Number(c, "rotation", 0);
    d.position = Number(c, "position", 0), d.spacing = Number(c, "spacing", 0);
    float mixes[3];
    PathMixes(c, mixes);
    d.mixRotate = mixes[0], d.mixX = mixes[1], d.mixY = mixes[2];
    order.push_back({Number(c, "order", 0), ConstraintRef{ConstraintKind::Path, int32_t(data.pathConstraints.size())}});
    data.pathConstraints.push_back(std::move(d));
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& o : order) data.constraintOrder.push_back(o.second);
}

// A bone's "transform" (or "inherit"): "normal", "onlyTranslation",
// "noRotationOrReflection", "noScale" or "noScaleOrReflection"; files of the
// older format say "inheritRotation" and "inheritScale" instead.
Inherit InheritOf(json_object* b, const std::string& bone) {
  std::string mode = Text(b, "transform", Text(b, "inherit", ""));
  if (mode.empty()) {
    const bool rotation = Flag(b, "inheritRotation", true), scale = Flag(b, "inheritScale", true);
    if (!rotation && !scale) return Inherit::OnlyTranslation;
    if (!rotation) return Inherit::NoRotationOrReflection;
    if (!scale) return Inherit::NoScale;
    return Inherit::Normal;
  }
  static const std::pair<const char*, Inherit> kModes[] = {{"normal", Inherit::Normal},
                                                           {"onlyTranslation", Inherit::OnlyTranslation},
                                                           {"noRotationOrReflection", Inherit::NoRotationOrReflection},
                                                           {"noScale", Inherit::NoScale},
                                                           {"noScaleOrReflection", Inherit::NoScaleOrReflection}};
  for (const auto& [name, inherit] : kModes) {
    if (mode == name) return inherit;
  }
  throw JsonError{"bone " + bone + ": unknown transform mode: " + mode};
}

// The major version in "skeleton": {"spine": "4.0.64"}; 0 when not given.
Format FormatOf(json_object* root) {
  Format format;
  const std::string version = Text(Get(root, "skeleton"), "spine");
  if (!version.empty() && version[0] >= '0' && version[0] <= '9') format.major = std::atoi(version.c_str());
  return format;
}

void Read(json_object* root, const Atlas& atlas, SkeletonData& data) {
  if (!json_object_is_type(root, json_type_object)) throw JsonError{"the text is not a JSON object"};
  const Format format = FormatOf(root);
  json_object* bones = Array(root, "bones");
  for (size_t i = 0; i < Length(bones); ++i) {
    json_object* b = json_object_array_get_idx(bones, i);
    BoneData bone;
    bone.name = Text(b, "name");
    const std::string parent = Text(b, "parent");
    if (!parent.empty()) {
      bone.parent = data.FindBone(parent);
      if (bone.parent < 0) throw JsonError{"parent bone not found: " + parent};
    } else if (i != 0) {
      throw JsonError{"bone " + bone.name + " has no parent"};
    }
    bone.length = Number(b, "length", 0);
    bone.x = Number(b, "x", 0);
    bone.y = Number(b, "y", 0);
    bone.rotation = Number(b, "rotation", 0);
    bone.scaleX = Number(b, "scaleX", 1);
    bone.scaleY = Number(b, "scaleY", 1);
    bone.shearX = Number(b, "shearX", 0);
    bone.shearY = Number(b, "shearY", 0);
    bone.inherit = InheritOf(b, bone.name);
    data.bones.push_back(bone);
  }
  if (data.bones.empty()) throw JsonError{"the skeleton has no bones"};
  json_object* slots = Array(root, "slots");
  for (size_t i = 0; i < Length(slots); ++i) {
    json_object* s = json_object_array_get_idx(slots, i);
    SlotData slot;
    slot.name = Text(s, "name");
    const std::string bone = Text(s, "bone");
    slot.bone = data.FindBone(bone);
    if (slot.bone < 0) throw JsonError{"slot bone not found: " + bone};
    slot.colour = ColourOf(Text(s, "color", "ffffffff"));
    slot.attachment = Text(s, "attachment");
    data.slots.push_back(slot);
  }
  ReadConstraints(root, data);
  json_object* events = Get(root, "events");
  if (events != nullptr && json_object_is_type(events, json_type_object)) {
    json_object_object_foreach(events, eventName, e) {
      data.events.push_back(
          EventData{eventName, int32_t(Number(e, "int", 0)), Number(e, "float", 0), Text(e, "string")});
    }
  }
  json_object* skins = Get(root, "skins");
  std::vector<PendingLink> links;
  if (skins != nullptr && json_object_is_type(skins, json_type_object)) {
    json_object_object_foreach(skins, skinName, slotsOfSkin) {
      data.skins.push_back(Skin{skinName, {}});
      ReadSkinAttachments(slotsOfSkin, data.skins.back(), data, atlas, links);
    }
  } else if (skins != nullptr && json_object_is_type(skins, json_type_array)) {
    for (size_t i = 0; i < Length(skins); ++i) {
      json_object* s = json_object_array_get_idx(skins, i);
      data.skins.push_back(Skin{Text(s, "name"), {}});
      ReadSkinAttachments(Get(s, "attachments"), data.skins.back(), data, atlas, links);
    }
  }
  LinkMeshes(links, data);
  data.defaultSkin = data.FindSkin("default");
  json_object* animations = Get(root, "animations");
  if (animations != nullptr && json_object_is_type(animations, json_type_object)) {
    json_object_object_foreach(animations, animName, a)
        data.animations.push_back(ReadAnimation(animName, a, data, format));
  }
}

}  // namespace

std::unique_ptr<SkeletonData> SkeletonJson_Read(const std::string& text, const Atlas& atlas, std::string* error) {
  json_tokener* tokener = json_tokener_new();
  json_object* root = json_tokener_parse_ex(tokener, text.c_str(), int(text.size()));
  const json_tokener_error parseError = json_tokener_get_error(tokener);
  json_tokener_free(tokener);
  if (root == nullptr || parseError != json_tokener_success) {
    if (root != nullptr) json_object_put(root);
    if (error != nullptr) *error = std::string("Invalid JSON: ") + json_tokener_error_desc(parseError);
    return nullptr;
  }
  auto data = std::make_unique<SkeletonData>();
  try {
    Read(root, atlas, *data);
  } catch (const JsonError& e) {
    json_object_put(root);
    if (error != nullptr) *error = e.what;
    return nullptr;
  }
  json_object_put(root);
  return data;
}

}  // namespace skel
