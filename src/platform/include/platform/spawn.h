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
// Runs argv[0] with standard input and error on /dev/null, collects its
// standard output (at most `outputLimit` bytes are kept) and waits for it.
// Its exit code, or -1 when it could not be started or did not exit normally.
int Process_RunCapture(const std::vector<std::string>& argv, std::string* output, size_t outputLimit = 1 << 20);
// True when `program` names an executable file on PATH.
bool Process_OnPath(const char* program);
