// What the platform's own files know of the processes it starts.
#pragma once

// Asks the child that Process_RunCapture is waiting on, if any, to end.
// Safe in a signal handler.
void Process_KillWaitedChild();
