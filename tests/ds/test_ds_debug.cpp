// What the remote debugger is shown of the data structures, and the edits it
// sends back: windows of entries, their limits, and missing structures.
#include <cstring>

#include "data/debug_writer.h"
#include "ds/ds_debug.h"
#include "ds_test_util.h"

namespace {

using DSDebugTest = DSTest;

// Reads back what a writer holds.
struct Bytes {
  explicit Bytes(const DebugWriter& w) : data(w.Data()) {}
  uint32_t U32() {
    uint32_t v;
    std::memcpy(&v, data.data() + at, 4);
    at += 4;
    return v;
  }
  double F64() {
    double v;
    std::memcpy(&v, data.data() + at, 8);
    at += 8;
    return v;
  }
  // A value written as a real: kind 0, then the f64.
  double Real() {
    EXPECT_EQ(U32(), uint32_t(VALUE_REAL));
    return F64();
  }
  bool AtEnd() const { return at == data.size(); }
  const std::vector<uint8_t>& data;
  size_t at = 0;
};

int32_t Id(const char* name, const std::vector<Value>& args = {}) { return int32_t(CallBuiltinReal(name, args)); }

int32_t ListOf(int32_t n) {
  const int32_t id = Id("ds_list_create");
  for (int32_t i = 0; i < n; ++i) Call("ds_list_add", {id, i});
  return id;
}

TEST_F(DSDebugTest, AListWindowSendsAtMostFiftyEntriesFromItsStart) {
  const int32_t id = ListOf(120);
  struct Case {
    int32_t start;
    uint32_t sent;
    double first;
  } cases[] = {{100, 20, 100}, {-1, 0, 0}, {0, 50, 0}, {130, 0, 0}};
  for (const Case& c : cases) {
    DebugWriter out;
    DS_WriteDebugWindow(out, DEBUG_DS_LIST, id, c.start);
    Bytes in(out);
    EXPECT_EQ(in.U32(), 120u) << c.start;
    EXPECT_EQ(in.U32(), c.sent) << c.start;
    if (c.sent > 0) {
      EXPECT_EQ(in.Real(), c.first);
    }
  }
  // A small list is sent whole from a negative start.
  DebugWriter small;
  DS_WriteDebugWindow(small, DEBUG_DS_LIST, ListOf(3), -1);
  Bytes in(small);
  EXPECT_EQ(in.U32(), 3u);
  EXPECT_EQ(in.U32(), 3u);
  for (double expected : {0.0, 1.0, 2.0}) EXPECT_EQ(in.Real(), expected);
  EXPECT_TRUE(in.AtEnd());
}

TEST_F(DSDebugTest, StacksFromTheTopQueuesFromTheHeadAndMissingStructures) {
  const int32_t stack = Id("ds_stack_create");
  const int32_t queue = Id("ds_queue_create");
  for (int32_t v : {1, 2, 3}) {
    Call("ds_stack_push", {stack, v});
    Call("ds_queue_enqueue", {queue, v});
  }
  const std::pair<int32_t, std::vector<double>> cases[] = {{DEBUG_DS_STACK, {3, 2, 1}}, {DEBUG_DS_QUEUE, {1, 2, 3}}};
  for (const auto& [kind, expected] : cases) {
    DebugWriter out;
    DS_WriteDebugWindow(out, kind, kind == DEBUG_DS_STACK ? stack : queue, 0);
    Bytes in(out);
    EXPECT_EQ(in.U32(), 3u);
    EXPECT_EQ(in.U32(), 3u);
    for (double v : expected) EXPECT_EQ(in.Real(), v) << kind;
  }
  for (int32_t kind : {0, 1, 2, 3, 4, 5, 9}) {  // every kind, and one that is none
    DebugWriter out;
    DS_WriteDebugWindow(out, kind, 77, 0);
    Bytes in(out);
    EXPECT_EQ(in.U32(), 0xFFFFFFFFu) << kind;
    EXPECT_TRUE(in.AtEnd());
  }
}

TEST_F(DSDebugTest, GridsSendAllColumnsOfASmallGridAndOneColumnFromAStart) {
  const int32_t small = Id("ds_grid_create", {10, 10});
  const int32_t large = Id("ds_grid_create", {30, 30});
  Call("ds_grid_set", {small, 4, 7, 9});
  const struct {
    int32_t id, start;
    uint32_t width, columns;
  } cases[] = {{small, -1, 10, 10}, {large, -1, 30, 0}, {small, 4, 10, 1}, {small, 10, 10, 0}};
  for (const auto& c : cases) {
    DebugWriter out;
    DS_WriteDebugWindow(out, DEBUG_DS_GRID, c.id, c.start);
    Bytes in(out);
    EXPECT_EQ(in.U32(), c.width);
    EXPECT_EQ(in.U32(), c.width);
    EXPECT_EQ(in.U32(), c.columns);
    if (c.start == 4) {
      for (int32_t row = 0; row < 10; ++row) EXPECT_EQ(in.Real(), row == 7 ? 9.0 : 0.0);
    } else {
      in.at = in.data.size();
    }
    EXPECT_EQ(out.Size(), size_t(12 + c.columns * c.width * 12));
  }
}

TEST_F(DSDebugTest, EditsChangeOneEntryAndRefuseWhatIsNotThere) {
  const int32_t list = ListOf(3);
  const int32_t map = Id("ds_map_create");
  Call("ds_map_add", {map, "hp", 42});
  const int32_t stack = Id("ds_stack_create");
  Call("ds_stack_push", {stack, 1});
  Call("ds_stack_push", {stack, 2});
  const int32_t grid = Id("ds_grid_create", {2, 2});
  const Value text("seven");
  EXPECT_TRUE(DS_DebugSetEntry(DEBUG_DS_LIST, list, 1, 0, text.get()));
  EXPECT_EQ(Call("ds_list_find_value", {list, 1}), Value("seven"));
  EXPECT_TRUE(DS_DebugSetEntry(DEBUG_DS_MAP, map, 0, 0, text.get()));
  EXPECT_EQ(Call("ds_map_find_value", {map, "hp"}), Value("seven"));
  EXPECT_TRUE(DS_DebugSetEntry(DEBUG_DS_STACK, stack, 0, 0, text.get()));  // the top
  EXPECT_EQ(Call("ds_stack_top", {stack}), Value("seven"));
  EXPECT_TRUE(DS_DebugSetEntry(DEBUG_DS_GRID, grid, 1, 0, text.get()));
  EXPECT_EQ(Call("ds_grid_get", {grid, 1, 0}), Value("seven"));
  const struct {
    int32_t kind, id, index, second;
  } refused[] = {{DEBUG_DS_LIST, list, 3, 0},   {DEBUG_DS_LIST, list, -1, 0}, {DEBUG_DS_MAP, map, 1, 0},
                 {DEBUG_DS_STACK, stack, 2, 0}, {DEBUG_DS_GRID, grid, 2, 0},  {DEBUG_DS_GRID, grid, 0, -1},
                 {DEBUG_DS_QUEUE, 5, 0, 0},     {DEBUG_DS_PRIORITY, 0, 0, 0}, {12, 0, 0, 0}};
  for (const auto& r : refused) {
    EXPECT_FALSE(DS_DebugSetEntry(r.kind, r.id, r.index, r.second, text.get())) << r.kind << " " << r.index;
  }
  EXPECT_EQ(Id("ds_list_size", {list}), 3);
}

TEST_F(DSDebugTest, ValuesAreWrittenByKind) {
  DebugWriter out;
  const Value values[] = {Value::Int64(-2), Value::Int32(7), Value("ab"), Value()};
  for (const Value& v : values) RValue_WriteDebug(out, v.get());
  const uint8_t expected[] = {10, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // int64
                              7,  0, 0, 0, 7,    0,    0,    0,                             // int32
                              1,  0, 0, 0, 3,    0,    0,    0,    'a',  'b',  0,           // string
                              5,  0, 0, 0};                                                 // undefined
  EXPECT_EQ(out.Data(), std::vector<uint8_t>(std::begin(expected), std::end(expected)));
}

}  // namespace
