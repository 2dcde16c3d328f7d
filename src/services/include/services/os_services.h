// What the operating system tells about the machine: its identity, version,
// language and region, processor, memory, screens and video adapters, in
// the forms the platform builtins and the usage report give them. On Linux
// several answers have no Windows source; README.md ("Platform notes") says
// where each comes from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The machine's identity (the system's machine id), "NOT SUPPORTED" when it
// cannot be read.
std::string OS_GetMachineGuid();
// The kernel's version as major x 65536 + minor; -1 when unknown.
double OS_GetVersion();
// The user's language code (the locale's language when the language table
// knows it, else "--") and region (the locale's territory, may be empty).
std::string OS_GetLanguage();
std::string OS_GetRegion();
// The screen's pixels per inch; 96 when no screen can be asked.
void OS_GetDpi(double* x, double* y);

// A video adapter as the kernel's graphics devices list it.
struct VideoAdapter {
  std::string name;        // the kernel driver ("amdgpu", "i915", ...)
  std::string deviceName;  // the device node ("/dev/dri/card0")
  uint16_t vendorId = 0, deviceId = 0;
  uint64_t memoryBytes = 0;  // 0 when the driver does not tell
};
// The adapters under `drmRoot` (the system's is "/sys/class/drm").
std::vector<VideoAdapter> OS_VideoAdapters(const std::string& drmRoot = "/sys/class/drm");
// The video memory of the adapter that drives monitor `monitor`; false (and
// 0) when it is not known. Every monitor is driven by the first adapter.
bool Video_GetAdapterMemory(int32_t monitor, uint32_t* bytes);

// A new data-structure map: for each monitor i "video_adapter_%d_name",
// "_device_name", "_driver_version_high", "_driver_version_low" and
// "_device_identifier", with the machine id as "udid".
int32_t OS_GetInfo();

// The usage report's system facts: "cpu", "cpuN", "w64", "phyM", "ldM" and
// "mon" members, each followed by a comma.
std::string OS_GetSystemFacts();
// Pieces of it, for tests: the members from given facts.
struct SystemFacts {
  std::string cpuBrand;
  int32_t cores = 0, logical = 0;
  uint64_t physicalMemory = 0;
  int32_t memoryLoad = 0;
  struct Monitor {
    int32_t width = 0, height = 0, refresh = 0, bitsPerPixel = 0;
    std::string adapter;
    uint32_t videoMemory = 0;
  };
  std::vector<Monitor> monitors;
};
SystemFacts OS_CollectSystemFacts();
std::string OS_FormatSystemFacts(const SystemFacts& facts);
// Text for a JSON string: quotes, backslashes and control bytes escaped.
std::string OS_JsonText(const std::string& text);

// A URL as the browser gets it: every "\\" becomes "/", and a "//" at the
// start or not after ":" loses one "/" (repeatedly), so "a//b" gives "a/b"
// while "https://" stays.
std::string OS_NormaliseUrl(const std::string& url);
