// Outside input applied so that its runtime errors are dropped with it.
#include <string>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/room.h"
#include "world/unit_world.h"

namespace game {
namespace {

// The instances a dropped input made are dropped with it: made halfway,
// without the values the rest of the input would have given them, they
// would fail in every event after. Each one's clean-up runs (what it made
// is freed), without its Destroy event, as instance_destroy(id, false) does.
void DropInstancesMadeAfter(int32_t lastId) {
  for (int32_t id = lastId + 1; id <= Room_LastInstanceId(); ++id) {
    CInstance* made = Instance_Find(id);
    if (made == nullptr || !made->IsActive()) continue;
    ApplyOutsideInput("the clean-up of a dropped instance",
                      [made] { Instance_PerformEvent(made, made, EVENT_CLEANUP, 0); });
    made->MarkDestroyed();
  }
}

}  // namespace

bool ApplyOutsideInput(const char* what, void (*apply)(void*), void* context) {
  StackTraceRecord* const chain = CallStack_Head();
  const int32_t selves = ThisStack_Count();
  const size_t texts = BuiltinArgTexts_Mark();
  const ErrorContext errorContext = Error_State().context;
  const int32_t lastInstanceId = Room_LastInstanceId();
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
    // Where show_debug_message writes, so that a player's client shows it
    // too, not only one started with a debug output file.
    OutputConsole()->Output("%s: runtime error \"%s\"; the message is dropped\n", what != nullptr ? what : "",
                            line.c_str());
    DropInstancesMadeAfter(lastInstanceId);
    return false;
  } catch (...) {
    --depth;
    throw;
  }
  --depth;
  return true;
}

}  // namespace game
