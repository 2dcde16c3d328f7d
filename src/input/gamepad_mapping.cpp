// Controller mapping strings (the community game-controller database format):
// which raw axis, button or hat of a controller model plays each standard
// pad element. The list is newest first, so a later mapping for the same
// controller wins.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/save_path.h"
#include "gamepad.h"
#include "platform/env.h"

const char* const kGamepadElementKeys[GAMEPAD_ELEMENTS] = {
    "a",     "b",     "x",         "y",          "leftshoulder", "rightshoulder", "lefttrigger", "righttrigger",
    "guide", "start", "leftstick", "rightstick", "dpup",         "dpdown",        "dpleft",      "dpright",
    "leftx", "lefty", "rightx",    "righty",     "back"};

namespace {

GamepadMapping* g_head = nullptr;

// Mappings built into the program, for controllers of this platform that
// the pad back end reports as raw devices.
const char kBuiltInMappings[] =
    "# Linux - raw controllers\n"
    "03000000790000000600000010010000,Generic USB Joystick,a:b2,b:b1,back:b8,dpdown:h0.4,dpleft:h0.8,"
    "dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,"
    "rightstick:b11,righttrigger:b7,rightx:a3,righty:a4,start:b9,x:b3,y:b0,platform:Linux,\n"
    "030000006d04000016c2000010010000,Logitech Dual Action,a:b1,b:b2,back:b8,dpdown:h0.4,dpleft:h0.8,"
    "dpright:h0.2,dpup:h0.1,leftshoulder:b4,leftstick:b10,lefttrigger:b6,leftx:a0,lefty:a1,rightshoulder:b5,"
    "rightstick:b11,righttrigger:b7,rightx:a2,righty:a3,start:b9,x:b0,y:b3,platform:Linux,\n";

// The leading decimal digits; 0 without any (saturating, never overflowing).
int32_t Number(const char* text) {
  int64_t n = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text)
    n = std::min<int64_t>(n * 10 + (*text - '0'), INT32_MAX);
  return int32_t(n);
}

int32_t PlatformCode(const std::string& value) {
  if (strcasecmp(value.c_str(), "mac os x") == 0) return 1;
  if (strcasecmp(value.c_str(), "linux") == 0) return 6;
  return 0;  // "windows", and any other system
}

void SetElement(GamepadMapping::Element* element, const std::string& value) {
  switch (value[0]) {
    case 'a': *element = {GAMEPAD_AXIS, Number(value.c_str() + 1), -1}; break;
    case 'b': *element = {GAMEPAD_BUTTON, Number(value.c_str() + 1), -1}; break;
    case 'h': {
      const int32_t hat = value.size() > 1 && std::isdigit(static_cast<unsigned char>(value[1])) ? value[1] - '0' : 0;
      *element = {GAMEPAD_HAT, hat, value.size() > 3 ? Number(value.c_str() + 3) : 0};
      break;
    }
    default: OutputConsole()->Output("Unable to parse gamepad mapping value - %s", value.c_str());
  }
}

int32_t ElementOf(const std::string& key) {
  for (int32_t i = 0; i < GAMEPAD_ELEMENTS; ++i) {
    if (strcasecmp(key.c_str(), kGamepadElementKeys[i]) == 0) return i;
  }
  return -1;
}

}  // namespace

GamepadMapping* GamepadMapping_Parse(const char* text) {
  const std::string line = text != nullptr ? text : "";
  const size_t first = line.find(',');
  if (first == std::string::npos) return nullptr;
  const size_t second = line.find(',', first + 1);
  if (second == std::string::npos) return nullptr;
  auto* mapping = new GamepadMapping;
  mapping->guid = line.substr(0, first);
  mapping->name = line.substr(first + 1, second - first - 1);
  mapping->next = g_head;
  g_head = mapping;
  for (size_t pos = second + 1; pos < line.size();) {
    size_t end = line.find(',', pos);
    if (end == std::string::npos) end = line.size();
    const std::string field = line.substr(pos, end - pos);
    const size_t colon = field.find(':');
    if (colon == std::string::npos) break;  // the walk ends at a field without a colon
    const std::string key = field.substr(0, colon), value = field.substr(colon + 1);
    if (strcasecmp(key.c_str(), "platform") == 0) {
      mapping->platform = PlatformCode(value);
    } else if (const int32_t element = ElementOf(key); element >= 0 && !value.empty()) {
      SetElement(&mapping->elements[element], value);
    }
    pos = end + 1;
  }
  return mapping;
}

int32_t GamepadMapping_ParseText(const char* text, size_t length) {
  const std::string block(text, length);
  int32_t added = 0;
  for (size_t pos = 0; pos < block.size();) {
    size_t end = block.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = block.size();
    const std::string line = block.substr(pos, end - pos);
    pos = block.find_first_not_of("\r\n", end);
    if (pos == std::string::npos) pos = block.size();
    if (line.empty() || line[0] == '#') continue;
    if (GamepadMapping_Parse(line.c_str()) != nullptr) {
      ++added;
    } else {
      OutputConsole()->Output("Unable to parse mapping string - %s\n", line.c_str());
    }
  }
  return added;
}

int32_t GamepadMapping_LoadFile(const char* name) {
  size_t size = 0;
  uint8_t* bytes = LoadSave_ReadSaveOrBundleFile(name, &size);
  if (bytes == nullptr) return 0;
  const int32_t added = GamepadMapping_ParseText(reinterpret_cast<const char*>(bytes), size);
  MEM_FREE(bytes);
  return added;
}

const GamepadMapping* GamepadMapping_Find(const uint8_t guid[16]) {
  char digits[33];
  for (int32_t i = 0; i < 16; ++i) std::snprintf(digits + 2 * i, 3, "%02x", guid[i]);
  for (const GamepadMapping* m = g_head; m != nullptr; m = m->next) {
    if (m->platform == GAMEPAD_THIS_PLATFORM && strcasecmp(m->guid.c_str(), digits) == 0) return m;
  }
  return nullptr;
}

std::string GamepadMapping_List() {
  std::string out;
  for (const GamepadMapping* m = g_head; m != nullptr; m = m->next) {
    out += m->guid + "," + m->name + ",platform:";
    out += m->platform == 1 ? "Mac OS X" : m->platform == 6 ? "linux" : "Windows";
    out += ",";
    for (int32_t i = 0; i < GAMEPAD_ELEMENTS; ++i) {
      const GamepadMapping::Element& e = m->elements[i];
      if (e.kind == GAMEPAD_UNSET) continue;
      out += std::string(kGamepadElementKeys[i]) + ":";
      if (e.kind == GAMEPAD_AXIS) out += "a" + std::to_string(e.index);
      if (e.kind == GAMEPAD_BUTTON) out += "b" + std::to_string(e.index);
      if (e.kind == GAMEPAD_HAT) out += "h" + std::to_string(e.index) + "." + std::to_string(e.hatMask);
      out += ",";
    }
    out += "\n";
  }
  return out;
}

void GamepadMapping_LoadStartup() {
  GamepadMapping_ParseText(kBuiltInMappings, sizeof kBuiltInMappings - 1);
  GamepadMapping_LoadFile("gamecontrollerdb.txt");
  if (const auto config = Platform_GetEnv("SDL_GAMECONTROLLERCONFIG")) {
    if (GamepadMapping_Parse(config->c_str()) == nullptr)
      OutputConsole()->Output("Unable to parse mapping string - %s\n", config->c_str());
  }
}

void GamepadMapping_FreeAll() {
  while (g_head != nullptr) {
    GamepadMapping* next = g_head->next;
    delete g_head;
    g_head = next;
  }
}
