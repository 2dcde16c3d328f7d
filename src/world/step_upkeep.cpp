// The per-step upkeep of instances that the frame's passes call between
// events: deferred changes, animation, and motion.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "assets/sprite.h"
#include "platform/frame_timer.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/instance/hooks.h"
#include "world/room.h"
#include "world/room/run_state.h"
#include "world/world_run.h"

void World_ApplyDeferred() {
  CRoom* room = Room_Current();
  InstanceSet& activation = Instance_ActivationSet();
  if (activation.count > 0) {
    if (room != nullptr) room->UpdateActiveLists();
    PointerSet_Clear(activation);
  }
  InstanceSet& changed = Instance_ChangedObjectSet();
  if (changed.count > 0) {
    // Applying may not add to the set; walk a snapshot all the same.
    std::vector<CInstance*> items(changed.items, changed.items + changed.count);
    PointerSet_Clear(changed);
    for (CInstance* instance : items) instance->ApplyObjectChange();
  }
  InstanceSet& depth = Instance_DepthSet();
  if (depth.count > 0) {
    InstanceList& list = Room_ActiveList();
    std::vector<CInstance*> items(depth.items, depth.items + depth.count);
    PointerSet_Clear(depth);
    for (CInstance* instance : items) {
      if (!instance->deactivated) InstanceList_Unlink(list, instance);
    }
    for (CInstance* instance : items) {
      if (!instance->deactivated) InstanceList_InsertByDepth(list, instance);
    }
  }
}

namespace {

const bool& g_skeletonsAdopted = WorldSkeleton_AnyAdopted();

// How far one step moves image_index. In a second-generation game a sprite
// plays at its own speed: frames per game frame (speed type 1), or frames per
// second, spread over the main frame timer's rate (no move while that is 0).
float AnimationStep(const CInstance* instance, bool secondGeneration) {
  const CSprite* sprite = secondGeneration ? Sprite_Get(instance->sprite_index) : nullptr;
  if (sprite == nullptr) return instance->image_speed;
  if (sprite->playbackSpeedType == 1) return instance->image_speed * sprite->playbackSpeed;
  const double rate = FrameTimer_GetFPS(FrameTimer_Main());
  return rate == 0 ? 0.0f : static_cast<float>(instance->image_speed * sprite->playbackSpeed / rate);
}

// The sprite table's answer for the sprite the instance before showed:
// rooms hold many instances of one sprite in a row, and in a walk that runs
// no event nothing changes a sprite.
class SpriteFramesMemo {
 public:
  int32_t ImageNumber(const CInstance* instance) {
    if (!valid_ || instance->sprite_index != sprite_) {
      sprite_ = instance->sprite_index;
      frames_ = Instance_SpriteFrames(sprite_);
      valid_ = true;
    }
    // A bitmap sprite's count, unless some instance holds skeleton state
    // (which may be this one's, left from an earlier sprite).
    if (!frames_.skeleton && !g_skeletonsAdopted) return frames_.found ? frames_.count : 0;
    return instance->ImageNumber(frames_);
  }
  // An event ran: it may have changed what a sprite holds.
  void Forget() { valid_ = false; }

 private:
  bool valid_ = false;
  int32_t sprite_ = 0;
  SpriteFrames frames_;
};

// Which objects have (or inherit) an Animation End event, by index, as the
// dispatch lists give them. Those lists are rebuilt only with a change of
// the objects' events or parents, which moves the chain generation: the
// answer is taken again then, also in the middle of a walk.
class AnimationEndObjects {
 public:
  bool Has(int32_t objectIndex) {
    if (!built_ || generation_ != Object_ChainGeneration()) Take();
    return static_cast<uint32_t>(objectIndex) < listed_.size() && listed_[static_cast<uint32_t>(objectIndex)] != 0;
  }

 private:
  void Take() {
    const ObjectIndexList list = ObjectLists_Get(EVENT_OTHER, OTHER_ANIMATION_END);
    listed_.assign(static_cast<size_t>(std::max(Object_Count(), 0)), 0);
    for (int32_t k = 0; k < list.count; ++k) {
      if (static_cast<uint32_t>(list.items[k]) >= listed_.size())
        listed_.resize(static_cast<size_t>(list.items[k]) + 1, 0);
      listed_[static_cast<uint32_t>(list.items[k])] = 1;
    }
    generation_ = Object_ChainGeneration();
    built_ = true;
  }
  std::vector<uint8_t> listed_;
  uint32_t generation_ = 0;
  bool built_ = false;
};

// Wraps image_index into the sprite's frames, counted by `memo` when given;
// a wrap raises Animation End when `endEventListed`. `secondGeneration` is
// the game's setting (read once by a walk: it holds for the whole game).
void AdvanceAnimation(CInstance* instance, bool endEventListed, bool secondGeneration,
                      SpriteFramesMemo* memo = nullptr) {
  const float previous = instance->image_index;
  instance->image_index += AnimationStep(instance, secondGeneration);
  const int32_t n = memo != nullptr ? memo->ImageNumber(instance) : instance->GetImageNumber();
  bool wrapped = true;
  if (Real_TruncToInt32(instance->image_index) >= n) {
    instance->image_index -= static_cast<float>(n);
  } else if (instance->image_index < 0) {
    instance->image_index += static_cast<float>(n);
  } else {
    wrapped = false;
  }
  instance->NoteFrameLeft(previous);
  if (wrapped && endEventListed) Instance_PerformEvent(instance, instance, EVENT_OTHER, OTHER_ANIMATION_END);
}

}  // namespace

void Instance_AdvanceAnimation(CInstance* instance) {
  AdvanceAnimation(instance, true, Game_Settings().secondGeneration);
}

StepStart World_BeginStep() {
  StepStart start;
  // With no object that has (or inherits) an Animation End event, none can
  // run here; and no event runs in this loop that could give one to an object.
  const bool endEventListed = ObjectLists_Get(EVENT_OTHER, OTHER_ANIMATION_END).count > 0;
  const bool secondGeneration = Game_Settings().secondGeneration;
  // Without events no sprite is changed here: this walk counts frames
  // through the memo, forgotten after each instance whose object has the
  // event. Without them, nor skeleton state anywhere, it reads only the line
  // of each instance's link.
  static AnimationEndObjects endObjects;
  SpriteFramesMemo memo;
  const bool linkLine = !endEventListed && !WorldSkeleton_AnyAdopted();
  InstanceListWalk walk(Room_ActiveWalkOrder(),
                        linkLine ? InstanceListWalk::Lines::Link : InstanceListWalk::Lines::LinkAndEvents);
  for (CInstance* instance = Room_ActiveList().head; instance != nullptr;) {
    CInstance* next = instance->next;
    walk.Visit(instance);
    if (instance->IsActive()) {
      instance->xprevious = instance->x;
      instance->yprevious = instance->y;
      instance->path_positionprevious = instance->path_position;
      // An object without the event would find none: the walk asks only
      // those that have it.
      const bool endEvent = endEventListed && endObjects.Has(instance->object_index);
      AdvanceAnimation(instance, endEvent, secondGeneration, endEvent ? nullptr : &memo);
      if (endEvent) memo.Forget();
      start.anyTimeLine |= instance->timeline_running != 0;
      start.anyPath |= instance->path_index >= 0;
    }
    instance = next;
  }
  return start;
}

bool World_UpdateMotion(bool anyPath) {
  const CRoom* room = Room_Current();
  if (room != nullptr && room->physics != nullptr && World_PhysicsHooks().step != nullptr) {
    World_PhysicsHooks().step(anyPath);
    return true;
  }
  const uint64_t step = Instance_StepCounter()++;
  // Without skeleton state anywhere motion reads one line of an instance.
  InstanceListWalk walk(Room_ActiveWalkOrder(), WorldSkeleton_AnyAdopted() ? InstanceListWalk::Lines::LinkAndEvents
                                                                           : InstanceListWalk::Lines::Link);
  for (CInstance* instance = Room_ActiveList().head; instance != nullptr;) {
    CInstance* next = instance->next;
    walk.Visit(instance);
    if (instance->IsActive()) {
      // Most instances have neither friction nor gravity nor a path: those
      // calls would do nothing.
      if (instance->HasFrictionOrGravity()) instance->ApplyFrictionGravity();
      const bool ended = instance->path_index >= 0 && instance->AdvancePath();
      if (ended && instance->creationStep <= step) {
        Instance_PerformEvent(instance, instance, EVENT_OTHER, OTHER_END_OF_PATH);
      }
      instance->SetPosition(instance->x + instance->hspeed, instance->y + instance->vspeed);
    }
    instance = next;
  }
  return false;
}
