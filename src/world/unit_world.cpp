#include "world/unit_world.h"

#include "core/variables.h"
#include "world/variable_access.h"

namespace game {

// The readers write straight into the returned value, as game::Get does.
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
