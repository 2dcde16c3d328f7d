// Starting other programs: always from an argument vector, looked up on PATH,
// never through a shell, so no argument text can change what runs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts argv[0] with the arguments; false when it could not be started.
bool Process_Spawn(const std::vector<std::string>& argv, pid_t* pid);
// Starts it without waiting; children that have ended are reaped on each call.
bool Process_SpawnDetached(const std::vector<std::string>& argv);
