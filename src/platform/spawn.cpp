#include "platform/spawn.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <mutex>

extern char** environ;

namespace {

std::mutex g_childrenMutex;
std::vector<pid_t> g_children;

void ReapEnded() {
  g_children.erase(std::remove_if(g_children.begin(), g_children.end(),
                                  [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                   g_children.end());
}

}  // namespace

bool Process_Spawn(const std::vector<std::string>& argv, pid_t* pid) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> raw;
  for (const std::string& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
  raw.push_back(nullptr);
  return posix_spawnp(pid, raw[0], nullptr, nullptr, raw.data(), environ) == 0;
}

bool Process_SpawnDetached(const std::vector<std::string>& argv) {
  std::lock_guard<std::mutex> lock(g_childrenMutex);
  ReapEnded();
  pid_t pid = 0;
  if (!Process_Spawn(argv, &pid)) return false;
  g_children.push_back(pid);
  return true;
}
