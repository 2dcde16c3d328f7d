#include "systems/script_values.h"

#include "systems/builtins.h"

namespace game {

Value join(const char* separator, std::initializer_list<Value> parts) {
  std::string text;
  bool first = true;
  for (const Value& part : parts) {
    if (!first) text += separator;
    first = false;
    if (part.IsString()) text += part.Text();
  }
  return Value(text);
}

Value real_of(const Value& v) {
  if (v.IsNumber() || v.IsString()) return v.Real();
  return real(v);
}

std::string repeat(const char* text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Instance ids start here; below it a number names an object.
constexpr double kFirstInstanceId = 100000;

bool is_instance(const Value& v) {
  if (!(v.IsNumber() && v.Real() >= kFirstInstanceId)) return false;
  bool exists = false;
  if (InstanceIdExists(v, &exists)) return exists;
  return instance_exists(v).Bool();
}

}  // namespace game
