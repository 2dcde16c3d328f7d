// Process-wide state of one pass of the restart loop.
#pragma once

#include <cstdint>
#include <string>

struct RunnerState {
  uint8_t runState = 0;  // 1 while the frame loop runs
  bool quitReceived = false;
  bool restart = false;
  bool launchedBySwitch = false;
  int32_t passes = 0;  // of the restart loop, this one counted
  std::string commandLine;
  std::string executablePath;
  std::string gameDirectory;  // cached per pass
  std::string savePrefix;     // cached per pass
  std::string firstGamePath;
};
RunnerState& Runner_State();

// The path of the running executable.
const std::string& Runner_GetExecutablePath();
// The game file's folder with a final "/" ("./" when the path has none).
const std::string& Runner_GetGameDirectory();
