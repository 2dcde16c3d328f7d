// Ids, the builtin families and the runner services.
#include <gtest/gtest.h>

#include "ds/ds_ids.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds_test_util.h"

namespace {

using BuiltinTest = DSTest;

std::string LastReport() {
  const StringRef* t = Error_State().lastText;
  return t && t->text ? t->text : "";
}

bool Reported(const char* message) {
  const bool found = LastReport().find(message) != std::string::npos;
  Error_ResetState();
  Error_State().showDialog = false;
  return found;
}

TEST_F(BuiltinTest, IdsReuseLowestFirst) {
  EXPECT_EQ(Call("ds_map_create").real(), 0);
  EXPECT_EQ(Call("ds_map_create").real(), 1);
  EXPECT_EQ(Call("ds_map_create").real(), 2);
  Call("ds_map_destroy", {1});
  EXPECT_EQ(Call("ds_map_create").real(), 1);
  EXPECT_EQ(Call("ds_map_create").real(), 3);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(Call("ds_list_create").real(), i);
  EXPECT_GE(DS_ListTable().capacity, 32);
  Call("ds_list_destroy", {3});
  EXPECT_EQ(Call("ds_list_create").real(), 3);
}

TEST_F(BuiltinTest, Exists) {
  Call("ds_list_create");
  EXPECT_EQ(Call("ds_exists", {0, 2}).real(), 1);
  EXPECT_EQ(Call("ds_exists", {0, 1}).real(), 0);
  EXPECT_EQ(Call("ds_exists", {0, 7}).real(), 0);
  EXPECT_EQ(Call("ds_exists", {-1, 1}).real(), 0);
  Call("ds_list_destroy", {0});
  EXPECT_EQ(Call("ds_exists", {0, 2}).real(), 0);
  Call("ds_set_precision", {-0.5});
  EXPECT_EQ(DS_GetPrecision(), 0.5);
}

TEST_F(BuiltinTest, ListFamily) {
  const V l = Call("ds_list_create");
  EXPECT_TRUE(Call("ds_list_find_value", {l, -1}).isUndefined());
  EXPECT_TRUE(Call("ds_list_find_value", {l, 0}).isUndefined());
  EXPECT_FALSE(Reported("does not exist"));
  Call("ds_list_add", {l, 1, 2, 3});
  EXPECT_EQ(Call("ds_list_size", {l}).real(), 3);
  EXPECT_EQ(Call("ds_list_set_post", {l, 0, 7}), V(1));
  EXPECT_EQ(Call("ds_list_set_pre", {l, 0, 8}), V(8));
  Call("ds_list_add", {l});
  EXPECT_TRUE(Reported("Data structure with index does not exist."));
  EXPECT_TRUE(Call("ds_list_mark_as_list", {l, 5}).isUndefined());
  const V m = Call("ds_map_create");
  Call("ds_list_add", {l, m});
  const V marked = Call("ds_list_mark_as_map", {l, 3});
  EXPECT_EQ(marked.kind(), VALUE_REAL);
  EXPECT_EQ(Call("ds_list_find_value", {l, 3}).kind(), VALUE_REAL);
  Call("ds_list_destroy", {l});
  EXPECT_EQ(Call("ds_exists", {m, 1}).real(), 0);
  Call("ds_list_destroy", {l});
  EXPECT_FALSE(Reported("does not exist"));
  Call("ds_list_find_value", {l, 0});
  EXPECT_TRUE(Reported("does not exist"));
  const V e = Call("ds_list_create");
  Call("ds_list_set", {e, 4, "x"});
  EXPECT_EQ(Call("ds_list_size", {e}).real(), 5);
  EXPECT_EQ(Call("ds_list_find_value", {e, 2}), V(0));
  const V w = Call("ds_list_write", {e});
  const V r = Call("ds_list_create");
  Call("ds_list_read", {r, w});
  EXPECT_EQ(Call("ds_list_find_value", {r, 4}).text(), "x");
}

TEST_F(BuiltinTest, StackQueueFamily) {
  const V s = Call("ds_stack_create");
  EXPECT_TRUE(Call("ds_stack_pop", {s}).isUndefined());
  Call("ds_stack_push", {s, 1, 2, 3});
  EXPECT_EQ(Call("ds_stack_top", {s}), V(3));
  Call("ds_stack_copy", {s, 99});
  EXPECT_TRUE(Reported("does not exist"));
  EXPECT_EQ(Call("ds_stack_size", {s}).real(), 3);
  Call("ds_stack_destroy", {s});
  EXPECT_FALSE(Reported("does not exist"));
  Call("ds_stack_destroy", {s});
  EXPECT_TRUE(Reported("does not exist"));
  const V q = Call("ds_queue_create");
  Call("ds_queue_enqueue", {q, 1, 2, 3});
  Call("ds_queue_enqueue", {q});
  EXPECT_FALSE(Reported("does not exist"));
  EXPECT_EQ(Call("ds_queue_tail", {q}), V(3));
  EXPECT_EQ(Call("ds_queue_head", {q}), V(1));
  EXPECT_EQ(Call("ds_queue_dequeue", {q}), V(1));
}

TEST_F(BuiltinTest, MapFamily) {
  const V m = Call("ds_map_create");
  EXPECT_TRUE(Call("ds_map_find_value", {m, "absent"}).isUndefined());
  EXPECT_EQ(Call("ds_map_add", {m, "a", 1}).real(), 1);
  EXPECT_EQ(Call("ds_map_add", {m, "a", 2}).real(), 0);
  EXPECT_EQ(Call("ds_map_find_value", {m, "a"}), V(1));
  EXPECT_EQ(Call("ds_map_replace", {m, "a", 3}).real(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {m, "a"}), V(3));
  EXPECT_EQ(Call("ds_map_set_post", {m, "new", 5}), V(5));
  EXPECT_EQ(Call("ds_map_set_post", {m, "new", 6}), V(5));
  const V l = Call("ds_list_create");
  EXPECT_EQ(Call("ds_map_add_list", {m, "l", l}).real(), 1);
  EXPECT_EQ(Call("ds_map_find_value", {m, "l"}).kind(), VALUE_REAL);
  EXPECT_EQ(Call("ds_map_add_list", {m, "x", 999}).real(), 0);
  EXPECT_TRUE(Reported("Invalid list index for value"));
  EXPECT_EQ(Call("ds_map_add_list", {m, "x", V::Int32(int32_t(l.real()))}).real(), 0);
  EXPECT_TRUE(Reported("Invalid list index for value"));
  Call("ds_map_replace_map", {m, "self", m});
  EXPECT_TRUE(Reported("Unable to use same map for replace"));
  EXPECT_EQ(Call("ds_map_add", {77, "a", 1}).real(), 0);
  EXPECT_TRUE(Reported("does not exist"));
  EXPECT_EQ(Call("ds_map_set_pre", {77, "a", 4}), V(4));
  EXPECT_TRUE(Reported("does not exist"));
  Call("ds_map_destroy", {m});
  EXPECT_EQ(Call("ds_exists", {l, 2}).real(), 0);
  const V small = Call("ds_map_create", {8});
  Call("ds_map_add", {small, "k", 1});
  EXPECT_EQ(Call("ds_map_find_first", {small}).text(), "k");
}

TEST_F(BuiltinTest, GridAndPriorityFamilies) {
  const V g = Call("ds_grid_create", {10, 10});
  testing::internal::CaptureStdout();
  EXPECT_TRUE(Call("ds_grid_get", {g, 10, 0}).isUndefined());
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Grid 0, index out of bounds writing [10,0] - size is [10,10]"), std::string::npos);
  Call("ds_grid_set", {g, 1, 1, 2});
  EXPECT_EQ(Call("ds_grid_set_post", {g, 1, 1, 5}), V(2));
  EXPECT_EQ(Call("ds_grid_set_pre", {g, 1, 1, 6}), V(6));
  InitDataStructureAccessors(false);
  Call("ds_grid_set", {g, 2, 2, 9});
  EXPECT_EQ(Call("ds_grid_get", {g, 2, 2}), V(9));
  EXPECT_TRUE(Call("ds_grid_get", {g, 50, 2}).isUndefined());
  InitDataStructureAccessors(true);
  Call("ds_grid_destroy", {g});
  EXPECT_EQ(Call("ds_grid_width", {g}).real(), 0);
  EXPECT_TRUE(Reported("does not exist"));
  const V p = Call("ds_priority_create");
  EXPECT_EQ(Call("ds_priority_delete_min", {p}).kind(), VALUE_REAL);
  EXPECT_TRUE(Call("ds_priority_find_min", {p}).isUndefined());
  Call("ds_priority_add", {p, "a", 3});
  Call("ds_priority_add", {p, "b", 1});
  Call("ds_priority_add", {p, "c", 1});
  EXPECT_EQ(Call("ds_priority_delete_min", {p}).text(), "b");
}

TEST_F(BuiltinTest, RunnerServices) {
  const int32_t empty = DS_MapCreateFromPairs(0, nullptr);
  EXPECT_EQ(DS_GetMap(empty)->Size(), 0);
  const DS_MapPair pairs[] = {{"id", 1, nullptr}, {"id", 2, nullptr}, {"s", 0, ""}};
  const int32_t m = DS_MapCreateFromPairs(3, pairs);
  EXPECT_EQ(Call("ds_map_find_value", {m, "id"}), V(1));
  EXPECT_EQ(Call("ds_map_find_value", {m, "s"}).kind(), VALUE_STRING);
  EXPECT_TRUE(DS_MapAddRealDirect(m, "id", 9));
  EXPECT_EQ(Call("ds_map_find_value", {m, "id"}), V(1));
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
  V out;
  DS_QueueDequeue(q, out.get());
  EXPECT_EQ(out, V(5));
  DS_QueueDequeue(q, out.get());
  EXPECT_EQ(out.kind(), VALUE_PTR);
  EXPECT_EQ(out.get()->ptr, &object);
  const int32_t n = DS_MapCreate();
  V key("k"), one(1), two(2);
  EXPECT_TRUE(DS_MapAdd(n, key.get(), one.get()));
  EXPECT_FALSE(DS_MapAdd(n, key.get(), two.get()));
  Async_SetLoadMapId(n);
  DS_DestroyAll();
  EXPECT_EQ(Async_GetLoadMapId(), -1);
  int32_t count = 0;
  CDS_Map** maps = DS_GetMapTable(&count);
  for (int32_t i = 0; i < count; ++i) EXPECT_EQ(maps[i], nullptr);
}

}  // namespace
