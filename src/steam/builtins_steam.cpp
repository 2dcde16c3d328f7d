// Registration of the steam_* builtins. Each is wrapped so that, while the
// service is not running, it makes no library call and gives its answer
// for a store that is not there.
#include "core/builtins.h"
#include "steam/steam.h"
#include "steam_builtins.h"

namespace {

void Offline(RValue& result, SteamOffline answer) {
  switch (answer) {
    case SteamOffline::Empty: ResultText(result, ""); break;
    case SteamOffline::Zero: ResultReal(result, 0); break;
    case SteamOffline::Int64MinusOne: Steam_ResultInt64(result, -1); break;
    case SteamOffline::Unset: break;
    case SteamOffline::MinusOne: ResultReal(result, -1); break;
  }
}

template <BuiltinFunction kFunction, SteamOffline kOffline>
void WhenRunning(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  if (!Steam_IsInitialised()) return Offline(result, kOffline);
  kFunction(result, self, other, argc, args);
}

#define STEAM_SPEC(name, argc, offline) {#name, WhenRunning<F_##name, SteamOffline::offline>, argc, false},
const BuiltinSpec kSteamBuiltins[] = {STEAM_BUILTINS(STEAM_SPEC)};
#undef STEAM_SPEC

}  // namespace

void Steam_ResultInt64(RValue& result, int64_t value) {
  ResultClear(result);
  result.i64 = value;
  result.kind = VALUE_INT64;
}

void InitSteamFunctions() {
  Steam_Init();
  Builtin_RegisterTable(kSteamBuiltins);
}
