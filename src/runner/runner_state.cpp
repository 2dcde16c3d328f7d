#include "runner_state.h"

#include <unistd.h>

#include <climits>

#include "command_line.h"

RunnerState& Runner_State() {
  static RunnerState state;
  return state;
}

const std::string& Runner_GetExecutablePath() {
  std::string& path = Runner_State().executablePath;
  if (path.empty()) {
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) path.assign(buffer, size_t(n));
  }
  return path;
}

const std::string& Runner_GetGameDirectory() {
  std::string& directory = Runner_State().gameDirectory;
  if (directory.empty()) {
    const std::string& game = Runner_Options().gamePath;
    const size_t slash = game.find_last_of('/');
    // Game paths are made absolute at the start of a pass; a bare name lies in
    // the working folder.
    directory = slash == std::string::npos ? "./" : game.substr(0, slash + 1);
  }
  return directory;
}
