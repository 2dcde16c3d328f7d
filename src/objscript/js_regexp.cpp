// RegExp objects: patterns compiled by PCRE in its ECMAScript mode, exec,
// test and toString, and the match from a byte position that the String
// methods use. Positions are byte offsets into the UTF-8 subject.
#include <pcre.h>

#include <string>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "js_runtime.h"

namespace {

// The compiled pattern and its study data, owned by a pointer value of
// the RegExp object and freed with it.
struct CompiledPattern : OwnedObject {
  pcre* code = nullptr;
  pcre_extra* study = nullptr;
  ~CompiledPattern() override {
    if (study != nullptr) pcre_free_study(study);
    if (code != nullptr) pcre_free(code);
  }
};

const CompiledPattern* PatternOf(ZRObjectBase* rx) {
  const RValue* cell = JS_FindCell(rx, JS_SLOT_NATIVE);
  return cell != nullptr && cell->Kind() == VALUE_PTR ? static_cast<const CompiledPattern*>(cell->owned) : nullptr;
}

bool FlagOf(ZRObjectBase* rx, const char* name) {
  JSValue v;
  JS_GetPropertyValue(rx, v.Raw(), JS_Id(name));
  return !JS_IsUnset(v.Raw()) && Arg_Bool(v.Raw(), 0);
}

std::string SourceOf(ZRObjectBase* rx) {
  JSValue v;
  JS_GetPropertyValue(rx, v.Raw(), JS_Id("source"));
  const char* text = RValue_StringText(v.Raw());
  return text != nullptr ? text : "";
}

void PutLastIndex(ZRObjectBase* rx, double at, bool throwFlag) {
  RValue v = RValue_MakeReal(at);
  JS_Put(rx, &v, JS_Id("lastIndex"), throwFlag);
}

void ReportFailure(int rc) {
  const char* text = rc == PCRE_ERROR_NOMEMORY       ? "PCRE_ERROR_NOMEMORY error\n"
                     : rc == PCRE_ERROR_UNKNOWN_NODE ? "PCRE_ERROR_UNKNOWN_NODE error\n"
                     : rc == PCRE_ERROR_BADMAGIC     ? "PCRE_ERROR_BADMAGIC error\n"
                     : rc == PCRE_ERROR_BADOPTION    ? "PCRE_ERROR_BADOPTION error\n"
                     : rc == PCRE_ERROR_NULL         ? "PCRE_ERROR_NULL error\n"
                                                     : "unkown error\n";
  DebugConsole()->Output("%s", text);
}

// The first match at or after byte `start`: its substring count (rc), or
// -1 when there is none.
int Search(const CompiledPattern* pattern, const std::string& s, int start, int* vector, int size) {
  if (pattern == nullptr || pattern->code == nullptr) return -1;
  for (int b = start; b >= 0 && b <= int(s.size()); ++b) {
    const int rc = pcre_exec(pattern->code, pattern->study, s.data(), int(s.size()), b, 0, vector, size);
    if (rc >= 0) return rc;
    if (rc != PCRE_ERROR_NOMATCH) {
      ReportFailure(rc);
      return -1;
    }
  }
  return -1;
}

// The subject text of exec and test; false after a failure.
bool SubjectText(int argc, RValue* args, std::string* text) {
  JSValue converted;
  const int32_t code = F_JS_ToString(converted.Raw(), JS_Arg(argc, args, 0));
  if (code != JS_OK) {
    if (code == JS_NO_CONVERSION) JS_ThrowTypeError("Could not convert pattern argument to a string in new RegExp");
    return false;
  }
  const char* t = RValue_StringText(converted.Raw());
  *text = t != nullptr ? t : "";
  return true;
}

ZRObjectBase* RegExpThis(CInstance* self) {
  ZRObjectBase* o = JS_Self(self);
  if (o == nullptr || !JS_IsClass(o, "RegExp")) {
    JS_ThrowTypeError("NoMessage");
    return nullptr;
  }
  return o;
}

int StartOf(ZRObjectBase* rx) {
  if (!FlagOf(rx, "global")) return 0;
  JSValue v;
  JS_GetPropertyValue(rx, v.Raw(), JS_Id("lastIndex"));
  return JS_IsUnset(v.Raw()) ? 0 : Arg_Int32(v.Raw(), 0);
}

void JS_RegExp_Construct(RValue& result, ZRObjectBase*, CInstance*, int argc, RValue* args) {
  const RValue* pattern = JS_Arg(argc, args, 0);
  const RValue* flags = JS_Arg(argc, args, 1);
  std::string p;
  std::string f;
  if (JS_IsObject(pattern) && JS_IsClass(pattern->obj, "RegExp")) {
    if (!flags->IsUndefined()) {
      JS_ThrowTypeError("flags is not undefined at RegExp construction");
      return;
    }
    p = SourceOf(pattern->obj);
    if (FlagOf(pattern->obj, "global")) f += 'g';
    if (FlagOf(pattern->obj, "ignoreCase")) f += 'i';
    if (FlagOf(pattern->obj, "multiline")) f += 'm';
  } else {
    const struct {
      const RValue* value;
      std::string* text;
      const char* failure;
    } parts[] = {{pattern, &p, "Could not convert pattern argument to a string in new RegExp"},
                 {flags, &f, "Could not convert flags argument to a string in new RegExp"}};
    for (const auto& part : parts) {
      if (part.value->IsUndefined()) continue;
      JSValue converted;
      const int32_t code = F_JS_ToString(converted.Raw(), part.value);
      if (code != JS_OK) {
        if (code == JS_NO_CONVERSION) JS_ThrowTypeError(part.failure);
        return;
      }
      const char* t = RValue_StringText(converted.Raw());
      *part.text = t != nullptr ? t : "";
    }
  }
  bool global = false;
  bool ignoreCase = false;
  bool multiline = false;
  for (char c : f) {
    bool* flag = c == 'g' ? &global : c == 'i' ? &ignoreCase : c == 'm' ? &multiline : nullptr;
    if (flag == nullptr || *flag) {
      JS_ThrowSyntaxError("malformed flags in RegExp");
      return;
    }
    *flag = true;
  }
  ZRObjectBase* rx = JS_NewPrototypeObject("RegExp", JS_WellKnown().regexpPrototype);
  ThisStackScope held(rx);
  RValue_Destruct(&result);
  result = JS_ObjectValue(rx);
  const int options = PCRE_JAVASCRIPT_COMPAT | (ignoreCase ? PCRE_CASELESS : 0) | (multiline ? PCRE_MULTILINE : 0);
  const char* error = nullptr;
  int errorOffset = 0;
  pcre* code = pcre_compile(p.c_str(), options, &error, &errorOffset, nullptr);
  if (code == nullptr) {
    JS_ThrowSyntaxError(error != nullptr ? error : "NoMessage");
    return;
  }
  auto* compiled = new CompiledPattern();
  compiled->code = code;
  const char* studyError = nullptr;
  compiled->study = pcre_study(code, 0, &studyError);
  RValue owner = RValue_MakeUndefined();
  RValue_InitOwnedPointer(&owner, compiled);
  RValue* cell = JS_Cell(rx, JS_SLOT_NATIVE);
  RValue_Destruct(cell);
  *cell = owner;  // the cell owns the pattern now
  rx->AddString("source", p.c_str(), 0);
  rx->AddBool("global", global, 0);
  rx->AddBool("ignoreCase", ignoreCase, 0);
  rx->AddBool("multiline", multiline, 0);
  rx->AddReal("lastIndex", 0, JS_WRITABLE);
}

void JS_RegExp_Call(RValue& result, CInstance*, CInstance* other, int argc, RValue* args) {
  JS_RegExp_Construct(result, nullptr, other, argc, args);
}

}  // namespace

void JS_RegExp_exec(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ZRObjectBase* rx = RegExpThis(self);
  std::string s;
  if (rx == nullptr || !SubjectText(argc, args, &s)) return;
  int vector[100];
  const CompiledPattern* pattern = PatternOf(rx);
  const int rc = Search(pattern, s, StartOf(rx), vector, 100);
  if (rc < 0) {
    PutLastIndex(rx, 0, false);
    RValue_Destruct(&result);
    result = JS_Null();
    return;
  }
  PutLastIndex(rx, vector[1], true);
  int groups = 0;
  pcre_fullinfo(pattern->code, pattern->study, PCRE_INFO_CAPTURECOUNT, &groups);
  ZRObjectBase* array = JS_NewArray(groups + 1);
  ThisStackScope held(array);
  RValue_Destruct(&result);
  result = JS_ObjectValue(array);
  RValue index = RValue_MakeReal(vector[0]);
  JS_SetOwn(array, JS_Id("index"), &index, JS_ALL_ATTRIBUTES);
  JSValue input;
  JS_SetText(input.Raw(), s.c_str());
  JS_SetOwn(array, JS_Id("input"), input.Raw(), JS_ALL_ATTRIBUTES);
  for (int j = 0; j <= groups; ++j) {
    JSValue element;
    const char* text = nullptr;
    if (rc > 0 && pcre_get_substring(s.data(), vector, rc, j, &text) >= 0) {
      JS_SetText(element.Raw(), text);
      pcre_free_substring(text);
    }
    JS_Array_SetElement(JS_Elements(array), uint32_t(j), element.Raw());
  }
}

namespace {

void JS_RegExp_test(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ZRObjectBase* rx = RegExpThis(self);
  std::string s;
  if (rx == nullptr || !SubjectText(argc, args, &s)) return;
  int vector[30];
  ResultBool(result, Search(PatternOf(rx), s, StartOf(rx), vector, 30) >= 0);
}

void JS_RegExp_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ZRObjectBase* rx = RegExpThis(self);
  if (rx == nullptr) return;
  std::string text = "/" + SourceOf(rx) + "/";
  if (FlagOf(rx, "global")) text += 'g';
  if (FlagOf(rx, "ignoreCase")) text += 'i';
  if (FlagOf(rx, "multiline")) text += 'm';
  ResultText(result, text.c_str());
}

}  // namespace

int JS_RegExp_MatchFrom(ZRObjectBase* rx, const std::string& s, int* vector, int size, int* count, int start) {
  const int rc = Search(PatternOf(rx), s, start, vector, size);
  if (rc < 0) {
    PutLastIndex(rx, 0, false);
    return -1;
  }
  PutLastIndex(rx, vector[1], true);
  *count = rc;
  return vector[1];
}

int JS_RegExp_SearchFrom(ZRObjectBase* rx, const std::string& s, int* vector, int size, int start) {
  return Search(PatternOf(rx), s, start, vector, size);
}

void JS_NewRegExp(RValue* out, int argc, RValue* args) { JS_RegExp_Construct(*out, nullptr, nullptr, argc, args); }

void JS_RegExp_Build() {
  JSWellKnown& known = JS_WellKnown();
  ZRObjectBase* prototype = JS_NewPrototypeObject("RegExp", known.objectPrototype);
  ThisStackScope held(prototype);
  known.regexpPrototype = prototype;
  static const JSMethodSpec kMethods[] = {
      {"toString", 0, JS_RegExp_toString},
      {"exec", 1, JS_RegExp_exec},
      {"test", 1, JS_RegExp_test},
  };
  JS_AddMethods(prototype, kMethods);
  JSFunction* constructor = JS_NewBuiltinFunction(JS_RegExp_Call, 2, false);
  constructor->construct = JS_RegExp_Construct;
  JS_SetOwnObject(constructor, JS_SLOT_PROTOTYPE, prototype, JS_CONFIGURABLE | JS_WRITABLE);
  JS_SetOwnObject(prototype, JS_Names().constructor, constructor, 0);
  if (known.global != nullptr) JS_SetOwnObject(known.global, JS_Id("RegExp"), constructor, 0);
}
