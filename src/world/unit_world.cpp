#include "world/unit_world.h"

#include "core/variables.h"
#include "world/variable_access.h"

namespace game {

namespace {

// The runner's setters take a value to copy from; they never release it.
RValue* Writable(const Value& value) { return const_cast<RValue*>(value.Raw()); }

}  // namespace

Value Get(const Var& var, CInstance* instance, int32_t arrayIndex) {
  RValue out = RValue_MakeUndefined();
  Variable_GetOnInstance(instance, var.Id(), arrayIndex, &out);
  return Value::Adopt(out);
}

void Set(const Var& var, CInstance* instance, const Value& value, int32_t arrayIndex) {
  Variable_SetOnInstance(instance, var.Id(), arrayIndex, Writable(value));
}

Value GetOn(const Var& var, int32_t target, int32_t arrayIndex) {
  RValue out = RValue_MakeUndefined();
  Variable_GetOnTarget(target, var.Id(), arrayIndex, &out);
  return Value::Adopt(out);
}

void SetOn(const Var& var, int32_t target, const Value& value, int32_t arrayIndex) {
  Variable_SetOnTarget(target, var.Id(), arrayIndex, Writable(value));
}

Value GetGlobal(const Var& var, int32_t arrayIndex) {
  RValue out = RValue_MakeUndefined();
  Variable_GetGlobal(var.Id(), arrayIndex, &out);
  return Value::Adopt(out);
}

void SetGlobal(const Var& var, const Value& value, int32_t arrayIndex) {
  Variable_SetGlobal(var.Id(), arrayIndex, Writable(value));
}

}  // namespace game
