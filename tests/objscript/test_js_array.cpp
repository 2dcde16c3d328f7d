#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/game_api.h"
#include "core/program.h"
#include "js_fixture.h"
#include "objscript/js_hooks.h"

namespace {

using ArrayTest = ObjectScriptTest;

ZRObjectBase* Construct(std::vector<RValue> args) {
  ZRObjectBase* constructor = ObjectScriptTest::GlobalObject("Array");
  std::vector<RValue> all{JS_ObjectValue(constructor)};
  all.insert(all.end(), args.begin(), args.end());
  JSValue made;
  JS_Hook_New(*made.Raw(), nullptr, nullptr, int(all.size()), all.data());
  return JS_IsObject(made.Raw()) ? made->obj : nullptr;
}

// Elements written as assignment writes them (attributes 6).
ZRObjectBase* Numbers(std::vector<double> values) {
  ZRObjectBase* array = Construct({});
  uint32_t i = 0;
  for (double v : values) {
    RValue x = RValue_MakeReal(v);
    JS_Array_SetElement(JS_Elements(array), i++, &x);
  }
  return array;
}

// Calls method `name` on `array`; the result as text.
std::string Call(ZRObjectBase* array, const char* name, std::vector<RValue> args = {}) {
  JSValue result;
  if (ObjectScriptTest::CallMethod(array, array, name, result.Raw(), int(args.size()), args.data()) != JS_OK) {
    return "<thrown>";
  }
  return ObjectScriptTest::Text(result.Raw());
}

std::string Joined(ZRObjectBase* array) { return Call(array, "join"); }

// The thrown error's message, when the call throws under a try block.
std::string ThrownBy(ZRObjectBase* array, const char* name, std::vector<RValue> args = {}) {
  return ObjectScriptTest::Thrown([&] {
    JSValue result;
    ObjectScriptTest::CallMethod(array, array, name, result.Raw(), int(args.size()), args.data());
  });
}

TEST_F(ArrayTest, ConstructorAndElementWrites) {
  ZRObjectBase* three = Construct({RValue_MakeReal(3)});
  ASSERT_NE(three, nullptr);
  EXPECT_EQ(Number(three, "length"), 3);
  JSValue text;
  ZRObjectBase* one = Construct({Str(&text, "abc")});
  EXPECT_EQ(Number(one, "length"), 1);
  EXPECT_EQ(Text(one, "0"), "abc");
  EXPECT_EQ(ThrownBy(GlobalObject("Array"), "call", {RValue_MakeUndefined(), RValue_MakeReal(-1)}), "NoMessage");
  EXPECT_EQ(ThrownBy(GlobalObject("Array"), "call", {RValue_MakeUndefined(), RValue_MakeReal(1.5)}), "NoMessage");
  EXPECT_EQ(ThrownBy(GlobalObject("Array"), "call", {RValue_MakeUndefined(), RValue_MakeReal(4294967295.0)}),
            "NoMessage")
      << "a length no store can hold is refused, not allocated";

  ZRObjectBase* empty = Construct({});
  Put(empty, "5", RValue_MakeReal(1));
  EXPECT_EQ(Number(empty, "length"), 6);
  ZRObjectBase* store = JS_Elements(empty);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(store->slots[i].Kind(), VALUE_UNDEFINED) << i;
  EXPECT_EQ(store->slots[5].flags, JS_CONFIGURABLE | JS_WRITABLE);

  JSValue answer;
  RValue arrayValue = JS_ObjectValue(empty);
  ASSERT_EQ(CallMethod(GlobalObject("Array"), GlobalObject("Array"), "isArray", answer.Raw(), 1, &arrayValue), JS_OK);
  EXPECT_EQ(answer->real, 1.0);
}

TEST_F(ArrayTest, JoinConcatAndTheirSeparators) {
  ZRObjectBase* a = Construct({JS_Null(), RValue_MakeUndefined(), RValue_MakeReal(1)});
  EXPECT_EQ(Joined(a), ",,1");
  EXPECT_EQ(Call(a, "join", {RValue_MakeUndefined()}), "undefinedundefined1");
  EXPECT_EQ(Call(a, "toString"), ",,1");

  ZRObjectBase* one = Numbers({1});
  JSValue joined;
  JSValue result;
  RValue two = RValue_MakeReal(2);
  ASSERT_EQ(CallMethod(one, one, "concat", result.Raw(), 1, &two), JS_OK);
  EXPECT_EQ(Joined(result->obj), "1,2");
  EXPECT_EQ(JS_Elements(result->obj)->slots[1].Kind(), VALUE_STRING);

  ZRObjectBase* holey = Numbers({7, 8, 9});
  JSValue removed;
  JS_DeleteProperty(holey, removed.Raw(), JS_Id("1"), false);
  JS_Release(&JS_Elements(holey)->slots[1]);  // a hole, as an absent element is
  RValue holeyValue = JS_ObjectValue(holey);
  ASSERT_EQ(CallMethod(one, one, "concat", result.Raw(), 1, &holeyValue), JS_OK);
  EXPECT_EQ(Joined(result->obj), "1,7,9") << "holes close up";
}

TEST_F(ArrayTest, StackAndQueueMethods) {
  ZRObjectBase* empty = Construct({});
  EXPECT_EQ(Call(empty, "pop"), "undefined");
  EXPECT_EQ(Call(empty, "shift"), "undefined");
  EXPECT_EQ(Number(empty, "length"), 0);

  ZRObjectBase* a = Numbers({1, 2, 3});
  EXPECT_EQ(Call(a, "push", {RValue_MakeReal(4)}), "4");
  EXPECT_EQ(Call(a, "push", {RValue_MakeReal(5), RValue_MakeReal(6)}), "6");
  EXPECT_EQ(Call(a, "pop"), "6");
  EXPECT_EQ(Call(a, "shift"), "1");
  EXPECT_EQ(Joined(a), "2,3,4,5");
  EXPECT_EQ(Call(a, "unshift", {RValue_MakeReal(0), RValue_MakeReal(1)}), "6");
  EXPECT_EQ(Joined(a), "0,1,2,3,4,5");
  Call(a, "reverse");
  EXPECT_EQ(Joined(a), "5,4,3,2,1,0");
}

TEST_F(ArrayTest, SliceSpliceAndSearch) {
  ZRObjectBase* a = Numbers({0, 1, 2, 3, 4});
  JSValue result;
  RValue range[2] = {RValue_MakeReal(1), RValue_MakeReal(-1)};
  ASSERT_EQ(CallMethod(a, a, "slice", result.Raw(), 2, range), JS_OK);
  EXPECT_EQ(Joined(result->obj), "1,2,3");

  RValue splice[4] = {RValue_MakeReal(1), RValue_MakeReal(2), RValue_MakeReal(9), RValue_MakeReal(8)};
  ASSERT_EQ(CallMethod(a, a, "splice", result.Raw(), 4, splice), JS_OK);
  EXPECT_EQ(Joined(result->obj), "1,2");
  EXPECT_EQ(Joined(a), "0,9,8,3,4");
  RValue shrink[3] = {RValue_MakeReal(0), RValue_MakeReal(3), RValue_MakeReal(7)};
  ASSERT_EQ(CallMethod(a, a, "splice", result.Raw(), 3, shrink), JS_OK);
  EXPECT_EQ(Joined(a), "7,3,4");

  EXPECT_EQ(Call(a, "indexOf", {RValue_MakeReal(3)}), "1");
  EXPECT_EQ(Call(a, "indexOf", {RValue_MakeReal(3), RValue_MakeReal(-1)}), "-1");
  EXPECT_EQ(Call(a, "lastIndexOf", {RValue_MakeReal(7), RValue_MakeReal(99)}), "0");
  EXPECT_EQ(Call(a, "indexOf", {RValue_MakeBool(true)}), "-1");
}

// Callbacks for the walking methods.
void Ascending(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, RValue_ToReal(&args[0]) - RValue_ToReal(&args[1]));
}
void Half(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultReal(result, 0.5); }
void Double(RValue& result, CInstance*, CInstance*, int, RValue* args) { ResultReal(result, 2 * args[0].real); }
void IsOdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultBool(result, int(args[0].real) % 2 == 1);
}
void Sum(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(result, RValue_ToReal(&args[0]) + RValue_ToReal(&args[1]) + (argc == 4 ? 0 : 1000));
}
// Shrinks its array (the third argument) to nothing on the first call.
void Shrinker(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue zero = RValue_MakeReal(0);
  JS_Put(args[2].obj, &zero, JS_Names().length, false);
  ResultBool(result, true);
}
// A comparator that empties the array being sorted.
ZRObjectBase* g_sorted = nullptr;
void ShrinkingComparator(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue zero = RValue_MakeReal(0);
  JS_Put(g_sorted, &zero, JS_Names().length, false);
  ResultReal(result, -1);
}
// Grows its array on every call.
void Grower(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  for (int i = 0; i < 20; ++i) JS_Array_SetElement(JS_Elements(args[2].obj), JS_ElementCount(args[2].obj), &args[0]);
  ResultBool(result, true);
}

RValue Callback(BuiltinFunction routine) { return JS_ObjectValue(JS_NewBuiltinFunction(routine, 2, false)); }

TEST_F(ArrayTest, SortOrders) {
  ZRObjectBase* texts = Numbers({10, 9, 1});
  RValue undefined = RValue_MakeUndefined();
  JS_Array_SetElement(JS_Elements(texts), 3, &undefined);
  Call(texts, "sort");
  EXPECT_EQ(Joined(texts), "1,10,9,") << "by text, undefined last";
  Call(texts, "pop");
  Call(texts, "sort", {Callback(Ascending)});
  EXPECT_EQ(Joined(texts), "1,9,10");
  ZRObjectBase* same = Numbers({3, 1, 2});
  Call(same, "sort", {Callback(Half)});
  EXPECT_EQ(Number(same, "length"), 3);
  EXPECT_EQ(ThrownBy(same, "sort", {RValue_MakeUndefined()}),
            "Could not call comparison function from Array.prototype.sort");
}

TEST_F(ArrayTest, WalkingMethods) {
  ZRObjectBase* a = Numbers({1, 2, 3});
  JSValue result;
  RValue doubler = Callback(Double);
  ASSERT_EQ(CallMethod(a, a, "map", result.Raw(), 1, &doubler), JS_OK);
  EXPECT_EQ(Joined(result->obj), "2,4,6");
  RValue odd = Callback(IsOdd);
  ASSERT_EQ(CallMethod(a, a, "filter", result.Raw(), 1, &odd), JS_OK);
  EXPECT_EQ(Joined(result->obj), "1,3");
  EXPECT_EQ(Call(a, "every", {odd}), "false");
  EXPECT_EQ(Call(a, "some", {odd}), "true");
  ZRObjectBase* empty = Construct({});
  EXPECT_EQ(Call(empty, "every", {odd}), "true");
  EXPECT_EQ(Call(empty, "some", {odd}), "false");
  EXPECT_EQ(Call(a, "reduce", {Callback(Sum)}), "6");
  EXPECT_EQ(Call(Numbers({4}), "reduce", {Callback(Sum), RValue_MakeReal(1)}), "5")
      << "called once with four arguments";
  EXPECT_EQ(Call(a, "reduceRight", {Callback(Sum), RValue_MakeReal(0)}), "6");
  EXPECT_EQ(ThrownBy(a, "forEach"), "Could not call comparison function from Array.prototype.forEach");
  EXPECT_EQ(ThrownBy(a, "map", {RValue_MakeReal(1)}), "Could not call comparison function from Array.prototype.map");
}

TEST_F(ArrayTest, CallbacksThatShrinkOrGrowTheArray) {
  ZRObjectBase* a = Numbers({1, 2, 3, 4});
  EXPECT_EQ(Call(a, "forEach", {Callback(Shrinker)}), "undefined");
  EXPECT_EQ(Number(a, "length"), 0);
  ZRObjectBase* b = Numbers({1, 2, 3, 4});
  JSValue result;
  RValue shrinker = Callback(Shrinker);
  ASSERT_EQ(CallMethod(b, b, "map", result.Raw(), 1, &shrinker), JS_OK);
  EXPECT_EQ(Number(result->obj, "length"), 4) << "elements gone during the walk are holes";

  ZRObjectBase* c = Numbers({1, 2, 3});
  EXPECT_EQ(Call(c, "every", {Callback(Grower)}), "true");
  EXPECT_EQ(Number(c, "length"), 63) << "elements appended by the callback are not visited";

  ZRObjectBase* d = Numbers({5, 3, 8, 1, 9, 2});
  g_sorted = d;
  Call(d, "sort", {Callback(ShrinkingComparator)});
  EXPECT_EQ(Number(d, "length"), 0);
}

}  // namespace
