// Achievement, leaderboard and cloud-save builtins. Each checks its arguments
// and hands the request to the platform's service; the desktop has none, so
// they answer as a platform without the service would.
#include <string>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "data/save_path.h"
#include "ds/async.h"
#include "achievement_cache.h"
#include "platform_builtins.h"

namespace {

// Two arguments: a name, then a number.
bool NameAndNumber(int argc, RValue* args) {
  if (argc != 2) {
    Error_Report("Illegal argument count", false);
    return false;
  }
  if (args[0].Kind() != VALUE_STRING || args[1].Kind() != VALUE_REAL) {
    Error_Report("Illegal argument type", false);
    return false;
  }
  return true;
}

// Two arguments of which at least one is a string.
bool CloudArguments(int argc, RValue* args) {
  if (argc != 2) {
    Error_Report("Illegal argument count", false);
    return false;
  }
  if (args[0].Kind() != VALUE_STRING && args[1].Kind() != VALUE_STRING) {
    Error_Report("Illegal argument type", false);
    return false;
  }
  return true;
}

}  // namespace

void F_AchievementNothing(RValue&, CInstance*, CInstance*, int, RValue*) {}

void F_AchievementAvailable(RValue& r, CInstance*, CInstance*, int, RValue*) {
  ResultReal(r, Achievement_Available() ? 1 : 0);
}

// The post, increment and score hooks do nothing here, available or not.
void F_AchievementPost(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(r, 0);
  if (!NameAndNumber(argc, args)) return;
}

void F_AchievementEvent(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, 0);
  OutputConsole()->Output("Calling F_Zarn_AchievementEvent\n");
  Arg_String(args, 0);
}

void F_AchievementShow(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Arg_Int32(args, 0);
  Arg_String(args, 1);
}
void F_AchievementGetPic(RValue&, CInstance*, CInstance*, int, RValue* args) { Arg_String(args, 0); }
void F_AchievementGetInfo(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, 0);
  Arg_String(args, 0);
}
void F_AchievementLoadLeaderboard(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, 0);
  Arg_String(args, 0);
  for (int i = 1; i <= 3; ++i) Arg_Int32(args, i);
}
void F_AchievementLoadProgress(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, 0); }
void F_AchievementSendChallenge(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, 0);
  Arg_String(args, 0);
  Arg_String(args, 1);
  Arg_Int32(args, 2);
  Arg_Int32(args, 3);
  Arg_String(args, 4);
}
void F_AchievementShowChallengeNotifications(RValue&, CInstance*, CInstance*, int, RValue* args) {
  Arg_Int32(args, 0);
  Arg_Int32(args, 2);
}

// The file is read whole and handed to the cloud hook (nothing here); the
// answer is the request id the save would carry.
void F_CloudFileSave(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(r, 0);
  if (!CloudArguments(argc, args)) return;
  const char* name = ArgText(args, 0);
  if (!LoadSave_SaveFileExists(name) && !LoadSave_BundleFileExists(name)) {
    DebugConsole()->Output("ERROR!!! :: Failed to open file: %s\n", name);
    return;
  }
  size_t size = 0;
  uint8_t* bytes = LoadSave_ReadSaveOrBundleFile(name, &size);
  if (bytes == nullptr) {
    DebugConsole()->Output("ERROR!!! :: Failed to open file: %s\n", name);
    return;
  }
  Arg_String(args, 1);
  MEM_FREE(bytes);
  ResultReal(r, Async_NextRequestId());
}

void F_CloudStringSave(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(r, 0);
  if (!CloudArguments(argc, args)) return;
  ResultReal(r, Async_NextRequestId());
}

void F_CloudSynchronise(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, Async_NextRequestId()); }
