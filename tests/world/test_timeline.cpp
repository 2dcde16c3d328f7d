// Time lines: moment lookups, editing, and the pass forwards, backwards and
// looping.
#include "world/room.h"

#include "core/program.h"
#include "world/instance.h"
#include "world_fixture.h"

namespace {

std::vector<int32_t> g_ran;

void Moment(CInstance*, CInstance*) { g_ran.push_back(Error_State().context.eventSubtype); }
const CompiledUnitEntry kUnit{"moment", Moment, nullptr};

class TimeLines : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_ran.clear();
    AddObject(0, "obj");
    in = Place(0);
    index = TimeLine_Add();
    for (int32_t t : {0, 10}) AddEventMoment(t);
    in->timeline_index = index;
    in->timeline_running = 1;
  }
  void TearDown() override {
    TimeLine_FreeAll();
    WorldTest::TearDown();
  }
  void AddEventMoment(int32_t time) {
    auto* event = new CEvent();
    event->code = new CCode(-1, 0);
    event->code->compiled = &kUnit;
    event->name = "";
    TimeLine_Data(index)->AppendEvent(time, event);
  }
  // Runs passes until `count` have run; the pass counts it is called from.
  void Passes(int count) {
    for (int i = 0; i < count; ++i) HandleTimeLine();
  }
  CInstance* in = nullptr;
  int32_t index = -1;
};

TEST_F(TimeLines, ForwardsEachMomentWhenReached) {
  Passes(1);
  EXPECT_EQ(g_ran, std::vector<int32_t>{0});
  Passes(9);
  EXPECT_EQ(g_ran, std::vector<int32_t>{0});
  Passes(1);
  EXPECT_EQ(g_ran, (std::vector<int32_t>{0, 10}));
}

TEST_F(TimeLines, FasterSpeedsRunMomentsInTheirSpan) {
  in->timeline_position = 9;
  in->timeline_speed = 2;
  Passes(1);
  EXPECT_EQ(g_ran, std::vector<int32_t>{10});
}

TEST_F(TimeLines, BackwardsIncludesTheCurrentPosition) {
  in->timeline_position = 10.5f;
  in->timeline_speed = -1;
  Passes(1);
  EXPECT_EQ(g_ran, std::vector<int32_t>{10});
  EXPECT_FLOAT_EQ(in->timeline_position, 9.5f);
}

TEST_F(TimeLines, StandingStillRunsTheMomentsJumpedOver) {
  in->timeline_speed = 0;
  in->timeline_position = 11;
  Passes(1);
  EXPECT_EQ(g_ran, (std::vector<int32_t>{0, 10}));
}

TEST_F(TimeLines, LoopingWrapsBothWays) {
  in->timeline_loop = 1;
  in->timeline_position = 10;
  Passes(1);  // 10 runs; 11 is beyond the last moment: back to 0
  EXPECT_EQ(in->timeline_position, 0);
  Passes(1);
  EXPECT_EQ(g_ran, (std::vector<int32_t>{10, 0}));
  in->timeline_speed = -1;
  in->timeline_position = 0;
  Passes(1);
  EXPECT_EQ(in->timeline_position, 10);
}

TEST_F(TimeLines, MomentEditing) {
  CTimeLine* t = TimeLine_Data(index);
  t->AddMoment(5, 3);
  EXPECT_EQ(t->GetTime(1), 5);
  EXPECT_EQ(t->Get(1)->script, 3);
  t->AddMoment(5, 4);  // an existing time is left alone
  EXPECT_EQ(t->Get(1)->script, 3);
  t->SetMomentEvent(0, 7);
  EXPECT_EQ(t->Get(0)->script, 7);
  t->DeleteMoment(5);
  EXPECT_EQ(t->GetCount(), 2);
  EXPECT_EQ(t->GetTime(1), 10);
  EXPECT_EQ(t->FirstAtOrAfter(11), 2);
  EXPECT_EQ(t->LastAtOrBefore(-1), -1);
  EXPECT_STREQ(TimeLine_Name(index), "__newtimeline0");
  EXPECT_STREQ(TimeLine_Name(99), "<undefined>");
}

}  // namespace
