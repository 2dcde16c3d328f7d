// Sizes and texts a container cannot take: each is refused with a message on
// the error console and leaves the container as it was, instead of wrapping
// an index, allocating what a text declares, or reading past its end.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ds/containers.h"
#include "ds/ds_text.h"
#include "ds_test_util.h"

namespace {

using HostileInputTest = DSTest;

constexpr double kIntMax = 2147483647.0;

// Runs `fn` and gives what it printed.
template <typename F>
std::string Printed(F&& fn) {
  testing::internal::CaptureStdout();
  fn();
  return testing::internal::GetCapturedStdout();
}

TEST_F(HostileInputTest, GrowthPastTheSlotLimitIsRefused) {
  struct Case {
    const char* label;
    const char* builtin;
    std::vector<Value> extra;  // after the container id
  };
  const Case cases[] = {
      {"set at 2^31-1", "ds_list_set", {kIntMax, "x"}},
      {"set_post at 2^31-1", "ds_list_set_post", {kIntMax, "x"}},
      {"set_pre at 2^31-2", "ds_list_set_pre", {kIntMax - 1, "x"}},
      {"set just past the limit", "ds_list_set", {double(DS_MAX_SLOTS), "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Value list = Call("ds_list_create");
    std::vector<Value> args = {list};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const std::string out = Printed([&] { Call(c.builtin, args); });
    EXPECT_NE(out.find("more than a data structure holds"), std::string::npos) << out;
    EXPECT_EQ(Call("ds_list_size", {list}).Real(), 0);
  }
  // The last slot below the limit is still a slot.
  const Value list = Call("ds_list_create");
  CDS_List* l = DS_GetList(int32_t(list.Real()));
  Value x("x");
  l->Set(1000, x.get());
  EXPECT_EQ(l->Size(), 1001);

  const Value grid = Call("ds_grid_create", {4, 3});
  const std::string out = Printed([&] { Call("ds_grid_resize", {grid, kIntMax, kIntMax}); });
  EXPECT_NE(out.find("more than a data structure holds"), std::string::npos) << out;
  EXPECT_EQ(Call("ds_grid_width", {grid}).Real(), 4);
  EXPECT_EQ(Call("ds_grid_height", {grid}).Real(), 3);
  const Value huge = Call("ds_grid_create", {kIntMax, 0});
  EXPECT_EQ(Call("ds_grid_width", {huge}).Real(), 0);
}

TEST_F(HostileInputTest, TextsThatDoNotHoldWhatTheyDeclareAreRefused) {
  CDS_List whole;
  for (int i = 1; i <= 8; ++i) {
    Value v(i);
    whole.Add(v.get());
  }
  const std::string listText = whole.ToText();
  CDS_Grid wholeGrid(3, 3);
  const std::string gridText = wholeGrid.ToText();
  DSTextWriter wide;
  wide.Int32(602);
  wide.Int32(2147483647);
  wide.Int32(0);

  struct Case {
    const char* label;
    std::function<bool()> read;
    const char* message;
  };
  CDS_List list;
  Value keep("kept");
  list.Add(keep.get());
  CDS_Grid grid(1, 1);
  DSGrid_SetCell(&grid, 0, 0, keep.get());
  const Case cases[] = {
      {"list text cut in half", [&] { return list.FromText(listText.substr(0, listText.size() / 2).c_str(), false); },
       "ends before its last value"},
      {"grid text cut short", [&] { return grid.FromText(gridText.substr(0, gridText.size() - 8).c_str(), false); },
       "ends before its last value"},
      {"grid of 2^31-1 x 0", [&] { return grid.FromText(wide.Hex().c_str(), false); }, "declares a size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bool read = true;
    const std::string out = Printed([&] { read = c.read(); });
    EXPECT_FALSE(read);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
  ASSERT_EQ(list.Size(), 1);
  EXPECT_EQ(Value(*list.GetItem(0)).Text(), "kept");
  ASSERT_EQ(grid.m_width, 1);
  EXPECT_EQ(Value(*grid.Cell(0, 0)).Text(), "kept");
  ASSERT_TRUE(list.FromText(listText.c_str(), false));
  EXPECT_EQ(list.Size(), 8);
}

TEST_F(HostileInputTest, LegacyNumbersOutOfRangeAndRepeatedKeys) {
  // An int64 and an int32 field holding numbers no integer holds: the
  // conversion gives the processor's value instead of undefined behaviour.
  DSTextWriter out;
  out.Int32(302);
  out.Int32(3);
  for (double x : {1e300, -1e300, std::nan("")}) {
    out.Int32(int32_t(VALUE_INT64));
    out.Real(x);
    out.String("");
  }
  CDS_List list;
  ASSERT_TRUE(list.FromText(out.Hex().c_str(), true));
  EXPECT_EQ(list.GetItem(0)->i64, INT64_MIN);
  EXPECT_EQ(list.GetItem(2)->i64, INT64_MIN);

  // The old map text names key 1 twice: one entry, with the later value.
  CDS_Map map;
  ASSERT_TRUE(map.FromText("0:3FF0000000000000:4000000000000000,0:3FF0000000000000:4008000000000000"));
  EXPECT_EQ(map.Size(), 1);
  Value one(1);
  EXPECT_EQ(Value(map.Find(one.get())->value), Value(3));
}

TEST_F(HostileInputTest, PointersAreWrittenWithoutTheirAddress) {
  CDS_List list;
  RValue pointer = RValue_MakeUndefined();
  pointer.kind = VALUE_PTR;
  pointer.ptr = &list;
  list.Add(&pointer);
  // Header, count, then the kind 3 and eight zero bytes.
  EXPECT_EQ(list.ToText(), "2E01000001000000030000000000000000000000");
}

}  // namespace
