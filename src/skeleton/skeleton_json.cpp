// Skeleton JSON: "bones", "slots", "skins" (an object of skins by name, or a
// list of {"name", "attachments"}), "events" and "animations".
#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "skeleton/skeleton_model.h"

namespace skel {

namespace {

struct JsonError {
  std::string what;
};

json_object* Get(json_object* o, const char* key) {
  json_object* v = nullptr;
  return o != nullptr && json_object_is_type(o, json_type_object) && json_object_object_get_ex(o, key, &v) ? v : nullptr;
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

// "rrggbbaa" as 0..1 channels.
Colour ColourOf(const std::string& hex) {
  Colour c;
  if (hex.size() < 8) return c;
  const auto channel = [&](size_t at) { return float(std::strtoul(hex.substr(at, 2).c_str(), nullptr, 16)) / 255.0f; };
  c.r = channel(0), c.g = channel(2), c.b = channel(4), c.a = channel(6);
  return c;
}

std::shared_ptr<Attachment> ReadAttachment(json_object* o, const std::string& name, const Atlas& atlas) {
  auto a = std::make_shared<Attachment>();
  a->name = Text(o, "name", name);
  const std::string type = Text(o, "type", "region");
  const std::string path = Text(o, "path", a->name);
  a->colour = ColourOf(Text(o, "color", "ffffffff"));
  const AtlasRegion* region = nullptr;
  if (type == "region" || type == "mesh") {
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
    a->vertices = Floats(o, "vertices");
    if (a->vertices.size() != uvs.size() || uvs.size() % 2 != 0) {
      throw JsonError{"mesh " + a->name + ": weighted or uneven vertices are not read"};
    }
    for (size_t i = 0; i < uvs.size(); i += 2) {
      a->meshUVs.push_back(region->u + uvs[i] * (region->u2 - region->u));
      a->meshUVs.push_back(region->v + uvs[i + 1] * (region->v2 - region->v));
    }
    json_object* t = Array(o, "triangles");
    const size_t vertexCount = uvs.size() / 2;
    for (size_t i = 0; i < Length(t); ++i) {
      const int64_t index = json_object_get_int64(json_object_array_get_idx(t, i));
      if (index < 0 || size_t(index) >= vertexCount) throw JsonError{"mesh " + a->name + ": triangle index out of range"};
      a->triangles.push_back(uint16_t(index));
    }
    if (a->triangles.size() % 3 != 0) throw JsonError{"mesh " + a->name + ": triangle list not in threes"};
  } else if (type == "linkedmesh") {
    a->kind = AttachmentKind::LinkedMesh;
  } else if (type == "boundingbox") {
    a->kind = AttachmentKind::BoundingBox;
    a->vertices = Floats(o, "vertices");
    if (a->vertices.size() % 2 != 0 || a->vertices.size() < 6) {
      throw JsonError{"bounding box " + a->name + ": needs three or more points"};
    }
  } else {
    return nullptr;  // kinds the runner does not use
  }
  return a;
}

void ReadSkinAttachments(json_object* slots, Skin& skin, const SkeletonData& data, const Atlas& atlas) {
  if (slots == nullptr) return;
  json_object_object_foreach(slots, slotName, attachments) {
    const int32_t slot = data.FindSlot(slotName);
    if (slot < 0) throw JsonError{std::string("skin ") + skin.name + ": slot not found: " + slotName};
    if (!json_object_is_type(attachments, json_type_object)) throw JsonError{"skin " + skin.name + ": bad slot entry"};
    json_object_object_foreach(attachments, name, value) {
      std::shared_ptr<Attachment> a = ReadAttachment(value, name, atlas);
      if (a != nullptr) skin.attachments[{slot, name}] = a;
    }
  }
}

// Keys of one timeline: times in order, `width` values each (read by `read`).
template <typename Read>
Timeline ReadKeys(json_object* keys, TimelineKind kind, int32_t target, float* duration, Read read) {
  Timeline t;
  t.kind = kind;
  t.target = target;
  for (size_t i = 0; i < Length(keys); ++i) {
    json_object* key = json_object_array_get_idx(keys, i);
    const float time = Number(key, "time", 0);
    if (time < 0 || (!t.times.empty() && time < t.times.back())) throw JsonError{"timeline keys out of time order"};
    t.times.push_back(time);
    t.stepped.push_back(Text(key, "curve") == "stepped");
    read(key, t);
    *duration = std::max(*duration, time);
  }
  return t;
}

Animation ReadAnimation(const std::string& name, json_object* o, const SkeletonData& data) {
  Animation anim;
  anim.name = name;
  json_object* bones = Get(o, "bones");
  if (bones != nullptr && json_object_is_type(bones, json_type_object)) {
    json_object_object_foreach(bones, boneName, timelines) {
      const int32_t bone = data.FindBone(boneName);
      if (bone < 0) throw JsonError{std::string("animation ") + name + ": bone not found: " + boneName};
      if (json_object* keys = Array(timelines, "rotate")) {
        anim.timelines.push_back(ReadKeys(keys, TimelineKind::Rotate, bone, &anim.duration, [](json_object* k, Timeline& t) {
          t.values.push_back(Number(k, "angle", 0));
        }));
      }
      if (json_object* keys = Array(timelines, "translate")) {
        anim.timelines.push_back(ReadKeys(keys, TimelineKind::Translate, bone, &anim.duration, [](json_object* k, Timeline& t) {
          t.values.push_back(Number(k, "x", 0));
          t.values.push_back(Number(k, "y", 0));
        }));
      }
      if (json_object* keys = Array(timelines, "scale")) {
        anim.timelines.push_back(ReadKeys(keys, TimelineKind::Scale, bone, &anim.duration, [](json_object* k, Timeline& t) {
          t.values.push_back(Number(k, "x", 1));
          t.values.push_back(Number(k, "y", 1));
        }));
      }
    }
  }
  json_object* slots = Get(o, "slots");
  if (slots != nullptr && json_object_is_type(slots, json_type_object)) {
    json_object_object_foreach(slots, slotName, timelines) {
      const int32_t slot = data.FindSlot(slotName);
      if (slot < 0) throw JsonError{std::string("animation ") + name + ": slot not found: " + slotName};
      if (json_object* keys = Array(timelines, "attachment")) {
        anim.timelines.push_back(ReadKeys(keys, TimelineKind::Attachment, slot, &anim.duration, [](json_object* k, Timeline& t) {
          t.names.push_back(Text(k, "name"));
        }));
      }
      json_object* colours = Array(timelines, "color");
      if (colours == nullptr) colours = Array(timelines, "colour");
      if (colours != nullptr) {
        anim.timelines.push_back(ReadKeys(colours, TimelineKind::Colour, slot, &anim.duration, [](json_object* k, Timeline& t) {
          const Colour c = ColourOf(Text(k, "color", "ffffffff"));
          t.values.insert(t.values.end(), {c.r, c.g, c.b, c.a});
        }));
      }
    }
  }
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
  std::stable_sort(anim.events.begin(), anim.events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
  return anim;
}

void Read(json_object* root, const Atlas& atlas, SkeletonData& data) {
  if (!json_object_is_type(root, json_type_object)) throw JsonError{"the text is not a JSON object"};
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
  json_object* events = Get(root, "events");
  if (events != nullptr && json_object_is_type(events, json_type_object)) {
    json_object_object_foreach(events, eventName, e) {
      data.events.push_back(EventData{eventName, int32_t(Number(e, "int", 0)), Number(e, "float", 0), Text(e, "string")});
    }
  }
  json_object* skins = Get(root, "skins");
  if (skins != nullptr && json_object_is_type(skins, json_type_object)) {
    json_object_object_foreach(skins, skinName, slotsOfSkin) {
      data.skins.push_back(Skin{skinName, {}});
      ReadSkinAttachments(slotsOfSkin, data.skins.back(), data, atlas);
    }
  } else if (skins != nullptr && json_object_is_type(skins, json_type_array)) {
    for (size_t i = 0; i < Length(skins); ++i) {
      json_object* s = json_object_array_get_idx(skins, i);
      data.skins.push_back(Skin{Text(s, "name"), {}});
      ReadSkinAttachments(Get(s, "attachments"), data.skins.back(), data, atlas);
    }
  }
  data.defaultSkin = data.FindSkin("default");
  json_object* animations = Get(root, "animations");
  if (animations != nullptr && json_object_is_type(animations, json_type_object)) {
    json_object_object_foreach(animations, animName, a) data.animations.push_back(ReadAnimation(animName, a, data));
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
