// The skeleton builtins: animations on tracks, frames, skins, attachments,
// bone values through maps, bounding boxes, lists of the data, and drawing
// skeleton sprites directly or through an instance.
#include <cmath>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "ds/ds.h"
#include "skeleton/skeleton.h"
#include "skeleton_draw.h"
#include "skeleton_instance.h"
#include "world/instance.h"

namespace {

#define SKELETON_BUILTIN(name) \
  void name(RValue& result, [[maybe_unused]] CInstance* self, CInstance*, [[maybe_unused]] int argc, RValue* args)

// Self's record, or null (the builtin then gives its failure result).
CSkeletonInstance* Self(CInstance* self) {
  CSkeletonInstance* r = Skeleton_InstanceRecord(self);
  return r != nullptr && r->skeleton != nullptr ? r : nullptr;
}

// A mixed array: reals, then texts where given.
void ReturnArray(RValue& result, const std::vector<RValue>& values) {
  ResultClear(result);
  result.kind = VALUE_ARRAY;
  result.arr = ArrayRef_Create(&result);
  for (size_t i = values.size(); i-- > 0;) ArrayRef_SetValue(&result, &values[i], int32_t(i));
}

SKELETON_BUILTIN(F_AnimationSet) {
  ResultReal(result, 0);
  CSkeletonInstance* r = Self(self);
  if (r == nullptr) return;
  r->SetAnimation(ArgText(args, 0));
  self->SetImageIndex(0);
  ResultReal(result, 1);
}

SKELETON_BUILTIN(F_AnimationSetExt) {
  ResultReal(result, -1);
  CSkeletonInstance* r = Self(self);
  if (r == nullptr) return;
  const int32_t track = Arg_Int32(args, 1);
  r->SetAnimationOnTrack(ArgText(args, 0), track);
  if (track == 0) self->SetImageIndex(0);
  ResultReal(result, 1);
}

SKELETON_BUILTIN(F_AnimationGet) {
  (void)args;
  CSkeletonInstance* r = Self(self);
  ResultText(result, r != nullptr ? r->GetAnimationName(0).c_str() : "");
}

SKELETON_BUILTIN(F_AnimationGetExt) {
  CSkeletonInstance* r = Self(self);
  ResultText(result, r != nullptr ? r->GetAnimationName(Arg_Int32(args, 0)).c_str() : "");
}

SKELETON_BUILTIN(F_AnimationMix) {
  ResultReal(result, -1);
  CSkeletonInstance* r = Self(self);
  if (r == nullptr) return;
  r->SetMix(ArgText(args, 0), ArgText(args, 1), Arg_Float(args, 2));
  ResultReal(result, 1);
}

SKELETON_BUILTIN(F_AnimationClear) {
  ResultReal(result, 0);
  if (CSkeletonInstance* r = Self(self)) r->ClearTrack(Arg_Int32(args, 0));
}

SKELETON_BUILTIN(F_AnimationGetFrame) {
  CSkeletonInstance* r = Self(self);
  ResultReal(result, r != nullptr ? double(r->GetTrackFrame(Arg_Int32(args, 0))) : -1.0);
}

SKELETON_BUILTIN(F_AnimationSetFrame) {
  ResultReal(result, 0);
  if (CSkeletonInstance* r = Self(self)) r->SetTrackFrame(Arg_Int32(args, 0), Arg_Float(args, 1));
}

SKELETON_BUILTIN(F_AnimationGetDuration) {
  CSkeletonInstance* r = Self(self);
  ResultReal(result, r != nullptr ? double(r->GetAnimationDuration(ArgText(args, 0))) : 0.0);
}

SKELETON_BUILTIN(F_AnimationGetFrames) {
  CSkeletonInstance* r = Self(self);
  ResultReal(result, r != nullptr ? double(r->GetAnimationFrames(ArgText(args, 0))) : 0.0);
}

SKELETON_BUILTIN(F_SkinSet) {
  ResultReal(result, -1);
  CSkeletonInstance* r = Self(self);
  if (r == nullptr) return;
  r->SetSkin(ArgText(args, 0));
  ResultReal(result, 1);
}

SKELETON_BUILTIN(F_SkinGet) {
  (void)args;
  CSkeletonInstance* r = Self(self);
  ResultText(result, r != nullptr ? r->GetSkinName().c_str() : "");
}

SKELETON_BUILTIN(F_AttachmentSet) {
  ResultReal(result, -1);
  CSkeletonInstance* r = Self(self);
  if (r == nullptr) return;
  const char* slot = ArgText(args, 0);
  std::string name;
  if (args[1].IsString()) {
    name = ArgText(args, 1);
  } else if (const CSprite* sprite = Sprite_Get(Arg_Int32(args, 1))) {
    name = Sprite_GetName(Arg_Int32(args, 1));
    if (!r->HasAttachment(slot, name.c_str())) {
      r->SetAttachmentFromSprite(name.c_str(), *sprite, 0, float(sprite->xOrigin), float(sprite->yOrigin), 1, 1, 0);
    }
  }
  r->SetAttachment(slot, name.empty() ? nullptr : name.c_str(), false);
  ResultReal(result, 1);
}

SKELETON_BUILTIN(F_AttachmentGet) {
  CSkeletonInstance* r = Self(self);
  ResultText(result, r != nullptr ? r->GetAttachmentName(ArgText(args, 0)).c_str() : "");
}

SKELETON_BUILTIN(F_AttachmentCreate) {
  ResultReal(result, -1);
  CSkeletonInstance* r = Self(self);
  const CSprite* sprite = Sprite_Get(Arg_Int32(args, 1));
  const int32_t subimg = Arg_Int32(args, 2);
  if (r == nullptr || sprite == nullptr || subimg < 0) return;
  if (r->SetAttachmentFromSprite(ArgText(args, 0), *sprite, subimg, Arg_Float(args, 3), Arg_Float(args, 4),
                                 Arg_Float(args, 5), Arg_Float(args, 6), Arg_Float(args, 7))) {
    ResultReal(result, 1);
  }
}

SKELETON_BUILTIN(F_CollisionDrawSet) {
  ResultReal(result, -1);
  CSkeletonInstance* r = Self(self);
  if (r == nullptr) return;
  r->drawCollision = Arg_Bool(args, 0);
  ResultReal(result, 1);
}

SKELETON_BUILTIN(F_BoneDataGet) {
  CSkeletonInstance* r = Self(self);
  ResultReal(result, r != nullptr ? (r->GetBoneData(ArgText(args, 0), Arg_Int32(args, 1)) ? 1 : 0) : -1);
}
SKELETON_BUILTIN(F_BoneDataSet) {
  CSkeletonInstance* r = Self(self);
  ResultReal(result, r != nullptr ? (r->SetBoneData(ArgText(args, 0), Arg_Int32(args, 1)) ? 1 : 0) : -1);
}
SKELETON_BUILTIN(F_BoneStateGet) {
  CSkeletonInstance* r = Self(self);
  ResultReal(result, r != nullptr ? (r->GetBoneState(ArgText(args, 0), Arg_Int32(args, 1)) ? 1 : 0) : -1);
}
SKELETON_BUILTIN(F_BoneStateSet) {
  CSkeletonInstance* r = Self(self);
  ResultReal(result, r != nullptr ? (r->SetBoneState(ArgText(args, 0), Arg_Int32(args, 1)) ? 1 : 0) : -1);
}

SKELETON_BUILTIN(F_GetMinMax) {
  (void)args;
  float box[4] = {0, 0, 0, 0};
  CSkeletonInstance* r = Self(self);
  if (r != nullptr && !r->GetMinMax(box)) box[0] = box[1] = box[2] = box[3] = 0;
  ReturnArray(result,
              {RValue_MakeReal(box[0]), RValue_MakeReal(box[1]), RValue_MakeReal(box[2]), RValue_MakeReal(box[3])});
}

SKELETON_BUILTIN(F_GetNumBounds) {
  (void)args;
  CSkeletonInstance* r = Self(self);
  ResultReal(result, r != nullptr ? r->GetBoundsCount() : 0);
}

SKELETON_BUILTIN(F_GetBounds) {
  CSkeletonInstance* r = Self(self);
  std::string name;
  std::vector<float> points;
  if (r == nullptr || !r->GetBounds(Arg_Int32(args, 0), &name, &points)) points.clear(), name.clear();
  std::vector<RValue> values{RValue_MakeReal(double(points.size() / 2)), RValue_MakeUndefined()};
  RValue_CreateString(&values[1], name.c_str());
  for (float p : points) values.push_back(RValue_MakeReal(p));
  ReturnArray(result, values);
  RValue_Free(&values[1]);
}

// ---------------------------------------------------------------------------
// On a skeleton sprite
// ---------------------------------------------------------------------------

const CSkeletonSprite* SkeletonSprite(int32_t index) {
  const CSprite* sprite = Sprite_Get(index);
  const CSkeletonSprite* record = sprite != nullptr ? Skeleton_SpriteRecord(*sprite) : nullptr;
  return record != nullptr && record->IsValid() ? record : nullptr;
}

// A name argument: null for the empty text, so the default applies.
const char* Name(RValue* args, int i) {
  const char* text = ArgText(args, i);
  return text != nullptr && text[0] != '\0' ? text : nullptr;
}

SKELETON_BUILTIN(F_DrawSkeleton) {
  ResultReal(result, -1);
  const CSkeletonSprite* sprite = SkeletonSprite(Arg_Int32(args, 0));
  if (sprite == nullptr) return;
  CSkeletonInstance* own = self != nullptr && self->sprite_index == Arg_Int32(args, 0) ? Self(self) : nullptr;
  Skeleton_DrawWith(*sprite, Name(args, 1), Name(args, 2), Arg_Int32(args, 3), Arg_Float(args, 4), Arg_Float(args, 5),
                    Arg_Float(args, 6), Arg_Float(args, 7), Arg_Float(args, 8), uint32_t(Arg_Int32(args, 9)),
                    Arg_Float(args, 10), own);
}

SKELETON_BUILTIN(F_DrawSkeletonTime) {
  ResultReal(result, -1);
  const CSkeletonSprite* sprite = SkeletonSprite(Arg_Int32(args, 0));
  if (sprite == nullptr) return;
  Skeleton_DrawTime(*sprite, Name(args, 1), Name(args, 2), Arg_Float(args, 3), Arg_Float(args, 4), Arg_Float(args, 5),
                    Arg_Float(args, 6), Arg_Float(args, 7), Arg_Float(args, 8), uint32_t(Arg_Int32(args, 9)),
                    Arg_Float(args, 10));
}

SKELETON_BUILTIN(F_DrawSkeletonCollision) {
  ResultReal(result, -1);
  const CSkeletonSprite* sprite = SkeletonSprite(Arg_Int32(args, 0));
  if (sprite == nullptr) return;
  Skeleton_DrawCollision(*sprite, Name(args, 1), Arg_Int32(args, 2), Arg_Float(args, 3), Arg_Float(args, 4),
                         Arg_Float(args, 5), Arg_Float(args, 6), Arg_Float(args, 7));
}

SKELETON_BUILTIN(F_DrawSkeletonInstance) {
  ResultReal(result, -1);
  const int32_t id = Arg_Int32(args, 0);
  CInstance* instance = id >= 0 ? Instance_Find(id) : nullptr;
  if (instance == nullptr) {
    DebugConsole()->Output("skeleton_draw_instance: could not find specified instance %d\n", id);
    return;
  }
  const CSkeletonInstance* r = Self(instance);
  if (r == nullptr) {
    DebugConsole()->Output("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
    return;
  }
  Skeleton_DrawInstance(*r, Name(args, 1), Name(args, 2), int32_t(Arg_Float(args, 3)), Arg_Float(args, 4),
                        Arg_Float(args, 5), Arg_Float(args, 6), Arg_Float(args, 7), Arg_Float(args, 8),
                        uint32_t(Arg_Int32(args, 9)), Arg_Float(args, 10));
}

// The list builtins: the sprite's data into a list.
const skel::SkeletonData* ListData(RValue* args, const char* report, int32_t* list) {
  const CSkeletonSprite* sprite = SkeletonSprite(Arg_Int32(args, 0));
  if (sprite == nullptr) {
    Error_Report(report, false);
    return nullptr;
  }
  *list = Arg_Int32(args, 1);
  return DS_GetList(*list) != nullptr ? sprite->data.get() : nullptr;
}

void AppendText(int32_t list, const std::string& text) {
  RValue v = RValue_MakeUndefined();
  RValue_CreateString(&v, text.c_str());
  DS_ListAdd(list, &v);
  RValue_Free(&v);
}

SKELETON_BUILTIN(F_AnimationList) {
  ResultReal(result, -1);
  int32_t list = -1;
  if (const skel::SkeletonData* data = ListData(args, "skeleton_animation_list: Sprite is not a Skeleton", &list)) {
    for (const skel::Animation& a : data->animations) AppendText(list, a.name);
  }
}

SKELETON_BUILTIN(F_SkinList) {
  ResultReal(result, -1);
  int32_t list = -1;
  if (const skel::SkeletonData* data = ListData(args, "skeleton_skin_list: Sprite is not a Skeleton", &list)) {
    for (const skel::Skin& s : data->skins) AppendText(list, s.name);
  }
}

SKELETON_BUILTIN(F_SlotData) {
  ResultReal(result, -1);
  int32_t list = -1;
  if (const skel::SkeletonData* data = ListData(args, "skeleton_slot_map: Sprite is not a Skeleton", &list)) {
    for (const skel::SlotData& s : data->slots) {
      const DS_MapPair pairs[3] = {{"name", 0, s.name.c_str()},
                                   {"bone", 0, data->bones[size_t(s.bone)].name.c_str()},
                                   {"attachment", 0, s.attachment.empty() ? "(none)" : s.attachment.c_str()}};
      const RValue id = RValue_MakeReal(DS_MapCreateFromPairs(3, pairs));
      DS_ListAdd(list, &id);
    }
  }
}

static const BuiltinSpec kSkeleton[] = {
    {"skeleton_animation_set", F_AnimationSet, 1, true},
    {"skeleton_animation_set_ext", F_AnimationSetExt, 2, true},
    {"skeleton_animation_get", F_AnimationGet, 0, true},
    {"skeleton_animation_get_ext", F_AnimationGetExt, 1, true},
    {"skeleton_animation_mix", F_AnimationMix, 3, true},
    {"skeleton_animation_clear", F_AnimationClear, 1, true},
    {"skeleton_animation_get_frame", F_AnimationGetFrame, 1, true},
    {"skeleton_animation_set_frame", F_AnimationSetFrame, 2, true},
    {"skeleton_animation_get_duration", F_AnimationGetDuration, 1, true},
    {"skeleton_animation_get_frames", F_AnimationGetFrames, 1, true},
    {"skeleton_skin_set", F_SkinSet, 2, true},
    {"skeleton_skin_get", F_SkinGet, 2, true},
    {"skeleton_attachment_set", F_AttachmentSet, 2, true},
    {"skeleton_attachment_get", F_AttachmentGet, 2, true},
    {"skeleton_attachment_create", F_AttachmentCreate, 8, true},
    {"skeleton_collision_draw_set", F_CollisionDrawSet, 1, true},
    {"skeleton_bone_data_get", F_BoneDataGet, 2, true},
    {"skeleton_bone_data_set", F_BoneDataSet, 2, true},
    {"skeleton_bone_state_get", F_BoneStateGet, 2, true},
    {"skeleton_bone_state_set", F_BoneStateSet, 2, true},
    {"skeleton_get_minmax", F_GetMinMax, 0, true},
    {"skeleton_get_num_bounds", F_GetNumBounds, 0, true},
    {"skeleton_get_bounds", F_GetBounds, 1, true},
    {"draw_skeleton", F_DrawSkeleton, 11, true},
    {"draw_skeleton_time", F_DrawSkeletonTime, 11, true},
    {"draw_skeleton_collision", F_DrawSkeletonCollision, 9, true},
    {"draw_skeleton_instance", F_DrawSkeletonInstance, 11, true},
    {"skeleton_animation_list", F_AnimationList, 2, true},
    {"skeleton_skin_list", F_SkinList, 2, true},
    {"skeleton_slot_data", F_SlotData, 2, true},
};

}  // namespace

void InitSkeletonFunctions() { Builtin_RegisterTable(kSkeleton); }
