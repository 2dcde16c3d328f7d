// The script and time-line builtins of the resource family, with
// script_execute: a script by index for compiled game code, or a function of
// the object-script runtime through the runtime's call hook.
#include <algorithm>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "resources_internal.h"
#include "world/room.h"

namespace {

// --- Scripts -------------------------------------------------------------------------

void F_ScriptExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Script_Exists(Arg_Int32(args, 0)) ? 1.0 : 0.0);
}
void F_ScriptGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultText(result, Script_GetName(Arg_Int32(args, 0)));
}
void F_ScriptGetText(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CScript* script = Script_Data(Arg_Int32(args, 0));
  ResultText(result, script != nullptr ? script->GetSource() : "");
}

constexpr int kMaxScriptArguments = 16;  // the script index and 15 arguments

void F_ScriptExecute(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  if (argc < 1) {
    Error_Report("Trying to execute non-existing script.", false);
    return;
  }
  // A function of the object-script runtime is called through the runtime.
  const ObjectScriptHooks& hooks = ObjectScript_Hooks();
  if (ObjectScript_Enabled() && hooks.callFunction != nullptr && RValue_IsFunction(&args[0])) {
    hooks.callFunction(reinterpret_cast<ZRObjectBase*>(self), &result, &args[0], argc - 1, args + 1);
    return;
  }
  const int32_t index = Arg_Int32(args, 0);
  if (!Script_Exists(index)) {
    Error_Report("Trying to execute non-existing script.", false);
    return;
  }
  const int n = std::min(argc, kMaxScriptArguments);
  RValue local[kMaxScriptArguments];
  for (int i = 1; i < n; ++i) RValue_CopyConstruct(&local[i - 1], &args[i]);
  RValue value = RValue_MakeUndefined();
  // The script consumes its arguments and restores the caller's count.
  Script_Run(index, self, other, n - 1, &value, local);
  ResultClear(result);
  result = value;
  for (int i = 0; i < n - 1; ++i) RValue_FreeToUndefined(&local[i]);
}

// --- Time lines ----------------------------------------------------------------------

CTimeLine* TimeLineArg(RValue* args) { return TimeLine_Data(Arg_Int32(args, 0)); }

void F_TimeLineExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, TimeLine_Exists(Arg_Int32(args, 0)) ? 1.0 : 0.0);
}
void F_TimeLineGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultText(result, TimeLine_Name(Arg_Int32(args, 0)));
}
void F_TimeLineAdd(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultReal(result, TimeLine_Add()); }

void F_TimeLineDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  if (!TimeLine_Exists(index)) {
    Error_Report("Trying to delete non-existing timeline.", false);
    ResultReal(result, 0);
    return;
  }
  ResultReal(result, TimeLine_Delete(index) ? 1.0 : 0.0);
}

void F_TimeLineMomentClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CTimeLine* timeline = TimeLineArg(args)) timeline->DeleteMoment(Arg_Int32(args, 1));
}
void F_TimeLineClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CTimeLine* timeline = TimeLineArg(args)) timeline->Clear();
}
void F_TimeLineMomentAdd(RValue&, CInstance*, CInstance*, int, RValue*) {
  DebugConsole()->Output("timeline_moment_add :: deprecated function\n");
}
// A step that already has a moment keeps it as it is.
void F_TimeLineMomentAddScript(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CTimeLine* timeline = TimeLineArg(args)) timeline->AddMoment(Arg_Int32(args, 1), Arg_Int32(args, 2));
}
void F_TimeLineSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CTimeLine* timeline = TimeLineArg(args);
  ResultReal(result, timeline != nullptr ? timeline->GetCount() : -1);
}
void F_TimeLineMaxMoment(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CTimeLine* timeline = TimeLineArg(args);
  if (timeline == nullptr) {
    ResultReal(result, -1);
    return;
  }
  ResultReal(result, timeline->GetCount() > 0 ? timeline->GetTime(timeline->GetCount() - 1) : 0);
}

const BuiltinSpec kScripts[] = {
    {"script_exists", F_ScriptExists, 1, false},
    {"script_get_name", F_ScriptGetName, 1, false},
    {"script_get_text", F_ScriptGetText, 1, false},
    {"script_execute", F_ScriptExecute, -1, false},
};
const BuiltinSpec kTimeLines[] = {
    {"timeline_exists", F_TimeLineExists, 1, false},
    {"timeline_get_name", F_TimeLineGetName, 1, false},
    {"timeline_name", F_TimeLineGetName, 1, false},
    {"timeline_add", F_TimeLineAdd, 0, true},
    {"timeline_delete", F_TimeLineDelete, 1, true},
    {"timeline_moment_clear", F_TimeLineMomentClear, 2, true},
    {"timeline_clear", F_TimeLineClear, 1, true},
    {"timeline_moment_add", F_TimeLineMomentAdd, 3, true},
    {"timeline_moment_add_script", F_TimeLineMomentAddScript, 3, true},
    {"timeline_size", F_TimeLineSize, 1, true},
    {"timeline_max_moment", F_TimeLineMaxMoment, 1, true},
};

}  // namespace

void resources_detail::RegisterScriptAndTimeLineFunctions() {
  Builtin_RegisterTable(kScripts);
  Builtin_RegisterTable(kTimeLines);
}
