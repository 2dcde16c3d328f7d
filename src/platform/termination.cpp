#include "platform/termination.h"

#include <SDL.h>

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t g_requested = 0;

void OnSignal(int) { g_requested = 1; }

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
}

bool Termination_Requested() {
  if (g_requested == 0) return false;
  g_requested = 0;
  return true;
}
