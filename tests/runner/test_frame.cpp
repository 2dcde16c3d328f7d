// The frame loop: the order of its passes, deferred changes, room changes,
// persistence and pacing.
#include "core/game_loading.h"
#include "frame_fixture.h"

#include <algorithm>
#include <memory>

#include "assets/sprite.h"

#include "core/value.h"
#include "platform/frame_timer.h"
#include "platform/timing.h"
#include "input/input.h"
#include "platform/window.h"
#include "runner/game_header.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

using Trace = std::vector<std::string>;

// One object with an event in every instance pass. The passes of the other
// areas run too; their order is shown by their effects in whole runs
// (FrameTrace.EachPassSeesWhatTheEarlierPassesDid).
class FramePassOrder : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    AddObject(0, "obj_a");
    for (int32_t kind : {STEP_BEGIN, STEP_NORMAL, STEP_END}) On(0, EVENT_STEP, kind);
    On(0, EVENT_ALARM, 0);
    On(0, EVENT_OTHER, OTHER_OUTSIDE_ROOM);
    On(0, EVENT_OTHER, OTHER_ROOM_START);
    On(0, EVENT_CREATE, 0);
    AddRoom(0, {{0, {-10, 10}}});
  }
};

TEST_F(FramePassOrder, OneFrameRunsThePassesInTheirOrder) {
  Start({0});
  CInstance* a = Room_ActiveList().head;
  ASSERT_NE(a, nullptr);
  a->alarms[0] = 1;
  EXPECT_EQ(trace, (Trace{"obj_a:0.0", "obj_a:7.4"}));
  trace.clear();
  Runner_Frame();
  // The instance sits outside the room: Outside Room fires in the Other pass.
  EXPECT_EQ(trace, (Trace{"obj_a:3.1", "obj_a:2.0", "obj_a:3.0", "obj_a:7.0", "obj_a:3.2"}));
  // It fired on reaching 0; the next pass takes it to -1 without firing.
  EXPECT_EQ(a->alarms[0], 0);
  trace.clear();
  Runner_Frame();
  EXPECT_EQ(a->alarms[0], -1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "obj_a:2.0"), 0);
}

// The room's layers move with the instances' animation, before any event of
// the step sees them.
TEST_F(FramePassOrder, LayersMoveBeforeTheBeginStepEvents) {
  static float seen = -1;
  On(0, EVENT_STEP, STEP_BEGIN, [](CInstance*) { seen = Room_Current()->layers.first->x; });
  Start({0});
  Game_SettingsToFill().secondGeneration = true;
  CLayer* layer = Layer_Create(Room_Current(), 100, "moving");
  layer->hspeed = 3;
  Runner_Frame();
  EXPECT_EQ(seen, 3);
  Runner_Frame();
  EXPECT_EQ(seen, 6);
  Game_SettingsToFill().secondGeneration = false;
}

TEST_F(FramePassOrder, RoomGotoInBeginStepSkipsTheRestOfTheStep) {
  AddRoom(1, {});
  On(0, EVENT_STEP, STEP_BEGIN, [](CInstance*) { Command_RoomGoto(1); });
  Start({0, 1});
  trace.clear();
  Runner_Frame();
  EXPECT_EQ(trace, (Trace{"obj_a:3.1"}));
  EXPECT_EQ(Runner_CurrentRoom(), 1);
  EXPECT_EQ(World_PendingRoom(), PENDING_NONE);
  EXPECT_EQ(Room_ActiveList().head, nullptr) << "the first room's instance did not carry over";
}

// Frozen, the step ends after the input is read: the key pressed meanwhile
// is held, and no event runs.
TEST_F(FramePassOrder, AGameThatFreezesWhenInactiveStopsAfterInputWhileUnfocused) {
  Start({0});
  WindowDef def = Window_DefaultDef();
  def.backend = "dummy";
  ASSERT_TRUE(Window_Create(def));
  constexpr int32_t kKeyA = 65;
  auto frameWith = [this](WindowEventKind focus, bool freeze) {
    Runner_Config().options.freezeWhenInactive = freeze;
    WindowEvent event;
    event.kind = focus;
    Window_Dummy_Push(event);
    Window_ProcessMessages();
    IO_OnKeyDown(kKeyA, false);
    trace.clear();
    Runner_Frame();
    const bool held = IO_KeyDown(kKeyA);
    IO_OnKeyUp(kKeyA);
    IO_Update();
    EXPECT_TRUE(held) << "the input was read";
    return trace;
  };
  EXPECT_EQ(frameWith(WindowEventKind::FocusLost, true), Trace{});
  // The step runs whole again with the focus (the instance is found outside
  // the room then, once), or without the option.
  EXPECT_EQ(frameWith(WindowEventKind::FocusGained, true), (Trace{"obj_a:3.1", "obj_a:3.0", "obj_a:7.0", "obj_a:3.2"}));
  EXPECT_EQ(frameWith(WindowEventKind::FocusLost, false), (Trace{"obj_a:3.1", "obj_a:3.0", "obj_a:3.2"}));
  Window_Destroy();
}

class FrameWorld : public FrameTest {};

TEST_F(FrameWorld, AnInstanceCreatedInAStepIsSteppedFromTheNextFrame) {
  AddObject(0, "obj_spawner");
  AddObject(1, "obj_child");
  On(0, EVENT_STEP, STEP_NORMAL, [](CInstance*) {
    if (Room_ActiveList().count < 2) Command_CreateInstance(1, 0, 0);
  });
  On(1, EVENT_STEP, STEP_NORMAL);
  On(1, EVENT_CREATE, 0);
  AddRoom(0, {{0, {0, 0}}});
  Start({0});
  Runner_Frame();
  EXPECT_EQ(trace, (Trace{"obj_spawner:3.0", "obj_child:0.0"}));
  trace.clear();
  Runner_Frame();
  EXPECT_EQ(trace, (Trace{"obj_spawner:3.0", "obj_child:3.0"}));
}

TEST_F(FrameWorld, DestructionIsAppliedAfterThePass) {
  AddObject(0, "obj_a");
  On(0, EVENT_STEP, STEP_NORMAL, [](CInstance* self) { Command_DestroyInstance(self); });
  On(0, EVENT_STEP, STEP_END);
  On(0, EVENT_DESTROY, 0);
  AddRoom(0, {{0, {0, 0}}, {0, {5, 5}}});
  Start({0});
  Runner_Frame();
  EXPECT_EQ(trace, (Trace{"obj_a:3.0", "obj_a:1.0", "obj_a:3.0", "obj_a:1.0"}));
  EXPECT_EQ(Room_ActiveList().count, 0);
}

// A copy made of an instance after it was destroyed (in its own step) is
// destroyed too and goes with it at the frame's end; a frame that destroys
// nothing leaves the room as it was.
TEST_F(FrameWorld, ACopyOfADestroyedInstanceGoesWithIt) {
  AddObject(0, "obj_a");
  On(0, EVENT_STEP, STEP_NORMAL, [](CInstance* self) {
    if (self->x != 0) return;
    Command_DestroyInstance(self);
    CInstance* copy = Room_Current()->AddInstance(self->x, self->y, self->object_index);
    const int32_t id = copy->id;
    copy->CopyFrom(*self, false);
    copy->id = id;
  });
  AddRoom(0, {{0, {0, 0}}, {0, {5, 5}}});
  Start({0});
  Runner_Frame();
  EXPECT_EQ(Room_ActiveList().count, 1);
  EXPECT_EQ(Instance_MarkedCount(), 0);
  ASSERT_NE(Room_ActiveList().head, nullptr);
  EXPECT_EQ(Room_ActiveList().head->x, 5);
  Runner_Frame();
  EXPECT_EQ(Room_ActiveList().count, 1);
}

// The step pass keeps the nodes it passed to record hints in them; an event
// that frees one (here each instance takes the one before it off the
// object's list) and hands its memory to another user must find that memory
// as it left it, and the pass still reaches every instance.
TEST_F(FrameWorld, AStepThatFreesPassedNodesLeavesTheirMemoryAlone) {
  constexpr int kInstances = 40, kBytes = sizeof(InstanceNode);
  static std::vector<CInstance*> passed;
  static std::vector<unsigned char*> blocks;
  passed.clear();
  blocks.clear();
  AddObject(0, "obj_a");
  On(0, EVENT_STEP, STEP_NORMAL, [](CInstance* self) {
    if (!passed.empty()) {
      self->object->RemoveInstance(passed.back());
      auto* block = static_cast<unsigned char*>(MEM_ALLOC(kBytes));
      std::fill(block, block + kBytes, 0xAB);
      blocks.push_back(block);
    }
    passed.push_back(self);
  });
  std::vector<std::pair<int32_t, std::pair<int, int>>> placed;
  for (int i = 0; i < kInstances; ++i) placed.push_back({0, {i, 0}});
  AddRoom(0, placed);
  Start({0});
  Runner_Frame();
  EXPECT_EQ(passed.size(), size_t(kInstances));
  for (unsigned char* block : blocks) {
    EXPECT_TRUE(std::all_of(block, block + kBytes, [](unsigned char b) { return b == 0xAB; })) << "overwritten";
    MEM_FREE(block);
  }
}

TEST_F(FrameWorld, RecursionDeeperThan32IsReportedAndNotRun) {
  AddObject(0, "obj_a");
  static int depth;
  depth = 0;
  On(0, EVENT_OTHER, OTHER_USER0, [](CInstance* self) {
    ++depth;
    Instance_PerformEvent(self, self, EVENT_OTHER, OTHER_USER0);
  });
  AddRoom(0, {{0, {0, 0}}});
  Start({0});
  Error_State().startedByGameSwitch = true;  // report, then carry on
  Instance_PerformEvent(Room_ActiveList().head, Room_ActiveList().head, EVENT_OTHER, OTHER_USER0);
  EXPECT_EQ(depth, 32);
  EXPECT_NE(ErrorCapture::LastReport().find("PerformEvent recursion depth failure - check for infinite loops, "
                                            "check objects for parenting"),
            std::string::npos);
  EXPECT_EQ(Event_Depth(), 0);
}

TEST_F(FrameWorld, PersistentInstancesCarryOverARoomChange) {
  AddObject(0, "obj_keep", 0, true);
  AddObject(1, "obj_local");
  On(0, EVENT_CREATE, 0);
  On(0, EVENT_OTHER, OTHER_ROOM_START);
  On(1, EVENT_OTHER, OTHER_ROOM_END);
  AddRoom(0, {{0, {7, 8}}, {1, {0, 0}}});
  AddRoom(1, {});
  Start({0, 1});
  CInstance* keep = Room_ActiveList().head;
  const int32_t id = keep->id;
  keep->alarms[3] = 42;
  trace.clear();
  Command_RoomGoto(1);
  Runner_Frame();
  EXPECT_EQ(trace, (Trace{"obj_local:7.5", "obj_keep:7.4"}));
  ASSERT_EQ(Room_ActiveList().count, 1);
  CInstance* carried = Instance_Find(id);
  ASSERT_NE(carried, nullptr);
  EXPECT_EQ(carried->alarms[3], 42);
  EXPECT_EQ(carried->x, 7);
}

TEST_F(FrameWorld, PersistentRoomKeepsItsInstancesBetweenVisits) {
  AddObject(0, "obj_a");
  On(0, EVENT_CREATE, 0);
  AddRoom(0, {{0, {1, 1}}}, 30, true);
  AddRoom(1, {});
  Start({0, 1});
  const int32_t id = Room_ActiveList().head->id;
  Command_RoomGoto(1);
  Runner_Frame();
  EXPECT_EQ(Instance_Find(id), nullptr);
  Command_RoomGoto(0);
  Runner_Frame();
  EXPECT_NE(Instance_Find(id), nullptr);
  EXPECT_EQ(trace, (Trace{"obj_a:0.0"})) << "Create ran once";
}

TEST_F(FrameWorld, RoomRestartGameRestartAndGameEnd) {
  AddObject(0, "obj_a", 0, true);
  On(0, EVENT_CREATE, 0);
  On(0, EVENT_OTHER, OTHER_GAME_START);
  On(0, EVENT_OTHER, OTHER_GAME_END);
  On(0, EVENT_CLEANUP, 0);
  AddRoom(0, {{0, {0, 0}}});
  Start({0});
  EXPECT_EQ(trace, (Trace{"obj_a:0.0", "obj_a:7.2"}));

  // A room restart is a switch to the room's own index; the carried
  // persistent instance takes the place of its definition.
  trace.clear();
  Command_RoomRestart();
  EXPECT_EQ(World_PendingRoom(), 0);
  Runner_Frame();
  EXPECT_EQ(trace, Trace{});
  EXPECT_EQ(Room_ActiveList().count, 1);

  trace.clear();
  Command_GameRestart();
  EXPECT_EQ(World_PendingRoom(), PENDING_RESTART_GAME);
  Runner_Frame();
  EXPECT_EQ(trace, (Trace{"obj_a:12.0", "obj_a:7.3", "obj_a:0.0", "obj_a:7.2"}));
  EXPECT_EQ(Runner_State().runState, 1);

  Command_GameEnd();
  EXPECT_EQ(World_PendingRoom(), PENDING_END_GAME);
  Runner_Frame();
  EXPECT_EQ(Runner_State().runState, 0);
}

TEST_F(FrameWorld, AGameRestartResetsTheGameValuesAndKeepsHealth) {
  AddObject(0, "obj_a");
  AddRoom(0, {{0, {0, 0}}});
  Start({0});
  GlobalGameState& game = Global_State();
  game = GlobalGameState{};
  game.score = 70;
  game.lives = 3;
  game.cursorSprite = 5;
  game.health = 40;
  game.captionScore = "Points: ";
  Room_TransitionKind() = 2;
  Command_GameRestart();
  Runner_Frame();
  EXPECT_EQ(game.score, 0);
  EXPECT_EQ(game.lives, -1);
  EXPECT_EQ(game.cursorSprite, -1);
  EXPECT_EQ(Room_TransitionKind(), 0);
  EXPECT_EQ(game.health, 40);  // kept over a restart
  EXPECT_EQ(game.captionScore, "Points: ");
  // Global set-up puts everything back, the captions included.
  GlobalVariables_Init();
  EXPECT_EQ(game.health, 100);
  EXPECT_EQ(game.captionScore, "");
  EXPECT_EQ(game.captionLives, "");
  EXPECT_EQ(game.captionHealth, "Health: ");
}

TEST_F(FrameWorld, GotoAMissingRoomIsFatal) {
  AddRoom(0, {});
  Start({0});
  ErrorCapture capture;
  const std::string report = ErrorCapture::ExpectFatal([] { Command_RoomGoto(999); });
  EXPECT_NE(report.find("Unexisting room number: 999"), std::string::npos) << report;
  EXPECT_EQ(World_PendingRoom(), PENDING_ABORT);
}

TEST_F(FrameWorld, RoomNextAfterTheLastRoomIsFatal) {
  AddRoom(0, {});
  Start({0});
  ErrorCapture capture;
  const std::string report = ErrorCapture::ExpectFatal([] { Command_RoomNext(); });
  EXPECT_NE(report.find("Moving to next room after the last room."), std::string::npos) << report;
  EXPECT_EQ(World_PendingRoom(), PENDING_ABORT);
}

TEST_F(FrameWorld, APendingRoomChangeLetsOnlyLifeCycleEventsRun) {
  AddObject(0, "obj_a");
  On(0, EVENT_STEP, STEP_NORMAL);
  On(0, EVENT_DESTROY, 0);
  AddRoom(0, {{0, {0, 0}}});
  AddRoom(1, {});
  Start({0, 1});
  CInstance* a = Room_ActiveList().head;
  Command_RoomGoto(1);
  Instance_PerformEvent(a, a, EVENT_STEP, STEP_NORMAL);
  Command_DestroyInstance(a);
  EXPECT_EQ(trace, Trace{"obj_a:1.0"}) << "no Step: neither the instance nor the room persists";
  trace.clear();
  a->persistent = 1;
  Instance_PerformEvent(a, a, EVENT_STEP, STEP_NORMAL);
  EXPECT_EQ(trace, Trace{"obj_a:3.0"});
}

TEST_F(FrameWorld, DepthChangesReorderAfterThePass) {
  AddObject(0, "obj_a", 5);
  AddObject(1, "obj_b", 3);
  On(0, EVENT_STEP, STEP_NORMAL, [](CInstance* self) { self->depth = 1, PointerSet_Add(Instance_DepthSet(), self); });
  AddRoom(0, {{0, {0, 0}}, {1, {0, 0}}});
  Start({0});
  EXPECT_EQ(Object_Name(Room_ActiveList().head->object_index), std::string("obj_b"));
  Runner_Frame();
  EXPECT_EQ(Object_Name(Room_ActiveList().head->object_index), std::string("obj_a"));
}

// A step that moves objects under another parent: the pass still walks the
// objects it began with (the rebuilt lists are longer), and each instance
// runs the event its object has when its turn comes.
TEST_F(FrameWorld, AParentChangedInAStepCountsFromTheNextInstance) {
  AddObject(0, "obj_p");
  AddObject(1, "obj_q");
  AddObject(2, "obj_c");
  for (int32_t i = 3; i <= 10; ++i) AddObject(i, ("obj_d" + std::to_string(i)).c_str());
  AddObject(11, "obj_e");
  On(0, EVENT_STEP, STEP_NORMAL, [](CInstance* self) {
    if (self->object_index != 2 || Object_Lookup(2)->parentIndex == 1) return;
    for (int32_t i = 2; i <= 10; ++i) {
      Object_Lookup(i)->parentIndex = 1;
      Object_Lookup(i)->parent = Object_Lookup(1);
    }
    ObjectLists_Build();
  });
  On(1, EVENT_STEP, STEP_NORMAL);
  On(11, EVENT_STEP, STEP_NORMAL);
  Object_Lookup(2)->parentIndex = 0;
  Object_ResolveParents();
  AddRoom(0, {{2, {0, 0}}, {2, {0, 0}}, {3, {0, 0}}, {11, {0, 0}}});
  Start({0});
  Runner_Frame();
  EXPECT_EQ(trace, (Trace{"obj_c<obj_p:3.0", "obj_c<obj_q:3.0", "obj_e:3.0"}));
  trace.clear();
  Runner_Frame();
  EXPECT_EQ(trace, (Trace{"obj_c<obj_q:3.0", "obj_c<obj_q:3.0", "obj_d3<obj_q:3.0", "obj_e:3.0"}));
}

TEST_F(FrameWorld, AnimationEndEveryStepWithoutASprite) {
  AddObject(0, "obj_a");
  On(0, EVENT_OTHER, OTHER_ANIMATION_END);
  On(0, EVENT_STEP, STEP_BEGIN);
  AddRoom(0, {{0, {0, 0}}});
  Start({0});
  Runner_Frame();
  Runner_Frame();
  // The animation advances before the begin step.
  EXPECT_EQ(trace, (Trace{"obj_a:7.7", "obj_a:3.1", "obj_a:7.7", "obj_a:3.1"}));
}

// The step's animation moves image_index by image_speed and wraps it into
// the sprite's frames, raising Animation End on each wrap; without that
// event anywhere the walk counts frames its own shorter way, which must
// land on the same index.
TEST_F(FrameWorld, AnimationWrapsTheSameWithAndWithoutTheEndEvent) {
  struct Case {
    int32_t frames;  // 0: no sprite
    float speed, start, expected;
    bool ends;
  };
  const Case cases[] = {
      {4, 0, 1.5f, 1.5f, false},
      {4, 0, 5, 1, true},  // still, but past the last frame
      {4, -0.5f, 0.25f, 3.75f, true},
      {4, -0.5f, 2, 1.5f, false},  // backwards
      {4, 0.25f, 3.875f, 0.125f, true},
      {4, 0.25f, 1, 1.25f, false},  // fractional
      {1, 1, 0, 0, true},
      {1, 0.5f, 0, 0.5f, false},  // one frame
      {1, 0, 0, 0, false},
      {0, 1, 0, 1, true},
  };
  for (const bool listed : {true, false}) {
    for (const Case& c : cases) {
      AddObject(0, "obj_a");
      if (listed) On(0, EVENT_OTHER, OTHER_ANIMATION_END);
      auto sprite = std::make_unique<CSprite>();
      sprite->numFrames = c.frames;
      const int32_t index = c.frames > 0 ? Sprite_Append(std::move(sprite)) : -1;
      AddRoom(0, {{0, {0, 0}}});
      Start({0});
      CInstance* a = Room_ActiveList().head;
      ASSERT_NE(a, nullptr);
      a->SetSpriteIndex(index);
      a->image_speed = c.speed;
      a->image_index = c.start;
      trace.clear();
      Runner_Frame();
      const std::string label = "frames " + std::to_string(c.frames) + " speed " + std::to_string(c.speed) + " from " +
                                std::to_string(c.start) + (listed ? " with" : " without") + " the event";
      EXPECT_FLOAT_EQ(a->image_index, c.expected) << label;
      EXPECT_EQ(trace, listed && c.ends ? Trace{"obj_a:7.7"} : Trace{}) << label;
      Room_FreeAll();
      Instance_DeleteAll();
      ObjectLists_Free();
      Object_FreeAll();
      Sprite_ResetTable();
    }
  }
}

// Animation End runs for the objects that have it, own or inherited, and
// for no other; an instance after one whose event changed their shared
// sprite counts that sprite's new frames, and an event given to an object
// during the walk counts from the next instance on.
TEST_F(FrameWorld, AnimationEndReachesTheObjectsWithItAndSeesWhatItsEventsChanged) {
  AddObject(0, "obj_p");
  AddObject(1, "obj_c");
  AddObject(2, "obj_plain");
  AddObject(3, "obj_late");
  auto sprite = std::make_unique<CSprite>();
  sprite->numFrames = 4;
  static int32_t shared = -1;
  shared = Sprite_Append(std::move(sprite));
  On(0, EVENT_OTHER, OTHER_ANIMATION_END, [this](CInstance* self) {
    if (self->object_index != 1) return;
    Sprite_Get(shared)->numFrames = 2;  // the child's end makes the sprite shorter
    On(3, EVENT_OTHER, OTHER_ANIMATION_END);
    ObjectLists_Build();
  });
  Object_Lookup(1)->parentIndex = 0;
  Object_ResolveParents();
  AddRoom(0, {{2, {0, 0}}, {1, {0, 0}}, {2, {0, 0}}, {3, {0, 0}}});
  Start({0});
  std::vector<CInstance*> all;
  for (CInstance* i = Room_ActiveList().head; i != nullptr; i = i->next) all.push_back(i);
  ASSERT_EQ(all.size(), 4u);
  for (CInstance* i : all) {
    i->SetSpriteIndex(shared);
    i->image_speed = 1;
    i->image_index = 3;
  }
  trace.clear();
  World_BeginStep();
  std::vector<std::string> names;
  for (CInstance* i : all) names.push_back(Object_Name(i->object_index));
  EXPECT_EQ(names, (std::vector<std::string>{"obj_plain", "obj_c", "obj_plain", "obj_late"}));
  EXPECT_EQ(trace, (Trace{"obj_c<obj_p:7.7", "obj_late:7.7"}));
  EXPECT_FLOAT_EQ(all[0]->image_index, 0) << "4 frames: 4 wraps to 0";
  EXPECT_FLOAT_EQ(all[1]->image_index, 0);
  EXPECT_FLOAT_EQ(all[2]->image_index, 2) << "2 frames now: a wrap takes 2 off";
  EXPECT_FLOAT_EQ(all[3]->image_index, 2);
  trace.clear();
  for (CInstance* i : all) i->image_index = 1.5f;
  World_BeginStep();
  EXPECT_EQ(trace, (Trace{"obj_c<obj_p:7.7", "obj_late:7.7"})) << "2.5 wraps in the 2 frames";
  for (CInstance* i : all) EXPECT_FLOAT_EQ(i->image_index, 0.5f);
}

// An error raised inside a step event names that event and its object,
// however the step walk calls the event's unit: the context it reports from
// is the event's.
TEST_F(FrameWorld, AnErrorInAStepNamesItsEvent) {
  AddObject(0, "obj_a");
  AddObject(1, "obj_b");
  static std::string during;
  On(1, EVENT_STEP, STEP_NORMAL, [](CInstance*) {
    const ErrorContext& context = Error_State().context;
    during = std::to_string(context.objectIndex) + ":" + std::to_string(context.eventType) + "." +
             std::to_string(context.eventSubtype);
    RuntimeError("the step failed");
  });
  AddRoom(0, {{1, {0, 0}}});
  Start({0});
  Error_State().startedByGameSwitch = true;  // report, then carry on
  Runner_Frame();
  EXPECT_EQ(during, "1:3.0");
  const std::string report = ErrorCapture::LastReport();
  EXPECT_NE(report.find("the step failed"), std::string::npos) << report;
  EXPECT_NE(report.find("for object 1:"), std::string::npos) << report;  // no names bound here: the index
  EXPECT_EQ(Event_Depth(), 0);
}

// ---------------------------------------------------------------------------
// Pacing

struct PacingCase {
  int32_t speed;
  uint64_t spent;
  int64_t wait;
};

TEST_F(FrameWorld, EachFrameWaitsItsBudgetLessTheTimeSpent) {
  const PacingCase cases[] = {
      {30, 0, 33333}, {30, 5000, 28333}, {60, 20000, 0}, {0, 250000, 750000}, {-5, 0, 1000000},
  };
  for (const PacingCase& c : cases) {
    Room_FreeAll();
    AddRoom(0, {}, c.speed);
    Start({0});
    Runner_Frame();  // sets the frame start
    waits.clear();
    clock += c.spent;
    Runner_Frame();
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0], c.wait) << "speed " << c.speed << " spent " << c.spent;
  }
  // A room speed of 0 or less is raised to 1.
  EXPECT_EQ(Room_Current()->speed, 1);
}

// Second-generation games run at the main frame timer's rate; without a
// target they run unpaced.
TEST_F(FrameWorld, SecondGenerationGamesPaceByTheMainFrameTimer) {
  struct Case {
    double target;
    uint64_t spent;
    int64_t wait;
  };
  const Case cases[] = {{50, 0, 20000}, {50, 5000, 15000}, {0, 0, 0}, {0.5, 0, 1000000}, {120.7, 0, 8333}};
  AddRoom(0, {}, 30);
  Start({0});
  Game_SettingsToFill().secondGeneration = true;
  for (const Case& c : cases) {
    FrameTimer_SetFPS(FrameTimer_Main(), c.target);
    Runner_Frame();  // sets the frame start
    waits.clear();
    clock += c.spent;
    EXPECT_EQ(Runner_Frame(), c.target > 0 ? std::max(1, int(c.target)) : 60) << c.target;
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0], c.wait) << "target " << c.target << " spent " << c.spent;
  }
  Game_SettingsToFill().secondGeneration = false;
  FrameTimer_SetFPS(FrameTimer_Main(), 0);
}

// The timing layer sleeps up to the margin before the end, then spins.
uint64_t g_fakeNow = 0;
std::vector<int64_t> g_sleeps;

TEST(FramePacing, TheSleepMarginOfTheOptionsIsHonoured) {
  const TimingSource fake{[] { return g_fakeNow++; },
                          [](int64_t ms) {
                            g_sleeps.push_back(ms);
                            g_fakeNow += uint64_t(ms) * 1000;
                          }};
  Timing_SetSource(&fake);
  const int64_t saved = Timing_GetSleepMargin();
  for (auto [margin, sleep] : {std::pair{2, 31}, std::pair{10, 23}, std::pair{40, 0}}) {
    g_sleeps.clear();
    Timing_SetSleepMargin(margin);
    Timing_Wait(33333);
    if (sleep == 0) {
      EXPECT_TRUE(g_sleeps.empty()) << margin;
    } else {
      EXPECT_EQ(g_sleeps, std::vector<int64_t>{sleep}) << margin;
    }
  }
  Timing_SetSleepMargin(saved);
  Timing_SetSource(nullptr);
}

// Leaving a room that is not persistent destroys it: in a second-generation
// game its active, non-persistent instances get Clean Up then; first-generation
// games and persistent rooms run none.
TEST_F(FrameWorld, DestroyedSecondGenerationRoomsCleanUpTheirInstances) {
  struct Case {
    bool secondGeneration;
    bool persistentRoom;
    Trace expected;
  };
  const Case cases[] = {{true, false, {"obj_a:12.0"}}, {true, true, {}}, {false, false, {}}};
  for (const Case& c : cases) {
    AddObject(0, "obj_a");
    AddObject(1, "obj_keep", 0, true);
    On(0, EVENT_CLEANUP, 0);
    On(1, EVENT_CLEANUP, 0);
    AddRoom(0, {{0, {0, 0}}, {0, {5, 5}}, {1, {1, 1}}}, 30, c.persistentRoom);
    AddRoom(1, {});
    Start({0, 1});
    Game_SettingsToFill().secondGeneration = c.secondGeneration;
    Command_DestroyInstance(Room_ActiveList().head);  // already cleaned up: not again
    trace.clear();
    Command_RoomGoto(1);
    Runner_Frame();
    EXPECT_EQ(trace, c.expected) << "second generation " << c.secondGeneration << " persistent " << c.persistentRoom;
    Game_SettingsToFill().secondGeneration = false;
    TearDown();
    SetUp();
  }
}

}  // namespace
