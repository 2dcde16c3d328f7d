#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ds/containers.h"
#include "ds_test_util.h"

namespace {

using MapTest = DSTest;

// Refills `m` with `keys`, key i given the value first + i.
void RefillCounting(CDS_Map& m, const std::vector<Value>& keys, double first) {
  std::vector<RValue> k, v;
  for (size_t i = 0; i < keys.size(); ++i) {
    k.push_back(*keys[i].get());
    v.push_back(RValue_MakeReal(first + double(i)));
  }
  m.Refill(int32_t(k.size()), k.data(), v.data());
}

TEST_F(MapTest, KeysAndLookups) {
  CDS_Map m;
  EXPECT_EQ(m.FindFirst(), nullptr);
  EXPECT_EQ(m.FindLast(), nullptr);
  Value one(1), oneText("1"), oneInt = Value::Int32(1), a("a"), two(2), three(3);
  EXPECT_TRUE(m.Add(one.get(), a.get()));
  EXPECT_FALSE(m.Exists(oneText.get()));
  EXPECT_TRUE(m.Exists(oneInt.get()));
  EXPECT_FALSE(m.Add(one.get(), two.get()));
  EXPECT_TRUE(m.Replace(one.get(), three.get()));
  EXPECT_EQ(Value(m.Find(one.get())->value), Value(3));
  EXPECT_FALSE(m.Replace(two.get(), three.get()));
  EXPECT_EQ(m.Size(), 2);
  // Set with the int32 5 on the real key 5: one entry, key now int32.
  Value five(5), fiveInt = Value::Int32(5);
  m.Add(five.get(), a.get());
  m.Set(fiveInt.get(), two.get());
  EXPECT_EQ(m.Size(), 3);
  EXPECT_EQ(m.Find(five.get())->key.kind, VALUE_INT32);
  Value absent("nope");
  EXPECT_EQ(m.FindNext(absent.get()), nullptr);
  EXPECT_TRUE(m.Delete(five.get()));
  EXPECT_FALSE(m.Delete(five.get()));
  EXPECT_EQ(m.Size(), 2);
}

// A key that is the run's shared string of its text finds what its text
// finds, in a map filled with the shared record and in one filled with a
// string of its own; a shared key of another text finds nothing.
TEST_F(MapTest, SharedKeysFindWhatTheirTextsFind) {
  const RValue* id = RValue_SharedText("id");
  EXPECT_EQ(RValue_SharedText("id"), id);
  const RValue* ip = RValue_SharedText("ip");
  const RValue* none = RValue_SharedText("");
  Value ownId("id"), ownNone(""), one(1), two(2);
  CDS_Map bySharedKeys, byOwnKeys;
  bySharedKeys.Add(id, one.get());
  bySharedKeys.Add(none, two.get());
  byOwnKeys.Add(ownId.get(), one.get());
  byOwnKeys.Add(ownNone.get(), two.get());
  for (const CDS_Map* m : {&bySharedKeys, &byOwnKeys}) {
    ASSERT_NE(m->Find(id), nullptr);
    EXPECT_EQ(m->Find(id), m->Find(ownId.get()));
    EXPECT_EQ(Value(m->Find(id)->value), one);
    EXPECT_EQ(m->Find(none), m->Find(ownNone.get()));
    EXPECT_EQ(Value(m->Find(none)->value), two);
    EXPECT_EQ(m->Find(ip), nullptr);
  }
}

// Expected iteration order from Python's zlib: bucket = register & mask,
// ties in insertion order.
std::vector<std::string> PythonOrder(const std::vector<std::string>& keys, int buckets) {
  std::string list;
  for (const std::string& k : keys) list += "'" + k + "',";
  const std::string cmd = "python3 -c \"import zlib;ks=[" + list + "];" +
                          "o=sorted(range(len(ks)),key=lambda i:((zlib.crc32(ks[i].encode())^0xFFFFFFFF)&" +
                          std::to_string(buckets - 1) + ",i));print(' '.join(ks[i] for i in o))\"";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (p && std::fgets(buffer, sizeof buffer, p)) out += buffer;
  if (p) pclose(p);
  std::istringstream in(out);
  std::vector<std::string> order;
  for (std::string w; in >> w;) order.push_back(w);
  return order;
}

TEST_F(MapTest, FindFirstNextWalkBucketOrder) {
  for (int buckets : {256, 16, 8}) {
    std::vector<std::string> keys;
    for (int i = 0; i < 60; ++i) keys.push_back("key" + std::to_string(i * 7));
    const Value m = Call("ds_map_create", {buckets});
    for (const std::string& k : keys) Call("ds_map_add", {m, k.c_str(), 1});
    std::vector<std::string> walked;
    for (Value k = Call("ds_map_find_first", {m}); !k.IsUndefined(); k = Call("ds_map_find_next", {m, k}))
      walked.push_back(k.Text());
    EXPECT_EQ(walked, PythonOrder(keys, buckets)) << buckets;
    std::vector<std::string> backwards;
    for (Value k = Call("ds_map_find_last", {m}); !k.IsUndefined(); k = Call("ds_map_find_previous", {m, k}))
      backwards.insert(backwards.begin(), k.Text());
    EXPECT_EQ(backwards, walked);
  }
}

TEST_F(MapTest, ClearDestroysNestedDeleteAndCopyDoNot) {
  const int32_t outer = DS_MapCreate(), inner = DS_MapCreate(), kept = DS_MapCreate();
  EXPECT_EQ(Call("ds_map_add_map", {outer, "m", inner}).Real(), 1);
  EXPECT_EQ(Call("ds_map_add_map", {outer, "k", kept}).Real(), 1);
  Value k("k");
  DS_GetMap(outer)->Delete(k.get());
  EXPECT_NE(DS_GetMap(kept), nullptr);
  DS_GetMap(outer)->Clear();
  EXPECT_EQ(DS_GetMap(inner), nullptr);
  // Overwriting by a copy leaves a nested map of the old contents alive.
  const int32_t target = DS_MapCreate(), source = DS_MapCreate();
  Call("ds_map_add_map", {target, "x", kept});
  Call("ds_map_copy", {target, source});
  EXPECT_NE(DS_GetMap(kept), nullptr);
  EXPECT_EQ(DS_GetMap(target)->Size(), 0);
}

TEST_F(MapTest, CopyDeepCopiesNestedAndSurvivesCycles) {
  const int32_t a = DS_MapCreate(), b = DS_MapCreate(), l = DS_ListCreate();
  Call("ds_map_add_map", {a, "b", b});
  Call("ds_map_add_map", {b, "a", a});  // cycle a -> b -> a
  Call("ds_map_add_list", {a, "l", l});
  Call("ds_map_add", {a, "n", 5});
  const int32_t c = DS_MapCreate();
  Call("ds_map_copy", {c, a});
  const Value nb = Call("ds_map_find_value", {c, "b"});
  const Value nl = Call("ds_map_find_value", {c, "l"});
  EXPECT_NE(int(nb.Real()), b);
  EXPECT_NE(int(nl.Real()), l);
  EXPECT_EQ(Call("ds_exists", {nb, 1}).Real(), 1);
  EXPECT_EQ(Call("ds_exists", {nl, 2}).Real(), 1);
  // The copy's cycle leads back to the copy itself.
  EXPECT_EQ(int(Call("ds_map_find_value", {nb, "a"}).Real()), c);
  Call("ds_map_destroy", {a});
  EXPECT_EQ(Call("ds_exists", {b, 1}).Real(), 0);
  EXPECT_EQ(Call("ds_exists", {l, 2}).Real(), 0);
  EXPECT_EQ(Call("ds_exists", {nb, 1}).Real(), 1);
  Call("ds_map_clear", {c});  // clearing a map on a cycle terminates
  EXPECT_EQ(Call("ds_exists", {nb, 1}).Real(), 0);
  EXPECT_EQ(Call("ds_exists", {c, 1}).Real(), 1);
  // A map holding itself.
  const int32_t self = DS_MapCreate();
  Call("ds_map_add_map", {self, "me", self});
  Call("ds_map_destroy", {self});
  EXPECT_EQ(Call("ds_exists", {self, 1}).Real(), 0);
}

// Emptying reads only the buckets entries went to: after a copy over the
// map and after refills with other keys, every entry still goes, and what
// it held with it.
TEST_F(MapTest, ClearReachesEveryEntryAfterCopiesAndRefills) {
  const int32_t target = DS_MapCreate(), source = DS_MapCreate();
  Call("ds_map_add", {target, "before the copy", 1});
  for (int i = 0; i < 40; ++i) Call("ds_map_add_map", {source, ("nested" + std::to_string(i)).c_str(), DS_MapCreate()});
  for (int round = 0; round < 3; ++round) {
    if (round == 0) {
      Call("ds_map_copy", {target, source});
    } else {
      for (int i = 0; i < 40; ++i)
        Call("ds_map_add_map",
             {target, ("round" + std::to_string(round) + "." + std::to_string(i * 13)).c_str(), DS_MapCreate()});
    }
    std::vector<int32_t> nested;
    for (Value k = Call("ds_map_find_first", {target}); !k.IsUndefined(); k = Call("ds_map_find_next", {target, k}))
      nested.push_back(int32_t(Call("ds_map_find_value", {target, k}).Real()));
    ASSERT_EQ(nested.size(), 40u) << round;
    Call("ds_map_clear", {target});
    EXPECT_EQ(DS_GetMap(target)->Size(), 0) << round;
    EXPECT_EQ(Call("ds_map_find_first", {target}).IsUndefined(), true) << round;
    for (const int32_t map : nested) EXPECT_EQ(Call("ds_exists", {map, 1}).Real(), 0) << round;
  }
}

// A refill leaves the map as emptying it and adding each pair would (a map
// of two buckets, so that keys share buckets and their order within one
// counts); only a map that holds just those keys in that order, with no
// nested structure, keeps its entries and takes the new values in place.
TEST_F(MapTest, RefillIsClearThenAddAndKeepsEntriesOnlyWhereThatIsTheSame) {
  const std::vector<Value> keys = {Value("type"), Value("id"), Value("buffer"), Value("size"), Value("ip"), Value(7)};
  auto keysOf = [](const CDS_Map& m) {
    std::vector<std::string> order;
    m.ForEach([&](const CDS_MapEntry* e) { order.push_back(e->key.IsString() ? RValue_StringText(&e->key) : "7"); });
    return order;
  };
  auto entriesOf = [](const CDS_Map& m) {
    std::vector<const CDS_MapEntry*> entries;
    m.ForEach([&](const CDS_MapEntry* e) { entries.push_back(e); });
    return entries;
  };
  auto refill = [&](CDS_Map& m, double first) { RefillCounting(m, keys, first); };
  CDS_Map reference(2);
  for (size_t i = 0; i < keys.size(); ++i) reference.Add(keys[i].get(), Value(double(i)).get());

  CDS_Map m(2);
  Value foreign("foreign"), one(1);
  m.Add(foreign.get(), one.get());
  refill(m, 0);
  EXPECT_EQ(keysOf(m), keysOf(reference)) << "a foreign key goes";
  const auto made = entriesOf(m);
  m.Find(keys[3].get())->key.flags = 0x5a5a;  // a copy of the key would not carry it
  refill(m, 10);
  EXPECT_EQ(entriesOf(m), made) << "the same keys again: no entry made";
  EXPECT_EQ(m.Find(keys[3].get())->key.flags, 0x5a5au);
  m.Find(keys[3].get())->key.flags = 0;
  EXPECT_EQ(Value(m.Find(keys[2].get())->value), Value(12));

  // A key taken out and put back moves behind the others of its bucket: the
  // refill puts it back where adding in order puts it.
  m.Delete(keys[0].get());
  m.Add(keys[0].get(), one.get());
  ASSERT_NE(keysOf(m), keysOf(reference));
  refill(m, 20);
  EXPECT_EQ(keysOf(m), keysOf(reference));
  EXPECT_EQ(Value(m.Find(keys[0].get())->value), Value(20));

  // A value that owns a nested map: the refill destroys it, as emptying does.
  const int32_t nested = DS_MapCreate();
  m.Set(keys[1].get(), Value(double(nested)).get());
  m.Find(keys[1].get())->value.kind |= DS_MARK_MAP;
  refill(m, 30);
  EXPECT_EQ(DS_GetMap(nested), nullptr);
  EXPECT_EQ(keysOf(m), keysOf(reference));
  EXPECT_EQ(Value(m.Find(keys[5].get())->value), Value(35));
}

// A refill with the very key strings of the last one takes the values in
// place without looking the keys up; whatever the map went through between
// the two (each case below, on a map of two buckets), it is left as
// emptying it and adding each pair would leave it.
TEST_F(MapTest, RefillWithTheSameKeysAfterAnyChangeIsStillClearThenAdd) {
  const std::vector<Value> keys = {Value("type"), Value("id"), Value("buffer"), Value("size"), Value("ip")};
  auto contents = [](const CDS_Map& m) {
    std::vector<std::string> rows;
    m.ForEach([&](const CDS_MapEntry* e) {
      rows.push_back(std::string(RValue_StringText(&e->key)) + "=" +
                     std::to_string(RValue_ToReal(const_cast<RValue*>(&e->value))) +
                     ((e->value.kind & DS_MARKS) != 0 ? " marked" : ""));
    });
    return rows;
  };
  auto refill = [&](CDS_Map& m, double first) { RefillCounting(m, keys, first); };
  auto expected = [&](double first) {
    CDS_Map reference(2);
    for (size_t i = 0; i < keys.size(); ++i) reference.Add(keys[i].get(), Value(first + double(i)).get());
    return contents(reference);
  };
  const Value other("other"), idAgain("id"), one(1), ninety(90);
  const std::vector<std::pair<const char*, std::function<void(CDS_Map&)>>> changes = {
      {"nothing", [](CDS_Map&) {}},
      {"a key added", [&](CDS_Map& m) { m.Add(other.get(), one.get()); }},
      {"a key deleted", [&](CDS_Map& m) { m.Delete(keys[2].get()); }},
      {"a key taken out and put back", [&](CDS_Map& m) { m.Delete(keys[0].get()), m.Add(keys[0].get(), one.get()); }},
      {"a key stored over by an equal string", [&](CDS_Map& m) { m.Set(idAgain.get(), one.get()); }},
      {"a value replaced", [&](CDS_Map& m) { m.Replace(keys[4].get(), ninety.get()); }},
      {"emptied", [](CDS_Map& m) { m.Clear(); }},
      {"copied over",
       [&](CDS_Map& m) {
         CDS_Map source(2);
         source.Add(other.get(), one.get());
         m.Assign(&source);
       }},
  };
  for (const auto& [what, change] : changes) {
    CDS_Map m(2);
    refill(m, 0);
    refill(m, 10);  // the same keys: now through the kept entries
    ASSERT_EQ(contents(m), expected(10)) << what;
    change(m);
    refill(m, 20);
    EXPECT_EQ(contents(m), expected(20)) << what;
    refill(m, 30);
    EXPECT_EQ(contents(m), expected(30)) << what;
  }

  // A value given a nested map between two refills: the refill destroys it.
  CDS_Map m(2);
  refill(m, 0);
  refill(m, 10);
  const int32_t nested = DS_MapCreate();
  m.Replace(keys[1].get(), Value(double(nested)).get());
  m.Find(keys[1].get())->value.kind |= DS_MARK_MAP;
  refill(m, 20);
  EXPECT_EQ(DS_GetMap(nested), nullptr);
  EXPECT_EQ(contents(m), expected(20));
}

// A find by the very key strings of the last refill gives what a find by
// equal texts in strings of their own gives, after the refill and after any
// change of the map since (the entries it left may be gone or moved), at
// whatever place of the refill the reader guesses the key has (right,
// wrong, past the last refill's pairs or past any refill's).
TEST_F(MapTest, AFindByTheRefillsOwnKeysIsAFindByTheirTexts) {
  const std::vector<Value> keys = {Value("type"), Value("id"), Value("buffer"), Value("size")};
  const std::vector<Value> texts = {Value("type"), Value("id"), Value("buffer"), Value("size"), Value("ip")};
  const Value ip("ip"), one(1);
  // clang-format off
  const std::vector<std::pair<const char*, std::function<void(CDS_Map&)>>> changes = {
      {"nothing", [](CDS_Map&) {}},
      {"a key deleted", [&](CDS_Map& m) { m.Delete(keys[2].get()); }},
      {"a key taken out and put back", [&](CDS_Map& m) { m.Delete(keys[0].get()), m.Add(texts[0].get(), one.get()); }},
      {"a key stored over by an equal string", [&](CDS_Map& m) { m.Set(texts[1].get(), one.get()); }},
      {"emptied and filled anew", [&](CDS_Map& m) { m.Clear(), m.Add(ip.get(), one.get()); }},
      {"refilled with a key twice", [&](CDS_Map& m) { RefillCounting(m, {keys[0], keys[0]}, 5); }},
      {"refilled with other keys", [&](CDS_Map& m) { RefillCounting(m, {ip, Value("port")}, 20); }},
  };
  // clang-format on
  int32_t wrong = 0;
  for (const auto& [what, change] : changes) {
    CDS_Map m(2);
    RefillCounting(m, keys, 0);
    RefillCounting(m, keys, 10);
    change(m);
    for (size_t k = 0; k < texts.size(); ++k) {
      const CDS_MapEntry* byText = m.Find(texts[k].get());
      const RValue* record = k < keys.size() ? keys[k].get() : ip.get();
      for (const int32_t near : {-1, 0, 1, 2, 3, 4, CDS_Map::kRefillInPlaceMost}) {
        const CDS_MapEntry* byRecord = m.Find(record, near);
        const bool same = byText == byRecord && (byText == nullptr || Value(byText->value) == Value(byRecord->value));
        wrong += same ? 0 : 1;
        EXPECT_TRUE(same) << what << ": " << RValue_StringText(texts[k].get()) << " guessed at " << near;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(MapTest, OddBucketCounts) {
  for (int n : {0, -3, 6, 1}) {
    CDS_Map m(n);
    for (int i = 0; i < 40; ++i) {
      Value k(i);
      m.Add(k.get(), k.get());
    }
    int visited = 0;
    for (RValue* k = m.FindFirst(); k != nullptr; k = m.FindNext(k)) ++visited;
    EXPECT_EQ(visited, 40) << n;
  }
}

}  // namespace
