// Outside input applied so that its runtime errors are dropped with it.
#include <string>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "world/unit_world.h"

namespace game {

bool ApplyOutsideInput(const char* what, void (*apply)(void*), void* context) {
  StackTraceRecord* const chain = CallStack_Head();
  const int32_t selves = ThisStack_Count();
  const size_t texts = BuiltinArgTexts_Mark();
  const ErrorContext errorContext = Error_State().context;
  int32_t& depth = Error_OutsideInputDepth();
  ++depth;
  try {
    apply(context);
  } catch (const OutsideInputError& error) {
    --depth;
    CallStack_Head() = chain;
    while (ThisStack_Count() > selves) ThisStack_Pop();
    BuiltinArgTexts_ReleaseTo(texts);
    Error_State().context = errorContext;
    // One line, however many the report had.
    std::string line = error.message;
    for (char& c : line) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    DebugConsole()->Output("%s: runtime error \"%s\"; the message is dropped\n", what != nullptr ? what : "",
                           line.c_str());
    return false;
  } catch (...) {
    --depth;
    throw;
  }
  --depth;
  return true;
}

}  // namespace game
