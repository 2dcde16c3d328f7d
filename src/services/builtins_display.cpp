// The GUI layer's size and scale, the application surface switches, the
// screen's density, and mouse positions in GUI coordinates; on-screen
// virtual keys (the input area's table) by handle (slot + 1).
#include <cmath>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "graphics/display.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "input/input.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "platform_builtins.h"
#include "services/services.h"

namespace {

// A desktop screen's density when the system tells none.
constexpr double kDefaultDpi = 96;
constexpr int32_t kDevices = 10;
constexpr int32_t kVirtualKeySlots = 128;

bool DeviceValid(int32_t device) { return device >= 0 && device < kDevices; }

// The slot of a handle, or -1 after the report.
int32_t VirtualKeySlot(RValue* args) {
  const int32_t slot = Arg_Int32(args, 0) - 1;
  if (slot < 0 || slot >= kVirtualKeySlots) {
    Error_Report("Illegal virtual key handle", false);
    return -1;
  }
  return slot;
}

}  // namespace

// The screen's density as the system reports it, else a desktop's usual one.
void F_DisplayGetDpiX(RValue& r, CInstance*, CInstance*, int, RValue*) {
  float x = 0, y = 0;
  ResultReal(r, Screen_GetDpi(&x, &y) ? double(x) : kDefaultDpi);
}
void F_DisplayGetDpiY(RValue& r, CInstance*, CInstance*, int, RValue*) {
  float x = 0, y = 0;
  ResultReal(r, Screen_GetDpi(&x, &y) ? double(y) : kDefaultDpi);
}

void F_DisplaySetGuiSize(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  GuiLayer& gui = Gui_Layer();
  gui.width = Arg_Int32(args, 0);
  gui.height = Arg_Int32(args, 1);
  gui.offsetX = gui.offsetY = kGuiNoOffset;
  gui.maximise = false;
  gui.scaleX = gui.scaleY = 1.0f;
  // Inside a GUI event the rest of the event draws at the new size.
  if (gui.drawing) GR_GUI_SetView();
  ResultReal(r, 0);
}

void F_DisplaySetGuiMaximise(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  GuiLayer& gui = Gui_Layer();
  gui.offsetX = gui.offsetY = kGuiNoOffset;
  gui.maximise = true;
  gui.scaleX = gui.scaleY = 1.0f;
  gui.width = gui.height = -1;
  if (argc >= 1) gui.scaleX = Arg_Float(args, 0);
  if (argc >= 2) gui.scaleY = Arg_Float(args, 1);
  if (argc >= 3) gui.offsetX = Arg_Float(args, 2);
  if (argc >= 4) gui.offsetY = Arg_Float(args, 3);
  if (gui.drawing) GR_GUI_SetView();
}

void F_DisplayGetGuiWidth(RValue& r, CInstance*, CInstance*, int, RValue*) {
  int32_t width = 0, height = 0;
  Window_GetClientSize(&width, &height);
  ResultReal(r, Gui_Layer().width >= 0 ? Gui_Layer().width : width);
}
void F_DisplayGetGuiHeight(RValue& r, CInstance*, CInstance*, int, RValue*) {
  int32_t width = 0, height = 0;
  Window_GetClientSize(&width, &height);
  ResultReal(r, Gui_Layer().height >= 0 ? Gui_Layer().height : height);
}

// The room drawing takes the switches up at its next frame.
void F_ApplicationSurfaceDrawEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_AppSurface().drawEnabled = Arg_Real(args, 0) > 0.5;
}
void F_ApplicationSurfaceEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_AppSurfaceState& app = GR_AppSurface();
  // Enabled again later, the surface is made at the size it has now.
  if (app.enabled) {
    app.requestedWidth = app.width;
    app.requestedHeight = app.height;
  }
  app.enabled = Arg_Real(args, 0) > 0.5;
}
void F_ApplicationSurfaceIsEnabled(RValue& r, CInstance*, CInstance*, int, RValue*) {
  ResultReal(r, GR_AppSurface().enabled ? 1 : 0);
}

void F_ApplicationGetPosition(RValue& r, CInstance*, CInstance*, int, RValue*) {
  int32_t rect[4] = {0, 0, 0, 0};
  Window_GetLetterbox(&rect[0], &rect[1], &rect[2], &rect[3]);
  const double values[4] = {double(rect[0]), double(rect[1]), double(rect[2]), double(rect[3])};
  Graphics_ReturnRealArray(r, 4, values);
}

void F_DeviceMouseRawX(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const int32_t device = Arg_Int32(args, 0);
  ResultReal(r, DeviceValid(device) ? IO_GetDeviceRawX(device) : 0);
}
void F_DeviceMouseRawY(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const int32_t device = Arg_Int32(args, 0);
  ResultReal(r, DeviceValid(device) ? IO_GetDeviceRawY(device) : 0);
}

// Single precision, then the largest integer not above.
void F_DeviceMouseXToGui(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const int32_t device = Arg_Int32(args, 0);
  if (!DeviceValid(device)) return;
  float x = 0, y = 0;
  GR_GUI_FromWindow(float(IO_GetDeviceRawX(device)), float(IO_GetDeviceRawY(device)), &x, &y);
  ResultReal(r, x);
}
void F_DeviceMouseYToGui(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  const int32_t device = Arg_Int32(args, 0);
  if (!DeviceValid(device)) return;
  float x = 0, y = 0;
  GR_GUI_FromWindow(float(IO_GetDeviceRawX(device)), float(IO_GetDeviceRawY(device)), &x, &y);
  ResultReal(r, y);
}

// Nothing on the desktop tilts or opens an on-screen keypad.
void F_DeviceZero(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, 0); }

void F_VirtualKeyAdd(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  VirtualKeyDef def;
  def.x = Arg_Int32(args, 0);
  def.y = Arg_Int32(args, 1);
  def.width = Arg_Int32(args, 2);
  def.height = Arg_Int32(args, 3);
  def.key = Arg_Int32(args, 4);
  const int32_t slot = VirtualKey_Add(def);
  ResultReal(r, slot >= 0 ? slot + 1 : -1);
}
void F_VirtualKeyDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t slot = VirtualKeySlot(args);
  if (slot >= 0) VirtualKey_Free(slot);
}
void F_VirtualKeyShow(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t slot = VirtualKeySlot(args);
  if (slot >= 0) VirtualKey_SetVisible(slot, true);
}
void F_VirtualKeyHide(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t slot = VirtualKeySlot(args);
  if (slot >= 0) VirtualKey_SetVisible(slot, false);
}

// The mouse of a device: its buttons, and its position in the room.
void F_DeviceMouseCheckButton(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, IO_MouseCheckButton(Arg_Int32(args, 1), Arg_Int32(args, 0)) ? 1 : 0);
}
void F_DeviceMouseCheckButtonPressed(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, IO_MouseCheckButtonPressed(Arg_Int32(args, 1), Arg_Int32(args, 0)) ? 1 : 0);
}
void F_DeviceMouseCheckButtonReleased(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(r, IO_MouseCheckButtonReleased(Arg_Int32(args, 1), Arg_Int32(args, 0)) ? 1 : 0);
}
void F_DeviceMouseX(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  int32_t x = 0, y = 0;
  IO_DeviceMouseToRoom(Arg_Int32(args, 0), &x, &y);
  ResultReal(r, x);
}
void F_DeviceMouseY(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  int32_t x = 0, y = 0;
  IO_DeviceMouseToRoom(Arg_Int32(args, 0), &x, &y);
  ResultReal(r, y);
}
