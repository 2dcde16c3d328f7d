#include "world/instance/hooks.h"

#include "world/instance.h"

namespace {
bool g_anyAdopted = false;
}  // namespace

WorldSkeletonHooks& World_SkeletonHooks() {
  static WorldSkeletonHooks hooks;
  return hooks;
}

CSkeletonInstance* WorldSkeleton_State(CInstance* instance) {
  const WorldSkeletonHooks& hooks = World_SkeletonHooks();
  return hooks.state != nullptr ? hooks.state(instance) : nullptr;
}

void WorldSkeleton_Free(CInstance* instance) {
  if (instance->skeleton == nullptr) return;
  if (World_SkeletonHooks().free != nullptr) World_SkeletonHooks().free(instance->skeleton);
  instance->skeleton = nullptr;
}

void WorldSkeleton_Copy(CInstance* destination, const CInstance& source) {
  WorldSkeleton_Free(destination);
  if (source.skeleton != nullptr && World_SkeletonHooks().copy != nullptr) {
    WorldSkeleton_Adopt(destination, World_SkeletonHooks().copy(*source.skeleton));
  }
}

void WorldSkeleton_Adopt(CInstance* instance, CSkeletonInstance* state) {
  instance->skeleton = state;
  g_anyAdopted = g_anyAdopted || state != nullptr;
}

const bool& WorldSkeleton_AnyAdopted() { return g_anyAdopted; }

bool WorldSkeleton_TakeBox(CInstance* instance) {
  const WorldSkeletonHooks& hooks = World_SkeletonHooks();
  BBox box;
  if (hooks.boundingBox == nullptr || !hooks.boundingBox(instance, &box)) return false;
  instance->bboxLeft = box.left, instance->bboxTop = box.top;
  instance->bboxRight = box.right, instance->bboxBottom = box.bottom;
  instance->bboxDirty = 0;
  instance->precise = 1;
  return true;
}
