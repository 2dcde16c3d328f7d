// Library functions: defined from a library in the game's folder and called
// with real and string arguments, exact results; refused definitions say why.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/builtins.h"
#include "core/value.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "services/services.h"
#include "services_fixture.h"
#include "support/script_value.h"

namespace {

using services_test::GameFolderWithLibrary;

constexpr int32_t kReal = 0, kText = 1;

int32_t Define(const char* library, const char* name, std::vector<int32_t> kinds, bool stringResult = false) {
  return DLL_Define(library, name, 0, int32_t(kinds.size()), kinds.data(), stringResult);
}

Value Call(int32_t id, std::vector<Value> args) {
  std::vector<RValue> plain(args.size());
  for (size_t i = 0; i < args.size(); ++i) plain[i] = *args[i];
  Value result;
  DLL_Call(id, int(plain.size()), plain.data(), result.get());
  return result;
}

double Real(const Value& v) { return RValue_ToReal(const_cast<RValue*>(v.get())); }
std::string Text(const Value& v) {
  const char* text = RValue_StringText(v.get());
  return text != nullptr ? text : "";
}

using LibraryFunctions = GameFolderWithLibrary;

TEST_F(LibraryFunctions, RealAndStringArgumentsAndResultsAreExact) {
  const int32_t add = Define("testlib.so", "add2", {kReal, kReal});
  ASSERT_GE(add, 0);
  EXPECT_EQ(Real(Call(add, {Value(2.5), Value(4.0)})), 6.5);

  // Sixteen reals, each weighted by its position: sum of i * i for 1..16.
  const int32_t weigh = Define("testlib.so", "weigh16", std::vector<int32_t>(16, kReal));
  ASSERT_GE(weigh, 0);
  std::vector<Value> sixteen;
  for (int i = 1; i <= 16; ++i) sixteen.emplace_back(double(i));
  EXPECT_EQ(Real(Call(weigh, sixteen)), 1496.0);

  const int32_t greet = Define("testlib.so", "greet", {kText}, true);
  const Value hello = Call(greet, {Value("vesk")});
  EXPECT_EQ(hello.get()->Kind(), VALUE_STRING);
  EXPECT_EQ(Text(hello), "hello, vesk");

  const int32_t mix = Define("testlib.so", "mix", {kReal, kText, kReal, kText});
  EXPECT_EQ(Real(Call(mix, {Value(1.0), Value("ab"), Value(2.0), Value("xyz")})), 1223.0);

  // A null text comes back as the empty string.
  const int32_t nothing = Define("testlib.so", "nothing", {}, true);
  EXPECT_EQ(Text(Call(nothing, {})), "");
}

TEST_F(LibraryFunctions, NamesAreLookedUpOnlyInTheGameFolderAndDllNamesAlsoAsSo) {
  EXPECT_GE(Define("testlib.dll", "add2", {kReal, kReal}), 0);
  EXPECT_GE(Define("C:\\games\\vesk\\testlib.dll", "add2", {kReal, kReal}), 0);
  // A path elsewhere is reduced to its file name in the game folder.
  EXPECT_EQ(Define(VESK_TEST_LIBRARY, "add2", {kReal, kReal}), -1);
}

struct RefusedDefinition {
  const char* label;
  const char* library;
  const char* name;
  std::vector<int32_t> kinds;
  const char* line;  // null: refused without a line
};

TEST_F(LibraryFunctions, RefusedDefinitionsSayWhyAndGiveMinusOne) {
  const RefusedDefinition cases[] = {
      {"17 arguments", "testlib.so", "weigh16", std::vector<int32_t>(17, kReal),
       "ERROR :: DLL_Define :: function weigh16 has too many parameters (limit 16) - has 17\n"},
      {"a string among five arguments",
       "testlib.so",
       "weigh16",
       {kReal, kReal, kText, kReal, kReal},
       "ERROR :: DLL_Define :: function weigh16 has more than 4 parameters and they are not all numbers\n"},
      {"a missing library", "nolib.dll", "add2", {kReal, kReal}, "LoadLibraryA failed with error code 126\n"},
      {"a missing export", "testlib.so", "no_such_export", {kReal}, nullptr},
  };
  for (const RefusedDefinition& c : cases) {
    SCOPED_TRACE(c.label);
    services_test::ConsoleText().clear();
    EXPECT_EQ(Define(c.library, c.name, c.kinds), -1);
    if (c.line != nullptr) {
      EXPECT_TRUE(Logged(c.line)) << services_test::ConsoleText();
    }
  }
  // Calling a refused definition does nothing and answers real 0.
  EXPECT_EQ(Real(Call(-1, {Value(1.0)})), 0.0);
}

TEST_F(LibraryFunctions, AWrongCountAFreedLibraryAndBlockedCallsAnswerZero) {
  const int32_t add = Define("testlib.so", "add2", {kReal, kReal});
  EXPECT_EQ(Real(Call(add, {Value(1.0)})), 0.0);
  DLL_SetCallsBlocked(true);
  EXPECT_EQ(Real(Call(add, {Value(1.0), Value(2.0)})), 0.0);
  DLL_SetCallsBlocked(false);
  EXPECT_EQ(Real(Call(add, {Value(1.0), Value(2.0)})), 3.0);
  DLL_Free("testlib.so");
  EXPECT_EQ(Real(Call(add, {Value(1.0), Value(2.0)})), 0.0);
  // Defined again, the library is loaded again.
  EXPECT_EQ(Real(Call(Define("testlib.so", "add2", {kReal, kReal}), {Value(1.0), Value(2.0)})), 3.0);
}

TEST_F(LibraryFunctions, ALibraryAskingForCallbacksGetsEntryPointsThatBuildAndPostMaps) {
  Platform_OfferLibraryCallbacks();
  ASSERT_GE(Define("testlib.so", "RegisterCallbacks", {kReal, kReal, kReal, kReal}), 0);
  const int32_t post = Define("testlib.so", "post_event", {kReal, kReal});
  const int32_t map = int32_t(Real(Call(post, {Value(69.0), Value(21.0)})));
  ASSERT_GE(map, 0);
  CDS_Map* posted = DS_GetMap(map);
  ASSERT_NE(posted, nullptr);
  EXPECT_EQ(posted->Size(), 4);
  EXPECT_NE(posted->ToText().size(), 0u);
  DS_MapDestroy(map);
  DLL_SetCallbackEntryPoints(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
