// What a headless run prints when the process crashes: the chain of running
// game units, then the exit with code 1.
#pragma once

// Installs the handlers for fatal signals (headless runs only).
void CrashReport_Install();
