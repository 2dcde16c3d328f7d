// The store platform's services for game code: started from the game's
// header when it names an app id, run once a frame, stopped with the runner,
// and reached through the steam_* builtins. Without an app id, or without
// the store's library on the player's machine, nothing is loaded and every
// builtin gives its answer for a service that is not running.
#pragma once

#include <cstdint>
#include <string>

// The app id and the folder "steam_appid.txt" is written to are the game
// settings' (core/program.h).

// Starts the service, then registers the steam_* builtins (the runner's
// builtin registration, once the header is read).
void InitSteamFunctions();

void Steam_Init();
bool Steam_IsInitialised();
// Once a frame, after the network poll: the library's callbacks, then one
// store of the statistics changed since the last.
void Steam_Update();
void Steam_Shutdown();
