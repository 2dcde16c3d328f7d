#include "worker_log.h"

#include "core/diagnostics.h"

void Audio_Log(WorkerLog* log, const char* format, ...) {
  va_list list;
  va_start(list, format);
  if (log != nullptr) {
    log->AppendV(format, list);
  } else {
    char line[1024];
    std::vsnprintf(line, sizeof line, format, list);
    OutputConsole()->Output("%s", line);
  }
  va_end(list);
}
