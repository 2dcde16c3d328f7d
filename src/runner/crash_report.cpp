#include "crash_report.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "core/program.h"

namespace {

// Only async-signal-safe calls from here on: write(2) and _exit(2).
void WriteText(const char* text) {
  if (text == nullptr) return;
  ssize_t ignored = write(STDOUT_FILENO, text, std::strlen(text));
  (void)ignored;
}

void WriteHex(uintptr_t value) {
  char digits[2 + 2 * sizeof value + 1];
  digits[0] = '0';
  digits[1] = 'x';
  for (size_t i = 0; i < 2 * sizeof value; ++i) {
    const unsigned nibble = unsigned(value >> (4 * (2 * sizeof value - 1 - i))) & 0xF;
    digits[2 + i] = char(nibble < 10 ? '0' + nibble : 'a' + nibble - 10);
  }
  digits[sizeof digits - 1] = '\0';
  WriteText(digits);
}

void OnFatalSignal(int signal, siginfo_t* info, void*) {
  WriteText("\nException detected during headless!\n");
  WriteText("QEL stack frame is!\n");
  // The chain can be cut mid-update by the crash; a bounded walk stays safe.
  int depth = 0;
  for (const StackTraceRecord* r = CallStack_Head(); r != nullptr && depth < 256; r = r->next, ++depth) {
    WriteText(r->name);
    WriteText("\n");
  }
  WriteText("Exception happened signal=");
  WriteHex(uintptr_t(signal));
  WriteText(" address=");
  WriteHex(uintptr_t(info != nullptr ? info->si_addr : nullptr));
  WriteText("\n");
  _exit(1);
}

}  // namespace

void CrashReport_Install() {
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signal, &action, nullptr);
}
