// Ids, the builtin families and the runner services.
#include <gtest/gtest.h>

#include <iterator>

#include "ds/containers.h"
#include "ds/ds.h"
#include "ds_test_util.h"
#include "support/error_capture.h"

namespace {

using BuiltinTest = DSTest;

bool Reported(const char* message) {
  const bool found = LastErrorReport().find(message) != std::string::npos;
  Error_ResetState();
  Error_State().showDialog = false;
  return found;
}

TEST_F(BuiltinTest, IdsReuseLowestFirst) {
  EXPECT_EQ(Call("ds_map_create").Real(), 0);
  EXPECT_EQ(Call("ds_map_create").Real(), 1);
  EXPECT_EQ(Call("ds_map_create").Real(), 2);
  Call("ds_map_destroy", {1});
  EXPECT_EQ(Call("ds_map_create").Real(), 1);
  EXPECT_EQ(Call("ds_map_create").Real(), 3);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(Call("ds_list_create").Real(), i);
  EXPECT_GE(DS_ListTable().capacity, 32);
  Call("ds_list_destroy", {3});
  EXPECT_EQ(Call("ds_list_create").Real(), 3);
}

TEST_F(BuiltinTest, Exists) {
  Call("ds_list_create");
  EXPECT_EQ(Call("ds_exists", {0, 2}).Real(), 1);
  EXPECT_EQ(Call("ds_exists", {0, 1}).Real(), 0);
  EXPECT_EQ(Call("ds_exists", {0, 7}).Real(), 0);
  EXPECT_EQ(Call("ds_exists", {-1, 1}).Real(), 0);
  Call("ds_list_destroy", {0});
  EXPECT_EQ(Call("ds_exists", {0, 2}).Real(), 0);
  Call("ds_set_precision", {-0.5});
  EXPECT_EQ(DS_GetPrecision(), 0.5);
}

TEST_F(BuiltinTest, ListFamily) {
  const Value l = Call("ds_list_create");
  EXPECT_TRUE(Call("ds_list_find_value", {l, -1}).IsUndefined());
  EXPECT_TRUE(Call("ds_list_find_value", {l, 0}).IsUndefined());
  EXPECT_FALSE(Reported("does not exist"));
  Call("ds_list_add", {l, 1, 2, 3});
  EXPECT_EQ(Call("ds_list_size", {l}).Real(), 3);
  EXPECT_EQ(Call("ds_list_set_post", {l, 0, 7}), Value(1));
  EXPECT_EQ(Call("ds_list_set_pre", {l, 0, 8}), Value(8));
  Call("ds_list_add", {l});
  EXPECT_TRUE(Reported("Data structure with index does not exist."));
  EXPECT_TRUE(Call("ds_list_mark_as_list", {l, 5}).IsUndefined());
  const Value m = Call("ds_map_create");
  Call("ds_list_add", {l, m});
  const Value marked = Call("ds_list_mark_as_map", {l, 3});
  EXPECT_EQ(marked.Kind(), VALUE_REAL);
  EXPECT_EQ(Call("ds_list_find_value", {l, 3}).Kind(), VALUE_REAL);
  Call("ds_list_destroy", {l});
  EXPECT_EQ(Call("ds_exists", {m, 1}).Real(), 0);
  Call("ds_list_destroy", {l});
  EXPECT_FALSE(Reported("does not exist"));
  Call("ds_list_find_value", {l, 0});
  EXPECT_TRUE(Reported("does not exist"));
  const Value e = Call("ds_list_create");
  Call("ds_list_set", {e, 4, "x"});
  EXPECT_EQ(Call("ds_list_size", {e}).Real(), 5);
  EXPECT_EQ(Call("ds_list_find_value", {e, 2}), Value(0));
  const Value w = Call("ds_list_write", {e});
  const Value r = Call("ds_list_create");
  Call("ds_list_read", {r, w});
  EXPECT_EQ(Call("ds_list_find_value", {r, 4}).Text(), "x");
}

TEST_F(BuiltinTest, StackQueueFamily) {
  const Value s = Call("ds_stack_create");
  EXPECT_TRUE(Call("ds_stack_pop", {s}).IsUndefined());
  Call("ds_stack_push", {s, 1, 2, 3});
  EXPECT_EQ(Call("ds_stack_top", {s}), Value(3));
  Call("ds_stack_copy", {s, 99});
  EXPECT_TRUE(Reported("does not exist"));
  EXPECT_EQ(Call("ds_stack_size", {s}).Real(), 3);
  Call("ds_stack_destroy", {s});
  EXPECT_FALSE(Reported("does not exist"));
  Call("ds_stack_destroy", {s});
  EXPECT_TRUE(Reported("does not exist"));
  const Value q = Call("ds_queue_create");
  Call("ds_queue_enqueue", {q, 1, 2, 3});
  Call("ds_queue_enqueue", {q});
  EXPECT_FALSE(Reported("does not exist"));
  EXPECT_EQ(Call("ds_queue_tail", {q}), Value(3));
  EXPECT_EQ(Call("ds_queue_head", {q}), Value(1));
  EXPECT_EQ(Call("ds_queue_dequeue", {q}), Value(1));
}

// Several keys read in one look-up give what ds_map_find_value gives for
// each: the value (a nested structure's id as the plain real), undefined
// for a missing key; an id that names no map is reported and leaves the
// results as they were.
TEST_F(BuiltinTest, MapValuesReadTogetherAreWhatEachFindGives) {
  const Value m = Call("ds_map_create");
  Call("ds_map_add", {m, "id", 4});
  Call("ds_map_add", {m, "ip", "127.0.0.1"});
  Call("ds_map_add_list", {m, "list", Call("ds_list_create")});
  const Value keys[] = {"id", "ip", "list", "absent", Value(*RValue_SharedText("id"))};
  const RValue* raw[std::size(keys)];
  for (size_t k = 0; k < std::size(keys); ++k) raw[k] = keys[k].get();
  RValue results[std::size(keys)];
  for (RValue& r : results) r = RValue_MakeReal(-1);
  DS_MapFindValues(m.get(), int32_t(std::size(keys)), raw, results);
  for (size_t k = 0; k < std::size(keys); ++k) {
    const Value found = Call("ds_map_find_value", {m, keys[k]});
    EXPECT_EQ(Value(results[k]), found) << k;
    EXPECT_EQ(results[k].kind, found.Kind()) << k;
    RValue_Free(&results[k]);
  }
  for (RValue& r : results) r = RValue_MakeReal(-1);
  const Value noMap(99);
  DS_MapFindValues(noMap.get(), 2, raw, results);
  EXPECT_TRUE(Reported("does not exist"));
  EXPECT_EQ(Value(results[0]), Value(-1));
  EXPECT_EQ(Value(results[1]), Value(-1));
}

TEST_F(BuiltinTest, MapFamily) {
  const Value m = Call("ds_map_create");
  EXPECT_TRUE(Call("ds_map_find_value", {m, "absent"}).IsUndefined());
  EXPECT_EQ(Call("ds_map_add", {m, "a", 1}).Real(), 1);
  EXPECT_EQ(Call("ds_map_add", {m, "a", 2}).Real(), 0);
  EXPECT_EQ(Call("ds_map_find_value", {m, "a"}), Value(1));
  EXPECT_EQ(Call("ds_map_replace", {m, "a", 3}).Real(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {m, "a"}), Value(3));
  EXPECT_EQ(Call("ds_map_set_post", {m, "new", 5}), Value(5));
  EXPECT_EQ(Call("ds_map_set_post", {m, "new", 6}), Value(5));
  const Value l = Call("ds_list_create");
  EXPECT_EQ(Call("ds_map_add_list", {m, "l", l}).Real(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {m, "l"}).Kind(), VALUE_REAL);
  EXPECT_EQ(Call("ds_map_add_list", {m, "x", 999}).Real(), 0);
  EXPECT_TRUE(Reported("Invalid list index for value"));
  EXPECT_EQ(Call("ds_map_add_list", {m, "x", Value::Int32(int32_t(l.Real()))}).Real(), 0);
  EXPECT_TRUE(Reported("Invalid list index for value"));
  Call("ds_map_replace_map", {m, "self", m});
  EXPECT_TRUE(Reported("Unable to use same map for replace"));
  EXPECT_EQ(Call("ds_map_add", {77, "a", 1}).Real(), 0);
  EXPECT_TRUE(Reported("does not exist"));
  EXPECT_EQ(Call("ds_map_set_pre", {77, "a", 4}), Value(4));
  EXPECT_TRUE(Reported("does not exist"));
  Call("ds_map_destroy", {m});
  EXPECT_EQ(Call("ds_exists", {l, 2}).Real(), 0);
  const Value small = Call("ds_map_create", {8});
  Call("ds_map_add", {small, "k", 1});
  EXPECT_EQ(Call("ds_map_find_first", {small}).Text(), "k");
}

TEST_F(BuiltinTest, GridAndPriorityFamilies) {
  const Value g = Call("ds_grid_create", {10, 10});
  testing::internal::CaptureStdout();
  EXPECT_TRUE(Call("ds_grid_get", {g, 10, 0}).IsUndefined());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Grid 0, index out of bounds writing [10,0] - size is [10,10]"), std::string::npos);
  Call("ds_grid_set", {g, 1, 1, 2});
  EXPECT_EQ(Call("ds_grid_set_post", {g, 1, 1, 5}), Value(2));
  EXPECT_EQ(Call("ds_grid_set_pre", {g, 1, 1, 6}), Value(6));
  InitDataStructureAccessors(false);
  Call("ds_grid_set", {g, 2, 2, 9});
  EXPECT_EQ(Call("ds_grid_get", {g, 2, 2}), Value(9));
  EXPECT_TRUE(Call("ds_grid_get", {g, 50, 2}).IsUndefined());
  InitDataStructureAccessors(true);
  Call("ds_grid_destroy", {g});
  EXPECT_EQ(Call("ds_grid_width", {g}).Real(), 0);
  EXPECT_TRUE(Reported("does not exist"));
  const Value p = Call("ds_priority_create");
  EXPECT_EQ(Call("ds_priority_delete_min", {p}).Kind(), VALUE_REAL);
  EXPECT_TRUE(Call("ds_priority_find_min", {p}).IsUndefined());
  Call("ds_priority_add", {p, "a", 3});
  Call("ds_priority_add", {p, "b", 1});
  Call("ds_priority_add", {p, "c", 1});
  EXPECT_EQ(Call("ds_priority_delete_min", {p}).Text(), "b");
}

TEST_F(BuiltinTest, RunnerServices) {
  const int32_t empty = DS_MapCreateFromPairs(0, nullptr);
  EXPECT_EQ(DS_GetMap(empty)->Size(), 0);
  const DS_MapPair pairs[] = {{"id", 1, nullptr}, {"id", 2, nullptr}, {"s", 0, ""}};
  const int32_t m = DS_MapCreateFromPairs(3, pairs);
  EXPECT_EQ(Call("ds_map_find_value", {m, "id"}), Value(1));
  EXPECT_EQ(Call("ds_map_find_value", {m, "s"}).Kind(), VALUE_STRING);
  EXPECT_TRUE(DS_MapAddRealDirect(m, "id", 9));
  EXPECT_EQ(Call("ds_map_find_value", {m, "id"}), Value(1));
  DS_MapDestroy(m);
  EXPECT_EQ(DS_GetMap(m), nullptr);
  EXPECT_EQ(DS_GetMap(1000), nullptr);
  EXPECT_FALSE(DS_MapAddRealDirect(m, "k", 1));
  EXPECT_EQ(DS_QueueSize(-1), 0);
  const int32_t q = DS_QueueCreate();
  int object = 0;
  const DS_QueueRecord records[] = {{5, nullptr}, {6, &object}};
  DS_QueueEnqueueValues(q, 2, records);
  EXPECT_EQ(DS_QueueSize(q), 2);
  Value out;
  DS_QueueDequeue(q, out.get());
  EXPECT_EQ(out, Value(5));
  DS_QueueDequeue(q, out.get());
  EXPECT_EQ(out.Kind(), VALUE_PTR);
  EXPECT_EQ(out.get()->ptr, &object);
  const int32_t n = DS_MapCreate();
  Value key("k"), one(1), two(2);
  EXPECT_TRUE(DS_MapAdd(n, key.get(), one.get()));
  EXPECT_FALSE(DS_MapAdd(n, key.get(), two.get()));
  const uint32_t before = DS_DestroyAllCount();
  DS_DestroyAll();
  EXPECT_EQ(DS_DestroyAllCount(), before + 1);
  int32_t count = 0;
  CDS_Map** maps = DS_GetMapTable(&count);
  for (int32_t i = 0; i < count; ++i) EXPECT_EQ(maps[i], nullptr);
}

}  // namespace
