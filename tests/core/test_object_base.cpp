#include <gtest/gtest.h>

#include <vector>

#include "core/program.h"
#include "core/property_pool.h"
#include "core/value.h"

namespace {

// Every test starts with an empty object table and name tables.
class ObjectBaseTest : public ::testing::Test {
 protected:
  void SetUp() override { Code_Variable_Init(0, 0); }
  void TearDown() override {
    for (ZRObjectBase* o : made) ZRObjectBase_Free(o);
    ObjectScript_SetEnabled(false);
    ObjectScript_Hooks() = ObjectScriptHooks{};
    ObjectGC_Roots() = ObjectGCRoots{};
    Variable_FreeGlobalObject();
    ObjectTable_FreeAll();
    ZRObjectBase_FreePool();
    ObjectTable_Reset();
    ThisStack_Reset();
    Code_Variable_Free();
  }
  ZRObjectBase* Make() {
    ZRObjectBase* o = ZRObjectBase_Alloc(0, VALUE_UNSET, false);
    made.push_back(o);
    return o;
  }
  std::vector<ZRObjectBase*> made;
};

TEST_F(ObjectBaseTest, TableGrowsFrom128To192AndReusesFreedIndex) {
  std::vector<ZRObjectBase*> objects;
  for (int i = 0; i < 128; ++i) objects.push_back(ZRObjectBase_Alloc(0, VALUE_UNSET, false));
  EXPECT_EQ(ObjectTable_Get().capacity, 128);
  ZRObjectBase* extra = ZRObjectBase_Alloc(0, VALUE_UNSET, false);
  EXPECT_EQ(ObjectTable_Get().capacity, 192);
  EXPECT_EQ(extra->objectTableIndex, 128);
  for (int i = 0; i < 128; ++i) EXPECT_EQ(objects[i]->objectTableIndex, i);

  // The hint moved past 5: releasing 5 brings it back there.
  ZRObjectBase_Free(objects[5]);
  ZRObjectBase* again = ZRObjectBase_Alloc(0, VALUE_UNSET, false);
  EXPECT_EQ(again->objectTableIndex, 5);
  EXPECT_EQ(again, objects[5]) << "plain objects are reused from the pool";
  EXPECT_EQ(ObjectTable_Get().count, 129);
}

TEST_F(ObjectBaseTest, ReleasedPlainObjectIsPooledEmpty) {
  ZRObjectBase* o = ZRObjectBase_Alloc(0, VALUE_UNSET, false);
  o->AddString("name", "text", 0);
  o->generation = 4;
  ZRObjectBase_Free(o);
  EXPECT_EQ(ZRObjectBase_PoolCount(), 1);
  EXPECT_EQ(o->objectTableIndex, -1);
  EXPECT_EQ(o->generation, 0);
  EXPECT_EQ(o->propertyHash, nullptr);
  EXPECT_EQ(ObjectTable_Get().count, 0);
}

// A pooled object keeps its slot array for the next object of as many
// slots (the locals of the next call of a script): its values released, and
// the new object's slots as a new array's would be. Any other object gets an
// array of its own size, or none.
TEST_F(ObjectBaseTest, PooledSlotsServeOnlyAnObjectOfAsManySlotsAndStartAfresh) {
  struct Case {
    int32_t slots;
    uint32_t kind;
    bool allocate;
  };
  const Case cases[] = {{3, VALUE_UNSET, true}, {3, VALUE_UNDEFINED, true}, {5, VALUE_UNSET, true},
                        {2, VALUE_UNSET, true}, {0, VALUE_UNSET, true},     {3, VALUE_UNSET, false}};
  for (const Case& c : cases) {
    ZRObjectBase* old = ZRObjectBase_Alloc(3, VALUE_UNSET, true);
    RValue_SetString(&old->slots[0], "held by the old object");
    StringRef* text = old->slots[0].str;
    ++text->refCount;
    old->slots[2] = RValue_MakeReal(7);
    ZRObjectBase_Free(old);
    EXPECT_EQ(text->refCount, 1) << "the freed object released its string";
    StringRef_Release(text);

    ZRObjectBase* fresh = ZRObjectBase_Alloc(c.slots, c.kind, c.allocate);
    made.push_back(fresh);
    EXPECT_EQ(fresh, old) << "taken from the pool";
    EXPECT_EQ(fresh->slotCount, c.slots);
    if (!c.allocate || c.slots == 0) {
      EXPECT_EQ(fresh->slots, nullptr) << c.slots;
      continue;
    }
    ASSERT_NE(fresh->slots, nullptr);
    EXPECT_EQ(fresh->slotCapacity, c.slots);
    for (int32_t i = 0; i < c.slots; ++i) {
      // A new array holds slots of the default kind, or cleared ones.
      EXPECT_EQ(fresh->slots[i].kind, c.kind == VALUE_UNDEFINED ? uint32_t(VALUE_REAL) : c.kind) << c.slots << " " << i;
      EXPECT_EQ(fresh->slots[i].i64, 0) << c.slots << " " << i;
    }
    made.pop_back();
    ZRObjectBase_Free(fresh);
  }
}

// The values of a kept slot array are released once: not again when the
// pool is emptied.
TEST_F(ObjectBaseTest, EmptyingThePoolReleasesKeptSlotsNoMore) {
  ZRObjectBase* object = ZRObjectBase_Alloc(2, VALUE_UNSET, true);
  RValue_SetString(&object->slots[1], "kept");
  StringRef* text = object->slots[1].str;
  ++text->refCount;
  ZRObjectBase_Free(object);
  ZRObjectBase_FreePool();
  EXPECT_EQ(text->refCount, 1);
  StringRef_Release(text);
}

TEST_F(ObjectBaseTest, ReleasedMethodValueIsDeleted) {
  auto* method = new CScriptRef();
  ObjectTable_Register(method);
  ZRObjectBase_Free(method);  // ASan reports a leak if it were pooled
  EXPECT_EQ(ZRObjectBase_PoolCount(), 0);
  EXPECT_EQ(ObjectTable_Get().count, 0);
}

TEST_F(ObjectBaseTest, SettersStoreKindsAndAttributes) {
  ZRObjectBase* o = Make();
  ZRObjectBase* target = Make();
  o->AddInt("i", 7, 1);
  o->AddBool("b", true, 2);
  o->AddReal("r", 2.5, 0);
  o->AddString("s", "hello", 0);
  o->AddObject("o", target, 3);
  RValue* i = o->FindSlot("i");
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->Kind(), VALUE_REAL);
  EXPECT_EQ(i->real, 7.0);
  EXPECT_EQ(i->flags, 1u);
  EXPECT_EQ(o->FindSlot("b")->Kind(), VALUE_BOOL);
  EXPECT_EQ(o->FindSlot("b")->real, 1.0);
  EXPECT_STREQ(RValue_StringText(o->FindSlot("s")), "hello");
  EXPECT_EQ(o->FindSlot("o")->obj, target);
  EXPECT_TRUE(o->HasProperty("s"));
  EXPECT_FALSE(o->HasProperty("missing"));
  EXPECT_EQ(o->FindSlot("missing"), nullptr);

  // Overwriting releases the old string; non-extensible objects ignore sets.
  o->AddReal("s", 1.0, 0);
  EXPECT_EQ(o->FindSlot("s")->Kind(), VALUE_REAL);
  o->flags &= ~OBJECT_FLAG_EXTENSIBLE;
  o->AddReal("s", 9.0, 0);
  EXPECT_EQ(o->FindSlot("s")->real, 1.0);
}

TEST_F(ObjectBaseTest, FirstReadCreatesUnsetCell) {
  ZRObjectBase* o = Make();
  const int32_t used = PropertyPool_UsedCount();
  RValue* cell = o->GetSlot(3);
  EXPECT_EQ(cell->Kind(), VALUE_UNSET);
  EXPECT_EQ(PropertyPool_UsedCount(), used + 1);
  EXPECT_EQ(o->GetSlot(3), cell);
  const int32_t slot = Code_Variable_FindOrAdd(o, "v");
  EXPECT_FALSE(o->HasProperty("v")) << "an unset cell is not a property";
  o->GetSlot(slot);
  EXPECT_FALSE(o->HasProperty("v"));
}

// The inline slot reference gives what GetSlot gives: on an object whose
// properties are hashed (as an instance's are) and on one with a value
// array, for a slot made before, one made by the first reference, and one
// past the array (a name added at run time), which grows the array.
TEST_F(ObjectBaseTest, SlotRefIsGetSlotOnHashedAndArrayObjects) {
  ZRObjectBase* hashed = Make();
  ZRObjectBase* arrayed = ZRObjectBase_Alloc(4, VALUE_UNSET, true);
  made.push_back(arrayed);
  for (ZRObjectBase* o : {hashed, arrayed}) {
    RValue* early = o->GetSlot(2);
    RValue_AssignReal(early, 7.0);
    EXPECT_EQ(ZRObjectBase_SlotRef(o, 2), early);
    const int32_t used = PropertyPool_UsedCount();
    RValue* fresh = ZRObjectBase_SlotRef(o, 3);
    EXPECT_EQ(fresh->Kind(), VALUE_UNSET);
    EXPECT_EQ(o->GetSlot(3), fresh);
    EXPECT_EQ(PropertyPool_UsedCount(), used + (o == hashed ? 1 : 0))
        << "one cell made for the hash, none for the array";
    RValue* past = ZRObjectBase_SlotRef(o, 40);
    EXPECT_EQ(past->Kind(), VALUE_UNSET);
    EXPECT_EQ(ZRObjectBase_SlotRef(o, 40), past);
    EXPECT_EQ(ZRObjectBase_SlotRef(o, 2)->real, 7.0) << "growing kept what the slots held";
  }
  EXPECT_GE(arrayed->slotCapacity, 41);
}

TEST_F(ObjectBaseTest, CopyPropertiesSharesStringsAndDropsOwnership) {
  ZRObjectBase* a = Make();
  ZRObjectBase* b = Make();
  a->AddString("s", "shared", 0);
  struct Owned : OwnedObject {};
  RValue owned;
  RValue_InitOwnedPointer(&owned, new Owned);
  *a->GetSlotByName("p") = owned;
  b->AddReal("old", 1, 0);
  b->CopyPropertiesFrom(a);
  EXPECT_EQ(b->FindSlot("s")->str, a->FindSlot("s")->str);
  EXPECT_EQ(a->FindSlot("s")->str->refCount, 2);
  EXPECT_EQ(b->FindSlot("p")->ptr, owned.ptr);
  EXPECT_EQ(b->FindSlot("p")->flags & VALUE_FLAG_OWNED, 0u) << "only one value may own the object";
  EXPECT_FALSE(b->HasProperty("old"));
}

TEST_F(ObjectBaseTest, MarkOncePerPass) {
  ZRObjectBase* a = Make();
  ZRObjectBase* b = Make();
  a->AddObject("b", b, 0);
  b->AddObject("a", a, 0);  // a cycle ends through the stamp
  ++ObjectGC_Counter();
  ObjectGC_MarkedCount() = 0;
  uint32_t bitmap[4] = {};
  a->Mark(bitmap, 128);
  EXPECT_EQ(ObjectGC_MarkedCount(), 2);
  a->Mark(bitmap, 128);
  EXPECT_EQ(ObjectGC_MarkedCount(), 2);
  EXPECT_TRUE(bitmap[0] & (1u << a->objectTableIndex));
  EXPECT_TRUE(bitmap[0] & (1u << b->objectTableIndex));
}

TEST_F(ObjectBaseTest, CollectorFreesUnreachableOnlyInObjectScriptMode) {
  ZRObjectBase* global = Variable_CreateGlobalObject(2);
  ZRObjectBase* kept = ZRObjectBase_Alloc(0, VALUE_UNSET, false);
  ZRObjectBase* lost = ZRObjectBase_Alloc(0, VALUE_UNSET, false);
  ZRObjectBase* viaRoot = ZRObjectBase_Alloc(0, VALUE_UNSET, false);
  global->slots[0].obj = kept;
  global->slots[0].kind = VALUE_OBJECT;
  static ZRObjectBase* s_root;
  s_root = viaRoot;
  ObjectGC_Roots().markDataStructures = [](uint32_t* bitmap, int32_t bits) {
    RValue v{};
    v.obj = s_root;
    v.kind = VALUE_OBJECT;
    GC_MarkValue(&v, bitmap, bits);
  };

  ObjectGC_Collect();
  EXPECT_EQ(ObjectTable_Get().count, 4) << "nothing happens outside object-script mode";

  ObjectScript_SetEnabled(true);
  ObjectGC_Collect();
  EXPECT_EQ(lost->objectTableIndex, -1);
  EXPECT_GE(kept->objectTableIndex, 0);
  EXPECT_GE(viaRoot->objectTableIndex, 0);
  EXPECT_EQ(ObjectTable_Get().count, 3);
  EXPECT_EQ(ZRObjectBase_PoolCount(), 1);
}

TEST_F(ObjectBaseTest, CollectorRunsDisposeAndSparesObjectsMadeByIt) {
  ObjectScript_SetEnabled(true);
  ObjectScriptHooks& hooks = ObjectScript_Hooks();
  static int s_disposed;
  s_disposed = 0;
  hooks.callWithSelf = [](ZRObjectBase*, RValue*) {
    ++s_disposed;
    ZRObjectBase_Alloc(0, VALUE_UNSET, false);  // made during the sweep
  };
  // A function of the runtime and a method record that is none, both held by
  // the runtime's roots.
  auto* function = new CScriptRef();
  function->isFunction = true;
  auto* record = new CScriptRef();
  for (CScriptRef* method : {function, record}) ObjectTable_Register(method);
  hooks.roots[0] = function;
  hooks.roots[1] = record;
  auto objectValue = [](ZRObjectBase* object) {
    RValue value = RValue_MakeUndefined();
    value.obj = object;
    value.flags = 0;
    value.kind = VALUE_OBJECT;
    return value;
  };
  const RValue functionValue = objectValue(function), recordValue = objectValue(record);
  EXPECT_STREQ(RValue_KindName(&functionValue), "method");
  EXPECT_STREQ(RValue_KindName(&recordValue), "object");
  // Only the dispose that is a function is called.
  for (const RValue* dispose : {&functionValue, &recordValue}) {
    ZRObjectBase* o = ZRObjectBase_Alloc(0, VALUE_UNSET, false);
    *o->GetSlotByName("dispose") = *dispose;
  }
  ObjectGC_Collect();
  EXPECT_EQ(s_disposed, 1);
  EXPECT_EQ(ObjectTable_Get().count, 3) << "the roots and the object made by dispose survive this pass";
}

TEST_F(ObjectBaseTest, ThisStackOnlyInObjectScriptMode) {
  ZRObjectBase* o = Make();
  ThisStack_Push(o);
  EXPECT_EQ(ThisStack_Top(), nullptr);
  ObjectScript_SetEnabled(true);
  ZRObjectBase* p = Make();
  ThisStack_Push(o);
  ThisStack_Push(p);
  ThisStack_Push(o);
  EXPECT_EQ(ThisStack_Count(), 3);
  EXPECT_EQ(ThisStack_Top(), o);
  ThisStack_PopThunk();
  EXPECT_EQ(ThisStack_Top(), p);
  ThisStack_Pop();
  ThisStack_Pop();
  ThisStack_Pop();
  EXPECT_EQ(ThisStack_Count(), 0);
  EXPECT_EQ(ThisStack_Top(), nullptr);
  int x = 0;
  EXPECT_EQ(ThisStack_PushPass(&x, o), &x);
  EXPECT_EQ(ThisStack_Top(), o);
}

TEST(PropertyPool, GivesBackOnlyItsOwnCells) {
  RValue* cell = PropertyPool_Take(VALUE_UNDEFINED);
  EXPECT_EQ(cell->kind, static_cast<uint32_t>(VALUE_UNDEFINED));
  EXPECT_EQ(cell->i64, 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(cell) % 16, 0u);
  RValue outside{};
  EXPECT_FALSE(PropertyPool_Give(&outside));
  EXPECT_TRUE(PropertyPool_Give(cell));
  EXPECT_TRUE(PropertyPool_Validate());
}

}  // namespace
