// What the remote debugger reads of the graphics layer, the profiler and the
// game header, bound into its services by the wiring.
#pragma once

struct DebuggerServices;

void Debugger_BindSources(DebuggerServices& services);
