#include <gtest/gtest.h>

#include "core/diagnostics.h"
#include "ds/containers.h"
#include "ds/ds_text.h"
#include "ds/ds_priority.h"
#include "ds/ds_queue.h"
#include "ds/ds_stack.h"
#include "ds_test_util.h"

namespace {

using TextTest = DSTest;

TEST_F(TextTest, KnownTexts) {
  CDS_List list;
  EXPECT_EQ(list.ToText(), "2E01000000000000");
  Value one(1);
  list.Add(one.get());
  EXPECT_EQ(list.ToText(), "2E0100000100000000000000000000000000F03F");
  CDS_Map map;
  Value a("a");
  map.Add(a.get(), one.get());
  EXPECT_EQ(map.ToText(), "920100000100000001000000010000006100000000000000000000F03F");
  CDS_Queue queue;
  EXPECT_EQ(queue.ToText(), "CA000000000000000000000000000000");
  CDS_Grid grid(1, 1);
  Value five = Value::Int32(5);
  DSGrid_SetCell(&grid, 0, 0, five.get());
  EXPECT_EQ(grid.ToText(), "5A02000001000000010000000700000005000000");
  CDS_Stack stack;
  EXPECT_EQ(stack.ToText(), "6600000000000000");
  CDS_Priority priority;
  EXPECT_EQ(priority.ToText(), "F601000000000000");
}

TEST_F(TextTest, RoundTrips) {
  CDS_List list;
  std::vector<Value> values = {1.5,     "text", Value::Int32(-7), Value::Int64(int64_t(1) << 40), Value::Bool(true),
                               Value(), ""};
  for (const Value& v : values) list.Add(v.get());
  CDS_List back;
  ASSERT_TRUE(back.FromText(list.ToText().c_str(), false));
  ASSERT_EQ(back.Size(), list.Size());
  for (int i = 0; i < list.Size(); ++i) {
    EXPECT_EQ(back.GetItem(i)->kind, list.GetItem(i)->kind);
    EXPECT_EQ(Value_Compare(back.GetItem(i), list.GetItem(i), 0), 0) << i;
  }
  CDS_Map map;
  for (int i = 0; i < 30; ++i) {
    const std::string name = "k" + std::to_string(i);
    Value k(name.c_str()), v(i);
    map.Add(k.get(), v.get());
  }
  CDS_Map mapBack;
  ASSERT_TRUE(mapBack.FromText(map.ToText().c_str()));
  EXPECT_EQ(mapBack.ToText(), map.ToText());
  CDS_Grid grid(3, 2);
  Value s("s");
  DSGrid_SetCell(&grid, 2, 1, s.get());
  CDS_Grid gridBack(0, 0);
  ASSERT_TRUE(gridBack.FromText(grid.ToText().c_str(), false));
  EXPECT_EQ(gridBack.m_width, 3);
  EXPECT_EQ(Value(*gridBack.Cell(2, 1)).Text(), "s");
  CDS_Queue queue;
  for (int i = 0; i < 20; ++i) {
    Value v(i);
    queue.Enqueue(v.get());
  }
  queue.Dequeue();
  CDS_Queue queueBack;
  ASSERT_TRUE(queueBack.FromText(queue.ToText().c_str(), false));
  EXPECT_EQ(queueBack.ToText(), queue.ToText());
  CDS_Priority pq;
  Value x("x"), y("y"), p1(1), p2(2);
  pq.Add(x.get(), p2.get());
  pq.Add(y.get(), p1.get());
  CDS_Priority pqBack;
  ASSERT_TRUE(pqBack.FromText(pq.ToText().c_str(), false));
  EXPECT_EQ(Value(*pqBack.FindMin()).Text(), "y");
  CDS_Stack stack;
  stack.Push(x.get());
  stack.Push(p1.get());
  CDS_Stack stackBack;
  ASSERT_TRUE(stackBack.FromText(stack.ToText().c_str(), false));
  EXPECT_EQ(Value(*stackBack.Top()), Value(1));
}

TEST_F(TextTest, LowercaseOtherHeadersAndVersion1) {
  CDS_List list;
  Value one(1);
  list.Add(one.get());
  EXPECT_TRUE(list.FromText("2e01000000000000", false));
  EXPECT_EQ(list.Size(), 0);
  list.Add(one.get());
  EXPECT_FALSE(list.FromText("2F01000000000000", false));  // header 303
  EXPECT_EQ(list.Size(), 1);
  // Header 301, one value of kind 7: an int32 0 with no payload read.
  EXPECT_TRUE(list.FromText("2D010000010000000700000001000000", false));
  ASSERT_EQ(list.Size(), 1);
  EXPECT_EQ(list.GetItem(0)->kind, VALUE_INT32);
  EXPECT_EQ(list.GetItem(0)->i32, 0);
  // Version 1 never gives a value a nested mark.
  EXPECT_TRUE(list.FromText("2D0100000100000000000080", false));
  EXPECT_EQ(list.GetItem(0)->kind & DS_MARKS, 0u);
}

TEST_F(TextTest, NestedMarksAreNotCarried) {
  testing::internal::CaptureStdout();
  Console_EnableDebugOutput(true);
  CDS_Map map;
  Value key("m"), nested(0);
  nested.raw().kind |= DS_MARK_MAP;
  map.Add(key.get(), nested.get());
  const std::string text = map.ToText();
  EXPECT_NE(text.find("00000080"), std::string::npos);
  CDS_Map back;
  EXPECT_TRUE(back.FromText(text.c_str()));
  Console_EnableDebugOutput(false);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Attempting to WriteValue for unsupported type -2147483648"), std::string::npos);
  EXPECT_NE(out.find("Attempting to ReadValue for unsupported type -2147483648"), std::string::npos);
  EXPECT_TRUE(back.Find(key.get())->value.kind == VALUE_UNDEFINED);
}

TEST_F(TextTest, MapTextRefusals) {
  CDS_Map map;
  Value k("k");
  map.Add(k.get(), k.get());
  EXPECT_FALSE(map.FromText("x"));
  EXPECT_EQ(map.Size(), 0);
  EXPECT_FALSE(map.FromText(nullptr));
  EXPECT_TRUE(map.FromText("3:616263:78797A"));
  Value abc("abc");
  EXPECT_EQ(Value(map.Find(abc.get())->value).Text(), "xyz");
  EXPECT_TRUE(map.FromText("0:3FF0000000000000:4000000000000000,3:61:62"));
  Value one(1), a("a");
  EXPECT_EQ(Value(map.Find(one.get())->value), Value(2));
  EXPECT_EQ(Value(map.Find(a.get())->value).Text(), "b");
}

TEST_F(TextTest, HostileTextsReadWithoutHarm) {
  // clang-format off
  const char* texts[] = {
      "",  "2",  "2E0", "2E01", "2E010000", "2E010000FFFFFF7F",               // truncated, huge count
      "2E010000FFFFFFFF",                                                      // negative count
      "2E0100000100000001000000FFFFFF7F41",                                    // string longer than the text
      "2E010000010000000200000010270000",                                      // array rows beyond the text
      "2E01000001000000020000000100000000000001",                              // array row length beyond
      "2E01000003000000000000000000000000",                                    // values past the end
      "ZZZZZZZZZZZZ", "2E01000001000000000000000000F03", "CA00000005000000000000000A000000",
      "5A020000FFFF0000FFFF0000", "5A020000FFFFFFFF01000000", "F6010000FFFFFF7F", "66000000FFFFFF7F",
      "920100000200000001000000FFFFFF7F",
  };
  // clang-format on
  for (const char* text : texts) {
    CDS_List list;
    list.FromText(text, false);
    list.FromText(text, true);
    CDS_Map map;
    map.FromText(text);
    CDS_Queue queue;
    queue.FromText(text, false);
    CDS_Grid grid(2, 2);
    grid.FromText(text, false);
    CDS_Priority pq;
    pq.FromText(text, false);
    CDS_Stack stack;
    stack.FromText(text, false);
  }
  // Deeply nested arrays stop at a bounded depth.
  std::string deep = "2E01000001000000";
  for (int i = 0; i < 5000; ++i)
    deep +=
        "0200000001000000"
        "01000000";
  CDS_List list;
  EXPECT_TRUE(list.FromText(deep.c_str(), false));
}

TEST_F(TextTest, LegacyLayout) {
  // Header 302 read with the legacy flag: kind, double, string per value.
  DSTextWriter out;
  out.Int32(302);
  out.Int32(2);
  out.Int32(0);
  out.Real(4.5);
  out.String("");
  out.Int32(1);
  out.Real(0);
  out.String("hi");
  CDS_List list;
  ASSERT_TRUE(list.FromText(out.Hex().c_str(), true));
  ASSERT_EQ(list.Size(), 2);
  EXPECT_EQ(Value(*list.GetItem(0)), Value(4.5));
  EXPECT_EQ(Value(*list.GetItem(1)).Text(), "hi");
}

}  // namespace
