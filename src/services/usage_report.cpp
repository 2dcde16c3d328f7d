#include "services/usage_report.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/audio.h"
#include "core/program.h"
#include "data/hash.h"
#include "files/files.h"
#include "graphics/display.h"
#include "services/os_services.h"
#include "stdlib/ini_file.h"

namespace {

UsageReportSettings g_usageSettings;
bool g_sent = false;

std::string Hex(const uint8_t bytes[16]) {
  char out[33];
  for (int i = 0; i < 16; ++i) std::snprintf(out + 2 * i, 3, "%02x", bytes[i]);
  return out;
}

std::string Md5Hex(const std::string& text) {
  MD5Context md5;
  MD5_Start(&md5);
  MD5_AddData(&md5, text.data(), text.size());
  MD5_Finish(&md5);
  char hex[33];
  MD5_ToHex(md5.digest, hex);
  return hex;
}

// One member: the key and value in quotes, then ", ".
std::string Member(const char* key, const std::string& value) {
  return std::string("\"") + key + "\" : \"" + OS_JsonText(value) + "\", ";
}

std::string Printed(const char* format, double a, double b) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

UsageReportSettings& UsageReport_Settings() { return g_usageSettings; }
void UsageReport_Reset() { g_sent = false; }

void UsageReport_ReadSettings(const IniFile& ini) {
  auto read = [&](const char* key, std::string* out) {
    if (const IniKey* entry = ini.FindKey("UsageReport", key)) *out = entry->value;
  };
  read("Endpoint", &g_usageSettings.endpoint);
  read("ValidatePrefix", &g_usageSettings.validatePrefix);
  read("ValidateSuffix", &g_usageSettings.validateSuffix);
}

std::string Text_UrlEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string UsageReport_BuildJson(const UsageReportFacts& f) {
  char text[256];
  std::string json = "{";
  json += Member("mID", Md5Hex(f.machineId));
  json += Member("mUS", Hex(f.usageValue));
  json += Member("mGM", Hex(f.gameGuid));
  json += Member("gN", f.gameName);
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", f.version[0], f.version[1], f.version[2], f.version[3]);
  json += Member("gV", text);
  json += Member("osT", std::to_string(f.osType));
  // A whole version in hexadecimal, else as a real (in the C locale's form).
  if (f.osVersion == double(int64_t(f.osVersion))) {
    std::snprintf(text, sizeof text, "0x%08x", unsigned(int64_t(f.osVersion)));
  } else {
    std::snprintf(text, sizeof text, "%f", f.osVersion);
  }
  json += Member("osV", text);
  json += Member("osL", f.language);
  json += Member("osR", f.region);
  json += f.systemFacts;
  json += Member("win", std::to_string(f.windowWidth) + "," + std::to_string(f.windowHeight));
  json += Member("dpi", Printed("%.2f,%.2f", f.dpiX, f.dpiY));
  json += Member("micN", std::to_string(f.recorders));
  json += Member("aud", f.audioDevice);
  std::string pads;
  for (const UsageReportFacts::Pad& pad : f.pads) {
    pads += "(" + std::to_string(pad.buttons) + "," + std::to_string(pad.axes) + "),";
  }
  std::snprintf(text, sizeof text, "%d,0x%08x,", f.padSlots, f.pads.empty() ? 0u : 1u);
  // The last member ends with a blank alone.
  json += "\"gpad\" : \"" + std::string(text) + pads + "\" ";
  return json + "}";
}

std::string UsageReport_BuildUrl(const std::string& json, int32_t position) {
  uLongf packedSize = compressBound(uLong(json.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(json.data()),
                uLong(json.size()), 9) != Z_OK) {
    return "";
  }
  packed.resize(packedSize);
  std::string base64((packed.size() + 2) / 3 * 4 + 1, '\0');
  Base64_Encode(packed.data(), packed.size(), base64.data());
  base64.resize(base64.size() - 1);
  const std::string digest = Md5Hex(g_usageSettings.validatePrefix + base64 + g_usageSettings.validateSuffix);
  if (position < 0 || position > 11) position = 0;
  const std::string validate = digest.substr(size_t(position) * 2, 4);
  return g_usageSettings.endpoint + "?data=" + Text_UrlEncode(base64) + "&validate=" + validate;
}

void Runner_UsagePing() {
  if (g_sent) return;
  g_sent = true;  // once per run, whatever happens to the request
  if (!Game_Settings().usageReport) return;
  UsageReportFacts facts;
  facts.machineId = OS_GetMachineGuid();
  facts.osVersion = OS_GetVersion();
  facts.language = OS_GetLanguage();
  facts.region = OS_GetRegion();
  facts.systemFacts = OS_GetSystemFacts();
  OS_GetDpi(&facts.dpiX, &facts.dpiY);
  const GameSettings& game = Game_Settings();
  std::memcpy(facts.usageValue, game.usageValue, sizeof facts.usageValue);
  std::memcpy(facts.gameGuid, game.usageGameGuid, sizeof facts.gameGuid);
  facts.gameName = game.gameName;
  std::memcpy(facts.version, game.gameVersion, sizeof facts.version);
  facts.windowWidth = GR_Display().width;
  facts.windowHeight = GR_Display().height;
  const char* device = game.noAudio ? nullptr : Audio_GetDeviceName();
  facts.audioDevice = device != nullptr && *device != 0 ? device : "unknown";
  const std::string url = UsageReport_BuildUrl(UsageReport_BuildJson(facts), std::rand() % 12);
  // Sent with a GET whose response is dropped.
  if (!url.empty()) LoadSave_HttpGetDropped(url.c_str());
}
