#include "world/unit_world.h"

#include "core/variables.h"
#include "world/variable_access.h"

namespace game {

namespace {

// The runner's setters take a value to copy from; they never release it.
RValue* Writable(const Value& value) { return const_cast<RValue*>(value.Raw()); }

}  // namespace

// The readers write straight into the returned value: a copy out of a local
// would reload the value whole just after the reader stored it field by field.
Value Get(const Var& var, CInstance* instance, int32_t arrayIndex) {
  Value result;
  Variable_GetOnInstance(instance, var.Id(), arrayIndex, result.Raw());
  return result;
}

void Set(const Var& var, CInstance* instance, const Value& value, int32_t arrayIndex) {
  Variable_SetOnInstance(instance, var.Id(), arrayIndex, Writable(value));
}

Value GetOn(const Var& var, int32_t target, int32_t arrayIndex) {
  Value result;
  Variable_GetOnTarget(target, var.Id(), arrayIndex, result.Raw());
  return result;
}

void SetOn(const Var& var, int32_t target, const Value& value, int32_t arrayIndex) {
  Variable_SetOnTarget(target, var.Id(), arrayIndex, Writable(value));
}

Value GetGlobal(const Var& var, int32_t arrayIndex) {
  Value result;
  Variable_GetGlobal(var.Id(), arrayIndex, result.Raw());
  return result;
}

void SetGlobal(const Var& var, const Value& value, int32_t arrayIndex) {
  Variable_SetGlobal(var.Id(), arrayIndex, Writable(value));
}

}  // namespace game
