// JSON against Python's json module: texts decoded here and re-encoded must
// mean to Python what the originals mean.

#include "ds/containers.h"
#include "ds/ds.h"
#include "files/json.h"
#include "files_test_util.h"

namespace {

struct JsonTest : FilesTest {
  void TearDown() override {
    DS_DestroyAll();
    FilesTest::TearDown();
  }
  // Python's canonical form of a JSON text (sorted keys), or "ERROR".
  static std::string Canonical(const std::string& text) {
    const std::string out = RunPython(
        "import json,sys\n"
        "t = " +
        PyString(text) +
        "\n"
        "try:\n  print(json.dumps(json.loads(t), sort_keys=True, ensure_ascii=True))\n"
        "except Exception:\n  print('ERROR')\n");
    return out.substr(0, out.find('\n'));
  }
  // A Python literal of a text (bytes decoded as UTF-8).
  static std::string PyString(const std::string& text) {
    return testing_support::PythonBytes(text) + ".decode('utf-8')";
  }
};

TEST_F(JsonTest, RoundTripsNestedTextsLikePython) {
  const char* texts[] = {
      R"({"a": 1.5, "b": "text", "c": true, "d": false})",
      R"({"nested": {"list": [1, 2, [3, {"x": "y"}]], "empty": {}, "none": []}})",
      R"({"unicode": "h\u00e9llo \u4e16\u754c \ud83d\ude00", "raw": "é世😀", "esc": "q\"b\\s/\n\t\u0001"})",
      R"({"big": 9007199254740993, "neg": -2147483649, "small": 0.125, "exp": 1e300, "tiny": 0.5e-3})",
      R"({"deep": {"a": {"b": {"c": {"d": [[[["bottom"]]]]}}}}})",
  };
  for (const char* text : texts) {
    const double id = Call("json_decode", {S(text)}).Real();
    ASSERT_GE(id, 0) << text;
    const std::string encoded = Call("json_encode", {R(id)}).Text();
    // Six-decimal reals: compare through Python with the originals rounded the same way.
    const std::string expected = RunPython(
        "import json\n"
        "def r(v):\n"
        "  if isinstance(v, bool): return v\n"
        "  if isinstance(v, (int, float)): return float('%.6f' % float(v))\n"
        "  if isinstance(v, dict): return {k: r(x) for k, x in v.items()}\n"
        "  if isinstance(v, list): return [r(x) for x in v]\n"
        "  return v\n"
        "a = r(json.loads(" +
        PyString(text) +
        "))\n"
        "b = r(json.loads(" +
        PyString(encoded) +
        "))\n"
        "print('same' if a == b else 'differ: %r vs %r' % (a, b))\n");
    EXPECT_EQ(expected, "same\n") << text << "\nencoded: " << encoded;
    DS_MapDestroy(int32_t(id));
  }
}

TEST_F(JsonTest, MalformedTextsFallBackToTheDefaultEntry) {
  const char* texts[] = {"{\"a\": 1,}", "not json", "{\"a\": 01}", "{\"a\": 1} trailing", "{", "[1, 2"};
  for (const char* text : texts) {
    EXPECT_EQ(Canonical(text), "ERROR") << "Python takes " << text;
    const int32_t id = int32_t(Call("json_decode", {S(text)}).Real());
    if (id < 0) continue;  // both attempts failed: -1 is the documented answer
    CDS_Map* map = DS_GetMap(id);
    ASSERT_NE(map, nullptr);
    RValue key;
    RValue_CreateString(&key, "default");
    const CDS_MapEntry* e = map->Find(&key);
    RValue_Destruct(&key);
    ASSERT_NE(e, nullptr) << text;
    EXPECT_STREQ(RValue_StringText(&e->value), text);
  }
}

TEST_F(JsonTest, DecodeForms) {
  // An array text becomes the "default" list; a number its two-decimal text.
  const int32_t a = int32_t(Call("json_decode", {S(" [1,2] ")}).Real());
  CDS_Map* map = DS_GetMap(a);
  ASSERT_NE(map, nullptr);
  RValue key;
  RValue_CreateString(&key, "default");
  const CDS_MapEntry* e = map->Find(&key);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->value.kind & KIND_MARK_LIST);
  CDS_List* list = DS_ListTable().Get(int64_t(e->value.real));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Size(), 2);
  EXPECT_EQ(list->GetItem(1)->real, 2);

  const int32_t n = int32_t(Call("json_decode", {R(3)}).Real());
  e = DS_GetMap(n)->Find(&key);
  EXPECT_STREQ(RValue_StringText(&e->value), "3.00");

  // Null members are left out; null elements become 0.
  const int32_t z = int32_t(Call("json_decode", {S(R"({"gone": null, "l": [null]})")}).Real());
  EXPECT_EQ(DS_GetMap(z)->Size(), 1);
  RValue_Destruct(&key);
  EXPECT_EQ(Call("json_encode", {R(z)}).Text(), R"({"l":[0.000000]})");
}

TEST_F(JsonTest, EncodeForms) {
  const int32_t id = DS_MapCreate();
  RValue k7 = RValue_MakeReal(7.9), one = RValue_MakeReal(1), t = RValue_MakeBool(true);
  DS_MapAdd(id, &k7, &one);
  RValue kb;
  RValue_CreateString(&kb, "b");
  DS_MapAdd(id, &kb, &t);
  RValue kl;
  RValue_CreateString(&kl, "big");
  const RValue big = RValue_MakeInt64(int64_t(1) << 40);
  DS_MapAdd(id, &kl, &big);
  const std::string text = Call("json_encode", {R(id)}).Text();
  EXPECT_EQ(Canonical(text), R"({"7": 1.0, "b": true, "big": 1099511627776})") << text;
  EXPECT_NE(text.find("1.000000"), std::string::npos);
  EXPECT_EQ(Call("json_encode", {R(999)}).Text(), "");
  RValue_Destruct(&kb);
  RValue_Destruct(&kl);

  // A map that holds itself is written once; the inner reference is null.
  RValue self = RValue_MakeReal(id);
  self.kind |= KIND_MARK_MAP;
  RValue ks;
  RValue_CreateString(&ks, "self");
  DS_GetMap(id)->Add(&ks, &self);
  RValue_Destruct(&ks);
  EXPECT_NE(Call("json_encode", {R(id)}).Text().find("\"self\":null"), std::string::npos);
}

}  // namespace
