// Fuzzes the object-script runtime's JSON.parse. Every text must come back
// as a value or as a SyntaxError caught by the script's try block, without a
// crash, a leak, undefined behaviour or memory that grows from input to
// input; and what it takes (the standard's grammar) json_decode's parse
// takes too. The runtime starts once; each input runs in a unit frame of its
// own with a try block, as a script's try statement does.
#include <json-c/json.h>

#include <string>

#include "core/game_api.h"
#include "core/program.h"
#include "core/value.h"
#include "files/json.h"
#include "fuzz_support.h"
#include "objscript/js_runtime.h"
#include "objscript/objscript.h"
#include "support/script_try.h"

namespace {

ZRObjectBase* g_json = nullptr;

void Setup() {
  fuzz::SetUpHeadless();
  Code_Variable_Init(0, 0);
  ObjectScript_SetEnabled(true);
  Variable_CreateGlobalObject(0);
  JS_BindServices();
  JS_Runtime_Init();
  JSValue json;
  JS_GetProperty(JS_WellKnown().global, json.Raw(), JS_Id("JSON"));
  if (!JS_IsObject(json.Raw())) std::abort();
  g_json = json->obj;  // the global object holds it
}

// JSON.parse(text) inside a try block; true when it gave a value.
bool ParseInTry(const std::string& text) {
  testing_support::ScriptTry attempt;
  JSValue argument, method, result;
  JS_SetText(argument.Raw(), text.c_str());
  JS_GetPropertyValue(g_json, method.Raw(), JS_Id("parse"));
  const int32_t code = JS_CallIfFunction(g_json, result.Raw(), method.Raw(), 1, argument.Raw());
  // The only way out of JSON.parse besides a value is its SyntaxError,
  // and this try block must be the one that catches it.
  const bool threw = game::UnitFrame::Throwing();
  if (threw && !attempt.Catch()) std::abort();
  return code == JS_OK && !threw;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Setup(), true);
  (void)ready;
  // Script strings end at their first NUL, as the runner's strings do.
  const std::string text = fuzz::Text(data, size).c_str();
  if (ParseInTry(text)) {
    const JsonParse permissive = JSON_Parse(text, JsonSyntax::Permissive);
    json_object_put(permissive.value);
    if (!permissive.ok) std::abort();
  }
  ObjectGC_Collect();
  fuzz::ForgetInput();
  return 0;
}
