// "options.ini" beside the game file: the "Windows" and "DEFAULT" sections.
#include <cstring>
#include <memory>

#include "core/value.h"
#include "input/input.h"
#include "platform/timing.h"
#include "command_line.h"
#include "runner_state.h"
#include "startup.h"
#include "services/usage_report.h"
#include "stdlib/ini_file.h"

namespace {

// The options file of this process; a pass launched by a game switch keeps
// the one it had.
std::unique_ptr<IniFile>& ActiveOptions() {
  static std::unique_ptr<IniFile> file;
  return file;
}

const char* Value(const IniFile& ini, const char* section, const char* key) {
  const IniKey* entry = ini.FindKey(section, key);
  return entry != nullptr ? entry->value.c_str() : nullptr;
}

// "True" and "False" in that exact case, else a number.
bool Flag(const char* text) {
  if (std::strcmp(text, "True") == 0) return true;
  if (std::strcmp(text, "False") == 0) return false;
  return Text_ToInt32(text, 10) != 0;
}

}  // namespace

WindowsOptions& Runner_WindowsOptions() {
  static WindowsOptions options;
  return options;
}

void Options_ReadWindowsSection(const IniFile& ini) {
  RunnerOptions& options = Runner_Options();
  WindowsOptions& windows = Runner_WindowsOptions();
  if (const char* v = Value(ini, "Windows", "CreateTexturesOnDemand"))
    windows.createTexturesOnDemand = Text_ToInt32(v, 10) != 0;
  if (const char* v = Value(ini, "Windows", "VertexBufferMethod"); v && !options.vertexBufferMethodSet) {
    const int32_t method = Text_ToInt32(v, 10);
    if (method >= 0 && method <= 2) windows.vertexBufferMethod = method;
  }
  if (const char* v = Value(ini, "Windows", "AlternateSyncMethod"); v && !options.manualVsync) {
    if (Text_ToInt32(v, 10) != 0) options.manualVsync = true;
  }
  if (const char* v = Value(ini, "Windows", "SleepMargin"); v && !options.sleepMarginSet) {
    const int32_t margin = Text_ToInt32(v, 10);
    options.sleepMargin = margin < 0 ? 0 : margin;
    Timing_SetSleepMargin(options.sleepMargin);
  }
}

void Options_ReadDefaultSection(const IniFile& ini) {
  Options_ReadWindowsSection(ini);
  RunnerOptions& options = Runner_Options();
  WindowsOptions& windows = Runner_WindowsOptions();
  const char* orientations[] = {"OrientLandscape", "OrientLandscapeFlipped", "OrientPortrait", "OrientPortraitFlipped"};
  for (int i = 0; i < 4; ++i) {
    if (const char* v = Value(ini, "DEFAULT", orientations[i])) windows.orientation[i] = Flag(v);
  }
  if (const char* v = Value(ini, "DEFAULT", "Debug"); v && Text_ToInt32(v, 10) != 0) {
    options.debug = true;
    options.debugFlags |= 2;
  }
  if (const char* v = Value(ini, "DEFAULT", "Trace"); v && Text_ToInt32(v, 10) != 0) options.trace = true;
}

void Options_Load(const std::string& path) {
  auto& active = ActiveOptions();
  if (!(active && Runner_State().launchedBySwitch)) active = std::make_unique<IniFile>(path.c_str());
  Options_ReadDefaultSection(*active);
  VirtualKey_ReadIni(*active);
  UsageReport_ReadSettings(*active);
}
