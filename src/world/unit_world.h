// The world half of the game-unit vocabulary (core/game_api.h is the other):
// variables on instances, targets and the global object, and the
// with-statement.
//
//   static game::Var hp{"hp"};
//
//   GAME_EVENT(qel_Object_obj_hero_Step_0) {
//     UNIT_TRACE("qel_Object_obj_hero_Step_0");
//     game::Set(hp, self, game::Get(hp, self) - 1);
//     GAME_WITH(obj_enemy_index) {
//       game::Set(hp, self, 0);       // self is each enemy in turn
//     }
//   }
#pragma once

#include <cstdint>

#include "core/array_ref.h"
#include "core/game_api.h"
#include "world/variable_access.h"
#include "world/with.h"

namespace game {

// The runner's setters take a value to copy from; they never release it.
inline RValue* Writable(const Value& value) { return const_cast<RValue*>(value.Raw()); }

// A variable of one instance (self, other, or any instance pointer). Inline:
// units read and write their instances' variables this way in every event.
// The readers write straight into the returned value: a copy out of a local
// would reload it whole just after it was stored field by field.
inline Value Get(const Var& var, CInstance* instance, int32_t arrayIndex = ARRAY_INDEX_NONE) {
  Value result;
  Variable_GetOnInstance(instance, var.Id(), arrayIndex, result.Raw());
  return result;
}
inline void Set(const Var& var, CInstance* instance, const Value& value, int32_t arrayIndex = ARRAY_INDEX_NONE) {
  Variable_SetOnInstance(instance, var.Id(), arrayIndex, Writable(value));
}
// Through a target: an object index, an instance id, or all (-3).
Value GetOn(const Var& var, int32_t target, int32_t arrayIndex = ARRAY_INDEX_NONE);
void SetOn(const Var& var, int32_t target, const Value& value, int32_t arrayIndex = ARRAY_INDEX_NONE);
// A global variable.
Value GetGlobal(const Var& var, int32_t arrayIndex = ARRAY_INDEX_NONE);
void SetGlobal(const Var& var, const Value& value, int32_t arrayIndex = ARRAY_INDEX_NONE);

// The with-statement as a scoped loop: each turn rebinds `self` (and `other`
// to the old self); both are restored when the loop ends, on every exit.
class WithLoop {
 public:
  WithLoop(int32_t target, CInstance*& self, CInstance*& other)
      : self_(self), other_(other), count_(With_Begin(&it_, &self, &other, target)) {}
  ~WithLoop() { With_End(&it_, &self_, &other_); }
  WithLoop(const WithLoop&) = delete;
  WithLoop& operator=(const WithLoop&) = delete;

  // True while there is an instance to run the block for.
  bool Next() {
    if (first_) {
      first_ = false;
      return count_ > 0;
    }
    return With_Next(&it_, &self_);
  }

 private:
  WithIterator it_{};
  CInstance*& self_;
  CInstance*& other_;
  int32_t count_;
  bool first_ = true;
};

}  // namespace game

#define GAME_WITH(target) for (::game::WithLoop with_loop_{(target), self, other}; with_loop_.Next();)
