// What the areas below the debugger ask of it: a script start held for it,
// a code error it takes in place of the dialog, a modal dialog that keeps
// its link served.
#include "core/diagnostics.h"
#include "core/program.h"
#include "debugger/debugger.h"
#include "services/dialogs.h"

void Debug_BindServices() {
  Script_PrepareHooks().holdForDebugger = Debug_HoldAtStart;
  Error_Names().debuggerTakes = [](const char* report) {
    if (!Debug_IsConnected()) return false;
    Debug_SetLastError(report);
    Debug_WaitWhilePaused();
    return true;
  };
  DialogServices& dialogs = Dialog_Services();
  dialogs.debuggerConnected = Debug_IsConnected;
  dialogs.startDebuggerPoll = Debug_StartPollThread;
  dialogs.stopDebuggerPoll = Debug_StopPollThread;
}
