// A hand-made world run in-process: objects whose events are test functions,
// rooms built in code and entered as the game would, and a trace of every
// event.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/program.h"
#include "support/error_capture.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/room.h"
#include "world/world_run.h"

class RoomTest : public ::testing::Test {
 protected:
  using Body = std::function<void(CInstance* self)>;
  using PairBody = std::function<void(CInstance* self, CInstance* other)>;

  void SetUp() override {
    current_ = this;
    Code_Variable_Init(0, 4);
    Error_ResetState();
    Error_State().showDialog = false;
    World_PendingRoom() = PENDING_NONE;
    Instance_StepCounter() = 1;
    Event_SetTraceHook([](CInstance* self, int32_t owner, int32_t type, int32_t subtype, const CEvent*) {
      current_->trace.push_back(current_->Describe(self, owner, type, subtype));
    });
    Room_SetLastInstanceId(100000);
  }

  void TearDown() override {
    Event_SetTraceHook(nullptr);
    World_FreeCarried();
    Room_FreeAll();
    Instance_DeleteAll();
    PointerSet_Free(Instance_ChangedObjectSet());
    PointerSet_Free(Instance_ActivationSet());
    PointerSet_Free(Instance_DepthSet());
    ObjectLists_Free();
    Object_FreeAll();
    BuiltinVariable_Reset();
    ZRObjectBase_FreePool();
    ObjectTable_Reset();
    Code_Variable_Free();
    World_PendingRoom() = PENDING_NONE;
    Error_ResetState();
    current_ = nullptr;
  }

  CObject* AddObject(int32_t index, const char* name, int32_t depth = 0, bool persistent = false) {
    auto* object = new CObject(index);
    object->SetName(name);
    object->depth = depth;
    if (persistent) object->flags |= OBJECT_FLAG_PERSISTENT;
    Object_Insert(object);
    Object_ResolveParents();
    return object;
  }

  // Gives `object` an event whose code runs `body`.
  void On(int32_t object, int32_t type, int32_t subtype, Body body = nullptr) {
    OnPair(object, type, subtype, body ? PairBody([body](CInstance* self, CInstance*) { body(self); }) : nullptr);
  }
  // The same for a body that also sees the other instance.
  void OnPair(int32_t object, int32_t type, int32_t subtype, PairBody body) {
    CEvent* event = Object_Lookup(object)->MakeEvent(type, subtype);
    if (event->code != nullptr) bodies_.erase(event->code);
    delete event->code;
    auto code = std::make_unique<CCode>(-1, 0);
    auto unit = std::make_unique<CompiledUnitEntry>(CompiledUnitEntry{"test", &Run, nullptr});
    code->compiled = unit.get();
    event->code = code.release();
    event->name = "";
    bodies_[event->code] = std::move(body);
    units_.push_back(std::move(unit));
  }

  // A room template with instances of the given objects at (x, y).
  CRoom* AddRoom(int32_t index, std::vector<std::pair<int32_t, std::pair<int, int>>> instances = {}, int32_t speed = 30,
                 bool persistent = false) {
    auto room = std::make_unique<CRoom>();
    room->name = "rm" + std::to_string(index);
    room->speed = speed;
    room->persistent = persistent;
    for (auto& [object, at] : instances) {
      room->instances.push_back(
          RoomInstanceData{at.first, at.second, object, ++nextDefinitionId_, -1, 1, 1, 0xFFFFFFFF, 0, -1});
    }
    CRoom* raw = room.get();
    Room_SetTemplate(index, std::move(room));
    return raw;
  }

  void Start(std::vector<int32_t> order) {
    Room_SetOrder(order);
    ObjectLists_Build();
    World_PendingRoom() = order.front();
    World_GotoRoom(order.front(), true);
  }

  std::string Describe(CInstance* self, int32_t owner, int32_t type, int32_t subtype) const {
    return std::string(Object_Name(self->object_index)) +
           (owner != self->object_index ? "<" + std::string(Object_Name(owner)) : "") + ":" + std::to_string(type) +
           "." + std::to_string(subtype);
  }

  std::vector<std::string> trace;

 private:
  static void Run(CInstance* self, CInstance* other) {
    // The running event's code names its body.
    const ErrorContext& context = Error_State().context;
    CObject* object = Object_Lookup(context.objectIndex);
    CEvent* event = object != nullptr ? object->GetEvent(context.eventType, context.eventSubtype) : nullptr;
    if (event == nullptr) return;
    auto found = current_->bodies_.find(event->code);
    if (found != current_->bodies_.end() && found->second) found->second(self, other);
  }

  static inline RoomTest* current_ = nullptr;
  std::map<CCode*, PairBody> bodies_;
  std::vector<std::unique_ptr<CompiledUnitEntry>> units_;
  int32_t nextDefinitionId_ = 100000;
};
