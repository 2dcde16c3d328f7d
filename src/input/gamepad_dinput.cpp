// Pad slots 4-11: game controllers that are not standard pads, read as raw
// axes, buttons and hats and laid out either by their mapping string (the 17
// standard buttons and 4 axes first) or in their maker's order. Standard pads
// never reach this list: the back end reports them on its ports instead.
#include <algorithm>
#include <array>
#include <vector>

#include "gamepad.h"
#include "core/program.h"
#include "input/input.h"
#include "platform/gamepad.h"

namespace {

struct DirectInputDevice {
  int32_t id = -1;
  uint8_t productGuid[16] = {};
  PadDeviceCaps caps;
  PadDeviceState state;
  std::string instanceName, description;
  CGamepad* pad = nullptr;
  const GamepadMapping* mapping = nullptr;
};

// The prepared devices, newest first.
std::vector<DirectInputDevice*> g_devices;
CGamepad* g_pool[GAMEPAD_DINPUT_SLOTS] = {};
std::vector<CGamepad*> g_free;  // the top is the back

constexpr int32_t kMappedButtons = 17, kMappedAxes = 4;
// The pad's first 17 buttons, by element.
constexpr GamepadElement kButtonElements[kMappedButtons] = {
    GE_A,     GE_B,     GE_X,         GE_Y,          GE_LEFTSHOULDER, GE_RIGHTSHOULDER, GE_LEFTTRIGGER, GE_RIGHTTRIGGER,
    GE_GUIDE, GE_START, GE_LEFTSTICK, GE_RIGHTSTICK, GE_DPUP,         GE_DPDOWN,        GE_DPLEFT,      GE_DPRIGHT,
    GE_BACK};
constexpr GamepadElement kAxisElements[kMappedAxes] = {GE_LEFTX, GE_LEFTY, GE_RIGHTX, GE_RIGHTY};

CGamepad* TakeFree() {
  if (g_free.empty()) return nullptr;
  CGamepad* pad = g_free.back();
  g_free.pop_back();
  return pad;
}

// A device of the enumeration with its mapping; null when it cannot be opened.
DirectInputDevice* Prepare(const PadDeviceInfo& info) {
  auto* device = new DirectInputDevice;
  device->id = info.id;
  std::copy(std::begin(info.productGuid), std::end(info.productGuid), device->productGuid);
  device->mapping = GamepadMapping_Find(device->productGuid);
  device->instanceName = device->mapping != nullptr ? device->mapping->name : info.name;
  device->description = device->instanceName;
  if (!Pad_Current().openDevice(info.id, &device->caps)) {
    delete device;
    return nullptr;
  }
  return device;
}

void Release(DirectInputDevice* device) {
  Pad_Current().closeDevice(device->id);
  delete device;
}

std::vector<PadDeviceInfo> Enumerate() {
  std::vector<PadDeviceInfo> found(64);
  found.resize(size_t(Pad_Current().listDevices(found.data(), int32_t(found.size()))));
  return found;
}

}  // namespace

// A point-of-view angle as hat bits: 1 up, 2 right, 4 down, 8 left.
int32_t DirectInput_HatBits(uint32_t pov) {
  if ((pov & 0xFFFF) == 0xFFFF) return 0;
  static const int32_t kBits[] = {1, 3, 2, 6, 4, 12, 8, 9};
  return kBits[((pov + 2250) % 36000) / 4500];
}

namespace {

struct RawValues {
  std::vector<float> buttons, axes;
  std::vector<int32_t> hats;  // hat bits
};

RawValues ReadRaw(const DirectInputDevice& d) {
  RawValues raw;
  for (int32_t b = 0; b < d.caps.buttons; ++b) raw.buttons.push_back(d.state.buttons[b] != 0 ? 1.0f : 0.0f);
  for (int32_t a = 0; a < d.caps.axes; ++a) raw.axes.push_back(float(d.state.axes[a]) / 1000.0f);
  for (int32_t h = 0; h < d.caps.hats; ++h) raw.hats.push_back(DirectInput_HatBits(d.state.hats[h]));
  return raw;
}

float HatValue(const RawValues& raw, const GamepadMapping::Element& e) {
  if (e.index < 0 || e.index >= int32_t(raw.hats.size())) return 0.0f;
  return (raw.hats[size_t(e.index)] & e.hatMask) != 0 ? 1.0f : 0.0f;
}

void ApplyMapping(CGamepad* pad, const GamepadMapping& mapping, const RawValues& raw) {
  std::vector<bool> buttonUsed(raw.buttons.size()), axisUsed(raw.axes.size());
  auto validButton = [&](int32_t i) { return i >= 0 && i < int32_t(raw.buttons.size()); };
  auto validAxis = [&](int32_t i) { return i >= 0 && i < int32_t(raw.axes.size()); };
  std::vector<float> buttons, axes;
  for (GamepadElement element : kButtonElements) {
    const GamepadMapping::Element& e = mapping.elements[element];
    float v = 0.0f;
    if (e.kind == GAMEPAD_AXIS && validAxis(e.index)) {
      v = (1.0f + raw.axes[size_t(e.index)]) * 0.5f;
    } else if (e.kind == GAMEPAD_BUTTON && validButton(e.index)) {
      v = raw.buttons[size_t(e.index)];
      buttonUsed[size_t(e.index)] = true;
    } else if (e.kind == GAMEPAD_HAT) {
      v = HatValue(raw, e);
    }
    buttons.push_back(v);
  }
  for (GamepadElement element : kAxisElements) {
    const GamepadMapping::Element& e = mapping.elements[element];
    float v = 0.0f;
    if (e.kind == GAMEPAD_AXIS && validAxis(e.index)) {
      v = raw.axes[size_t(e.index)];
      axisUsed[size_t(e.index)] = true;
    } else if (e.kind == GAMEPAD_BUTTON && validButton(e.index)) {
      v = raw.buttons[size_t(e.index)];
    } else if (e.kind == GAMEPAD_HAT) {
      v = HatValue(raw, e);
    }
    axes.push_back(v);
  }
  for (size_t b = 0; b < raw.buttons.size(); ++b) {
    if (!buttonUsed[b]) buttons.push_back(raw.buttons[b]);
  }
  for (size_t a = 0; a < raw.axes.size(); ++a) {
    if (!axisUsed[a]) axes.push_back(raw.axes[a]);
  }
  pad->SetCounts(int32_t(buttons.size()), int32_t(axes.size()));
  pad->SetValues(buttons.data(), axes.data());
}

// Without a mapping: the raw buttons, then four buttons per hat (up, right,
// down, left), and the raw axes.
void ApplyRaw(CGamepad* pad, const RawValues& raw) {
  std::vector<float> buttons = raw.buttons;
  for (int32_t bits : raw.hats) {
    for (int32_t bit : {1, 2, 4, 8}) buttons.push_back((bits & bit) != 0 ? 1.0f : 0.0f);
  }
  pad->SetCounts(int32_t(buttons.size()), int32_t(raw.axes.size()));
  pad->SetValues(buttons.data(), raw.axes.data());
}

void Lose(DirectInputDevice* device) {
  device->state = PadDeviceState{};
  if (device->pad != nullptr) device->pad->SetConnected(false);
}

}  // namespace

void Gamepad_CreatePads() {
  if (g_pool[0] != nullptr) return;
  for (CGamepad*& pad : g_pool) pad = new CGamepad(128, 40);
  g_free.assign(std::rbegin(g_pool), std::rend(g_pool));
}

void Gamepad_CreateXInputPads(int32_t n) {
  Gamepad_SetCount(GAMEPAD_XINPUT_SLOTS + n);
  XInput_CreatePads();
  // The first n devices take records from the free stack.
  for (size_t i = 0; i < g_devices.size() && int32_t(i) < n; ++i) {
    DirectInputDevice* device = g_devices[i];
    device->pad = TakeFree();
    if (device->pad != nullptr) device->pad->SetDescription(device->description.c_str());
  }
  for (int32_t i = 0; i < n && i < GAMEPAD_DINPUT_SLOTS; ++i) Gamepad_Put(GAMEPAD_XINPUT_SLOTS + i, g_pool[i]);
  XInput_DetectPads();
}

int32_t DirectInput_Init() {
  if (Game_Settings().noDirectInput) {
    Gamepad_CreateXInputPads(0);
    return -1;
  }
  int32_t count = -1;
  if (Gamepad_BackendStarted()) {
    count = 0;
    for (const PadDeviceInfo& info : Enumerate()) {
      if (DirectInputDevice* device = Prepare(info)) {
        g_devices.insert(g_devices.begin(), device);
        ++count;
      }
    }
  }
  Gamepad_CreateXInputPads(GAMEPAD_DINPUT_SLOTS);
  return count;
}

void DirectInput_RefreshDevices() {
  if (!Gamepad_BackendStarted()) return;
  std::vector<DirectInputDevice*> old = g_devices, fresh;
  for (const PadDeviceInfo& info : Enumerate()) {
    auto same = std::find_if(old.begin(), old.end(), [&](const DirectInputDevice* d) { return d->id == info.id; });
    if (same != old.end()) {
      fresh.insert(fresh.begin(), *same);
      old.erase(same);
    } else if (DirectInputDevice* device = Prepare(info)) {
      fresh.insert(fresh.begin(), device);
    }
  }
  // The devices that went give their records back first, so that a device
  // that found the pool empty can take one now.
  for (DirectInputDevice* gone : old) {
    if (gone->pad != nullptr) {
      gone->pad->SetConnected(false);
      gone->pad->SetDescription("");
      g_free.push_back(gone->pad);
    }
    Release(gone);
  }
  g_devices = fresh;
  for (auto it = g_devices.rbegin(); it != g_devices.rend(); ++it) {
    DirectInputDevice* device = *it;
    if (device->pad != nullptr) continue;
    device->pad = TakeFree();
    if (device->pad == nullptr) break;
    device->pad->SetDescription(device->description.c_str());
    device->pad->SetConnected(true);
  }
}

void DirectInput_Poll() {
  const PadBackend& backend = Pad_Current();
  for (DirectInputDevice* device : g_devices) {
    // Acquiring fails while the game's window is not in front, as for a
    // device opened for the foreground only.
    if (!Gamepad_WindowActive() || !backend.readDevice(device->id, &device->state)) {
      Lose(device);
      continue;
    }
    if (device->pad == nullptr) continue;
    const RawValues raw = ReadRaw(*device);
    if (device->mapping != nullptr) {
      ApplyMapping(device->pad, *device->mapping, raw);
    } else {
      ApplyRaw(device->pad, raw);
    }
    device->pad->SetConnected(true);
  }
}

void DirectInput_Shutdown() {
  for (DirectInputDevice* device : g_devices) Release(device);
  g_devices.clear();
  g_free.clear();
  for (CGamepad*& pad : g_pool) {
    delete pad;
    pad = nullptr;
  }
}
