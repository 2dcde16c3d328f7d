// Exceptions: the thrown value travels to the newest try block of the units
// still running; nothing unwinds the native stack. Units see the travel in
// the core's exception state and return (or resume at their handler);
// native routines pass it upward by returning JS_THROWN.
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "js_hooks.h"
#include "js_runtime.h"

namespace {

struct TryRecord {
  int32_t catchOffset;
  int32_t finallyOffset;
  const StackTraceRecord* frame;  // the unit whose try block this is
};
std::vector<TryRecord> g_tryRecords;

bool FrameRunning(const StackTraceRecord* frame) {
  for (const StackTraceRecord* r = CallStack_Head(); r != nullptr; r = r->next) {
    if (r == frame) return true;
  }
  return false;
}

// The script call-stack text of error objects: units keep no such text.
const char* CallStackText() { return ""; }

void ReportUnhandled() {
  ScriptException& state = Script_Exception();
  JSValue text;
  if (F_JS_ToString(text.Raw(), &state.value) != JS_OK) return;
  JSValue stack;
  const char* stackText = "NO CALLSTACK";
  if (JS_IsObject(&state.value)) {
    JS_GetProperty(state.value.obj, stack.Raw(), JS_Names().callstack);
    if (stack->IsString()) stackText = RValue_StringText(stack.Raw());
  }
  const char* message = RValue_StringText(text.Raw());
  RuntimeError("Unable to find a handler for exception %s\n%s\n", message != nullptr ? message : "", stackText);
}

void ThrowKind(const char* kind, ZRObjectBase* prototype, const char* message) {
  JSValue text;
  JS_SetText(text.Raw(), message);
  JSValue error;
  JS_MakeError(kind, prototype, *error.Raw(), 1, text.Raw());
  JS_Throw(error.Raw());
}

}  // namespace

bool JS_Unwinding() { return Script_Exception().unwinding; }

void JS_Throw(const RValue* value) {
  ScriptException& state = Script_Exception();
  JSValue held(*value);  // the value may be the stored one
  JS_Copy(&state.value, held.Raw());
  state.value.flags = 0;
  state.pending = true;
  JS_FindHandler();
}

void JS_FindHandler() {
  ScriptException& state = Script_Exception();
  // Try blocks of units that have returned cannot handle anything.
  while (!g_tryRecords.empty() && !FrameRunning(g_tryRecords.back().frame)) g_tryRecords.pop_back();
  if (g_tryRecords.empty()) {
    state.unwinding = false;
    state.resumeFrame = nullptr;
    ReportUnhandled();
    return;
  }
  const TryRecord& record = g_tryRecords.back();
  state.unwinding = true;
  state.resumeFrame = record.frame;
  state.resumeOffset = record.catchOffset != -1 ? record.catchOffset : record.finallyOffset;
}

void JS_ResetExceptions() {
  ScriptException& state = Script_Exception();
  RValue_FreeToUndefined(&state.value);
  state.pending = false;
  state.unwinding = false;
  state.resumeFrame = nullptr;
  state.resumeOffset = -1;
  g_tryRecords.clear();
  g_tryRecords.shrink_to_fit();
}

// ---------------------------------------------------------------------------
// Error objects

void JS_MakeError(const char* name, ZRObjectBase* prototype, RValue& out, int argc, RValue* args) {
  const char* message = argc > 0 ? ArgText(args, 0) : "";
  ZRObjectBase* error = JS_NewObject();
  ThisStackScope held(error);
  error->prototype = prototype;
  error->flags |= OBJECT_FLAG_EXTENSIBLE;
  JS_SetClass(error, "Error");
  error->AddString("message", message, 0);
  error->AddString("name", name, 0);
  error->AddString("callstack", CallStackText(), 0);
  ZRObjectBase* back = JS_NewObject();
  JS_SetOwnObject(back, JS_Names().constructor, error, JS_CONFIGURABLE | JS_WRITABLE);
  JS_SetOwnObject(error, JS_SLOT_PROTOTYPE, back, JS_CONFIGURABLE | JS_WRITABLE);
  RValue_Destruct(&out);
  out = JS_ObjectValue(error);
}

void JS_ThrowTypeError(const char* message) { ThrowKind("TypeError", JS_WellKnown().typeErrorPrototype, message); }
void JS_ThrowSyntaxError(const char* message) {
  ThrowKind("SyntaxError", JS_WellKnown().syntaxErrorPrototype, message);
}
void JS_ThrowRangeError(const char* message) { ThrowKind("RangeError", JS_WellKnown().rangeErrorPrototype, message); }
void JS_ThrowReferenceError(const char* message) {
  ThrowKind("ReferenceError", JS_WellKnown().referenceErrorPrototype, message);
}

void JS_ThrowTypeErrorBuiltin(RValue&, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("NoMessage"); }

#define ERROR_CONSTRUCTOR(kind, field)                                                    \
  void kind##_Construct(RValue& result, CInstance*, CInstance*, int argc, RValue* args) { \
    JS_MakeError(#kind, JS_WellKnown().field, result, argc, args);                        \
  }
ERROR_CONSTRUCTOR(Error, errorPrototype)
ERROR_CONSTRUCTOR(EvalError, evalErrorPrototype)
ERROR_CONSTRUCTOR(RangeError, rangeErrorPrototype)
ERROR_CONSTRUCTOR(ReferenceError, referenceErrorPrototype)
ERROR_CONSTRUCTOR(SyntaxError, syntaxErrorPrototype)
ERROR_CONSTRUCTOR(TypeError, typeErrorPrototype)
ERROR_CONSTRUCTOR(URIError, uriErrorPrototype)
#undef ERROR_CONSTRUCTOR

// ---------------------------------------------------------------------------
// Hook builtins

void JS_Hook_TryHook(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  const StackTraceRecord* frame = CallStack_Head();
  if (frame == nullptr) return;
  const int32_t catchOffset = argc > 0 ? Arg_Int32(args, 0) : -1;
  const int32_t finallyOffset = argc > 1 ? Arg_Int32(args, 1) : -1;
  g_tryRecords.push_back({catchOffset, finallyOffset, frame});
}

void JS_Hook_TryUnhook(RValue&, CInstance*, CInstance*, int, RValue*) {
  if (!g_tryRecords.empty()) g_tryRecords.pop_back();
}

void JS_Hook_Throw(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  RValue undefined = RValue_MakeUndefined();
  JS_Throw(argc > 0 ? &args[0] : &undefined);
}

void JS_Hook_FinishCatch(RValue&, CInstance*, CInstance*, int, RValue*) {
  ScriptException& state = Script_Exception();
  state.pending = false;
  state.resumeFrame = nullptr;
}

void JS_Hook_FinishFinally(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ScriptException& state = Script_Exception();
  if (!state.pending) return;
  JS_FindHandler();
  JS_Copy(&result, &state.value);
}
