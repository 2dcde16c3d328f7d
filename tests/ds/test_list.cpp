#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ds/containers.h"
#include "ds_test_util.h"

namespace {

using ListTest = DSTest;

std::vector<Value> Contents(const CDS_List& l) {
  std::vector<Value> out;
  for (int i = 0; i < l.Size(); ++i) out.emplace_back(*l.GetItem(i));
  return out;
}

TEST_F(ListTest, GrowthSteps) {
  CDS_List l;
  std::vector<int> capacities;
  Value one(1);
  for (int i = 0; i < 170; ++i) {
    l.Add(one.get());
    if (capacities.empty() || capacities.back() != l.m_capacity) capacities.push_back(l.m_capacity);
  }
  EXPECT_EQ(capacities, (std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182}));
}

TEST_F(ListTest, InsertSetReplaceDeleteBounds) {
  CDS_List l;
  Value a("a"), b("b"), c("c");
  l.Insert(0, a.get());
  l.Insert(1, b.get());  // at count: appends
  l.Insert(3, c.get());  // past count: nothing
  EXPECT_EQ(Contents(l), (std::vector<Value>{"a", "b"}));
  l.Set(-1, c.get());
  l.Replace(2, c.get());
  l.Delete(2);
  l.Delete(-1);
  EXPECT_EQ(l.Size(), 2);
  CDS_List fresh;
  fresh.Set(5, a.get());
  EXPECT_EQ(fresh.Size(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(fresh.GetItem(i)->kind, VALUE_REAL);
  EXPECT_EQ(fresh.GetItem(6), nullptr);
  // Inserting an element of the list itself keeps its value intact.
  l.Insert(0, l.GetItem(1));
  EXPECT_EQ(Contents(l), (std::vector<Value>{"b", "a", "b"}));
}

TEST_F(ListTest, FindIndexWithinPrecision) {
  CDS_List l;
  Value x(0.5), y(0.1 + 0.2), z(0.3);
  l.Add(x.get());
  l.Add(y.get());
  l.Add(y.get());
  EXPECT_EQ(l.FindIndex(z.get()), 1);
  Value s("0.3");
  EXPECT_EQ(l.FindIndex(s.get()), -1);
}

TEST_F(ListTest, SortOrders) {
  struct Case {
    std::vector<Value> input;
    bool ascending;
    std::vector<Value> expected;
  };
  const Case cases[] = {
      {{1, "b", 2, "a"}, false, {"b", "a", 2, 1}},
      {{1, "b", 2, "a"}, true, {1, 2, "a", "b"}},
      {{3, 1, 2}, true, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    CDS_List l;
    for (const Value& v : c.input) l.Add(v.get());
    l.Sort(c.ascending);
    EXPECT_EQ(Contents(l), c.expected);
  }
}

TEST_F(ListTest, SortStabilityAndReversalOfEquals) {
  // Equal values told apart by kind: 2 and 2' are real and int32.
  CDS_List l;
  Value two(2), one(1), two2 = Value::Int32(2), one2 = Value::Int32(1);
  for (Value* v : {&two, &one, &two2, &one2}) l.Add(v->get());
  l.Sort(true);
  std::vector<uint32_t> kinds;
  for (int i = 0; i < 4; ++i) kinds.push_back(l.GetItem(i)->kind);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{VALUE_REAL, VALUE_INT32, VALUE_REAL, VALUE_INT32}));
  CDS_List d;
  for (Value* v : {&two, &one, &two2, &one2}) d.Add(v->get());
  d.Sort(false);
  kinds.clear();
  for (int i = 0; i < 4; ++i) kinds.push_back(d.GetItem(i)->kind);
  EXPECT_EQ(kinds, (std::vector<uint32_t>{VALUE_INT32, VALUE_REAL, VALUE_INT32, VALUE_REAL}));
  EXPECT_EQ(Contents(d), (std::vector<Value>{2, 2, 1, 1}));
}

// A list of numbers is sorted on a path of its own; it must give exactly the
// order of the general comparison, precision ties, NaNs and stability included.
TEST_F(ListTest, NumberListsSortAsTheGeneralOrderDoes) {
  std::vector<double> reals;
  uint32_t seed = 12345;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    reals.push_back(double(seed % 200) * 1e-17 + double(seed % 7));  // many ties within the precision
  }
  reals[17] = std::nan("");
  reals[1500] = std::nan("");
  for (const bool ascending : {true, false}) {
    for (const bool flagged : {false, true}) {
      CDS_List list;
      for (double x : reals) {
        Value v(x);
        list.Add(v.get());
      }
      if (flagged) list.GetItem(5)->flags = 1;  // slots that are not all alike
      std::vector<int32_t> order(reals.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = ascending ? int32_t(i) : int32_t(order.size() - 1 - i);
      std::vector<RValue> before(list.m_storage, list.m_storage + list.Size());
      // clang-format off
      struct Context { const RValue* slots; bool ascending; } context{before.data(), ascending};
      DS_StableSort(order.data(), int32_t(order.size()), [](int32_t a, int32_t b, void* c) {
        const auto* ctx = static_cast<const Context*>(c);
        const int o = DS_SortOrder(&ctx->slots[a], &ctx->slots[b]);
        return ctx->ascending ? o < 0 : o > 0;
      }, &context);
      // clang-format on
      list.Sort(ascending);
      for (size_t i = 0; i < order.size(); ++i) {
        const RValue& want = before[size_t(order[i])];
        const RValue& got = *list.GetItem(int(i));
        ASSERT_EQ(std::memcmp(&want, &got, sizeof(RValue)), 0)
            << "slot " << i << (ascending ? " ascending" : " descending");
      }
    }
  }
}

TEST_F(ListTest, MixedKindsSortWithoutHarm) {
  CDS_List l;
  std::vector<Value> pool = {Value::Int32(3), "x", Value(), 2.5, Value::Bool(true), "a", Value::Int64(-4), Value(), 7};
  for (int round = 0; round < 50; ++round)
    for (const Value& v : pool) l.Add(v.get());
  l.Sort(true);
  l.Sort(false);
  EXPECT_EQ(l.Size(), int(pool.size()) * 50);
  // Numbers first, then strings, then the rest, when ascending.
  l.Sort(true);
  EXPECT_TRUE(l.GetItem(0)->IsNumber());
  EXPECT_EQ(l.GetItem(l.Size() - 1)->Kind(), VALUE_UNDEFINED);
}

TEST_F(ListTest, ShuffleKeepsTheElements) {
  CDS_List l;
  for (int i = 0; i < 20; ++i) {
    Value v(i);
    l.Add(v.get());
  }
  l.Shuffle();
  l.Sort(true);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(l.GetItem(i)->real, i);
  CDS_List empty;
  empty.Shuffle();
}

TEST_F(ListTest, ClearDestroysNestedDeleteDoesNot) {
  const int32_t inner = DS_ListCreate(), outer = DS_ListCreate();
  CDS_List* o = DS_GetList(outer);
  Value id(inner);
  o->Add(id.get());
  o->GetItem(0)->kind |= DS_MARK_LIST;
  o->Delete(0);
  EXPECT_NE(DS_ListTable().Get(inner), nullptr);
  o->Add(id.get());
  o->GetItem(0)->kind |= DS_MARK_LIST;
  o->Clear();
  EXPECT_EQ(DS_ListTable().Get(inner), nullptr);
  // A mark naming nothing is skipped.
  Value stale(99);
  o->Add(stale.get());
  o->GetItem(0)->kind |= DS_MARK_MAP;
  o->Clear();
  EXPECT_EQ(o->Size(), 0);
}

TEST_F(ListTest, CopyOwnsItsOwnNestedStructures) {
  const int32_t map = DS_MapCreate(), a = DS_ListCreate(), b = DS_ListCreate();
  DS_MapAddReal(map, "k", 4);
  DS_ListAddMap(a, map);
  DS_GetList(b)->Assign(DS_GetList(a));
  const RValue* copied = DS_GetList(b)->GetItem(0);
  ASSERT_TRUE(copied->kind & DS_MARK_MAP);
  const int32_t copyId = int32_t(copied->real);
  EXPECT_NE(copyId, map);
  ASSERT_NE(DS_GetMap(copyId), nullptr);
  EXPECT_EQ(DS_GetMap(copyId)->Size(), 1);
  DS_GetList(a)->Clear();
  EXPECT_EQ(DS_GetMap(map), nullptr);
  EXPECT_NE(DS_GetMap(copyId), nullptr);
  DS_GetList(b)->Clear();
  EXPECT_EQ(DS_GetMap(copyId), nullptr);
}

TEST_F(ListTest, CyclesAreCopiedAndDestroyedOnce) {
  const int32_t a = DS_ListCreate(), b = DS_ListCreate();
  Value ida(a), idb(b);
  DS_GetList(a)->Add(idb.get());
  DS_GetList(a)->GetItem(0)->kind |= DS_MARK_LIST;
  DS_GetList(b)->Add(ida.get());
  DS_GetList(b)->GetItem(0)->kind |= DS_MARK_LIST;
  const int32_t c = DS_ListCreate();
  DS_GetList(c)->Assign(DS_GetList(a));  // deep copy of a cycle terminates
  DS_GetList(a)->Clear();                // destroys b, which leads back to a
  EXPECT_EQ(DS_ListTable().Get(b), nullptr);
  EXPECT_NE(DS_ListTable().Get(a), nullptr);
  EXPECT_TRUE(DS_DestroyListId(c));
}

}  // namespace
