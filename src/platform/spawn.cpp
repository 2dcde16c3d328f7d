#include "platform/spawn.h"
#include "spawn_internal.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <algorithm>
#include <atomic>
#include <mutex>

extern char** environ;

namespace {

// The child Process_RunCapture waits on (0 for none).
std::atomic<pid_t> g_waitedChild{0};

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

int Process_RunCapture(const std::vector<std::string>& argv, std::string* output, size_t outputLimit) {
  output->clear();
  if (argv.empty() || argv[0].empty()) return -1;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> raw;
  for (const std::string& a : argv) raw.push_back(const_cast<char*>(a.c_str()));
  raw.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (started != 0) {
    close(pipeFds[0]);
    return -1;
  }
  g_waitedChild.store(pid);
  char block[4096];
  for (;;) {
    const ssize_t n = read(pipeFds[0], block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const size_t room = outputLimit > output->size() ? outputLimit - output->size() : 0;
    output->append(block, std::min(size_t(n), room));
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  g_waitedChild.store(0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Process_KillWaitedChild() {
  const pid_t pid = g_waitedChild.load();
  if (pid > 0) kill(pid, SIGTERM);
}

bool Process_OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (program == nullptr || *program == 0 || path == nullptr) return false;
  std::string list = path;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t end = std::min(list.find(':', start), list.size());
    const std::string folder = list.substr(start, end - start);
    const std::string full = (folder.empty() ? std::string(".") : folder) + "/" + program;
    struct stat st;
    if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(full.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}
