#include "platform/termination.h"

#include <SDL.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <initializer_list>

#include "spawn_internal.h"

namespace {

volatile std::sig_atomic_t g_requested = 0;
std::atomic<int> g_modalWaits{0};
pid_t g_forkingProcess = 0;

void EndNow(int signal) {
  // The main thread is held inside a dialog and cannot end in order: the
  // process ends with the signal's own action, and the dialog's process
  // goes with it.
  Process_KillWaitedChild();
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  raise(signal);
}

void OnSignal(int signal) {
  if (g_modalWaits.load(std::memory_order_relaxed) > 0) EndNow(signal);
  g_requested = 1;
}

// A forked child (SDL's message boxes are shown from one) dies with the
// process, and a request to end it ends it: it has no message pump of ours.
void BeforeFork() { g_forkingProcess = getpid(); }
void InForkedChild() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != g_forkingProcess) _exit(1);  // the parent died before the line above
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &standard, nullptr);
}

}  // namespace

void Termination_Watch() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // The first request is handled in order; one more uses the default action,
  // so a game stuck on its way out can still be stopped.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  for (int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
  static const bool forks = pthread_atfork(BeforeFork, nullptr, InForkedChild) == 0;
  (void)forks;
}

bool Termination_Requested() {
  if (g_requested == 0) return false;
  g_requested = 0;
  return true;
}

Termination_ModalWait::Termination_ModalWait() { g_modalWaits.fetch_add(1, std::memory_order_relaxed); }

Termination_ModalWait::~Termination_ModalWait() { g_modalWaits.fetch_sub(1, std::memory_order_relaxed); }
