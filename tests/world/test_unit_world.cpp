// The world half of the unit vocabulary: variables and the with-loop as game
// units use them.
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/sprite.h"
#include "core/program.h"
#include "core/value.h"
#include "core/value/memory.h"
#include "data/buffer_table.h"
#include "support/box_sprite.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "world/movement.h"
#include "world/unit_world.h"
#include "world/world_run.h"
#include "world_fixture.h"

namespace {

game::Var hp{"hp"};
game::Var x{"x"};
game::Var hspeed{"hspeed"};
game::Var vspeed{"vspeed"};
game::Var speed{"speed"};
game::Var direction{"direction"};
game::Var object_index{"object_index"};
game::Var alarm{"alarm"};
game::Var image_index{"image_index"};
game::Var row_written{"row_written"};
game::Var cells_written{"cells_written"};
game::Var row_taken{"row_taken"};

class UnitWorld : public WorldTest {
 protected:
  // Binds the file's variables as the loader does: the runner's builtin
  // variables by their table index, "hp" as instance slot 1, and two
  // globals as global slots 0 and 1.
  void BindVariables() {
    InstanceVariables_Register();
    Code_Variable_Define("hp", -1, 1);
    Code_Variable_Define("row_written", -5, 0);
    Code_Variable_Define("cells_written", -5, 1);
    Code_Variable_Define("row_taken", -5, 2);
    CompiledGame_Install(GameUnits_Info());
    CompiledGame_BindVariables([](const char* name) {
      const int32_t builtin = BuiltinVariable_Find(name);
      if (builtin >= 0) return builtin;
      const std::string_view global = name;
      if (global == "row_written") return 100000;
      if (global == "cells_written") return 100001;
      if (global == "row_taken") return 100002;
      const int32_t slot = Code_Variable_FindInstance(name);
      return slot < 0 ? -1 : 100000 + slot;
    });
  }
  // An object's variable layout is kept for the process: each case gives
  // the objects it may make (every index below kObjects) back the layouts
  // they had, so that no later case finds places given out here.
  static constexpr int32_t kObjects = 12;
  void SetUp() override {
    WorldTest::SetUp();
    for (int32_t i = 0; i < kObjects; ++i) keptLayouts_.push_back(*PropertyLayout_Of(i));
  }
  void TearDown() override {
    CompiledGame_Install(nullptr);
    WorldTest::TearDown();
    Collision_FreeTree();
    Sprite_ResetTable();
    for (int32_t i = 0; i < kObjects; ++i) *PropertyLayout_Of(i) = keptLayouts_[size_t(i)];
  }

 private:
  std::vector<PropertyLayout> keptLayouts_;
};

TEST_F(UnitWorld, VariablesOnInstancesAndTargets) {
  BindVariables();
  ASSERT_EQ(hp.Id(), 100001);
  AddObject(0, "obj_hero");
  AddObject(1, "obj_enemy");
  CInstance* hero = Place(0);
  CInstance* enemy1 = Place(1);
  CInstance* enemy2 = Place(1);
  game::Set(hp, hero, 10);
  game::SetOn(hp, 1, 3);  // every enemy
  EXPECT_EQ(game::Get(hp, hero).Raw()->real, 10);
  EXPECT_EQ(game::Get(hp, enemy1).Raw()->real, 3);
  EXPECT_EQ(game::GetOn(hp, enemy2->id).Raw()->real, 3);
  game::Set(hp, hero, "text");
  EXPECT_STREQ(RValue_StringText(game::Get(hp, hero).Raw()), "text");
}

// Stepping a variable by a value leaves what reading it, adding and writing
// back leaves, for values of every kind on both sides, whole variables and
// elements, own and builtin.
TEST_F(UnitWorld, SteppingAVariableLeavesWhatTheReadTheSumAndTheWriteLeave) {
  BindVariables();
  AddObject(0, "obj_counter");
  RValue int64 = RValue_MakeReal(0);
  int64.kind = VALUE_INT64;
  int64.i64 = 5;
  const game::Value values[] = {game::Value(2),    game::Value(-0.25),         game::Value(std::nan("")),
                                game::Value(true), game::Value::CopyOf(int64), game::Value("ab")};
  const auto same = [](const game::Value& a, const game::Value& b) {
    return a.Raw()->kind == b.Raw()->kind && a.Raw()->flags == b.Raw()->flags &&
           (a.IsString() ? a == b : a.Raw()->i64 == b.Raw()->i64);
  };
  int32_t wrong = 0;
  for (const game::Value& start : values) {
    for (const game::Value& step : values) {
      // A text only adds to a text, a number only to a number.
      if (start.IsString() != step.IsString()) continue;
      for (const game::Var* var : {&hp, &x}) {
        if (var == &x && start.IsString()) continue;  // x holds a number
        for (const int32_t index : {ARRAY_INDEX_NONE, 2}) {
          CInstance* stepped = Place(0);
          CInstance* summed = Place(0);
          for (CInstance* i : {stepped, summed}) game::of(i)[*var][index] = start;
          game::of(stepped)[*var][index] += step;
          game::of(summed)[*var][index] = game::of(summed)[*var][index] + step;
          if (!start.IsString()) game::of(stepped)[*var][index] -= step;
          if (!start.IsString()) game::of(summed)[*var][index] = game::of(summed)[*var][index] - step;
          wrong += same(game::of(stepped)[*var][index], game::of(summed)[*var][index]) ? 0 : 1;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A write through a target (an instance id, an object) leaves in each
// instance it reaches what the runner's indexed write leaves in a value
// that held the same, for old values that do and do not hold a reference.
TEST_F(UnitWorld, AWriteThroughATargetLeavesWhatTheIndexedWriteLeaves) {
  BindVariables();
  const game::Value olds[] = {game::Value(2), game::Value("old text"), game::Value()};
  const game::Value written[] = {game::Value(3.5), game::Value("new text")};
  const auto same = [](const RValue& a, const RValue& b) {
    if (a.Kind() != b.Kind()) return false;
    if (a.Kind() == VALUE_STRING) return std::string(RValue_StringText(&a)) == RValue_StringText(&b);
    return a.Kind() == VALUE_ARRAY || a.i64 == b.i64;
  };
  int32_t object = 0;
  int32_t wrong = 0;
  static_assert(sizeof(olds) / sizeof(olds[0]) * (sizeof(written) / sizeof(written[0])) * 2 <= kObjects,
                "an object of its own for each case");
  for (const game::Value& old : olds) {
    for (const game::Value& value : written) {
      for (const int32_t index : {ARRAY_INDEX_NONE, 1}) {
        RValue expected = RValue_MakeUndefined();
        RValue_Assign(&expected, old.Raw());
        RValue_SetIndexed(&expected, value.Raw(), index);
        AddObject(object, ("obj_written_" + std::to_string(object)).c_str());
        CInstance* byId = Place(object);
        CInstance* byObject = Place(object);
        game::Set(hp, byId, old);
        game::Set(hp, byObject, old);
        game::of(byId->id)[hp][index] = value;
        game::of(object)[hp][index] = value;  // both instances
        for (CInstance* instance : {byId, byObject}) {
          const game::Value whole = game::Get(hp, instance);
          bool alike = same(*whole.Raw(), expected);
          if (alike && index != ARRAY_INDEX_NONE) {
            RValue element = RValue_MakeUndefined();
            RValue_GetIndexed(&element, &expected, index);
            alike = same(*game::Get(hp, instance, index).Raw(), element);
            RValue_FreeToUndefined(&element);
          }
          wrong += alike ? 0 : 1;
        }
        RValue_FreeToUndefined(&expected);
        ++object;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// An element past the rows a combined index can name (row * 32000 + column
// beyond 32 bits) is one no array has, never another element: a chat log of
// 67,109 rows once overflowed the sum.
TEST_F(UnitWorld, ElementsPastTheCombinedIndexAreNoneOfTheArray) {
  BindVariables();
  AddObject(0, "obj_hero");
  CInstance* hero = Place(0);
  const game::Me me(hero);
  me[hp](1, 2) = 5;
  me[hp](67109, 0) = 7;
  me[hp](-67109, 0) = 7;
  EXPECT_EQ(me[hp](1, 2).get().Real(), 5);
  const game::Value array = game::Get(hp, hero);
  ASSERT_TRUE(array.IsArray());
  EXPECT_EQ(array.Raw()->arr->rowCount, 2);
}

// The text form of a value, arrays row by row (so each row's length shows).
std::string TextForm(const RValue& v) {
  if (v.Kind() == VALUE_UNSET) return "(unset)";
  char* start = nullptr;
  char* cursor = nullptr;
  int32_t capacity = 0;
  RValue_ToText(&cursor, &start, &capacity, &v);
  std::string text = start != nullptr ? start : "";
  MEM_FREE(start);
  return text;
}

// A row written whole leaves in a global what its cells written one by one
// through global[var](row, column) leave: over old values of every kind (a
// shared array is copied, its other holder kept), rows past the end, and
// rows and columns no combined index can hold. A row taken leaves the same,
// its values moved in: the values taken are left undefined, each text the
// very string it was, and an array a taken value owned is owned from its
// cell.
TEST_F(UnitWorld, ARowWrittenWholeLeavesWhatItsCellsWrittenOneByOneLeave) {
  BindVariables();
  ZRObjectBase* globals = Variable_CreateGlobalObject(3);
  game::Value shared;
  shared.set(0, 0, "kept");
  shared.set(1, 2, 4);
  const std::string sharedBefore = TextForm(*shared.Raw());
  struct Old {
    const char* name;
    std::function<game::Value()> make;
  };
  const Old olds[] = {
      {"unset", [] { return game::Value::CopyOf(RValue_MakeUnset()); }},
      {"a real", [] { return game::Value(3); }},
      {"an array of texts",
       [] {
         game::Value a;
         for (int32_t r = 0; r < 2; ++r)
           for (int32_t c = 0; c < 4; ++c) a.set(r, c, "old " + std::to_string(r * 4 + c));
         return a;
       }},
      {"a shared array", [&shared] { return shared; }},
  };
  game::Value inner;
  inner.set(0, 1, "inner");
  const game::Value values[] = {game::Value("new a"), game::Value(7.5), inner, game::Value("new b")};
  struct Place {
    int32_t row, firstColumn;
    size_t count;
  };
  const Place places[] = {{1, 2, 4}, {0, 0, 1}, {3, 1, 3}, {-1, 0, 2}, {67109, 0, 2}, {0, 31999, 2}, {2, 0, 0}};
  for (const Old& old : olds) {
    for (const Place& place : places) {
      SCOPED_TRACE(std::string(old.name) + ", row " + std::to_string(place.row) + " from column " +
                   std::to_string(place.firstColumn) + ", " + std::to_string(place.count) + " values");
      for (const game::Var* var : {&row_written, &cells_written, &row_taken}) {
        RValue start = RValue_MakeUndefined();
        RValue_Assign(&start, old.make().Raw());
        Variable_SetGlobal(var->Id(), ARRAY_INDEX_NONE, &start);
        RValue_FreeToUndefined(&start);
      }
      const std::span<const game::Value> written(values, place.count);
      game::SetGlobalRow(row_written, place.row, place.firstColumn, written);
      for (size_t k = 0; k < written.size(); ++k)
        game::global[cells_written](place.row, place.firstColumn + int32_t(k)) = written[k];
      // The taken texts are strings of their own, so a copy left behind
      // would show; the array is one the taken value owns.
      game::Value taken[] = {game::Value::OfText("new a"), game::Value(7.5), game::Value(),
                             game::Value::OfText("new b")};
      taken[2].set(0, 1, "inner");
      const StringRef* texts[] = {taken[0].Raw()->str, nullptr, nullptr, taken[3].Raw()->str};
      game::TakeGlobalRow(row_taken, place.row, place.firstColumn, std::span(taken, place.count));
      for (const RValue& slot : {globals->slots[0], globals->slots[2]}) {
        EXPECT_EQ(TextForm(slot), TextForm(globals->slots[1]));
        EXPECT_EQ(slot.Kind(), globals->slots[1].Kind());
        EXPECT_EQ(slot.flags, globals->slots[1].flags);
      }
      EXPECT_EQ(TextForm(*shared.Raw()), sharedBefore);
      for (size_t k = 0; k < place.count; ++k) EXPECT_TRUE(taken[k].IsUndefined()) << "value " << k;
      const RValue& table = globals->slots[2];
      if (place.count == 0 || table.Kind() != VALUE_ARRAY || place.row < 0 || place.row >= table.arr->rowCount)
        continue;
      const ArrayRow& row = table.arr->rows[place.row];
      for (size_t k = 0; k < place.count && place.firstColumn + int32_t(k) < row.length; ++k) {
        const RValue& cell = row.items[place.firstColumn + int32_t(k)];
        if (texts[k] != nullptr) {
          EXPECT_EQ(cell.str, texts[k]) << "value " << k;
        }
        if (cell.Kind() == VALUE_ARRAY) {
          EXPECT_EQ(cell.arr->owner, &cell) << "value " << k;
        }
      }
    }
  }
  Variable_FreeGlobalObject();
}

// An instance found once by its id is read and written as through the id at
// every access: while it stands, once deactivated, once destroyed after it
// was found (reached no more), and when the id named a destroyed instance or
// an object (taken as the target). Its own variables and builtin ones alike,
// with the errors the id's accesses report.
TEST_F(UnitWorld, AnInstanceFoundOnceIsReadAndWrittenAsThroughItsId) {
  BindVariables();
  ArmReturningErrors();
  AddObject(0, "obj_slot");
  enum class Then { Stands, Deactivated, DestroyedAfter, DestroyedBefore, AnObject };
  const struct {
    const char* name;
    Then then;
  } cases[] = {{"it stands", Then::Stands},
               {"deactivated after it was found", Then::Deactivated},
               {"destroyed after it was found", Then::DestroyedAfter},
               {"destroyed before", Then::DestroyedBefore},
               {"the id of an object", Then::AnObject}};
  for (const auto& c : cases) {
    for (const game::Var* var : {&hp, &x}) {
      SCOPED_TRACE(std::string(c.name) + ", " + var->Name());
      CInstance* byId = Place(0);
      CInstance* found = Place(0);
      for (CInstance* i : {byId, found}) {
        game::Set(*var, i, 1);
        if (c.then == Then::DestroyedBefore) i->MarkDestroyed();
      }
      const auto target = [&](CInstance* i) { return c.then == Then::AnObject ? game::Value(0) : game::Value(i->id); };
      const auto once = game::of_found(target(found));
      for (CInstance* i : {byId, found}) {
        if (c.then == Then::Deactivated) i->deactivated = 1;
        if (c.then == Then::DestroyedAfter) i->MarkDestroyed();
      }
      ArmReturningErrors();
      game::of(target(byId))[*var] = 7;
      // The same report, naming its own instance.
      std::string byIdError = LastErrorReport();
      const std::string id = std::to_string(byId->id);
      if (const size_t at = byIdError.find(id); at != std::string::npos) {
        byIdError.replace(at, id.size(), std::to_string(found->id));
      }
      ArmReturningErrors();
      once[*var] = 7;
      EXPECT_EQ(LastErrorReport(), byIdError);
      EXPECT_EQ(game::Get(*var, found).Real(), game::Get(*var, byId).Real());
      const game::Value readById = game::of(target(byId))[*var];
      const game::Value readOnce = once[*var];
      EXPECT_EQ(readOnce.Raw()->Kind(), readById.Raw()->Kind());
      EXPECT_EQ(readOnce.Real(), readById.Real());
      if (c.then == Then::Stands || c.then == Then::DestroyedAfter) {
        EXPECT_EQ(game::Get(*var, found).Real(), c.then == Then::Stands ? 7 : 1);
      }
      for (CInstance* i : {byId, found}) i->MarkDestroyed();
    }
  }
  Error_ResetState();
}

// instance_exists(id) answered without the builtin only for a real id of an
// instance, and then as the builtin answers: an instance deactivated or
// destroyed exists no more, a fraction is cut to its whole id.
TEST_F(UnitWorld, AnInstanceIdIsAnsweredAsTheBuiltinAnswersIt) {
  InitInstanceAndRoomFunctions(false);
  AddObject(0, "obj_slot");
  CInstance* active = Place(0);
  CInstance* deactivated = Place(0);
  deactivated->deactivated = 1;
  CInstance* destroyed = Place(0);
  destroyed->MarkDestroyed();
  struct Case {
    const char* name;
    game::Value id;
    bool profiled, answered;
  };
  const Case cases[] = {
      {"an active instance", double(active->id), false, true},
      {"its id and a half", active->id + 0.5, false, true},
      {"a deactivated instance", double(deactivated->id), false, true},
      {"a destroyed instance", double(destroyed->id), false, true},
      {"an id naming none", double(destroyed->id + 1000), false, true},
      {"an object index", 0.0, false, false},
      {"the id as a text", std::to_string(active->id), false, false},
      {"past 32 bits", 3e9, false, false},
      {"calls profiled", double(active->id), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.profiled) {
      CallProfile_Bind({[](int32_t, int32_t) {}, [] {}});
      CallProfile_SetSampling(true);
    }
    bool exists = false;
    const bool answered = game::InstanceIdExists(c.id, &exists);
    CallProfile_Bind({});
    EXPECT_EQ(answered, c.answered);
    if (answered) {
      EXPECT_EQ(exists, CallBuiltinReal("instance_exists", {::Value(*c.id.Raw())}) == 1);
    }
  }
  Builtin_Free();
}

// A unit's reads and writes of the builtin variables go to the accessors
// bound with their names; each must do what the same access by id does
// (the interpreter's path), the setters' side effects included: written on
// one of two twin instances each way, every variable of the table then reads
// the same on both.
TEST_F(UnitWorld, BuiltinVariablesReadAndWriteAsTheirIdsDo) {
  BindVariables();
  ASSERT_TRUE(x.IsBuiltin());
  ASSERT_NE(x.Builtin(), nullptr);
  ASSERT_EQ(hp.Builtin(), nullptr);
  AddObject(0, "obj_a");
  struct Case {
    const game::Var& var;
    int32_t index;
    double value;
  };
  const Case cases[] = {
      {x, ARRAY_INDEX_NONE, 12.5},
      {hspeed, ARRAY_INDEX_NONE, 3},  // speed and direction follow
      {vspeed, ARRAY_INDEX_NONE, -4},
      {speed, ARRAY_INDEX_NONE, 5},  // hspeed and vspeed follow
      {direction, ARRAY_INDEX_NONE, 135},
      {object_index, ARRAY_INDEX_NONE, 7},  // read-only: no write
      {alarm, 3, 9},
      {image_index, ARRAY_INDEX_NONE, 2.5},
      {hp, ARRAY_INDEX_NONE, 4},
  };
  for (const Case& c : cases) {
    CInstance* byName = Place(0);
    CInstance* byId = Place(0);
    byName->SetHSpeed(1), byId->SetHSpeed(1);
    game::Set(hp, byName, 1), game::Set(hp, byId, 1);
    game::Value written(c.value);
    const bool setByName = game::SetOnInstance(c.var, byName, c.index, written.Raw());
    const bool setById = Variable_SetOnInstance(byId, c.var.Id(), c.index, written.Raw());
    EXPECT_EQ(setByName, setById) << c.var.Name();
    for (const Case& read : cases) {
      RValue fromId = RValue_MakeUndefined();
      Variable_GetOnInstance(byId, read.var.Id(), read.index, &fromId);
      const game::Value fromName = game::Get(read.var, byName, read.index);
      EXPECT_EQ(fromName.Raw()->Kind(), fromId.Kind()) << c.var.Name() << " then " << read.var.Name();
      EXPECT_EQ(fromName.Raw()->real, fromId.real) << c.var.Name() << " then " << read.var.Name();
      RValue_Destruct(&fromId);
    }
  }
  EXPECT_EQ(game::Get(object_index, Place(0)).Real(), 0);
}

// An entry emptied after the names were bound (the table reset) reads
// nothing and takes no write, as an id outside the table does.
TEST_F(UnitWorld, AnEmptiedBuiltinEntryReadsNothing) {
  BindVariables();
  AddObject(0, "obj_a");
  CInstance* in = Place(0);
  in->SetPosition(5, 6);
  BuiltinVariable_Reset();
  EXPECT_TRUE(game::Get(x, in).IsUndefined());
  game::Set(x, in, 9);
  EXPECT_EQ(in->x, 5);
}

// A variable compared with a text held by pointer (a table's name) answers
// as the two values compared would, a null text being the empty one; a
// literal 0 still compares as the number.
TEST_F(UnitWorld, AVariableComparesWithATextPointerAsItsValueDoes) {
  BindVariables();
  AddObject(0, "obj_hero");
  CInstance* hero = Place(0);
  const game::Me me(hero);
  struct Case {
    game::Value held;
    const char* text;
  } cases[] = {{"arrow", "arrow"}, {"arrow", "arrows"}, {"", nullptr}, {"x", nullptr}, {0, "0"}, {game::Value(), ""}};
  for (const Case& c : cases) {
    me[hp] = c.held;
    const bool equal = me[hp].get() == game::Value(c.text);
    EXPECT_EQ(me[hp] == c.text, equal) << (c.text != nullptr ? c.text : "(null)");
    EXPECT_EQ(c.text == me[hp], equal);
    EXPECT_EQ(me[hp] != c.text, !equal);
    EXPECT_EQ(c.text != me[hp], !equal);
  }
  me[hp] = 0;
  EXPECT_TRUE(me[hp] == 0);
}

// Which of several texts a variable holds: the first equal one, read where
// the variable lies or through any other place, as each comparison would say.
TEST_F(UnitWorld, AVariableMatchesTheFirstTextItEquals) {
  BindVariables();
  AddObject(0, "obj_hero");
  CInstance* hero = Place(0);
  const game::Me me(hero);
  static constexpr const char* kTexts[] = {"arrows", "arrow", "", "arrow", "0"};
  struct Case {
    game::Value held;
    int found;
  } cases[] = {{"arrow", 1}, {"arrows", 0}, {"", 2}, {"arro", -1}, {"arrow ", -1}, {0, -1}, {game::Value(), -1}};
  for (const Case& c : cases) {
    me[hp] = c.held;
    EXPECT_EQ(me[hp].MatchText(kTexts), c.found) << c.held.Text();
    EXPECT_EQ(game::of(0)[hp].MatchText(kTexts), c.found) << "through the object";
  }
  me[hp] = "arrow";
  EXPECT_EQ(me[hp].MatchText({}), -1);
}

// The collision questions a unit asks directly answer as the builtins'
// cores do, for every kind of target; the asking instance stays in place.
TEST_F(UnitWorld, CollisionQuestionsAnswerAsTheBuiltinsDo) {
  const int32_t box32 = AddBoxSprite(32, 32);
  AddObject(0, "wall")->spriteIndex = box32;
  AddObject(1, "ball")->spriteIndex = box32;
  CInstance* self = At(1, 0, 0);
  CInstance* other = At(0, 40, 0);
  CInstance* low = At(0, 40, 100);
  const game::UnitFrame frame("test", self, other);
  const game::Me me(self);
  struct Case {
    double x, y;
    int32_t target;
  } places[] = {{9, 0, 0}, {8, 0, 0},  {9, 0, -3}, {9, 0, other->id}, {9, 0, low->id}, {20, 90, 0},
                {9, 0, 7}, {9, 0, -2}, {8, 0, -2}, {0, 0, -1},        {9, 0, -4}};
  for (const Case& c : places) {
    const int32_t resolved = Target_Resolve(c.target, self, other);
    const bool expected = resolved != TARGET_NOONE && Motion_PlaceMeeting(self, resolved, float(c.x), float(c.y));
    EXPECT_EQ(game::PlaceMeeting(me, c.x, c.y, c.target), expected) << c.x << "," << c.y << " " << c.target;
    EXPECT_EQ(self->x, 0);
  }
  struct Rectangle {
    double x1, y1, x2, y2;
    int32_t target;
    bool notMe;
  } rectangles[] = {{60, 110, 100, 120, 0, false}, {100, 120, 60, 110, 0, false}, {5, 5, 6, 6, -3, true},
                    {5, 5, 6, 6, -3, false},       {5, 5, 6, 6, -1, true},        {50, 5, 51, 6, -2, false}};
  for (const Rectangle& r : rectangles) {
    const bool expected = Collision_QueryRectangle(self, float(r.x1), float(r.y1), float(r.x2), float(r.y2),
                                                   Target_Resolve(r.target, self, other), false, r.notMe) != nullptr;
    EXPECT_EQ(game::RectangleMeets(me, r.x1, r.y1, r.x2, r.y2, r.target, false, r.notMe), expected)
        << r.x1 << "," << r.y1 << " " << r.target;
  }
}

// The questions a remembered answer stands for, counting how often they are
// asked: a floor (object 0) one pixel below the asking instance.
int g_asked = 0;
bool FloorBelow(game::Me me) {
  ++g_asked;
  const CInstance* in = me.instance();
  return game::PlaceMeeting(me, in->x, in->y + 1, 0);
}
bool FloorBelowAskedOtherwise(game::Me me) { return FloorBelow(me); }

// A remembered answer is asked once while nothing changes, and asked again
// after each change of what it reads, then answering as the question does:
// each case's change turns the answer over. A shot (object 1, a 32-pixel
// box at 0, 0) asks about floors (object 0) at 0, 32 just below it.
TEST_F(UnitWorld, ARememberedAnswerIsAskedAgainAfterEachChangeItReads) {
  BindVariables();
  const int32_t box32 = AddBoxSprite(32, 32), blinking = AddSolidThenEmptySprite(32, 32);
  struct World {
    CInstance* shot;
    CInstance* floor;
  };
  const struct Case {
    const char* change;
    bool floorBlinks, shotBlinks, floorAway;
    std::function<void(const World&)> make;
  } cases[] = {
      {"a floor comes", false, false, true, [this](const World&) { At(0, 0, 32); }},
      {"the floor moves", false, false, false, [](const World& w) { w.floor->SetPosition(0, 40); }},
      {"the floor is destroyed", false, false, false, [](const World& w) { Command_DestroyInstance(w.floor); }},
      {"the floor's record is freed, as a room's end frees it", false, false, false,
       [](const World& w) {
         InstanceList_Unlink(Room_ActiveList(), w.floor);
         Instance_MapRemove(w.floor->id);
         delete w.floor;
       }},
      {"the floor is deactivated", false, false, false, [](const World& w) { w.floor->SetDeactivated(true); }},
      {"the floor turns to an empty frame", true, false, false,
       [](const World& w) { game::Set(image_index, w.floor, 1.5); }},
      {"the floor's animation reaches an empty frame", true, false, false,
       [](const World& w) { Instance_AdvanceAnimation(w.floor); }},
      {"the shot moves", false, false, false, [](const World& w) { w.shot->SetPosition(0, -5); }},
      {"the shot turns to an empty frame", false, true, false,
       [](const World& w) { game::Set(image_index, w.shot, 1); }},
      {"the shot is destroyed", false, false, false, [](const World& w) { Command_DestroyInstance(w.shot); }},
      {"a rock becomes a floor", false, false, true,
       [this](const World&) {
         CInstance* rock = At(2, 0, 32);
         Command_ChangeInstance(rock, 0, false);
         World_ApplyDeferred();
       }},
  };
  AddObject(0, "floor");
  AddObject(1, "shot");
  AddObject(2, "rock")->spriteIndex = box32;
  static constexpr int32_t kFloors[] = {0};
  for (const Case& c : cases) {
    Object_Lookup(0)->spriteIndex = c.floorBlinks ? blinking : box32;
    Object_Lookup(1)->spriteIndex = c.shotBlinks ? blinking : box32;
    const World world{At(1, 0, 0), c.floorAway ? nullptr : At(0, 0, 32)};
    CInstance* self = world.shot;
    const game::Me me(self);
    g_asked = 0;
    const bool before = game::RememberedAnswer(me, kFloors, FloorBelow);
    EXPECT_EQ(game::RememberedAnswer(me, kFloors, FloorBelow), before) << c.change;
    EXPECT_EQ(g_asked, 1) << c.change << ": asked again while nothing changed";
    c.make(world);
    g_asked = 0;
    const bool after = game::RememberedAnswer(me, kFloors, FloorBelow);
    EXPECT_EQ(g_asked, 1) << c.change << ": not asked again";
    EXPECT_NE(after, before) << c.change << ": the case changes nothing";
    EXPECT_EQ(after, FloorBelow(me)) << c.change;
    // Another question of the same instance is asked for itself.
    g_asked = 0;
    game::RememberedAnswer(me, kFloors, FloorBelowAskedOtherwise);
    EXPECT_EQ(g_asked, 1) << c.change;
    Instance_DeleteAll();
  }
}

TEST_F(UnitWorld, WithLoopVisitsLastToFirstAndRestoresSelfAndOther) {
  AddObject(0, "obj_a");
  CInstance* a = Place(0);
  CInstance* b = Place(0);
  CInstance* c = Place(0);
  CInstance* self = a;
  CInstance* other = nullptr;
  std::vector<CInstance*> visited;
  std::vector<CInstance*> others;
  GAME_WITH(-3) {
    visited.push_back(self);
    others.push_back(other);
  }
  // Room order a, b, c: the loop runs c, b, a.
  EXPECT_EQ(visited, (std::vector<CInstance*>{c, b, a}));
  EXPECT_EQ(others, (std::vector<CInstance*>{a, a, a}));
  EXPECT_EQ(self, a);
  EXPECT_EQ(other, nullptr);
}

TEST_F(UnitWorld, WithLoopOverNothingRunsNothing) {
  AddObject(0, "obj_a");
  CInstance* self = Place(0);
  CInstance* other = nullptr;
  int runs = 0;
  GAME_WITH(7) { ++runs; }  // object 7 does not exist
  EXPECT_EQ(runs, 0);
  EXPECT_NE(self, nullptr);
}

// A text of a buffer's bytes is its bytes up to the first zero; a long one
// that is a good part of the buffer's memory is not copied but shares it,
// and stays whole after the buffer is gone.
TEST(BufferTexts, ALongTextMostOfItsBufferSharesItsMemory) {
  struct Case {
    size_t before, length, after;  // the buffer's bytes around the text and its zero
    bool shared;
  };
  const Case cases[] = {
      {1, 1 << 20, 0, true},        // a message of one long text
      {1, 600000, 1 << 20, true},   // a third of it
      {1, 300000, 1 << 20, false},  // less than a quarter
      {1, 40000, 0, false},         // not long
      {1, 5, 2 << 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " of " + std::to_string(c.before + c.length + 1 + c.after));
    std::string bytes(c.before + c.length + 1 + c.after, 'b');
    for (size_t i = 0; i < c.length; ++i) bytes[c.before + i] = char('a' + i % 26);
    bytes[c.before + c.length] = '\0';
    const int32_t buffer = Buffer_CreateCopy(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
    const std::span<const uint8_t> inBuffer = game::BufferBytes(buffer);
    game::Value text;
    size_t zero = 0;
    ASSERT_TRUE(game::BufferTextBeforeZero(buffer, inBuffer.subspan(c.before), &text, &zero));
    EXPECT_EQ(zero, c.length);
    const char* held = text.Raw()->str->text;
    EXPECT_EQ(held == reinterpret_cast<const char*>(inBuffer.data() + c.before), c.shared);
    Buffer_Free(buffer);
    EXPECT_EQ(std::string(text.Raw()->str->text, size_t(text.Raw()->str->length)), bytes.substr(c.before, c.length));
  }
}

TEST(BufferTexts, ATextWithoutItsZeroIsNone) {
  for (const size_t length : {size_t(10), size_t(1) << 20}) {
    const std::string bytes(length, 'a');
    const int32_t buffer = Buffer_CreateCopy(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
    game::Value text;
    size_t zero = 7;
    EXPECT_FALSE(game::BufferTextBeforeZero(buffer, game::BufferBytes(buffer), &text, &zero));
    EXPECT_EQ(zero, 7u);
    Buffer_Free(buffer);
  }
}

// A unit deletes a buffer itself only where buffer_delete would report
// nothing: a buffer no sound plays, or a whole id naming none. Every other
// value, and every call while calls are profiled, is left to the builtin.
TEST(BufferTexts, AQuietDeleteIsOnlyWhereTheBuiltinWouldSayNothing) {
  const uint8_t bytes[] = {1, 2, 3};
  struct Case {
    const char* name;
    std::function<game::Value(int32_t buffer)> id;
    bool sounding, profiled;
    bool quiet, gone;  // the answer; whether the buffer went
  };
  const Case cases[] = {
      {"its id", [](int32_t b) { return game::Value(double(b)); }, false, false, true, true},
      {"an id naming none", [](int32_t b) { return game::Value(double(b + 1000)); }, false, false, true, false},
      {"its id and a half", [](int32_t b) { return game::Value(b + 0.5); }, false, false, false, false},
      {"its id as a text", [](int32_t b) { return game::Value(std::to_string(b)); }, false, false, false, false},
      {"a negative id", [](int32_t) { return game::Value(-1.0); }, false, false, false, false},
      {"past every id", [](int32_t) { return game::Value(1e10); }, false, false, false, false},
      {"a sound plays it", [](int32_t b) { return game::Value(double(b)); }, true, false, false, false},
      {"calls profiled", [](int32_t b) { return game::Value(double(b)); }, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t buffer = Buffer_CreateCopy(bytes, int32_t(sizeof bytes));
    IBuffer* b = Buffer_GetFromIndex(buffer);
    if (c.sounding) ++b->m_RefCount;
    if (c.profiled) {
      CallProfile_Bind({[](int32_t, int32_t) {}, [] {}});
      CallProfile_SetSampling(true);
    }
    const bool quiet = game::DeleteBufferQuietly(c.id(buffer));
    CallProfile_Bind({});
    EXPECT_EQ(quiet, c.quiet);
    EXPECT_EQ(Buffer_GetFromIndex(buffer) == nullptr, c.gone);
    if (c.sounding) --b->m_RefCount;
    Buffer_Free(buffer);
  }
}

}  // namespace
