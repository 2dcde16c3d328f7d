// Runtime errors in a whole client on a real window: a run started with
// "-noerrors" has no one to answer a dialog, so its reports go to standard
// error and the run ends by itself. ctest runs these inside xvfb-run with a
// font the X server can give SDL's message box, so that a box, were one
// raised, would really wait for a click (the last test shows it does).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "one_object_game.h"
#include "support/game_file.h"
#include "window_shot.h"

extern char** environ;

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;

// Many times a run of a few frames, even on a machine loaded several times over.
constexpr double kLimit = 60;

// A game whose one instance fails in its Draw event.
std::string ErrorGame(const std::string& object) { return OneObjectGame(object, "", {8, 0, "Draw"}); }

struct WatchedRun {
  bool endedByItself = false;
  bool terminated = false;      // a termination request was sent
  std::vector<pid_t> children;  // the client's children when it was sent
  int exitCode = -1;
  std::string output;  // standard output and error
};

// The children of process `pid`, from every one of its threads.
std::vector<pid_t> ChildrenOf(pid_t pid) {
  std::vector<pid_t> children;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return children;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream in(tasks + "/" + entry->d_name + "/children");
    for (pid_t child; in >> child;) children.push_back(child);
  }
  closedir(dir);
  return children;
}

// Whether `pid` is gone (or a zombie no one has reaped yet).
bool Gone(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return true;
  const size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'Z';
}

// Starts the test client on a real window, in a process group of its own
// (SDL shows its message boxes from a child process), and collects its
// output. Unless it ends first, the whole group is killed `grace` seconds
// after `marker` shows in the output, or `limit` seconds after the start.
// `setting` is one more "NAME=value" for its environment. With `terminate`,
// once the marker showed and the client has a child (within `grace`), the
// client alone is sent SIGTERM, as a desktop's session does.
WatchedRun RunWatched(const std::vector<std::string>& arguments, const std::string& marker, double grace, double limit,
                      const std::string& setting = "VESK_WINDOW=sdl", bool terminate = false) {
  WatchedRun run;
  std::vector<std::string> env{"VESK_WINDOW=sdl", setting};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("VESK_WINDOW=", 0) != 0 && entry.rfind("VESK_DIALOG=", 0) != 0) env.push_back(entry);
  }
  std::vector<std::string> args{VESK_TEST_CLIENT};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  for (std::string& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return run;
  }
  setpgid(pid, pid);

  using Seconds = std::chrono::duration<double>;
  const Clock::time_point start = Clock::now();
  Clock::time_point deadline = start + std::chrono::duration_cast<Clock::duration>(Seconds(limit));
  bool markerSeen = marker.empty();
  bool open = true;
  int status = 0;
  for (;;) {
    pollfd p{out[0], POLLIN, 0};
    if (open && poll(&p, 1, 50) > 0) {
      char buffer[4096];
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n > 0) {
        run.output.append(buffer, size_t(n));
      } else {
        open = false;
      }
    } else if (!open) {
      usleep(50 * 1000);
    }
    if (!markerSeen && run.output.find(marker) != std::string::npos) {
      markerSeen = true;
      deadline = std::min(deadline, Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(grace)));
    }
    if (terminate && markerSeen && !run.terminated && !(run.children = ChildrenOf(pid)).empty()) {
      kill(pid, SIGTERM);
      run.terminated = true;
      deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(kLimit));
    }
    if (waitpid(pid, &status, WNOHANG) == pid) {
      run.endedByItself = true;
      break;
    }
    if (Clock::now() >= deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
  }
  // What is left in the pipe (a child still holding it must not keep us here).
  for (pollfd p{out[0], POLLIN, 0}; open && poll(&p, 1, 0) > 0;) {
    char buffer[4096];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.output.append(buffer, size_t(n));
  }
  close(out[0]);
  if (run.endedByItself && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

// The two games are built once for the suite.
class ErrorDialogWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!DisplayOrSkip()) return;  // every test skips
    dir_ = new ScratchDir;
    faulty_ = *dir_ / "faulty.win";
    doomed_ = *dir_ / "doomed.win";
    built_ = BuildGameFile(ErrorGame("obj_faulty"), faulty_) && BuildGameFile(ErrorGame("obj_doomed"), doomed_);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!DisplayOrSkip()) GTEST_SKIP() << "no display (ctest runs this under xvfb-run)";
    ASSERT_TRUE(built_) << "the writer failed";
  }

  // The non-fatal error was reported and the game ran its three frames.
  static void ExpectReportedAndGoneOn(const WatchedRun& run) {
    ASSERT_TRUE(run.endedByItself) << "still running after " << kLimit << " s:\n" << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Trying to draw non-existing sprite."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("frame 2 qel_Object_obj_faulty_Draw_0"), std::string::npos) << run.output;
  }

  static inline ScratchDir* dir_ = nullptr;
  static inline std::string faulty_, doomed_;
  static inline bool built_ = false;
};

TEST_F(ErrorDialogWindow, ANonFatalErrorIsReportedAndTheGameGoesOn) {
  ExpectReportedAndGoneOn(RunWatched({"--frames", "3", "-noerrors", "-game", faulty_}, "", 0, kLimit));
}

TEST_F(ErrorDialogWindow, AFatalErrorIsReportedAndEndsTheRun) {
  const WatchedRun run = RunWatched({"--frames", "100", "-noerrors", "-game", doomed_}, "", 0, kLimit);
  ASSERT_TRUE(run.endedByItself) << "still running after " << kLimit << " s:\n" << run.output;
  EXPECT_NE(run.output.find("FATAL"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("The doomed painter gives up."), std::string::npos) << run.output;
  EXPECT_EQ(TraceLines(run.output), "frame 0 qel_Object_obj_doomed_Draw_0 100001\n") << run.output;
}

// What every other test on a window relies on: VESK_DIALOG=headless keeps
// the dialogs on standard error, "-noerrors" or not.
TEST_F(ErrorDialogWindow, HeadlessDialogsNeverWaitEither) {
  ExpectReportedAndGoneOn(RunWatched({"--frames", "3", "-game", faulty_}, "", 0, kLimit, "VESK_DIALOG=headless"));
}

// The check of the tests above: without "-noerrors" the same error raises
// SDL's message box, which waits. Only under ctest's X server, whose font
// lets the box open (on a desktop this would put a box in front of the user).
TEST_F(ErrorDialogWindow, WithoutNoErrorsTheBoxWaitsForAClick) {
  if (std::getenv("VESK_GL_REQUIRED") == nullptr) GTEST_SKIP() << "only under ctest's xvfb-run";
  const WatchedRun run = RunWatched({"--frames", "3", "-game", faulty_}, "obj_faulty draws", 3, kLimit);
  ASSERT_NE(run.output.find("obj_faulty draws"), std::string::npos) << run.output;
  EXPECT_FALSE(run.endedByItself) << "no box was shown: " << run.output;
  EXPECT_EQ(run.output.find("Trying to draw non-existing sprite."), std::string::npos) << run.output;
}

// Ending the client while its box waits: the box's process goes with it,
// though no one clicked.
TEST_F(ErrorDialogWindow, EndingTheClientWhileTheBoxWaitsLeavesNoProcessBehind) {
  if (std::getenv("VESK_GL_REQUIRED") == nullptr) GTEST_SKIP() << "only under ctest's xvfb-run";
  const WatchedRun run =
      RunWatched({"--frames", "3", "-game", faulty_}, "obj_faulty draws", 20, kLimit, "VESK_WINDOW=sdl", true);
  ASSERT_TRUE(run.terminated) << "the client never had a child process: " << run.output;
  EXPECT_TRUE(run.endedByItself) << "the client outlived its termination: " << run.output;
  for (pid_t child : run.children) {
    const Clock::time_point until = Clock::now() + std::chrono::seconds(20);
    while (!Gone(child) && Clock::now() < until) usleep(20 * 1000);
    EXPECT_TRUE(Gone(child)) << "child " << child << " outlived the client";
    kill(child, SIGKILL);  // leave nothing behind on a failure either
  }
}

}  // namespace
