// What the layer builtin files share (world/room.h, "Layer builtins").
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "world/room.h"

namespace layer_builtins {

bool Count(const char* name, int argc, int needed) {
  if (argc == needed) return true;
  Error_Show((std::string(name) + "() - wrong number of arguments").c_str(), false);
  return false;
}

void Console(const char* text) { DebugConsole()->Output("%s", text); }

CLayer* LayerArg(CRoom* room, RValue* args, int i) {
  return args[i].IsString() ? Layer_GetFromName(room, RValue_StringText(&args[i]))
                            : Layer_GetFromID(room, Arg_Int32(args, i));
}

void ResultArray(RValue& result, const std::vector<double>& values) {
  ResultClear(result);
  result.kind = VALUE_ARRAY;
  result.arr = ArrayRef_Create(&result);
  for (size_t i = values.size(); i-- > 0;) {
    const RValue v = RValue_MakeReal(values[i]);
    ArrayRef_SetValue(&result, &v, int32_t(i));
  }
}

}  // namespace layer_builtins
