#include "services/os_services.h"

#include <cpuid.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include "core/value.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "platform/env.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace {

// The language codes a user's locale can answer with; others give "--".
constexpr const char* kLanguageCodes[] = {
    "af", "sq", "gsw", "am",  "ar",  "hy",  "as",  "az", "ba", "eu", "be", "bn",  "br",  "bg",  "ku", "chr", "ca",
    "zh", "co", "hr",  "cs",  "da",  "prs", "dv",  "nl", "en", "et", "fo", "fil", "fi",  "fr",  "fy", "gl",  "ka",
    "de", "el", "kl",  "gu",  "ha",  "haw", "he",  "hi", "hu", "is", "ig", "id",  "iu",  "ga",  "xh", "zu",  "it",
    "ja", "kn", "kk",  "kh",  "qut", "rw",  "kok", "ko", "ky", "lo", "lv", "lt",  "dsb", "lb",  "mk", "ms",  "ml",
    "mt", "mi", "arn", "mr",  "moh", "mn",  "ne",  "no", "oc", "or", "ps", "pl",  "pt",  "ff",  "pa", "quz", "ro",
    "rm", "ru", "sah", "smn", "sa",  "nso", "tn",  "si", "sk", "sl", "es", "sw",  "sv",  "syr", "tg", "tzm", "ta",
    "tt", "te", "th",  "bo",  "ti",  "tr",  "tk",  "uk", "ur", "ug", "uz", "vi",  "cy",  "wo",  "ii", "yo",
};

// The user's locale name ("da_DK.UTF-8"), from the variables that choose it.
std::string UserLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::optional<std::string> value = Platform_GetEnv(name);
    if (value && !value->empty()) return *value;
  }
  return "";
}

std::string ReadLine(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::string line;
  if (file) std::getline(file, line);
  return line;
}

// "amdgpu" from the device's driver link.
std::string DriverName(const std::filesystem::path& device) {
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(device / "driver", error);
  return error ? std::string("unknown") : target.filename().string();
}

std::string CpuBrand() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(0x80000000, &a, &b, &c, &d) == 0 || a < 0x80000004) return "";
  char brand[49] = {};
  for (unsigned leaf = 0; leaf < 3; ++leaf) {
    __get_cpuid(0x80000002 + leaf, &a, &b, &c, &d);
    const unsigned words[4] = {a, b, c, d};
    std::memcpy(brand + 16 * leaf, words, 16);
  }
  return brand;
}

// Cores: distinct (package, core) pairs of the online processors.
int32_t CoreCount(int32_t logical) {
  std::set<std::pair<std::string, std::string>> cores;
  for (int32_t i = 0; i < logical; ++i) {
    const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(i) + "/topology/";
    const std::string core = ReadLine(base + "core_id");
    if (!core.empty()) cores.insert({ReadLine(base + "physical_package_id"), core});
  }
  return cores.empty() ? logical : int32_t(cores.size());
}

// Percent of memory in use (MemAvailable against MemTotal).
int32_t MemoryLoad() {
  std::ifstream file("/proc/meminfo");
  std::string key;
  uint64_t value = 0, total = 0, available = 0;
  std::string unit;
  while (file >> key >> value >> unit) {
    if (key == "MemTotal:") total = value;
    if (key == "MemAvailable:") available = value;
  }
  return total > 0 && available <= total ? int32_t((total - available) * 100 / total) : 0;
}

// Text between double quotes in JSON: quotes, backslashes and control bytes
// are escaped so that no name can break the document.
std::string Quoted(const std::string& text) {
  std::string out;
  for (unsigned char ch : text) {
    if (ch == '"' || ch == '\\') out += '\\';
    if (ch < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", ch);
      out += escaped;
    } else {
      out += char(ch);
    }
  }
  return out;
}

}  // namespace

std::string OS_GetMachineGuid() {
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    const std::string id = ReadLine(path);
    if (!id.empty()) return id.substr(0, 2047);
  }
  return "NOT SUPPORTED";
}

double OS_GetVersion() {
  utsname name{};
  if (uname(&name) != 0) return -1;
  const char* release = name.release;
  const int32_t major = Text_ToInt32(release, 10);
  const char* dot = std::strchr(release, '.');
  const int32_t minor = dot != nullptr ? Text_ToInt32(dot + 1, 10) : 0;
  return double(major) * 65536 + double(minor);
}

std::string OS_GetLanguage() {
  const std::string locale = UserLocale();
  const std::string language = locale.substr(0, locale.find_first_of("_.@"));
  for (const char* code : kLanguageCodes) {
    if (language == code) return code;
  }
  return "--";
}

std::string OS_GetRegion() {
  const std::string locale = UserLocale();
  const size_t start = locale.find('_');
  if (start == std::string::npos) return "";
  return locale.substr(start + 1, locale.find_first_of(".@", start) - start - 1);
}

void OS_GetDpi(double* x, double* y) {
  float fx = 0, fy = 0;
  const bool known = Screen_GetDpi(&fx, &fy);
  *x = known ? double(fx) : 96.0;
  *y = known ? double(fy) : 96.0;
}

std::vector<VideoAdapter> OS_VideoAdapters(const std::string& drmRoot) {
  std::vector<VideoAdapter> adapters;
  std::error_code error;
  std::vector<std::filesystem::path> cards;
  for (const auto& entry : std::filesystem::directory_iterator(drmRoot, error)) {
    const std::string name = entry.path().filename().string();
    // "card0", not the connectors ("card0-HDMI-A-1") nor render nodes.
    if (name.rfind("card", 0) == 0 && name.find('-') == std::string::npos) cards.push_back(entry.path());
  }
  std::sort(cards.begin(), cards.end());
  for (const std::filesystem::path& card : cards) {
    const std::filesystem::path device = card / "device";
    VideoAdapter adapter;
    adapter.name = DriverName(device);
    adapter.deviceName = "/dev/dri/" + card.filename().string();
    adapter.vendorId = uint16_t(Text_ToInt32(ReadLine(device / "vendor").c_str(), 16));
    adapter.deviceId = uint16_t(Text_ToInt32(ReadLine(device / "device").c_str(), 16));
    // Only some drivers (amdgpu) tell their memory.
    const std::string vram = ReadLine(device / "mem_info_vram_total");
    adapter.memoryBytes = vram.empty() ? 0 : uint64_t(Text_ToInt64(vram.c_str(), 10));
    adapters.push_back(adapter);
  }
  return adapters;
}

bool Video_GetAdapterMemory(int32_t monitor, uint32_t* bytes) {
  *bytes = 0;
  if (monitor < 0) return false;
  const std::vector<VideoAdapter> adapters = OS_VideoAdapters();
  if (adapters.empty() || adapters.front().memoryBytes == 0) return false;
  // The report's field is 32 bits: larger memories saturate.
  const uint64_t memory = adapters.front().memoryBytes;
  *bytes = memory > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(memory);
  return true;
}

int32_t OS_GetInfo() {
  const int32_t map = DS_MapCreate();
  DS_MapAddString(map, "udid", OS_GetMachineGuid().c_str());
  const std::vector<VideoAdapter> adapters = OS_VideoAdapters();
  const size_t monitors = Window_Monitors().size();
  if (adapters.empty()) return map;
  const VideoAdapter& adapter = adapters.front();
  DSLockGuard lock;
  for (size_t i = 0; i < std::max<size_t>(monitors, 1); ++i) {
    char key[64], guid[64];
    auto add = [&](const char* field) {
      std::snprintf(key, sizeof key, "video_adapter_%d_%s", int(i), field);
      return key;
    };
    DS_MapAddString(map, add("name"), adapter.name.c_str());
    DS_MapAddString(map, add("device_name"), adapter.deviceName.c_str());
    DS_MapAddReal(map, add("driver_version_high"), 0);
    DS_MapAddReal(map, add("driver_version_low"), 0);
    // The PCI vendor and device in the identifier's first group.
    std::snprintf(guid, sizeof guid, "{%04X%04X-0000-0000-0000-000000000000}", adapter.vendorId, adapter.deviceId);
    DS_MapAddString(map, add("device_identifier"), guid);
  }
  return map;
}

SystemFacts OS_CollectSystemFacts() {
  SystemFacts facts;
  facts.cpuBrand = CpuBrand();
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  facts.logical = online > 0 ? int32_t(online) : 0;
  facts.cores = CoreCount(facts.logical);
  struct sysinfo info {};
  if (sysinfo(&info) == 0) facts.physicalMemory = uint64_t(info.totalram) * info.mem_unit;
  facts.memoryLoad = MemoryLoad();
  const std::vector<WindowRect> screens = Window_Monitors();
  WindowDisplayMode mode;
  const bool haveMode = Window_DisplayMode(&mode);
  const std::vector<VideoAdapter> adapters = OS_VideoAdapters();
  for (size_t i = 0; i < screens.size(); ++i) {
    SystemFacts::Monitor m;
    m.width = screens[i].right - screens[i].left;
    m.height = screens[i].bottom - screens[i].top;
    if (haveMode) {
      m.refresh = mode.refreshRate;
      m.bitsPerPixel = mode.bitsPerPixel;
    }
    m.adapter = adapters.empty() ? "" : adapters.front().name;
    Video_GetAdapterMemory(int32_t(i), &m.videoMemory);
    facts.monitors.push_back(m);
  }
  return facts;
}

std::string OS_FormatSystemFacts(const SystemFacts& facts) {
  char line[1024];
  std::string out = "\"cpu\" : \"" + Quoted(facts.cpuBrand) + "\",";
  std::snprintf(line, sizeof line, "\"cpuN\" : \"%d,%d\",", facts.cores, facts.logical);
  out += line;
  out += "\"w64\" : \"64\",";
  std::snprintf(line, sizeof line, "\"phyM\" : \"0x%016llx\",", static_cast<unsigned long long>(facts.physicalMemory));
  out += line;
  std::snprintf(line, sizeof line, "\"ldM\" : \"%d\",", facts.memoryLoad);
  out += line;
  std::snprintf(line, sizeof line, "\"mon\" : \"%d,", int(facts.monitors.size()));
  out += line;
  // From the last monitor to the first.
  for (auto m = facts.monitors.rbegin(); m != facts.monitors.rend(); ++m) {
    std::snprintf(line, sizeof line, "(%d,%d,%d,%d,'", m->width, m->height, m->refresh, m->bitsPerPixel);
    out += line;
    out += Quoted(m->adapter);
    std::snprintf(line, sizeof line, "',0x%08x,)", m->videoMemory);
    out += line;
  }
  return out + "\",";
}

std::string OS_GetSystemFacts() { return OS_FormatSystemFacts(OS_CollectSystemFacts()); }

std::string OS_JsonText(const std::string& text) { return Quoted(text); }

std::string OS_NormaliseUrl(const std::string& url) {
  std::string out = url;
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  size_t i = 0;
  while (i + 1 < out.size()) {
    if (out[i] == '/' && out[i + 1] == '/' && (i == 0 || out[i - 1] != ':')) {
      out.erase(i, 1);  // the same place is looked at again
    } else {
      ++i;
    }
  }
  return out;
}
