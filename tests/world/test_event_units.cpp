// Native event units, called straight by the event passes rather than
// through their code entry, see what running the entry would show them:
// their event and owner, the relative flag and code error cleared, one level
// deeper; and all of it comes back afterwards.
#include "world/events.h"

#include "core/program.h"
#include "world/instance.h"
#include "world_fixture.h"

namespace {

struct Seen {
  int32_t objectIndex, type, subtype, depth;
  bool relative, codeError;
  CInstance* self;
};
std::vector<Seen> g_seen;

void Record(CInstance* self, CInstance*) {
  const ErrorContext& c = Error_State().context;
  g_seen.push_back({c.objectIndex, c.eventType, c.eventSubtype, Event_Depth(), Action_RelativeFlag(),
                    Error_State().codeError, self});
}
const CompiledUnitEntry kUnit{"record", Record, nullptr};

class EventUnits : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_seen.clear();
    AddObject(0, "obj_parent");
    AddObject(1, "obj_child", 0);
  }
  void TearDown() override {
    ObjectLists_Free();
    WorldTest::TearDown();
  }
  void Give(int32_t object, int32_t type, int32_t subtype) {
    CEvent* event = Object_Lookup(object)->MakeEvent(type, subtype);
    event->code = new CCode(-1, 0);  // the event's own
    event->code->compiled = &kUnit;
    event->name = "";
  }
};

TEST_F(EventUnits, EveryPassShowsTheUnitItsEventAndRestoresTheCaller) {
  struct Pass {
    const char* name;
    int32_t type, subtype;
    void (*run)(CInstance* in);
  };
  const Pass passes[] = {
      {"begin step", EVENT_STEP, STEP_BEGIN, [](CInstance*) { HandleStep(STEP_BEGIN); }},
      {"step", EVENT_STEP, STEP_NORMAL, [](CInstance*) { HandleStep(STEP_NORMAL); }},
      {"alarm", EVENT_ALARM, 3,
       [](CInstance* in) {
         in->SetAlarm(3, 1);
         HandleAlarm();
       }},
      {"draw", EVENT_DRAW, DRAW_NORMAL, [](CInstance* in) { Instance_PerformEvent(in, in, EVENT_DRAW, DRAW_NORMAL); }},
      {"user event", EVENT_OTHER, 12, [](CInstance* in) { Instance_PerformEvent(in, in, EVENT_OTHER, 12); }},
  };
  ErrorContext& context = Error_State().context;
  const ErrorContext outer = context;
  for (const Pass& pass : passes) {
    SCOPED_TRACE(pass.name);
    g_seen.clear();
    Give(0, pass.type, pass.subtype);  // inherited by the child
    ObjectLists_Build();
    CInstance* in = Place(1);
    context.objectIndex = 7, context.eventType = EVENT_KEYBOARD, context.eventSubtype = 65;
    Action_RelativeFlag() = true;
    Error_State().codeError = true;
    const int32_t depth = Event_Depth();
    pass.run(in);
    ASSERT_EQ(g_seen.size(), 1u);
    const Seen& s = g_seen[0];
    EXPECT_EQ(s.self, in);
    EXPECT_EQ(s.objectIndex, 0) << "the owner of the event";
    EXPECT_EQ(s.type, pass.type);
    EXPECT_EQ(s.subtype, pass.subtype);
    EXPECT_EQ(s.depth, depth + 1);
    EXPECT_FALSE(s.relative);
    EXPECT_FALSE(s.codeError);
    EXPECT_TRUE(Action_RelativeFlag());
    EXPECT_EQ(Event_Depth(), depth);
    EXPECT_EQ(context.objectIndex, 7);
    EXPECT_EQ(context.eventType, EVENT_KEYBOARD);
    EXPECT_EQ(context.eventSubtype, 65);
    Instance_DeleteAll();
  }
  context = outer;
  Action_RelativeFlag() = false;
  Error_State().codeError = false;
}

}  // namespace
