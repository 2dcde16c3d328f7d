// The usage report: once per run, after the first frame is drawn, a small
// report about the machine, the game and the display is sent to the usage
// report service as an HTTPS GET ("/pingback?data=...&validate=..."). The
// data is a one-line JSON object, compressed with zlib and base64-encoded;
// nothing comes back, and a failed request is not noticed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ports.h"

class IniFile;

// Where the report goes and the two texts mixed into its validation digest.
// Settings: "options.ini", section "UsageReport", keys "Endpoint",
// "ValidatePrefix" and "ValidateSuffix" (the texts are 5 characters).
struct UsageReportSettings {
  std::string endpoint = "https://report.korvidane.com/pingback";
  std::string validatePrefix = "kVdN3";
  std::string validateSuffix = "p1Ng8";
};
UsageReportSettings& UsageReport_Settings();
void UsageReport_ReadSettings(const IniFile& ini);

// What the report says; the runner fills it when it sends.
struct UsageReportFacts {
  uint8_t usageValue[16] = {};  // header words 19 to 22
  uint8_t gameGuid[16] = {};    // the second-generation tail's identifier
  std::string gameName;
  int32_t version[4] = {};  // major, minor, release, build
  int32_t osType = 6;       // os_linux
  double osVersion = 0;
  std::string language, region;
  std::string systemFacts;  // OS_GetSystemFacts
  int32_t windowWidth = 0, windowHeight = 0;
  double dpiX = 96, dpiY = 96;
  int32_t recorders = 0;
  std::string audioDevice = "unknown";
  int32_t padSlots = 0;
  struct Pad {
    int32_t buttons = 0, axes = 0;
  };
  std::vector<Pad> pads;  // connected pads
  std::string machineId;  // hashed before it is sent
};

// The JSON text of the report.
std::string UsageReport_BuildJson(const UsageReportFacts& facts);
// The request's URL for a JSON text; `position` (0..11) picks the digest
// bytes of the validation value.
std::string UsageReport_BuildUrl(const std::string& json, int32_t position);
// Every byte but ASCII letters, digits and "-._~" as "%XX".
std::string Text_UrlEncode(const std::string& text);

// After each drawn frame: the first call that finds the report enabled
// sends it; later calls do nothing.
void Runner_UsagePing();
void UsageReport_Reset();  // a new run (tests, the restart loop)
