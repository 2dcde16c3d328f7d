// The media control interface: command texts parsed into words and run on
// the open devices, which are found by alias (or by the file they opened).
#include "mci.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mpeg_device.h"
#include "core/diagnostics.h"

namespace {

struct CaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

std::map<std::string, std::unique_ptr<MpegDevice>, CaseLess>& Devices() {
  static std::map<std::string, std::unique_ptr<MpegDevice>, CaseLess> devices;
  return devices;
}

bool Is(const std::string& word, const char* keyword) { return strcasecmp(word.c_str(), keyword) == 0; }

// The command's words: runs of characters between white space, or a text
// between double quotes taken whole. "wait" and "notify" change nothing
// here (no command blocks, nothing is notified) and are passed over.
std::vector<std::string> Words(const char* command) {
  std::vector<std::string> words;
  const char* c = command;
  while (*c != '\0') {
    while (std::isspace(static_cast<unsigned char>(*c))) ++c;
    if (*c == '\0') break;
    std::string word;
    if (*c == '"') {
      for (++c; *c != '\0' && *c != '"'; ++c) word += *c;
      if (*c == '"') ++c;
    } else {
      for (; *c != '\0' && !std::isspace(static_cast<unsigned char>(*c)); ++c) word += *c;
    }
    if (!Is(word, "wait") && !Is(word, "notify")) words.push_back(word);
  }
  return words;
}

// A decimal number of milliseconds; false when the word is none.
bool Milliseconds(const std::string& word, int64_t* out) {
  if (word.empty()) return false;
  char* end = nullptr;
  const long long value = std::strtoll(word.c_str(), &end, 10);
  if (*end != '\0' || value < 0) return false;
  *out = value;
  return true;
}

uint32_t Open(const std::vector<std::string>& w) {
  if (w.size() < 2) return kMciErrorMissingParameter;
  const std::string& element = w[1];
  std::string type, alias;
  for (size_t i = 2; i < w.size(); ++i) {
    if (Is(w[i], "type") && i + 1 < w.size()) type = w[++i];
    else if (Is(w[i], "alias") && i + 1 < w.size()) alias = w[++i];
    else if (!Is(w[i], "shareable")) return kMciErrorUnrecognizedKeyword;
  }
  // Without a type the file's extension chooses, as MCI's registry would.
  const size_t dot = element.find_last_of('.');
  const bool mp3 = dot != std::string::npos && Is(element.substr(dot), ".mp3");
  if (type.empty() ? !mp3 : !Is(type, "mpegvideo")) return kMciErrorInvalidDeviceName;
  const std::string name = alias.empty() ? element : alias;
  if (Devices().count(name) != 0) return kMciErrorDuplicateAlias;
  uint32_t error = 0;
  std::unique_ptr<MpegDevice> device = MpegDevice::Open(element, &error);
  if (device == nullptr) return error;
  Devices()[name] = std::move(device);
  return 0;
}

uint32_t Play(MpegDevice& device, const std::vector<std::string>& w) {
  bool repeat = false;
  int64_t from = -1;
  for (size_t i = 2; i < w.size(); ++i) {
    if (Is(w[i], "repeat")) {
      repeat = true;
    } else if (Is(w[i], "from")) {
      if (i + 1 >= w.size()) return kMciErrorMissingParameter;
      if (!Milliseconds(w[++i], &from)) return kMciErrorBadInteger;
    } else {
      return kMciErrorUnrecognizedKeyword;
    }
  }
  device.Play(repeat, from);
  return 0;
}

uint32_t Seek(MpegDevice& device, const std::vector<std::string>& w) {
  if (w.size() != 4 || !Is(w[2], "to")) return kMciErrorMissingParameter;
  int64_t ms = 0;
  if (Is(w[3], "start")) ms = 0;
  else if (Is(w[3], "end")) ms = device.LengthMs();
  else if (!Milliseconds(w[3], &ms)) return kMciErrorBadInteger;
  device.Seek(ms);
  return 0;
}

// Times are always milliseconds; seeking is always exact.
uint32_t Set(const std::vector<std::string>& w) {
  if (w.size() == 5 && Is(w[2], "time") && Is(w[3], "format")) {
    return Is(w[4], "milliseconds") || Is(w[4], "ms") ? 0 : kMciErrorOutOfRange;
  }
  if (w.size() == 5 && Is(w[2], "seek") && Is(w[3], "exactly")) {
    return Is(w[4], "on") || Is(w[4], "off") ? 0 : kMciErrorUnrecognizedKeyword;
  }
  return kMciErrorUnrecognizedKeyword;
}

uint32_t SetAudio(MpegDevice& device, const std::vector<std::string>& w) {
  if (w.size() != 5 || !Is(w[2], "volume") || !Is(w[3], "to")) return kMciErrorUnrecognizedKeyword;
  int64_t level = 0;
  if (!Milliseconds(w[4], &level)) return kMciErrorBadInteger;
  if (level > 1000) return kMciErrorOutOfRange;
  device.SetVolume(int32_t(level));
  return 0;
}

uint32_t Status(MpegDevice& device, const std::vector<std::string>& w, std::string* reply) {
  if (w.size() != 3) return kMciErrorMissingParameter;
  if (Is(w[2], "mode")) *reply = device.Mode();
  else if (Is(w[2], "length")) *reply = std::to_string(device.LengthMs());
  else if (Is(w[2], "position")) *reply = std::to_string(device.PositionMs());
  else if (Is(w[2], "ready")) *reply = "true";
  else return kMciErrorUnrecognizedKeyword;
  return 0;
}

uint32_t Run(const std::vector<std::string>& w, std::string* reply) {
  if (w.empty()) return kMciErrorUnrecognizedCommand;
  const std::string& verb = w[0];
  if (Is(verb, "open")) return Open(w);
  if (w.size() < 2) return kMciErrorMissingParameter;
  if (Is(verb, "close") && Is(w[1], "all")) {
    Mci_CloseAll();
    return 0;
  }
  auto found = Devices().find(w[1]);
  if (found == Devices().end()) return kMciErrorInvalidDeviceName;
  MpegDevice& device = *found->second;
  auto alone = [&](void (MpegDevice::*operation)()) {
    if (w.size() != 2) return kMciErrorUnrecognizedKeyword;
    (device.*operation)();
    return uint32_t(0);
  };
  if (Is(verb, "close")) {
    if (w.size() != 2) return kMciErrorUnrecognizedKeyword;
    if (const std::string log = device.TakeLog(); !log.empty()) OutputConsole()->Output("%s", log.c_str());
    Devices().erase(found);
    return 0;
  }
  if (Is(verb, "play")) return Play(device, w);
  if (Is(verb, "pause")) return alone(&MpegDevice::Pause);
  if (Is(verb, "resume")) return alone(&MpegDevice::Resume);
  if (Is(verb, "stop")) return alone(&MpegDevice::Stop);
  if (Is(verb, "seek")) return Seek(device, w);
  if (Is(verb, "set")) return Set(w);
  if (Is(verb, "setaudio")) return SetAudio(device, w);
  if (Is(verb, "status")) return Status(device, w, reply);
  return kMciErrorUnrecognizedCommand;
}

}  // namespace

uint32_t Mci_SendString(const char* command, char* reply, size_t replySize) {
  std::string answer;
  const uint32_t code = Run(Words(command != nullptr ? command : ""), &answer);
  if (reply != nullptr && replySize > 0) {
    std::snprintf(reply, replySize, "%s", code == 0 ? answer.c_str() : "");
  }
  return code;
}

bool Mci_GetErrorString(uint32_t code, char* text, size_t size) {
  static const struct {
    uint32_t code;
    const char* text;
  } kTexts[] = {
      {kMciErrorUnrecognizedKeyword, "The driver cannot recognize the specified command parameter."},
      {kMciErrorUnrecognizedCommand, "The driver cannot recognize the specified command."},
      {kMciErrorHardware, "There is a problem with your media device. Make sure it is working correctly."},
      {kMciErrorInvalidDeviceName, "The specified device is not open or is not recognized by MCI."},
      {kMciErrorBadInteger, "The specified integer is invalid for this command."},
      {kMciErrorMissingParameter, "The specified command requires a parameter. Please supply one."},
      {kMciErrorFileNotFound, "Cannot find the specified file. Make sure the path and filename are correct."},
      {kMciErrorOutOfRange, "The specified parameter is out of range for the specified command."},
      {kMciErrorDuplicateAlias, "The specified alias is already being used in this application."},
      {kMciErrorInvalidFile, "The specified file cannot be played on the specified MCI device."},
  };
  if (text == nullptr || size == 0) return false;
  for (const auto& entry : kTexts) {
    if (entry.code != code) continue;
    std::snprintf(text, size, "%s", entry.text);
    return true;
  }
  std::snprintf(text, size, "%s", "Unknown MCI error.");
  return false;
}

void Mci_Tick() {
  for (auto& [name, device] : Devices()) {
    if (const std::string log = device->TakeLog(); !log.empty()) OutputConsole()->Output("%s", log.c_str());
  }
}

void Mci_CloseAll() {
  Mci_Tick();
  Devices().clear();
}

int32_t Mci_OpenCount() { return int32_t(Devices().size()); }
