#include <string>

#include "core/program.h"
#include "core/value.h"
#include "world/instance.h"
#include "world/world_run.h"
#include "world_fixture.h"

namespace {

constexpr int32_t kNone = ARRAY_INDEX_NONE;
constexpr int32_t kVar = 100001;

bool GetX(CInstance* i, int32_t, RValue* r) {
  *r = RValue_MakeReal(i->x);
  return true;
}
bool SetX(CInstance* i, int32_t, RValue* v) {
  i->x = static_cast<float>(v->real);
  return true;
}

class VariableAccessTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    BuiltinVariable_Register("x", GetX, SetX);
    BuiltinVariable_Register("id", GetX, nullptr);
    AddObject(0, "obj_base");
    AddObject(1, "obj_child", 0);
    AddObject(5, "obj_empty");
  }
  static double Read(CInstance* i, int32_t id) {
    RValue r = RValue_MakeUndefined();
    EXPECT_TRUE(Variable_GetOnInstance(i, id, kNone, &r));
    return r.real;
  }
  static void Write(CInstance* i, int32_t id, double value) {
    RValue v = RValue_MakeReal(value);
    Variable_SetOnInstance(i, id, kNone, &v);
  }
  // `count` variable names and an instance of obj_base that makes them all in
  // order, variable n holding n.
  CInstance* FirstOfMany(int32_t count) {
    Code_Variable_Init(0, count);
    CInstance* first = Place(0);
    for (int32_t n = 0; n < count; ++n) Write(first, VARIABLE_ID_BASE + n, n);
    return first;
  }
};

TEST_F(VariableAccessTest, OnInstanceByIdBuiltinAndUser) {
  CInstance* a = Place(0);
  Write(a, 0, 12);
  Write(a, kVar, 3);
  EXPECT_EQ(Read(a, 0), 12.0);
  EXPECT_EQ(a->x, 12.0f);
  EXPECT_EQ(Read(a, kVar), 3.0);
  RValue v = RValue_MakeReal(1);
  EXPECT_FALSE(Variable_SetOnInstance(a, 1, kNone, &v)) << "read-only builtin";
  EXPECT_EQ(a->propertyHash->Count(), 1);

  // An instance without slots: reads give false, writes succeed doing nothing.
  Code_Variable_Init(0, 0);
  CInstance* bare = Place(0);
  RValue r = RValue_MakeUndefined();
  EXPECT_FALSE(Variable_GetOnInstance(bare, 10000, kNone, &r));
  EXPECT_FALSE(Variable_GetOnInstance(bare, kVar, kNone, &r));
  EXPECT_TRUE(Variable_SetOnInstance(bare, kVar, kNone, &v));
  EXPECT_EQ(bare->propertyHash, nullptr);
}

// A slot past every name the program knows reads unset and takes no write;
// the bound follows the names as they are defined after the first access and
// forgets them once they are freed (the answer is kept between accesses).
TEST_F(VariableAccessTest, ASlotIsReachableExactlyWhileANameCoversIt) {
  CInstance* a = Place(0);
  constexpr int32_t kPastTheNames = VARIABLE_ID_BASE + 40;
  const auto reachable = [&](double value) {
    Write(a, kPastTheNames, value);
    RValue r = RValue_MakeUndefined();
    Variable_GetOnInstance(a, kPastTheNames, kNone, &r);
    return r.Kind() == VALUE_REAL && r.real == value;
  };
  EXPECT_FALSE(reachable(1)) << "four instance names: slot 40 is past them";
  const int32_t held = a->propertyHash != nullptr ? a->propertyHash->Count() : 0;
  Code_Variable_Define("named_late", -1, 40);
  EXPECT_TRUE(reachable(2)) << "a name defined since the last access covers it";
  EXPECT_EQ(a->propertyHash->Count(), held + 1);
  Code_Variable_Free();
  Code_Variable_Init(0, 4);
  EXPECT_FALSE(reachable(3)) << "the freed names cover nothing";
}

// Running code holds a variable's address while it writes others: every
// variable stays where it was made however many more the instance gains, and
// keeps its value. A copy takes every variable over (texts shared, not
// moved) and releases the variables it held before; both then stand alone.
TEST_F(VariableAccessTest, VariablesStayPutAsAnInstanceGainsMoreAndCopyWhole) {
  constexpr int32_t kMany = 600;  // past several of an instance's runs of cells
  Code_Variable_Init(0, kMany);
  CInstance* a = Place(0);
  RValue text;
  RValue_InitString(&text, "kept");
  Variable_SetOnInstance(a, VARIABLE_ID_BASE, kNone, &text);
  const RValue* first = Variable_OwnSlotOnInstance(a, VARIABLE_ID_BASE);
  for (int32_t n = 1; n < kMany; ++n) Write(a, VARIABLE_ID_BASE + n, n);
  EXPECT_EQ(Variable_OwnSlotOnInstance(a, VARIABLE_ID_BASE), first);
  EXPECT_STREQ(RValue_StringText(first), "kept");
  int32_t wrong = 0;
  for (int32_t n = 1; n < kMany; ++n) wrong += Read(a, VARIABLE_ID_BASE + n) != n ? 1 : 0;
  EXPECT_EQ(wrong, 0);

  CInstance* b = Place(0);
  Write(b, VARIABLE_ID_BASE + 7, -1);
  Variable_SetOnInstance(b, VARIABLE_ID_BASE + 3, kNone, &text);
  b->CopyPropertiesFrom(a);
  RValue_Destruct(&text);
  EXPECT_EQ(b->propertyHash->Count(), kMany);
  EXPECT_EQ(Read(b, VARIABLE_ID_BASE + 7), 7.0);
  EXPECT_EQ(Read(b, VARIABLE_ID_BASE + 3), 3.0);
  Write(b, VARIABLE_ID_BASE + 9, -9);
  EXPECT_EQ(Read(a, VARIABLE_ID_BASE + 9), 9.0);
  a->ReleaseProperties();
  EXPECT_STREQ(RValue_StringText(Variable_OwnSlotOnInstance(b, VARIABLE_ID_BASE)), "kept");
}

// Instances of one object usually make their variables in the same order,
// and reads look first where the object's first instance made each one;
// instances that made them in another order, made only some, or changed
// object still read exactly what they were given.
TEST_F(VariableAccessTest, VariablesReadRightWhateverOrderTheirInstanceMadeThemIn) {
  constexpr int32_t kMany = 80;
  CInstance* first = FirstOfMany(kMany);
  CInstance* reversed = Place(0);
  for (int32_t n = kMany - 1; n >= 0; --n) Write(reversed, VARIABLE_ID_BASE + n, 1000 + n);
  CInstance* some = Place(0);
  for (int32_t n = 1; n < kMany; n += 3) Write(some, VARIABLE_ID_BASE + n, 2000 + n);
  CInstance* changed = Place(5);
  for (int32_t n = kMany - 1; n >= 0; n -= 2) Write(changed, VARIABLE_ID_BASE + n, 3000 + n);
  changed->ChangeObject(0);
  int32_t wrong = 0;
  for (int32_t n = 0; n < kMany; ++n) {
    const int32_t id = VARIABLE_ID_BASE + n;
    wrong += Read(first, id) != n ? 1 : 0;
    wrong += Read(reversed, id) != 1000 + n ? 1 : 0;
    RValue r = RValue_MakeUndefined();
    Variable_GetOnInstance(some, id, kNone, &r);
    wrong += (n % 3 == 1 ? r.Kind() != VALUE_REAL || r.real != 2000 + n : r.Kind() != VALUE_UNSET) ? 1 : 0;
    Variable_GetOnInstance(changed, id, kNone, &r);
    wrong += (n % 2 == 1 ? r.Kind() != VALUE_REAL || r.real != 3000 + n : r.Kind() != VALUE_UNSET) ? 1 : 0;
  }
  EXPECT_EQ(wrong, 0);
}

// An instance made after its object placed many variables has a cell at
// each of their places in its first run, free until it makes the variable:
// a write there makes the variable in the instance's table of record (what
// copies, the names list and saves read), and a read of one never made gives
// unset.
TEST_F(VariableAccessTest, AVariableMadeAtAFreeCellOfTheFirstRunIsRecorded) {
  constexpr int32_t kMany = 40;
  FirstOfMany(kMany);
  CInstance* later = Place(0);
  for (int32_t n : {5, 17, kMany - 1}) Write(later, VARIABLE_ID_BASE + n, -n);
  ASSERT_NE(later->FirstRunPlace(kMany - 1), nullptr) << "the first run covers every place";
  ASSERT_NE(later->propertyHash, nullptr);
  EXPECT_EQ(later->propertyHash->Count(), 3);
  RValue r = RValue_MakeUndefined();
  EXPECT_TRUE(Variable_GetOnInstance(later, VARIABLE_ID_BASE + 6, kNone, &r));
  EXPECT_EQ(r.kind, VALUE_UNSET);
  EXPECT_EQ(Variable_OwnSlotOnInstance(later, VARIABLE_ID_BASE + 8)->kind, VALUE_UNSET);
  CInstance* copy = Place(5);
  copy->CopyPropertiesFrom(later);
  for (int32_t n : {5, 17, kMany - 1}) EXPECT_EQ(Read(copy, VARIABLE_ID_BASE + n), -n) << "variable " << n;
}

// An object gives each variable a place the first time any of its instances
// makes it, and an instance keeps the variable there. An instance made while
// its object had few places gains variables placed near and far past its
// first cells; one that changes object keeps the places its cells follow
// for the rest it makes (the new object's places would find its old cells
// at other variables' places); a copy and a second copy of that copy hold
// the same values.
TEST_F(VariableAccessTest, VariablesReadRightWhereverTheirObjectPlacesThem) {
  constexpr int32_t kMany = 700;
  Code_Variable_Init(0, kMany);
  AddObject(6, "obj_placed");
  AddObject(7, "obj_other");
  CInstance* early = Place(6);
  Write(early, VARIABLE_ID_BASE + kMany - 1, -1);
  CInstance* busy = Place(6);
  for (int32_t n = 0; n < kMany; ++n) Write(busy, VARIABLE_ID_BASE + n, n);
  for (int32_t n = 0; n < kMany; n += 7) Write(early, VARIABLE_ID_BASE + n, 5000 + n);
  CInstance* moved = Place(7);
  for (int32_t n = kMany - 1; n >= 0; n -= 3) Write(moved, VARIABLE_ID_BASE + n, 7000 + n);
  moved->ChangeObject(6);
  for (int32_t n = 0; n < kMany; n += 2) Write(moved, VARIABLE_ID_BASE + n, 8000 + n);
  CInstance* copy = Place(7);
  copy->CopyFrom(*moved, false);
  CInstance* second = Place(6);
  second->CopyFrom(*copy, false);

  auto expected = [&](CInstance* i, int32_t n) -> double {
    if (i == busy) return n;
    if (i == early) return n % 7 == 0 ? 5000 + n : n == kMany - 1 ? -1 : -0.5;
    if (n % 2 == 0) return 8000 + n;
    return (kMany - 1 - n) % 3 == 0 ? 7000 + n : -0.5;
  };
  int32_t wrong = 0;
  for (CInstance* i : {early, busy, moved, copy, second}) {
    for (int32_t n = 0; n < kMany; ++n) {
      RValue r = RValue_MakeUndefined();
      Variable_GetOnInstance(i, VARIABLE_ID_BASE + n, kNone, &r);
      const double want = expected(i, n);
      wrong += (want == -0.5 ? r.Kind() != VALUE_UNSET : r.Kind() != VALUE_REAL || r.real != want) ? 1 : 0;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(second->propertyHash->Count(), moved->propertyHash->Count());
}

// The first instance of an object whose code names many variables keeps
// them all in its first run from its first variable on, where the inline
// look-up finds them, in whatever order it makes them; an instance made
// after it covers the places its object has given out. Both read right.
TEST_F(VariableAccessTest, AnObjectsFirstInstanceKeepsTheVariablesItsCodeNamesInItsFirstRun) {
  constexpr int32_t kNamed = 300;
  Code_Variable_Init(0, kNamed);
  AddObject(8, "obj_named");
  PropertyLayout_Of(8)->named = kNamed;
  CInstance* first = Place(8);
  for (int32_t n = kNamed - 1; n >= 0; n -= 2) Write(first, VARIABLE_ID_BASE + n, n);
  for (int32_t n = 0; n < kNamed; n += 2) Write(first, VARIABLE_ID_BASE + n, n);
  CInstance* later = Place(8);
  for (int32_t n = 0; n < kNamed; ++n) Write(later, VARIABLE_ID_BASE + n, 1000 + n);

  int32_t outsideTheFirstRun = 0;
  int32_t wrong = 0;
  for (CInstance* i : {first, later}) {
    for (int32_t n = 0; n < kNamed; ++n) {
      outsideTheFirstRun += i->FirstRunCell(n) == nullptr ? 1 : 0;
      wrong += Read(i, VARIABLE_ID_BASE + n) != (i == first ? n : 1000 + n) ? 1 : 0;
    }
  }
  EXPECT_EQ(outsideTheFirstRun, 0);
  EXPECT_EQ(wrong, 0);
}

// An instance made while its object had given out few places still keeps in
// its first run the variables its object's instances make after it, within
// an eighth more (a crowd made at once, whose members make the rest at their
// first step), and those its object's code names, however few were placed
// when it was made.
TEST_F(VariableAccessTest, AnInstanceMadeEarlyKeepsItsObjectsLaterVariablesInItsFirstRun) {
  struct Case {
    const char* what;
    int32_t named;      // what the object's code names
    int32_t madeFirst;  // places given out before the instance is made
    int32_t total;      // places given out in the end, the rest after it
  };
  const Case cases[] = {
      {"places given out after it", 0, 400, 440},
      {"names its object's code declares", 40, 5, 40},
  };
  int32_t objectIndex = 40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Code_Variable_Init(0, c.total);
    AddObject(objectIndex, "obj_growing");
    PropertyLayout_Of(objectIndex)->named = c.named;
    CInstance* first = Place(objectIndex);
    for (int32_t n = 0; n < c.madeFirst; ++n) Write(first, VARIABLE_ID_BASE + n, n);
    CInstance* early = Place(objectIndex);
    Write(early, VARIABLE_ID_BASE, -1);
    for (int32_t n = c.madeFirst; n < c.total; ++n) Write(first, VARIABLE_ID_BASE + n, n);
    for (int32_t n = 0; n < c.total; ++n) Write(early, VARIABLE_ID_BASE + n, 1000 + n);
    int32_t outsideTheFirstRun = 0;
    int32_t wrong = 0;
    for (int32_t n = 0; n < c.total; ++n) {
      outsideTheFirstRun += early->FirstRunCell(n) == nullptr ? 1 : 0;
      wrong += Read(early, VARIABLE_ID_BASE + n) != 1000 + n ? 1 : 0;
      wrong += Read(first, VARIABLE_ID_BASE + n) != n ? 1 : 0;
    }
    EXPECT_EQ(outsideTheFirstRun, 0);
    EXPECT_EQ(wrong, 0);
    ++objectIndex;
  }
}

TEST_F(VariableAccessTest, ReadThroughTargets) {
  CInstance* base = Place(0);
  CInstance* child = Place(1);
  CInstance* asleep = Place(1);
  asleep->SetDeactivated(true);
  Write(base, kVar, 1);
  Write(child, kVar, 2);
  Write(asleep, kVar, 3);
  struct Case {
    int32_t target;
    bool found;
    double value;
  };
  const Case cases[] = {
      {-3, true, 1},         {0, true, 1},  {1, true, 2},   {child->id, true, 2},
      {asleep->id, true, 3},  // an instance id reads a deactivated instance
      {5, false, 0},         {9, false, 0}, {-4, false, 0}, {123456, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    RValue r = RValue_MakeUndefined();
    EXPECT_EQ(Variable_GetOnTarget(c.target, kVar, kNone, &r), c.found);
    EXPECT_EQ(Variable_NotFound(), !c.found);
    if (c.found) {
      EXPECT_EQ(r.real, c.value);
    }
  }
  base->marked = 1;
  RValue r = RValue_MakeUndefined();
  EXPECT_FALSE(Variable_GetOnTarget(base->id, kVar, kNone, &r)) << "marked instances are gone";
}

TEST_F(VariableAccessTest, DescendantInChangedSetCountsForIdButNotSlotReads) {
  CInstance* moved = new CInstance(0, 0, 100050, 1, false);  // not in its object's lists yet
  Instance_MapInsert(moved->id, moved);
  PointerSet_Add(Instance_ChangedObjectSet(), moved);
  Write(moved, kVar, 8);
  RValue r = RValue_MakeUndefined();
  EXPECT_TRUE(Variable_GetOnTarget(0, kVar, kNone, &r));
  EXPECT_EQ(r.real, 8.0);
  EXPECT_FALSE(Variable_GetSlotOnTarget(0, 1, kNone, &r));
  EXPECT_TRUE(Variable_GetSlotOnTarget(1, 1, kNone, &r));
}

TEST_F(VariableAccessTest, WriteThroughTargets) {
  CInstance* base = Place(0);
  CInstance* child = Place(1);
  CInstance* asleep = Place(1);
  asleep->SetDeactivated(true);
  RValue v = RValue_MakeReal(4);
  EXPECT_TRUE(Variable_SetOnTarget(0, 0, kNone, &v));
  EXPECT_EQ(base->x, 4.0f);
  EXPECT_EQ(child->x, 4.0f);
  EXPECT_EQ(asleep->x, 0.0f);
  v.real = 9;
  EXPECT_TRUE(Variable_SetOnTarget(asleep->id, 0, kNone, &v));
  EXPECT_EQ(asleep->x, 9.0f);

  // By slot through -3: deactivated instances are skipped.
  v.real = 6;
  Variable_SetSlotOnTarget(-3, 2, kNone, &v);
  EXPECT_EQ(Read(base, 100002), 6.0);
  EXPECT_EQ(Read(child, 100002), 6.0);
  RValue r = RValue_MakeUndefined();
  Variable_GetOnInstance(asleep, 100002, kNone, &r);
  EXPECT_EQ(r.Kind(), VALUE_UNSET);

  EXPECT_FALSE(Variable_SetOnTarget(-4, kVar, kNone, &v)) << "silently";
}

// Several slots written through a target at once leave every instance as
// writing each slot through the target in turn does, whatever the target
// reaches: an object's own instances (not a descendant's), all of them,
// one by its id (asleep or not), one marked destroyed, none.
TEST_F(VariableAccessTest, SlotsThroughATargetLeaveWhatEachSlotsWriteWould) {
  CInstance* base = Place(0);
  CInstance* child = Place(1);
  CInstance* asleep = Place(1);
  asleep->SetDeactivated(true);
  CInstance* gone = Place(0);
  gone->marked = 1;
  // In the changed set, not yet in their objects' lists: the child's is
  // skipped by a write through its parent's index.
  CInstance* moved = new CInstance(0, 0, 100050, 0, false);
  CInstance* movedChild = new CInstance(0, 0, 100051, 1, false);
  for (CInstance* i : {moved, movedChild}) {
    Instance_MapInsert(i->id, i);
    PointerSet_Add(Instance_ChangedObjectSet(), i);
  }
  CInstance* const instances[] = {base, child, asleep, gone, moved, movedChild};
  constexpr int32_t kSlots[] = {2, 3};
  RValue seven = RValue_MakeReal(7);
  RValue text = RValue_MakeUndefined();
  RValue_CreateString(&text, "arrow");
  RValue* const values[] = {&seven, &text};

  // Each instance's two slots, as a text: "-" for one as the reset left it.
  const auto cells = [&] {
    std::string seen;
    for (CInstance* i : instances) {
      for (const int32_t slot : kSlots) {
        const RValue* cell = i->RunCell(slot) != nullptr ? i->RunCell(slot) : i->HashedCell(slot);
        if (cell == nullptr || (cell->Kind() == VALUE_REAL && cell->real == -1)) {
          seen += "- ";
        } else {
          seen += (cell->Kind() == VALUE_STRING ? std::string(RValue_StringText(cell)) : std::to_string(cell->real)) +
                  " ";
        }
      }
    }
    return seen;
  };
  const auto reset = [&] {
    RValue unset = RValue_MakeReal(-1);
    for (CInstance* i : instances) {
      const uint8_t marked = i->marked;
      i->marked = 0;
      for (const int32_t slot : kSlots) Variable_SetSlotOnTarget(i->id, slot, kNone, &unset);
      i->marked = marked;
    }
  };
  int reached = 0;
  for (const int32_t target : {0, 1, 5, -3, -4, base->id, asleep->id, gone->id, moved->id, movedChild->id, 999999}) {
    SCOPED_TRACE(target);
    reset();
    const std::string untouched = cells();
    for (int k = 0; k < 2; ++k) Variable_SetSlotOnTarget(target, kSlots[k], kNone, values[k]);
    const std::string oneByOne = cells();
    reset();
    Variable_SetSlotsOnTarget(target, 2, kSlots, values);
    EXPECT_EQ(cells(), oneByOne);
    reached += oneByOne != untouched ? 1 : 0;
  }
  EXPECT_EQ(reached, 7) << "0, 1, -3 and the ids of base, asleep and the two moved reach an instance";
  RValue_Destruct(&text);
}

// Own variables through a target reach every instance selected, each with a
// counted copy of a string, and leave what the instance has already.
TEST_F(VariableAccessTest, OwnVariableWritesThroughTargetsCopyToEachInstance) {
  CInstance* base = Place(0);
  CInstance* child = Place(1);
  Write(child, kVar + 1, 3);
  RValue text = RValue_MakeUndefined();
  RValue_CreateString(&text, "arrow");
  for (const int32_t target : {0, -3}) {
    SCOPED_TRACE(target);
    EXPECT_TRUE(Variable_SetOnTarget(target, kVar, kNone, &text));
    for (CInstance* i : {base, child}) {
      RValue r = RValue_MakeUndefined();
      ASSERT_TRUE(Variable_GetOnInstance(i, kVar, kNone, &r));
      ASSERT_EQ(r.Kind(), VALUE_STRING);
      EXPECT_STREQ(RValue_StringText(&r), "arrow");
      RValue_Destruct(&r);
    }
  }
  RValue_Destruct(&text);
  RValue r = RValue_MakeUndefined();
  ASSERT_TRUE(Variable_GetOnInstance(base, kVar, kNone, &r));
  EXPECT_STREQ(RValue_StringText(&r), "arrow") << "each instance holds its own reference";
  RValue_Destruct(&r);
  EXPECT_EQ(Read(child, kVar + 1), 3.0);
  RValue four = RValue_MakeReal(4);
  EXPECT_TRUE(Variable_SetOnTarget(child->id, kVar, kNone, &four));
  EXPECT_EQ(Read(child, kVar), 4.0);
  ASSERT_TRUE(Variable_GetOnInstance(base, kVar, kNone, &r));
  EXPECT_EQ(r.Kind(), VALUE_STRING) << "an instance id writes to that instance alone";
  RValue_Destruct(&r);
}

// The object table answers by index: objects inserted anywhere in the
// index range, replaced, deleted and freed; no object below zero or past it.
TEST_F(VariableAccessTest, ObjectLookupFollowsInsertsReplacementsAndDeletes) {
  EXPECT_STREQ(Object_Lookup(1)->name, "obj_child");
  EXPECT_EQ(Object_Lookup(2), nullptr) << "a gap between objects";
  EXPECT_EQ(Object_Lookup(6), nullptr) << "past the last";
  EXPECT_EQ(Object_Lookup(-1), nullptr);
  EXPECT_EQ(Object_Lookup(100000), nullptr) << "an instance id";
  CObject* late = AddObject(4000, "obj_late");
  EXPECT_EQ(Object_Lookup(4000), late);
  EXPECT_EQ(Object_Find("obj_late"), 4000);
  CObject* again = AddObject(1, "obj_child_again", 0);
  EXPECT_EQ(Object_Lookup(1), again) << "an insert at a taken index replaces the object";
  Object_Delete(4000);
  EXPECT_EQ(Object_Lookup(4000), nullptr);
  EXPECT_EQ(Object_Find("obj_late"), -1);
  Object_Delete(-7);
  Object_Delete(250000);
  Object_FreeAll();
  EXPECT_EQ(Object_Lookup(0), nullptr);
  EXPECT_EQ(Object_Lookup(1), nullptr);
}

TEST_F(VariableAccessTest, WritesReachingNoInstanceReport) {
  ErrorCapture capture;
  Place(1)->SetDeactivated(true);
  RValue v = RValue_MakeReal(1);
  struct Case {
    int32_t target;
    const char* message;
  };
  const Case cases[] = {
      {5, "Unable to find any instance for object index '5' name 'obj_empty'"},
      {6, "Unable to find any instance for object index '6' name '(null)'"},
      {1, "Unable to find any instance for object index '1' name 'obj_child'"},
      {123456, "Unable to find any instance for object index '123456'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    std::string report = ErrorCapture::ExpectFatal([&] { Variable_SetOnTarget(c.target, kVar, kNone, &v); });
    EXPECT_NE(report.find(c.message), std::string::npos) << report;
  }
  Instance_DeleteAll();
  std::string report = ErrorCapture::ExpectFatal([&] { Variable_SetOnTarget(-3, kVar, kNone, &v); });
  EXPECT_NE(report.find("Unable to find any instance for object index '-3'"), std::string::npos) << report;
}

TEST_F(VariableAccessTest, TargetObjectName) {
  CInstance* child = Place(1);
  EXPECT_STREQ(Variable_TargetObjectName(-3), "obj_child");
  EXPECT_STREQ(Variable_TargetObjectName(0), "obj_base");
  EXPECT_STREQ(Variable_TargetObjectName(child->id), "obj_child");
  EXPECT_STREQ(Variable_TargetObjectName(42), "<unknown_object>");
  EXPECT_STREQ(Variable_TargetObjectName(-2), "<unknown_object>");
  child->SetDeactivated(true);
  Variable_NotFound() = false;
  EXPECT_STREQ(Variable_TargetObjectName(-3), "<unknown_object>");
  EXPECT_TRUE(Variable_NotFound());
}

TEST_F(VariableAccessTest, CollectorKeepsObjectsHeldByDeactivatedInstances) {
  ObjectScript_SetEnabled(true);
  World_InstallGCRoots();
  CInstance* held = Place(0);
  InstanceList_Unlink(Room_ActiveList(), held);
  held->SetDeactivated(true);
  InstanceList_InsertByDepth(Room_DeactivatedList(), held);
  ZRObjectBase* kept = ZRObjectBase_Alloc(0, VALUE_UNSET, false);
  ZRObjectBase* lost = ZRObjectBase_Alloc(0, VALUE_UNSET, false);
  RValue* slot = held->GetSlot(0);
  slot->obj = kept;
  slot->kind = VALUE_OBJECT;
  ObjectGC_Collect();
  EXPECT_GE(kept->objectTableIndex, 0);
  EXPECT_EQ(lost->objectTableIndex, -1);
  EXPECT_GE(held->objectTableIndex, 0);
  ObjectGC_Roots() = ObjectGCRoots{};
  ObjectScript_SetEnabled(false);
  ZRObjectBase_Free(kept);
}


// The values an own variable holds and is given in the table below.
enum class Held { Never, Real, RealWithFlags, Text, Array, Int32, Undefined };
constexpr Held kHeld[] = {Held::Never, Held::Real,  Held::RealWithFlags, Held::Text,
                          Held::Array, Held::Int32, Held::Undefined};

const char* NameOf(Held h) {
  constexpr const char* kNames[] = {"never made", "a real",   "a real with flags", "a text",
                                    "an array",   "an int32", "undefined"};
  return kNames[static_cast<int>(h)];
}

// A value of kind `h` (Never: the unset a new variable reads), a reference
// of its own; `seed` tells the payloads apart.
RValue MakeHeld(Held h, double seed) {
  RValue v = RValue_MakeUndefined();
  switch (h) {
    case Held::Never: v = RValue_MakeUnset(); break;
    case Held::Real: v = RValue_MakeReal(seed); break;
    case Held::RealWithFlags:
      v = RValue_MakeReal(seed);
      v.flags = 5;
      break;
    case Held::Text: RValue_InitString(&v, ("text " + std::to_string(seed)).c_str()); break;
    case Held::Array: {
      const RValue element = RValue_MakeReal(seed);
      RValue_SetIndexed(&v, &element, 0);
      break;
    }
    case Held::Int32:
      v.i64 = 0;
      v.i32 = int32_t(seed);
      v.flags = 0;
      v.kind = VALUE_INT32;
      break;
    case Held::Undefined: break;
  }
  return v;
}

// Kind word, flags and what the values hold alike.
void ExpectAlike(const RValue& got, const RValue& want) {
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.flags, want.flags);
  switch (want.Kind()) {
    case VALUE_STRING: EXPECT_STREQ(RValue_StringText(&got), RValue_StringText(&want)); break;
    case VALUE_ARRAY:
      ASSERT_EQ(got.Kind(), VALUE_ARRAY);
      ASSERT_EQ(got.arr->rowCount, want.arr->rowCount);
      ASSERT_EQ(got.arr->rows[0].length, want.arr->rows[0].length);
      EXPECT_EQ(got.arr->rows[0].items[0].kind, want.arr->rows[0].items[0].kind);
      EXPECT_EQ(got.arr->rows[0].items[0].i64, want.arr->rows[0].items[0].i64);
      break;
    default: EXPECT_EQ(got.i64, want.i64);
  }
}

// How many values share what `v` refers to (0: nothing counted).
int32_t Sharers(const RValue& v) {
  if (v.Kind() == VALUE_STRING && v.str != nullptr) return v.str->refCount;
  if (v.Kind() == VALUE_ARRAY && v.arr != nullptr) return v.arr->refCount;
  return 0;
}


// Whole reads and writes of an instance's own variable lying in its first
// run are settled in fewer steps than the rest: for every kind the variable
// held and every kind written or read into, whole or as an element, each
// leaves what the general form leaves on a copy of the same values (the
// cell, the result, the variable recorded in the instance's table, the
// values released), and a later-run variable, an unnamed slot and an
// instance kept without own variables take their own rules.
TEST_F(VariableAccessTest, AnOwnVariableOfTheFirstRunIsReadAndWrittenAsTheGeneralFormLeavesIt) {
  constexpr int32_t kVariables = 12;
  constexpr int32_t kSlot = 7;
  constexpr int32_t kId = VARIABLE_ID_BASE + kSlot;
  FirstOfMany(kVariables);  // every instance made later has a place for each in its first run
  for (Held before : kHeld) {
    for (Held given : kHeld) {
      if (given == Held::Never) continue;
      for (int32_t index : {kNone, 0}) {
        SCOPED_TRACE(std::string("holding ") + NameOf(before) + ", given " + NameOf(given) +
                     (index == kNone ? ", whole" : ", element 0"));
        CInstance* later = Place(0);
        Write(later, VARIABLE_ID_BASE, 0);  // its first run, with a free cell at the slot's place
        ASSERT_NE(later->FirstRunPlace(kSlot), nullptr);
        RValue held = MakeHeld(before, 1);
        if (before != Held::Never) Variable_SetOnInstance(later, kId, kNone, &held);
        RValue value = MakeHeld(given, 2);

        // The write.
        RValue model;
        RValue_CopyConstruct(&model, &held);
        RValue_SetIndexed(&model, &value, index);
        EXPECT_TRUE(Variable_SetOwnOnInstance(later, kId, index, &value));
        const RValue* cell = later->HashedCell(kSlot);
        ASSERT_NE(cell, nullptr) << "the variable is in the instance's table";
        ExpectAlike(*cell, model);
        EXPECT_EQ(Variable_OwnSlotOnInstance(later, kId), cell);
        RValue_Destruct(&model);
        if (index == kNone && Sharers(held) != 0) {
          EXPECT_EQ(Sharers(held), 1) << "what the variable held is released";
        }

        // The read into a value holding `before`, of the variable now.
        RValue stored;
        RValue_CopyConstruct(&stored, cell);
        if (index == kNone || cell->Kind() == VALUE_ARRAY) {
          RValue into = MakeHeld(before == Held::Never ? Held::Undefined : before, 3);
          RValue intoModel;
          RValue_CopyConstruct(&intoModel, &into);
          const bool modelRead = RValue_GetIndexed(&intoModel, &stored, index);
          EXPECT_EQ(Variable_GetOwnOnInstance(later, kId, index, &into), modelRead);
          ExpectAlike(into, intoModel);
          RValue_Destruct(&intoModel);
          RValue_Destruct(&into);
        }
        RValue_Destruct(&stored);
        RValue_Destruct(&held);
        RValue_Destruct(&value);
        later->MarkDestroyed();
      }
    }
  }

  // A whole read into a value holding a text releases the text.
  CInstance* reader = Place(0);
  Write(reader, kId, 4);
  RValue into = MakeHeld(Held::Text, 5);
  RValue kept;
  RValue_CopyConstruct(&kept, &into);
  EXPECT_TRUE(Variable_GetOwnOnInstance(reader, kId, kNone, &into));
  EXPECT_EQ(into.real, 4.0);
  EXPECT_EQ(Sharers(kept), 1);
  RValue_Destruct(&kept);

  // A slot past the names reads unset and takes no write; ids below the
  // own variables' go through the builtin table.
  RValue real = RValue_MakeReal(9);
  CInstance* a = Place(0);
  EXPECT_TRUE(Variable_SetOwnOnInstance(a, VARIABLE_ID_BASE + kVariables + 3, kNone, &real));
  EXPECT_EQ(a->HashedCell(kVariables + 3), nullptr);
  EXPECT_TRUE(Variable_GetOwnOnInstance(a, VARIABLE_ID_BASE + kVariables + 3, kNone, &into));
  EXPECT_EQ(into.kind, VALUE_UNSET);
  EXPECT_EQ(Variable_OwnSlotOnInstance(a, VARIABLE_ID_BASE + kVariables + 3), nullptr);
  EXPECT_TRUE(Variable_SetOwnOnInstance(a, 0, kNone, &real)) << "x";
  EXPECT_EQ(a->x, 9.0f);
  EXPECT_FALSE(Variable_SetOwnOnInstance(a, 1, kNone, &real)) << "read-only";
  EXPECT_FALSE(Variable_SetOwnOnInstance(a, 5000, kNone, &real)) << "no builtin";
  EXPECT_FALSE(Variable_SetOwnOnInstance(a, VARIABLE_ID_BASE - 1, kNone, &real));
  EXPECT_TRUE(Variable_GetOwnOnInstance(a, 0, kNone, &into));
  EXPECT_EQ(into.real, 9.0);
  EXPECT_FALSE(Variable_GetOwnOnInstance(a, VARIABLE_ID_BASE - 1, kNone, &into));

  // An instance made while no instance variable was named keeps none of its
  // own, even with a cell a write through its id made.
  Code_Variable_Init(0, 0);
  CInstance* bare = Place(0);
  Code_Variable_Init(0, kVariables);
  Write(a, kId, 1);  // the names are counted again
  Variable_SetSlotOnTarget(bare->id, kSlot, kNone, &real);
  ASSERT_NE(bare->HashedCell(kSlot), nullptr);
  RValue other = RValue_MakeReal(-1);
  EXPECT_TRUE(Variable_SetOwnOnInstance(bare, kId, kNone, &other));
  EXPECT_EQ(bare->HashedCell(kSlot)->real, 9.0);
  into = RValue_MakeReal(-2);
  EXPECT_FALSE(Variable_GetOwnOnInstance(bare, kId, kNone, &into));
  EXPECT_EQ(into.real, -2.0);
  EXPECT_EQ(Variable_OwnSlotOnInstance(bare, kId), nullptr);
}

}  // namespace
