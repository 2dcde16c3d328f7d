// The game actions: score, lives and health with their events and captions,
// the if-actions, the high-score table, room and game requests, and the
// actions kept only so that old games still call something.
#include "action_builtins.h"
#include "actions/actions.h"

#include <cmath>

#include "core/builtins.h"
#include "core/program.h"
#include "core/value.h"
#include "services/highscore.h"
#include "world/movement.h"
#include "stdlib/random.h"
#include "world/instance.h"
#include "world/events.h"
#include "world/room.h"

namespace {

// Other events: no more lives and no more health.
constexpr int32_t kEventOther = 7, kNoMoreLives = 6, kNoMoreHealth = 9;

void F_SetScore(RValue&, CInstance*, CInstance*, int, RValue* args) {
  int32_t& score = Global_State().score;
  score = Arg_Int32(args, 0) + (Action_Relative() ? score : 0);
}
void F_IfScore(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Action_Compare(Global_State().score, Arg_Real(args, 0), Arg_Int32(args, 1)) ? 1 : 0);
}

void F_SetLife(RValue&, CInstance*, CInstance*, int, RValue* args) {
  int32_t& lives = Global_State().lives;
  const int32_t before = lives;
  lives = Arg_Int32(args, 0) + (Action_Relative() ? lives : 0);
  if (before > 0 && lives <= 0) Room_PerformEventAll(kEventOther, kNoMoreLives);
}
void F_IfLife(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Action_Compare(Global_State().lives, Arg_Int32(args, 0), Arg_Int32(args, 1)) ? 1 : 0);
}

void F_SetHealth(RValue&, CInstance*, CInstance*, int, RValue* args) {
  double& health = Global_State().health;
  const double before = health;
  health = Arg_Real(args, 0) + (Action_Relative() ? health : 0.0);
  if (before > 0 && health <= 0) Room_PerformEventAll(kEventOther, kNoMoreHealth);
}
void F_IfHealth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Action_Compare(Global_State().health, Arg_Real(args, 0), Arg_Int32(args, 1)) ? 1 : 0);
}

void F_SetCaption(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GlobalGameState& g = Global_State();
  g.showScore = Arg_Bool(args, 0);
  g.captionScore = Action_Text(args, 1);
  g.showLives = Arg_Bool(args, 2);
  g.captionLives = Action_Text(args, 3);
  g.showHealth = Arg_Bool(args, 4);
  g.captionHealth = Action_Text(args, 5);
  Action_CaptionsChanged() = true;
}

void F_IfEmpty(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  if (self == nullptr) return ResultReal(result, 0);
  const float x = Action_RelX(args, 0, self), y = Action_RelY(args, 1, self);
  const bool empty = Arg_Int32(args, 2) != 0 ? Motion_PlaceEmpty(self, x, y) : Motion_PlaceFree(self, x, y);
  ResultReal(result, empty ? 1 : 0);
}
void F_IfCollision(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  F_IfEmpty(result, self, other, argc, args);
  if (self != nullptr) ResultReal(result, result.real != 0 ? 0 : 1);
}
void F_IfObject(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  const bool meeting = self != nullptr && Motion_PlaceMeeting(self, Arg_Int32(args, 0), Action_RelX(args, 1, self),
                                                              Action_RelY(args, 2, self));
  ResultReal(result, meeting ? 1 : 0);
}
void F_IfNumber(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t count = Instance_Number(self, other, Arg_Int32(args, 0));
  ResultReal(result, Action_Compare(count, Arg_Real(args, 1), Arg_Int32(args, 2)) ? 1 : 0);
}
void F_IfDice(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double sides = Arg_Real(args, 0);
  if (sides <= 1) return ResultReal(result, 1);
  const int32_t n = static_cast<int32_t>(std::lround(sides * 1000));
  ResultReal(result, Random_Int(n) < 1001 ? 1 : 0);
}
void F_IfVariable(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int c = Value_Compare(&args[0], &args[1], Math_GetEpsilon());
  bool answer;
  switch (Arg_Int32(args, 2)) {
    case 1: answer = c < 0; break;
    case 2: answer = c > 0; break;
    case 3: answer = c <= 0; break;
    case 4: answer = c >= 0; break;
    default: answer = c == 0; break;
  }
  ResultReal(result, answer ? 1 : 0);
}
void F_If(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  RValue_Free(&result);
  RValue_CopyConstruct(&result, &args[0]);
}
// The table in a 200 x 200 box at the middle of the room; the arguments are
// kept for old games and not used.
void F_HighscoreShow(RValue&, CInstance*, CInstance*, int, RValue*) {
  const CRoom* room = Room_Current();
  const int32_t cx = room != nullptr ? room->width / 2 : 0, cy = room != nullptr ? room->height / 2 : 0;
  HighScore_Draw(cx - 100, cy - 100, cx + 100, cy + 100);
}
void F_HighscoreClear(RValue&, CInstance*, CInstance*, int, RValue*) { HighScore_Clear(); }

void F_PreviousRoom(RValue&, CInstance*, CInstance*, int, RValue*) { Command_RoomPrevious(); }
void F_NextRoom(RValue&, CInstance*, CInstance*, int, RValue*) { Command_RoomNext(); }
void F_CurrentRoom(RValue&, CInstance*, CInstance*, int, RValue*) { Command_RoomRestart(); }
void F_AnotherRoom(RValue&, CInstance*, CInstance*, int, RValue* args) { Command_RoomGoto(Arg_Int32(args, 0)); }
void F_EndGame(RValue&, CInstance*, CInstance*, int, RValue*) { Command_GameEnd(); }
void F_RestartGame(RValue&, CInstance*, CInstance*, int, RValue*) { Command_GameRestart(); }

void F_Nothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

const BuiltinSpec kActionGame[] = {
    {"action_previous_room", F_PreviousRoom, 0, false},
    {"action_next_room", F_NextRoom, 0, false},
    {"action_current_room", F_CurrentRoom, 0, false},
    {"action_another_room", F_AnotherRoom, 1, false},
    {"action_end_game", F_EndGame, 0, false},
    {"action_restart_game", F_RestartGame, 0, false},
    {"action_set_caption", F_SetCaption, 6, false},
    {"action_if_empty", F_IfEmpty, 3, false},
    {"action_if_collision", F_IfCollision, 3, false},
    {"action_if_object", F_IfObject, 3, false},
    {"action_if_number", F_IfNumber, 3, false},
    {"action_if_dice", F_IfDice, 1, false},
    {"action_if_variable", F_IfVariable, 3, false},
    {"action_if", F_If, 1, false},
    {"action_set_score", F_SetScore, 1, false},
    {"action_if_score", F_IfScore, 2, false},
    {"action_highscore_show", F_HighscoreShow, 11, false},
    {"action_highscore_clear", F_HighscoreClear, 0, false},
    {"action_set_life", F_SetLife, 1, false},
    {"action_if_life", F_IfLife, 2, false},
    {"action_set_health", F_SetHealth, 1, false},
    {"action_if_health", F_IfHealth, 2, false},
    {"action_path_old", F_Nothing, 3, false},
    {"action_draw_font", F_Nothing, 1, false},
    {"action_draw_font_old", F_Nothing, 6, false},
    {"action_fill_color", F_Nothing, 1, false},
    {"action_fill_colour", F_Nothing, 1, false},
    {"action_line_color", F_Nothing, 1, false},
    {"action_line_colour", F_Nothing, 1, false},
    {"action_highscore", F_Nothing, 0, false},
};

}  // namespace

bool& Action_CaptionsChanged() {
  static bool changed = false;
  return changed;
}

void Action_RegisterGame() { Builtin_RegisterTable(kActionGame); }

void InitActionFunctions() {
  Action_RegisterMotion();
  Action_RegisterGame();
  Action_RegisterParticles();
  Action_RegisterDrawing();
  Action_RegisterSystem();
}
