// The client's step, its main routine, once a step in every room of the
// world. Its blocks run in a fixed order: first those of every step (the
// sound emitter, the connection's watchdog, the Escape double-press window,
// the window's drag and size), then the key chain, whose first link that
// holds takes the step's keys (the hot keys, the staff tools, Escape, the
// chat line), then the upkeep and the world's effects of every step.
#include "chat/chat_log.h"
#include "client.h"
#include "client/save_messages.h"
#include "systems/game_code.h"
#include "systems/messages.h"

namespace game {

GAME_VARS(s_emit, timesincelast, escquit, esctime, got221, world_wait, connected);

namespace {

// More than 1800 steps (a minute) without data from the server ends the
// game, ten seconds after one line says so. The networking event puts the
// count back to 0 with every data packet. A connection known to be gone
// (the server closed it, or a send on it failed) is said at once and ends
// the game the same way, without the minute's wait.
void WatchServerTraffic(Me me) {
  const bool gone = Outgoing::TakeSendFailure() || Outgoing::ConnectionClosed();
  if (gone && me[timesincelast] >= 0) {
    display_chat("", 4, "Connection to the game server lost.");
    me[timesincelast] = 1801;
  }
  if (me[timesincelast] >= 0 && me[timesincelast] <= 1800) {
    me[timesincelast] += 1;
  } else if (me[timesincelast] > 1800) {
    me[timesincelast] = -1;
    display_chat("", 4, "Timed out, closing game in 10 seconds.");
    quit_game("timeout");
  }
}

// The world starts when the server's session data ends (221) and the
// player stands in it (`connected`). A start that has not come half a
// minute after the client came up is said once, so the player does not wait
// in an empty sky without a word.
constexpr int kWorldStartSteps = 900;

void WatchWorldStart(Me me) {
  if (me[world_wait] < 0) return;
  if (me[got221] || global[connected]) {
    me[world_wait] = kWorldStarted;
    return;
  }
  me[world_wait] += 1;
  if (me[world_wait] >= kWorldStartSteps) {
    me[world_wait] = kWorldLateSaid;
    display_chat("", 4, "The game server has not started the world.");
  }
}

// A first Escape opens a 30-step window in which a second one logs out.
void CountEscapeWindow(Me me) {
  if (me[escquit] && me[esctime] > 0) {
    me[esctime] -= 1;
  } else {
    me[escquit] = 0;
    me[esctime] = 30;
  }
}

// The chain of keys: the first link whose whole condition holds runs, and
// the rest of the chain waits for a later step.
void TakeKeys(Me me) {
  for (bool (*link)(Me) : {ToggleInventoryKey, ToggleStatsKey, RunStaffTool, PressEscape, StartSlashLine,
                           SwitchChatChannel, EditPromptInput, EditChatLine, SubmitChatLine, OpenChatInput}) {
    if (link(me)) return;
  }
}

}  // namespace

GAME_EVENT(obj_client, Step, 0) {
  audio_emitter_position(me[s_emit], of(obj_player)[x], of(obj_player)[y], 0);
  WatchServerTraffic(me);
  WatchWorldStart(me);
  CountEscapeWindow(me);
  DragWindow(me);
  ToggleDisplaySize(me);

  TakeKeys(me);

  ClearToolOverlay(me);
  MinimiseKey(me);
  ScrollChat(me);
  EndDrags(me);
  SpawnClouds(me);
  EmoteWindowKey(me);
  CountSteps(me);
  WatchKeySequences(me);
  CountRemixTime(me);
  PlacePlatform(me);
  CountChatDimming(me);
  BurnCastleFire(me);
  InteractionWheel(me);
  KeepFusingWindows(me);
  FollowViewWithSnow(me);
  SwitchArenaCamera(me);
  CountMessageRate(me);
}

}  // namespace game
