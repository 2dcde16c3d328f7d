// What the action groups share: relative arguments, texts, comparisons and
// calls of other families' builtins.
#include <vector>

#include "action_builtins.h"
#include "core/builtins.h"
#include "core/program.h"
#include "world/instance.h"

bool Action_Relative() { return Action_RelativeFlag(); }

float Action_Rel(RValue* args, int index, float current) {
  return Arg_Float(args, index) + (Action_Relative() ? current : 0.0f);
}
float Action_RelX(RValue* args, int index, const CInstance* self) {
  return Action_Rel(args, index, self != nullptr ? self->x : 0.0f);
}
float Action_RelY(RValue* args, int index, const CInstance* self) {
  return Action_Rel(args, index, self != nullptr ? self->y : 0.0f);
}

std::string Action_Text(RValue* args, int index) {
  std::string text = Arg_String(args, index);
  for (char& c : text)
    if (c == '#') c = '\n';
  return text;
}

bool Action_Compare(double value, double against, int32_t operation) {
  if (operation == 1) return value < against;
  if (operation == 2) return value > against;
  return value == against;
}

game::Value Action_CallBuiltin(const char* name, CInstance* self, CInstance* other,
                               std::initializer_list<game::Value> args) {
  game::Value result;
  const int32_t index = Builtin_Find(name);
  if (index < 0) return result;
  // Builtins only read their arguments (debug builds hold them to it).
  std::vector<RValue*> pointers;
  for (const game::Value& v : args) pointers.push_back(const_cast<RValue*>(v.Raw()));
  Builtin_CallByIndex(self, other, *result.Raw(), int(pointers.size()), index, pointers.data());
  return result;
}
