// Virtual keys: screen rectangles that act as a key or a mouse button while
// the held left button (pointer contact) lies inside them.
#include <cctype>
#include <cstring>
#include <string>

#include "core/program.h"
#include "core/value.h"
#include "data/buffer.h"
#include "graphics/display.h"
#include "input/input.h"
#include "io_state.h"
#include "stdlib/ini_file.h"

namespace {

constexpr int32_t kSlots = 128;
constexpr int32_t kHitSlots = 32;  // the hit mask has one bit per slot 0-31
constexpr int32_t kSaveMarker = 851;
constexpr uint16_t kInUse = 1, kVisible = 2;

struct VirtualKey {
  uint16_t flags;
  uint16_t index;
  int32_t left, top, right, bottom;
  int32_t width, height;
  int32_t u, v;
  int32_t key;
  int32_t button;
};

VirtualKey g_keys[kSlots];
int32_t g_count = kSlots;
bool g_tableExists = false;
uint32_t g_previousHits = 0;
std::string g_texture;

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kSlots; }

VirtualKey* Alloc() {
  for (int32_t i = 0; i < kSlots; ++i) {
    if (g_keys[i].flags == 0) {
      g_keys[i].index = static_cast<uint16_t>(i);
      return &g_keys[i];
    }
  }
  return nullptr;
}

void Place(VirtualKey* k, int32_t x, int32_t y, int32_t w, int32_t h) {
  k->left = x;
  k->top = y;
  k->width = w;
  k->height = h;
  k->right = x + w;
  k->bottom = y + h;
}

// A named constant's value (the lookup ignores letter case).
int32_t ConstantValue(const char* name) {
  const RValue* value = Code_Constant_Find(name);
  if (value == nullptr || value->Kind() != VALUE_REAL) return 0;
  return static_cast<int32_t>(value->real);
}

int32_t IniKeyCode(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  if (std::strncmp(text, "VK_", 3) == 0) return ConstantValue(text);
  if (std::strncmp(text, "MB_", 3) == 0 || std::isspace(static_cast<unsigned char>(*text))) return 0;
  return static_cast<unsigned char>(*text);
}

int32_t IniButton(const char* text) {
  if (text == nullptr || std::strncmp(text, "MB_", 3) != 0) return 0;
  return ConstantValue(text);
}

}  // namespace

void VirtualKey_CreateTable() {
  // Keys read from "options.ini" before start-up finished are kept.
  for (int32_t i = 0; i < kSlots; ++i) g_keys[i].index = static_cast<uint16_t>(i);
  g_count = kSlots;
  g_previousHits = 0;
  g_tableExists = true;
}

void VirtualKey_FreeTable() {
  std::memset(g_keys, 0, sizeof g_keys);
  g_count = kSlots;
  g_tableExists = false;
  g_previousHits = 0;
}

int32_t VirtualKey_Add(const VirtualKeyDef& def) {
  VirtualKey* k = Alloc();
  if (k == nullptr) return -1;
  Place(k, def.x, def.y, def.width, def.height);
  k->u = k->v = 0;
  k->key = def.key & 0xFF;
  k->button = def.button & 0xFF;
  k->flags = kInUse;
  return k->index;
}

void VirtualKey_Free(int32_t slot) {
  if (slot >= 0 && slot < g_count) g_keys[slot].flags = 0;
}

bool VirtualKey_InUse(int32_t slot) { return ValidSlot(slot) && (g_keys[slot].flags & kInUse) != 0; }

void VirtualKey_SetVisible(int32_t slot, bool visible) {
  if (!VirtualKey_InUse(slot)) return;
  if (visible) {
    g_keys[slot].flags |= kVisible;
  } else {
    g_keys[slot].flags &= static_cast<uint16_t>(~kVisible);
  }
}

void VirtualKey_ClearAll() {
  for (VirtualKey& k : g_keys) k.flags = 0;
}

std::vector<VirtualKeyRect> VirtualKey_Shown() {
  std::vector<VirtualKeyRect> shown;
  for (int32_t i = 0; i < g_count; ++i) {
    const VirtualKey& k = g_keys[i];
    if (k.flags & kVisible) shown.push_back(VirtualKeyRect{k.left, k.top, k.right, k.bottom});
  }
  return shown;
}

void VirtualKey_ReadIni(const IniFile& ini) {
  const int32_t count = ini.ReadInt("IO_VIRTUAL_BUTTONS", "NUM_BUTTONS", 0);
  g_texture = ini.ReadString("IO_VIRTUAL_BUTTONS", "TEXTURE", "");
  for (int32_t i = 0; i < count; ++i) {
    VirtualKey* k = Alloc();
    if (k == nullptr) break;
    const std::string section = "IO_BUTTON_" + std::to_string(i);
    const char* s = section.c_str();
    Place(k, ini.ReadInt(s, "X", 0), ini.ReadInt(s, "Y", 0), ini.ReadInt(s, "W", 0), ini.ReadInt(s, "H", 0));
    k->u = ini.ReadInt(s, "U", 0);
    k->v = ini.ReadInt(s, "V", 0);
    k->key = IniKeyCode(ini.ReadString(s, "KEY", "")) & 0xFF;
    k->button = IniButton(ini.ReadString(s, "BUTTON", "")) & 0xFF;
    k->flags = kInUse;
  }
}

void VirtualKey_Update() {
  if (!g_tableExists) return;
  uint32_t hits = 0;
  PointerContact* contacts = IO_PointerContactsStep();
  for (int32_t c = 0; c < IO_POINTER_CONTACTS; ++c) {
    if ((contacts[c].state & POINTER_HELD) == 0) continue;
    float gx = 0, gy = 0;
    GR_GUI_FromWindow(float(contacts[c].x), float(contacts[c].y), &gx, &gy);
    const int32_t x = int32_t(gx), y = int32_t(gy);
    for (int32_t i = 0; i < kHitSlots; ++i) {
      const VirtualKey& k = g_keys[i];
      if ((k.flags & kInUse) && x >= k.left && x < k.right && y >= k.top && y < k.bottom) hits |= 1u << i;
    }
    contacts[c].state = 0;
  }
  const uint32_t changed = hits ^ g_previousHits;
  IO_KeyState& step = IO_Step();
  for (int32_t i = 0; i < kHitSlots; ++i) {
    const VirtualKey& k = g_keys[i];
    if ((k.flags & kInUse) == 0) continue;
    const uint32_t bit = 1u << i;
    const bool hit = hits & bit, moved = changed & bit;
    uint8_t *down = nullptr, *pressed = nullptr, *released = nullptr;
    if (k.key > 0 && k.key < IO_KEYS) {
      down = &step.down[k.key];
      pressed = &step.pressed[k.key];
      released = &step.released[k.key];
    } else if (k.key == 0 && k.button >= 1 && k.button <= IO_BUTTONS) {
      down = &step.mouseDown[0][k.button - 1];
      pressed = &step.mousePressed[0][k.button - 1];
      released = &step.mouseReleased[0][k.button - 1];
    } else {
      continue;
    }
    // Flags are only set here, so real input stays visible.
    if (hit && moved) *pressed = 1;
    if (hit && !moved) *down = 1;
    if (!hit && moved) *released = 1;
  }
  g_previousHits = hits;
}

// ---------------------------------------------------------------------------
// The game-state block
// ---------------------------------------------------------------------------

namespace {
bool WriteInt(IBuffer* buffer, int32_t type, int32_t value) {
  RValue v = RValue_MakeReal(value);
  return buffer->Write(type, &v) == 0;
}
bool ReadInt(IBuffer* buffer, int32_t type, int32_t* out) {
  RValue v = RValue_MakeReal(0);
  const bool ok = buffer->Read(type, &v) == 0;
  *out = ok ? static_cast<int32_t>(RValue_AsReal(&v)) : 0;
  RValue_Destruct(&v);
  return ok;
}
}  // namespace

bool VirtualKey_Save(IBuffer* buffer) {
  if (buffer == nullptr) return false;
  bool ok = WriteInt(buffer, buffer_s32, kSaveMarker);
  ok = WriteInt(buffer, buffer_s32, g_count) && ok;
  for (int32_t i = 0; i < g_count; ++i) {
    const VirtualKey& k = g_keys[i];
    ok = WriteInt(buffer, buffer_s16, static_cast<int16_t>(k.flags)) && ok;
    ok = WriteInt(buffer, buffer_s16, static_cast<int16_t>(k.index)) && ok;
    for (int32_t value : {k.left, k.top, k.right, k.bottom, k.width, k.height, k.u, k.v, k.key, k.button})
      ok = WriteInt(buffer, buffer_s32, value) && ok;
  }
  return ok;
}

bool VirtualKey_Load(IBuffer* buffer) {
  if (buffer == nullptr) return false;
  int32_t marker = 0, count = 0;
  if (!ReadInt(buffer, buffer_s32, &marker) || marker != kSaveMarker) return false;
  // A count the table cannot hold, or records the block does not hold, are
  // refused whole: the table stays as it was.
  if (!ReadInt(buffer, buffer_s32, &count) || count < 0 || count > kSlots) return false;
  VirtualKey loaded[kSlots] = {};
  for (int32_t i = 0; i < count; ++i) {
    VirtualKey& k = loaded[i];
    int32_t flags = 0, index = 0;
    bool ok = ReadInt(buffer, buffer_s16, &flags) && ReadInt(buffer, buffer_s16, &index);
    for (int32_t* field : {&k.left, &k.top, &k.right, &k.bottom, &k.width, &k.height, &k.u, &k.v, &k.key, &k.button})
      ok = ok && ReadInt(buffer, buffer_s32, field);
    if (!ok) return false;
    k.flags = static_cast<uint16_t>(flags);
    k.index = static_cast<uint16_t>(index);
  }
  std::memcpy(g_keys, loaded, sizeof(VirtualKey) * static_cast<size_t>(count));
  g_count = count;
  return true;
}
