// What the remote debugger reads of the graphics layer, the profiler, the
// game header and the debug side file, and the frame loop's display flag it
// sets, bound into its services by the wiring.
#pragma once

struct DebuggerServices;

void Debugger_BindSources(DebuggerServices& services);
