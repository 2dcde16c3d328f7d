// The object-script runtime's own vocabulary: property attributes, object
// records and their hooks, conversions, calls and exceptions. Every object
// is a ZRObjectBase of the core; this layer adds what ECMAScript objects
// need on top of it.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "core/builtins.h"
#include "core/program.h"
#include "core/value.h"

// ---------------------------------------------------------------------------
// Attributes, result codes, reserved property ids

inline constexpr uint32_t JS_ENUMERABLE = 1;
inline constexpr uint32_t JS_CONFIGURABLE = 2;
inline constexpr uint32_t JS_WRITABLE = 4;
inline constexpr uint32_t JS_ALL_ATTRIBUTES = 7;

// Conversions and calls that can run script code answer one of these.
enum JSCode : int32_t { JS_OK = 0, JS_NO_CONVERSION = 1, JS_THROWN = 2 };

// Property ids the runtime keeps for itself. Negative, so no variable name
// owns them: enumeration finds no name for them and skips them.
inline constexpr int32_t JS_SLOT_PROTOTYPE = -2;           // functions: the prototype of constructed objects
inline constexpr int32_t JS_SLOT_ELEMENTS = -3;            // arrays and arguments: the element store
inline constexpr int32_t JS_SLOT_SCOPE = -4;               // the enclosing scope object
inline constexpr int32_t JS_SLOT_KEEP = -5;                // the global object: runtime objects kept alive
inline constexpr int32_t JS_SLOT_NATIVE = -6;              // RegExp objects: the compiled pattern they own
inline constexpr int32_t JS_SLOT_INSTANCE_VARIABLES = -7;  // the global object: the instances' accessor pairs
// Accessor pairs hold their two functions in a two-slot array.
inline constexpr int32_t JS_ACCESSOR_GETTER = 0;
inline constexpr int32_t JS_ACCESSOR_SETTER = 1;

// ---------------------------------------------------------------------------
// Object records

using JSGetOwnHook = void (*)(ZRObjectBase* object, RValue* out, int32_t id);
using JSDeleteHook = void (*)(ZRObjectBase* object, RValue* out, int32_t id, bool strict);
using JSDefineHook = int32_t (*)(ZRObjectBase* object, int32_t id, const RValue* descriptor, bool throwFlag);

// What an object of the runtime carries beside its properties; kept in the
// object's first script block (freed with the object's properties).
struct JSObjectInfo {
  const char* className;  // a static text
  JSGetOwnHook getOwn;    // null: inherited along the prototype chain
  JSDeleteHook remove;
  JSDefineHook define;
};

JSObjectInfo* JS_Info(ZRObjectBase* object);  // null for objects the runtime did not make
const char* JS_ClassName(ZRObjectBase* object);
bool JS_IsClass(ZRObjectBase* object, const char* className);
void JS_SetClass(ZRObjectBase* object, const char* className);
void JS_SetHooks(ZRObjectBase* object, JSGetOwnHook getOwn, JSDeleteHook remove, JSDefineHook define);

// A bare object of the runtime (hash storage, unset default kind, no
// prototype, no class): the base of every maker.
ZRObjectBase* JS_AllocObject();
// An ordinary object: class "Object", the Object prototype, extensible,
// the default hooks.
ZRObjectBase* JS_NewObject();
// A prototype object of the standard objects: `className`, `prototype`,
// extensible, the default hooks.
ZRObjectBase* JS_NewPrototypeObject(const char* className, ZRObjectBase* prototype);
// The scope object enclosing `object` (call scopes, the global object).
ZRObjectBase* JS_ScopeParent(ZRObjectBase* object);
void JS_SetScopeParent(ZRObjectBase* object, ZRObjectBase* parent);

// The well-known objects of the running runtime (null before start-up).
struct JSWellKnown {
  ZRObjectBase* objectPrototype = nullptr;
  ZRObjectBase* functionPrototype = nullptr;
  ZRObjectBase* arrayPrototype = nullptr;
  ZRObjectBase* booleanPrototype = nullptr;
  ZRObjectBase* numberPrototype = nullptr;
  ZRObjectBase* stringPrototype = nullptr;
  ZRObjectBase* datePrototype = nullptr;
  ZRObjectBase* regexpPrototype = nullptr;
  ZRObjectBase* errorPrototype = nullptr;
  ZRObjectBase* evalErrorPrototype = nullptr;
  ZRObjectBase* rangeErrorPrototype = nullptr;
  ZRObjectBase* referenceErrorPrototype = nullptr;
  ZRObjectBase* syntaxErrorPrototype = nullptr;
  ZRObjectBase* typeErrorPrototype = nullptr;
  ZRObjectBase* uriErrorPrototype = nullptr;
  ZRObjectBase* global = nullptr;
  ZRObjectBase* kd = nullptr;
  ZRObjectBase* arrayLengthAccessor = nullptr;  // shared by every array
};
JSWellKnown& JS_WellKnown();

// ---------------------------------------------------------------------------
// Values

// Plain values for the stack.
inline RValue JS_Unset() {
  RValue v = RValue_MakeUndefined();
  v.kind = VALUE_UNSET;
  return v;
}
// The NaN every failed numeric conversion gives.
inline constexpr double kJsNaN = std::numeric_limits<double>::quiet_NaN();

inline RValue JS_Null() {
  RValue v = RValue_MakeUndefined();
  v.kind = VALUE_NULL;
  return v;
}
inline RValue JS_ObjectValue(ZRObjectBase* object, uint32_t attributes = 0) {
  RValue v = RValue_MakeUndefined();
  v.obj = object;
  v.flags = attributes;
  v.kind = VALUE_OBJECT;
  return v;
}
// A builtin's result set to `object`, the old result released first.
inline void JS_SetObjectResult(RValue& result, ZRObjectBase* object) {
  RValue_Destruct(&result);
  result = JS_ObjectValue(object);
}
inline bool JS_IsObject(const RValue* v) { return v->Kind() == VALUE_OBJECT && v->obj != nullptr; }
inline bool JS_IsUnset(const RValue* v) { return v->Kind() == VALUE_UNSET; }
bool JS_IsAccessorPair(const RValue* v);

// `dst` (released first) becomes a counted copy of `src`, flags included;
// accessor values keep their function.
void JS_Copy(RValue* dst, const RValue* src);
// Releases and leaves `v` unset.
void JS_Release(RValue* v);
// `v` (released first) becomes a new string of `text`.
void JS_SetText(RValue* v, const char* text);

// Owns a value on the native stack: released on every exit.
class JSValue {
 public:
  JSValue() : v_(RValue_MakeUndefined()) {}
  explicit JSValue(const RValue& copyOf) : v_(RValue_MakeUndefined()) { JS_Copy(&v_, &copyOf); }
  ~JSValue() { RValue_Destruct(&v_); }
  JSValue(const JSValue&) = delete;
  JSValue& operator=(const JSValue&) = delete;
  RValue* Raw() { return &v_; }
  RValue* operator->() { return &v_; }

 private:
  RValue v_;
};

// ---------------------------------------------------------------------------
// Property names

// The property id of a name, registering the name when it is new.
int32_t JS_Id(const char* name);
// The property id of a string value's text ("" for other kinds).
int32_t JS_IdOfText(const RValue* name);
// The property id of a known name, -1 when no object can have it.
int32_t JS_FindId(const char* name);
// The name of a property id; null for the runtime's reserved ids.
const char* JS_IdName(int32_t id);
// Ids of the names the runtime uses on every call, looked up once per load.
struct JSNames {
  int32_t length, constructor, prototype, callee, message, name, callstack, valueOf, toString, value, get, set,
      enumerable, configurable, writable, primitiveValue, callCpp, dispose, boundArgs;
};
const JSNames& JS_Names();
void JS_RefreshNames();
// A digits-only name (the empty name counts as 0): its index; -1 otherwise.
int64_t JS_IndexOfName(const char* name);

// ---------------------------------------------------------------------------
// Property access (results are copies the caller releases)

RValue* JS_FindCell(ZRObjectBase* object, int32_t id);  // null when absent
RValue* JS_Cell(ZRObjectBase* object, int32_t id);      // created unset when absent

void JS_GetOwnProperty(ZRObjectBase* object, RValue* out, int32_t id);
void JS_GetProperty(ZRObjectBase* object, RValue* out, int32_t id);
// Getters run with this = `object`; the value's kind comes back.
uint32_t JS_GetPropertyValue(ZRObjectBase* object, RValue* out, int32_t id);
bool JS_CanPut(ZRObjectBase* object, int32_t id);
void JS_Put(ZRObjectBase* object, const RValue* value, int32_t id, bool throwFlag);
int32_t JS_DefineOwnProperty(ZRObjectBase* object, int32_t id, const RValue* descriptor, bool throwFlag);
int32_t JS_DefineOwnPropertyFromValue(ZRObjectBase* object, const RValue* name, const RValue* descriptor,
                                      bool throwFlag);
void JS_DeleteProperty(ZRObjectBase* object, RValue* out, int32_t id, bool strict);
// Stores a copy of `value` with `attributes`, whatever was there.
void JS_SetOwn(ZRObjectBase* object, int32_t id, const RValue* value, uint32_t attributes);
void JS_SetOwnObject(ZRObjectBase* object, int32_t id, ZRObjectBase* value, uint32_t attributes);

void JS_DefaultGetOwnProperty(ZRObjectBase* object, RValue* out, int32_t id);
int32_t JS_DefaultDefineOwnProperty(ZRObjectBase* object, int32_t id, const RValue* descriptor, bool throwFlag);
void JS_DefaultDeleteProperty(ZRObjectBase* object, RValue* out, int32_t id, bool strict);

bool JS_IsDataDescriptor(const RValue* v);
bool JS_IsGenericDescriptor(const RValue* v);
int32_t JS_ToPropertyDescriptor(RValue* out, const RValue* v);
void JS_FromPropertyDescriptor(RValue* out, const RValue* descriptor);

// Native accessor routines: (object, 0, value).
using JSCppAccessor = bool (*)(CInstance* object, int32_t arrayIndex, RValue* value);
ZRObjectBase* JS_NewCppAccessorPair(JSCppAccessor getter, JSCppAccessor setter);
ZRObjectBase* JS_NewBuiltinAccessorPair(BuiltinFunction getter, BuiltinFunction setter);
ZRObjectBase* JS_NewAccessorPair();

// Enumeration of one object's properties (for-in, keys, seal).
struct JSPropertyIterator {
  ZRObjectBase* object = nullptr;
  int32_t state = 2;  // 0 hashed properties, 1 elements, 2 done
  int32_t position = 0;
  uint32_t mask = 0;  // 0 every property, 1 enumerable ones
  bool walkPrototypes = false;
  bool includeInternal = false;
  ZRObjectBase* origin = nullptr;
  JSPropertyIterator* prototypeIterator = nullptr;  // owned
  ~JSPropertyIterator();
};
void JS_PropertyIterator_Init(JSPropertyIterator* it, ZRObjectBase* object, uint32_t mask);
bool JS_PropertyIterator_Next(JSPropertyIterator* it, RValue* outName);

// ---------------------------------------------------------------------------
// Arrays and arguments

ZRObjectBase* JS_NewArray(int32_t capacity);
ZRObjectBase* JS_Elements(ZRObjectBase* object);  // the element store, null when none
int32_t JS_ElementCount(ZRObjectBase* object);
// The element write: grows the store by half, fills a gap with undefined,
// stores a copy with attributes 6.
bool JS_Array_SetElement(ZRObjectBase* store, uint32_t index, const RValue* value);
int32_t JS_Array_DefineOwnProperty(ZRObjectBase* object, int32_t id, const RValue* descriptor, bool throwFlag);
// The element write with the given attributes.
void JS_Array_PutElement(ZRObjectBase* array, int64_t index, const RValue* value, uint32_t attributes);
void JS_Array_GetOwnProperty(ZRObjectBase* object, RValue* out, int32_t id);
bool JS_Array_GetElement(const RValue* object, RValue* index, RValue* out);
void JS_Arguments_GetOwnProperty(ZRObjectBase* object, RValue* out, int32_t id);
void JS_Arguments_Put(ZRObjectBase* object, const RValue* value, int32_t id);
void JS_Array_GetLength(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Array_SetLength(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Objects of the primitive kinds: [[PrimitiveValue]] holds the value.
ZRObjectBase* JS_NewPrimitiveObject(const char* className, ZRObjectBase* prototype, const RValue* value);

// ---------------------------------------------------------------------------
// Conversions and comparisons

bool JS_ToBoolean(const RValue* v);
int32_t F_JS_ToNumber(RValue* out, const RValue* v);
int32_t F_JS_ToUint32(RValue* out, const RValue* v);
int32_t F_JS_ToInt32(RValue* out, const RValue* v);
int32_t F_JS_ToString(RValue* out, const RValue* v);
int32_t F_JS_ToObject(RValue* out, const RValue* v);
int32_t JS_ToObjectForCall(RValue* out, int argc, RValue* args);
int32_t F_JS_ToObjectPartial(RValue* out, const RValue* v);
int32_t F_JS_ToPrimitive(RValue* out, const RValue* v, uint32_t hint);
int32_t JS_Object_DefaultValue(ZRObjectBase* object, RValue* out, uint32_t hint);
bool JS_IsPrimitive(const RValue* v);
bool JS_IsCallable(const RValue* v);
bool JS_ObjectIsFunction(const ZRObjectBase* object);
const char* JS_TypeOfName(const RValue* v);
bool JS_SameValue(const RValue* a, const RValue* b);
bool JS_StrictEquals(const RValue* a, const RValue* b);
bool JS_KindsDiffer(uint32_t a, uint32_t b);
int32_t JS_DoubleClass(double x);
int32_t JS_DigitValue(int c, int radix);
bool JS_IsDigit(int c, int radix);
// The number's text: "NaN", "Infinity", shortest round-trip digits.
void JS_NumberToText(double x, char* buffer, size_t size);

// ---------------------------------------------------------------------------
// Exceptions

void JS_Throw(const RValue* value);
bool JS_Unwinding();
void JS_FindHandler();
void JS_MakeError(const char* name, ZRObjectBase* prototype, RValue& out, int argc, RValue* args);
void JS_ThrowTypeError(const char* message);
void JS_ThrowSyntaxError(const char* message);
void JS_ThrowRangeError(const char* message);
void JS_ThrowReferenceError(const char* message);
void JS_ThrowTypeErrorBuiltin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Forgets the exception state (start-up and shut-down).
void JS_ResetExceptions();

void Error_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void EvalError_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void RangeError_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void ReferenceError_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void SyntaxError_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void TypeError_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void URIError_Construct(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// ---------------------------------------------------------------------------
// Functions and calls

using JSConstructHook = void (*)(RValue& result, ZRObjectBase* function, CInstance* other, int argc, RValue* args);
using JSHasInstanceHook = int32_t (*)(ZRObjectBase* function, const RValue* value);

// A function object. The scope it was made in and its bound this live in
// the method record's two values, which the collector marks.
struct JSFunction : CScriptRef {
  JSFunction() { isFunction = true; }
  BuiltinFunction native = nullptr;
  JSCppAccessor cppAccessor = nullptr;
  int32_t scriptIndex = -1;
  JSConstructHook construct = nullptr;
  JSHasInstanceHook hasInstance = nullptr;
  RValue& Scope() { return valueA; }
  RValue& BoundThis() { return valueB; }
};
JSFunction* JS_AsFunction(ZRObjectBase* object);
JSFunction* JS_AsFunction(const RValue* v);

JSFunction* JS_NewBuiltinFunction(BuiltinFunction routine, int32_t parameterCount, bool constructible);
JSFunction* JS_NewScriptFunction(int32_t scriptIndex);
int32_t JS_Call(ZRObjectBase* self, RValue* out, ZRObjectBase* function, int argc, RValue* args);
int32_t JS_CallIfFunction(ZRObjectBase* self, RValue* out, const RValue* value, int argc, RValue* args);
void JS_ConstructScript(RValue& result, ZRObjectBase* function, CInstance* other, int argc, RValue* args);
void JS_ConstructPlain(RValue& result, ZRObjectBase* function, CInstance* other, int argc, RValue* args);
int32_t JS_HasInstance(ZRObjectBase* function, const RValue* value);
void JS_MakeArguments(RValue* out, ZRObjectBase* function, int count, const RValue* values, bool noCallee);
void JS_Accessor_Get(ZRObjectBase* self, RValue* out, const RValue* accessor);
void JS_Accessor_Set(ZRObjectBase* self, const RValue* value, const RValue* accessor);

// The call a script function runs in: its scope and arguments object.
ZRObjectBase* JS_CurrentCallScope();
ZRObjectBase* JS_CurrentArguments();

void JS_Function_toString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Function_apply(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Function_call(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Function_bind(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// Functions that are present but do nothing: ReferenceError "unimplemented function".
void JS_Unimplemented(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_FunctionConstructorBody(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_FunctionPrototypeBody(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// The runtime's objects as the builtin signature passes them.
inline ZRObjectBase* JS_Self(CInstance* self) { return reinterpret_cast<ZRObjectBase*>(self); }
inline CInstance* JS_AsInstance(ZRObjectBase* object) { return reinterpret_cast<CInstance*>(object); }

// ---------------------------------------------------------------------------
// Builders of start-up

void JS_BuildFunctionPrototype();
void JS_Global_Build();
void JS_BuildObject();
void JS_BuildErrorPrototypes();
void JS_Array_Build();
void JS_Math_Build();
void JS_String_Build();
void JS_RegExp_Build();
void JS_JSON_Build();
// What JSON writes of an object (the core's jsonMembers port): an array's
// elements, else the enumerable own data properties that are not functions.
bool JS_JsonMembers(ZRObjectBase* object, ObjectJsonMember member, void* context);
void JS_Date_Build();
// A new RegExp object from (pattern, flags), as the constructor makes it.
void JS_NewRegExp(RValue* out, int argc, RValue* args);
void JS_RegExp_exec(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// The first match at or after byte `start`: sets lastIndex to its end (0
// when there is none) and returns that end, or -1; `count` receives the
// substring pairs PCRE set.
int JS_RegExp_MatchFrom(ZRObjectBase* rx, const std::string& s, int* vector, int size, int* count, int start);
// The same search without touching lastIndex: the substring count, or -1.
int JS_RegExp_SearchFrom(ZRObjectBase* rx, const std::string& s, int* vector, int size, int start);
// A String wrapper object of `text`.
ZRObjectBase* JS_NewStringObject(const char* text);
void JS_String_GetOwnProperty(ZRObjectBase* object, RValue* out, int32_t id);
std::string JS_UTF16_ToUTF8(const uint16_t* units, int32_t first, int32_t count);
void JS_Boolean_Build();
void JS_Number_Build();
// ECMAScript's ToInteger.
double JS_ToInteger(const RValue* v);
// A Boolean wrapper object of `value`.
ZRObjectBase* JS_NewBooleanObject(bool value);
// Abstract equality (==) and relational comparison (<): out true, false or
// (relational only) undefined; the result codes of the conversions.
int32_t JS_AbstractEquals(RValue* out, const RValue* x, const RValue* y);
int32_t JS_AbstractRelational(RValue* out, const RValue* x, const RValue* y, bool leftFirst);
// Argument `i`, undefined when missing.
inline const RValue* JS_Arg(int argc, RValue* args, int i) {
  static const RValue kUndefined = RValue_MakeUndefined();
  return i < argc ? &args[i] : &kUndefined;
}
// One row of a table of native methods.
struct JSMethodSpec {
  const char* name;
  int32_t length;
  BuiltinFunction routine;
};
// Stores each method of the table on `object` (attributes 6), in order.
template <size_t N>
void JS_AddMethods(ZRObjectBase* object, const JSMethodSpec (&table)[N]);
// A native function stored on `object` under `name`.
JSFunction* JS_AddMethod(ZRObjectBase* object, const char* name, BuiltinFunction routine, int32_t length,
                         uint32_t attributes = JS_CONFIGURABLE | JS_WRITABLE);

template <size_t N>
void JS_AddMethods(ZRObjectBase* object, const JSMethodSpec (&table)[N]) {
  for (const JSMethodSpec& m : table) JS_AddMethod(object, m.name, m.routine, m.length);
}
