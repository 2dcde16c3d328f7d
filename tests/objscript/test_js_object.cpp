#include <string>
#include <vector>

#include "core/builtins.h"
#include "js_fixture.h"
#include "support/error_capture.h"

namespace {

using PropertyTest = ObjectScriptTest;

std::vector<std::string> ForIn(ZRObjectBase* object) {
  JSPropertyIterator it;
  JS_PropertyIterator_Init(&it, object, JS_ENUMERABLE);
  it.walkPrototypes = true;
  std::vector<std::string> names;
  JSValue name;
  while (JS_PropertyIterator_Next(&it, name.Raw())) names.push_back(RValue_StringText(name.Raw()));
  return names;
}

ZRObjectBase* ArrayOf(std::initializer_list<double> values) {
  ZRObjectBase* array = JS_NewArray(8);
  int64_t i = 0;
  for (double v : values) {
    RValue x = RValue_MakeReal(v);
    JS_Array_PutElement(array, i++, &x, JS_ALL_ATTRIBUTES);
  }
  return array;
}

// A getter answering the name of the object it runs on.
void NameOfThis(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  JSValue name;
  JS_GetProperty(JS_Self(self), name.Raw(), JS_Id("tag"));
  JS_Copy(&result, name.Raw());
}
int g_setterCalls = 0;
void CountingSetter(RValue&, CInstance* self, CInstance*, int argc, RValue* args) {
  ++g_setterCalls;
  if (argc > 0) JS_SetOwn(JS_Self(self), JS_Id("stored"), &args[0], JS_ALL_ATTRIBUTES);
}

TEST_F(PropertyTest, PrototypeChainAndInheritedGetterSeesTheStartObject) {
  ZRObjectBase* base = JS_NewObject();
  ZRObjectBase* derived = JS_NewObject();
  derived->prototype = base;
  JSValue tag;
  Put(base, "tag", Str(&tag, "base"));
  Put(derived, "tag", Str(&tag, "derived"));
  Put(base, "shared", RValue_MakeReal(5));
  EXPECT_EQ(Number(derived, "shared"), 5);

  ZRObjectBase* pair = JS_NewBuiltinAccessorPair(NameOfThis, CountingSetter);
  JS_SetOwnObject(base, JS_Id("who"), pair, JS_ALL_ATTRIBUTES);
  EXPECT_EQ(Text(derived, "who"), "derived");
  g_setterCalls = 0;
  Put(derived, "who", RValue_MakeReal(3));
  EXPECT_EQ(g_setterCalls, 1) << "an inherited setter takes the assignment";
  EXPECT_EQ(Number(derived, "stored"), 3);
  JSValue own;
  JS_GetOwnProperty(derived, own.Raw(), JS_Id("who"));
  EXPECT_TRUE(JS_IsUnset(own.Raw())) << "no own property is made";
}

TEST_F(PropertyTest, AssignmentOverInheritedDataProperty) {
  ZRObjectBase* base = JS_NewObject();
  ZRObjectBase* derived = JS_NewObject();
  derived->prototype = base;
  Put(base, "open", RValue_MakeReal(1));
  Put(derived, "open", RValue_MakeReal(2));
  JSValue own;
  JS_GetOwnProperty(derived, own.Raw(), JS_Id("open"));
  EXPECT_EQ(own->real, 2);
  EXPECT_EQ(own->flags, JS_ALL_ATTRIBUTES);
  EXPECT_EQ(Number(base, "open"), 1);

  RValue fixed = RValue_MakeReal(7);
  fixed.flags = JS_ENUMERABLE;
  JS_DefineOwnProperty(base, JS_Id("fixed"), &fixed, false);
  RValue eight = RValue_MakeReal(8);
  JS_Put(derived, &eight, JS_Id("fixed"), false);
  EXPECT_EQ(Number(derived, "fixed"), 7) << "a non-writable inherited property blocks the assignment";

  ErrorCapture capture;
  const std::string report = ErrorCapture::ExpectFatal([&] { JS_Put(derived, &eight, JS_Id("fixed"), true); });
  EXPECT_NE(report.find("Unable to find a handler for exception"), std::string::npos) << report;
}

TEST_F(PropertyTest, DefineRespectsNonConfigurableAttributes) {
  ZRObjectBase* o = JS_NewObject();
  RValue v = RValue_MakeReal(1);
  v.flags = 0;
  const int32_t id = JS_Id("locked");
  EXPECT_EQ(JS_DefineOwnProperty(o, id, &v, true), 1);
  EXPECT_EQ(JS_DefineOwnProperty(o, id, &v, true), 1) << "the same value and attributes change nothing";
  RValue other = RValue_MakeReal(2);
  other.flags = 0;
  EXPECT_EQ(JS_DefineOwnProperty(o, id, &other, false), 0);
  EXPECT_EQ(JS_DefineOwnProperty(o, id, &other, true), 2);
  RValue configurable = RValue_MakeReal(1);
  configurable.flags = JS_CONFIGURABLE;
  EXPECT_EQ(JS_DefineOwnProperty(o, id, &configurable, false), 0);
  EXPECT_EQ(Number(o, "locked"), 1);

  o->flags &= ~OBJECT_FLAG_EXTENSIBLE;
  EXPECT_EQ(JS_DefineOwnProperty(o, JS_Id("fresh"), &v, false), 0);
}

TEST_F(PropertyTest, DeleteAndAttributes) {
  ZRObjectBase* array = ArrayOf({10, 20, 30});
  JSValue out;
  JS_DeleteProperty(array, out.Raw(), JS_Id("1"), false);
  EXPECT_EQ(out->Kind(), VALUE_BOOL);
  EXPECT_EQ(out->real, 1.0);
  JSValue element;
  JS_GetProperty(array, element.Raw(), JS_Id("1"));
  EXPECT_TRUE(element->IsUndefined());
  JS_DeleteProperty(array, out.Raw(), JS_Id("7"), false);
  EXPECT_EQ(out->real, 0.0);
  EXPECT_EQ(Number(array, "length"), 3);

  ZRObjectBase* o = JS_NewObject();
  RValue fixed = RValue_MakeReal(1);
  JS_DefineOwnProperty(o, JS_Id("fixed"), &fixed, false);
  JS_DeleteProperty(o, out.Raw(), JS_Id("fixed"), false);
  EXPECT_EQ(out->real, 0.0);
  Put(o, "loose", RValue_MakeReal(2));
  JS_DeleteProperty(o, out.Raw(), JS_Id("loose"), false);
  EXPECT_EQ(out->real, 1.0);
  JS_GetProperty(o, element.Raw(), JS_Id("loose"));
  EXPECT_TRUE(JS_IsUnset(element.Raw()));
  JS_DeleteProperty(o, out.Raw(), JS_Id("never"), false);
  EXPECT_EQ(out->real, 1.0);
}

TEST_F(PropertyTest, ForInOrderAndShadowing) {
  ZRObjectBase* array = ArrayOf({1, 2});
  Put(array, "named", RValue_MakeReal(0));
  RValue hidden = RValue_MakeReal(9);
  JS_SetOwn(array, JS_Names().primitiveValue, &hidden, JS_ENUMERABLE);
  const std::vector<std::string> names = ForIn(array);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0], "named");
  EXPECT_EQ(names[1], "0");
  EXPECT_EQ(names[2], "1");
  for (const std::string& name : names) EXPECT_NE(name, "[[PrimitiveValue]]");

  ZRObjectBase* base = JS_NewObject();
  ZRObjectBase* derived = JS_NewObject();
  derived->prototype = base;
  Put(base, "a", RValue_MakeReal(1));
  Put(base, "b", RValue_MakeReal(1));
  Put(derived, "a", RValue_MakeReal(2));
  RValue quiet = RValue_MakeReal(3);
  quiet.flags = JS_WRITABLE;
  JS_DefineOwnProperty(derived, JS_Id("c"), &quiet, false);
  EXPECT_EQ(ForIn(derived), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PropertyTest, ArrayLengthAccessor) {
  ZRObjectBase* array = ArrayOf({1, 2, 3, 4});
  Put(array, "length", RValue_MakeReal(2));
  EXPECT_EQ(Number(array, "length"), 2);
  JSValue element;
  JS_GetProperty(array, element.Raw(), JS_Id("2"));
  EXPECT_TRUE(element->IsUndefined());

  ZRObjectBase* grown = ArrayOf({1, 2, 3, 4});
  ASSERT_EQ(JS_Elements(grown)->slotCapacity, 8);
  Put(grown, "length", RValue_MakeReal(20));
  ZRObjectBase* store = JS_Elements(grown);
  EXPECT_EQ(Number(grown, "length"), 20);
  EXPECT_EQ(store->slotCapacity, 20);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(store->slots[i].Kind(), VALUE_UNSET) << i;
  for (int i = 8; i < 20; ++i) EXPECT_EQ(store->slots[i].Kind(), VALUE_UNDEFINED) << i;
}

TEST_F(PropertyTest, DescriptorsRoundTrip) {
  JSValue absent;
  JSValue out;
  JS_FromPropertyDescriptor(out.Raw(), absent.Raw());
  EXPECT_TRUE(out->IsUndefined());

  RValue value = RValue_MakeReal(5);
  value.flags = JS_WRITABLE | JS_ENUMERABLE;
  JS_FromPropertyDescriptor(out.Raw(), &value);
  ASSERT_TRUE(JS_IsObject(out.Raw()));
  EXPECT_EQ(Number(out->obj, "value"), 5);
  EXPECT_EQ(Text(out->obj, "writable"), "true");
  EXPECT_EQ(Text(out->obj, "enumerable"), "true");
  EXPECT_EQ(Text(out->obj, "configurable"), "false");

  JSValue descriptor;
  ASSERT_EQ(JS_ToPropertyDescriptor(descriptor.Raw(), out.Raw()), 0);
  EXPECT_EQ(descriptor->real, 5);
  EXPECT_EQ(descriptor->flags, JS_WRITABLE | JS_ENUMERABLE);

  ZRObjectBase* bad = JS_NewObject();
  Put(bad, "get", RValue_MakeReal(1));
  RValue badValue = JS_ObjectValue(bad);
  EXPECT_EQ(JS_ToPropertyDescriptor(descriptor.Raw(), &badValue), 1);
  RValue notObject = RValue_MakeReal(1);
  EXPECT_EQ(JS_ToPropertyDescriptor(descriptor.Raw(), &notObject), 1);
}

TEST_F(PropertyTest, CollectorFreesCyclesThroughPrototypesAndClosures) {
  const int32_t before = ObjectTable_Get().count;
  {
    ZRObjectBase* a = JS_NewObject();
    ZRObjectBase* b = JS_NewObject();
    b->prototype = a;
    JS_SetOwnObject(a, JS_Id("back"), b, JS_ALL_ATTRIBUTES);
    JSFunction* f = JS_NewBuiltinFunction(NameOfThis, 0, true);
    f->Scope() = JS_ObjectValue(b);
    JS_SetOwnObject(b, JS_Id("method"), f, JS_ALL_ATTRIBUTES);
  }
  EXPECT_GT(ObjectTable_Get().count, before);
  ObjectGC_Collect();
  EXPECT_EQ(ObjectTable_Get().count, before) << "the unreachable cycle is gone";

  ZRObjectBase* kept = JS_NewObject();
  Put(Global(), "kept", JS_ObjectValue(kept));
  ObjectGC_Collect();
  EXPECT_EQ(Number(kept, "missing"), -12345.0) << "still a live object";
  EXPECT_EQ(ObjectTable_Get().count, before + 1);
}

}  // namespace

namespace {

using InstanceVariableTest = ObjectScriptTest;

bool ProbeGet(CInstance* instance, int32_t, RValue* result) {
  RValue_Destruct(result);
  *result = RValue_MakeReal(reinterpret_cast<ZRObjectBase*>(instance)->objectTableIndex);
  return true;
}
double g_probeSet = 0;
bool ProbeSet(CInstance*, int32_t, RValue* value) {
  g_probeSet = value->real;
  return true;
}

TEST_F(InstanceVariableTest, NewInstancesCarryTheirBuiltinVariables) {
  BuiltinVariable_Register("probe_var", ProbeGet, ProbeSet);
  BuiltinVariable_Register("score", ProbeGet, ProbeSet);  // a variable of the game, not of instances
  ZRObjectBase* instance = ZRObjectBase_Alloc(0, VALUE_UNSET, false);
  ASSERT_NE(ObjectScript_Hooks().instanceMade, nullptr);
  ObjectScript_Hooks().instanceMade(instance);
  EXPECT_EQ(Number(instance, "probe_var"), instance->objectTableIndex) << "the getter runs on the instance";
  Put(instance, "probe_var", RValue_MakeReal(9));
  EXPECT_EQ(g_probeSet, 9);
  JSValue own;
  JS_GetOwnProperty(instance, own.Raw(), JS_Id("probe_var"));
  EXPECT_EQ(own->flags, JS_ENUMERABLE);
  JS_GetOwnProperty(instance, own.Raw(), JS_Id("score"));
  EXPECT_TRUE(JS_IsUnset(own.Raw()));
  BuiltinVariable_Reset();
}

}  // namespace
