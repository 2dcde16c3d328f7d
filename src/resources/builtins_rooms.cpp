// The room builtins of the resource family. They change the stored room
// definitions, not the room being played: a change shows when the room is
// next entered.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "assets/background.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "graphics/draw.h"
#include "resources_internal.h"
#include "world/room.h"

namespace {

constexpr int32_t kRoomSlots = 8;  // background and view slots of a definition

CRoom* RoomArg(RValue* args) { return Room_Get(Arg_Int32(args, 0)); }

// Slot `index` of a definition's eight; null for any other index.
template <typename T>
T* Slot(T (&slots)[kRoomSlots], int32_t index) {
  return index >= 0 && index < kRoomSlots ? &slots[index] : nullptr;
}

void F_RoomExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Room_Exists(Arg_Int32(args, 0)) ? 1.0 : 0.0);
}
void F_RoomGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultText(result, Room_Name(Arg_Int32(args, 0)));
}
void F_RoomSetWidth(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CRoom* room = RoomArg(args)) room->width = Arg_Int32(args, 1);
}
void F_RoomSetHeight(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CRoom* room = RoomArg(args)) room->height = Arg_Int32(args, 1);
}
void F_RoomSetCaption(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CRoom* room = RoomArg(args)) room->caption = ArgText(args, 1);
}
void F_RoomSetPersistent(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CRoom* room = RoomArg(args)) room->persistent = Arg_Bool(args, 1);
}
void F_RoomSetCode(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CRoom* room = RoomArg(args)) room->codeText = ArgText(args, 1);
}
void F_RoomSetBackgroundColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* room = RoomArg(args);
  if (room == nullptr) return;
  room->colour = Arg_UInt32(args, 1);
  room->showColour = Arg_Bool(args, 2);
}

void F_RoomSetBackground(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CRoom* room = RoomArg(args);
  RoomBackground* slot = room != nullptr ? Slot(room->backgrounds, Arg_Int32(args, 1)) : nullptr;
  if (slot == nullptr) return;
  slot->visible = Arg_Bool(args, 2);
  slot->foreground = Arg_Bool(args, 3);
  slot->index = Arg_Int32(args, 4);
  slot->x = Arg_Float(args, 5);
  slot->y = Arg_Float(args, 6);
  slot->tileH = Arg_Bool(args, 7);
  slot->tileV = Arg_Bool(args, 8);
  slot->hspeed = Arg_Float(args, 9);
  slot->vspeed = Arg_Float(args, 10);
  slot->alpha = Arg_Float(args, 11);
  slot->xscale = 1.0f;
  slot->yscale = 1.0f;
}

RoomView* ViewArg(RValue* args) {
  CRoom* room = RoomArg(args);
  return room != nullptr ? Slot(room->views, Arg_Int32(args, 1)) : nullptr;
}

void F_RoomSetView(RValue&, CInstance*, CInstance*, int, RValue* args) {
  RoomView* view = ViewArg(args);
  if (view == nullptr) return;
  view->visible = Arg_Bool(args, 2);
  view->xview = Arg_Float(args, 3);
  view->yview = Arg_Float(args, 4);
  view->wview = Arg_Float(args, 5);
  view->hview = Arg_Float(args, 6);
  view->xport = Arg_Int32(args, 7);
  view->yport = Arg_Int32(args, 8);
  view->wport = Arg_Int32(args, 9);
  view->hport = Arg_Int32(args, 10);
  view->hborder = Arg_Int32(args, 11);
  view->vborder = Arg_Int32(args, 12);
  view->hspeed = Arg_Int32(args, 13);
  view->vspeed = Arg_Int32(args, 14);
  view->object = Arg_Int32(args, 15);
}

void F_RoomSetViewport(RValue&, CInstance*, CInstance*, int, RValue* args) {
  RoomView* view = ViewArg(args);
  if (view == nullptr) return;
  view->visible = Arg_Bool(args, 2);
  view->xport = Arg_Int32(args, 3);
  view->yport = Arg_Int32(args, 4);
  view->wport = Arg_Int32(args, 5);
  view->hport = Arg_Int32(args, 6);
}

void F_RoomGetViewport(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  double values[5] = {0, 0, 0, 0, 0};
  if (const RoomView* view = ViewArg(args)) {
    values[0] = view->visible ? 1 : 0;
    values[1] = view->xport;
    values[2] = view->yport;
    values[3] = view->wport;
    values[4] = view->hport;
  }
  Graphics_ReturnRealArray(result, 5, values);
}

void F_RoomSetViewEnabled(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CRoom* room = RoomArg(args)) room->viewsEnabled = Arg_Bool(args, 1);
}
void F_RoomGetCamera(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const RoomView* view = ViewArg(args);
  ResultReal(result, view != nullptr ? view->camera : -1);
}
void F_RoomSetCamera(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (RoomView* view = ViewArg(args)) view->camera = Arg_Int32(args, 2);
}

// --- The table ---------------------------------------------------------------------

void F_RoomAdd(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultReal(result, Room_Add()); }

void F_RoomDuplicate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, Room_Duplicate(Arg_Int32(args, 0)));
}

void F_RoomAssign(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (!Room_Assign(Arg_Int32(args, 0), Arg_Int32(args, 1))) Error_Report("Error assigning a room.", false);
}

void F_RoomInstanceAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CRoom* room = RoomArg(args);
  ResultReal(result, room != nullptr
                         ? room->AddInstanceDefinition(Arg_Float(args, 1), Arg_Float(args, 2), Arg_Int32(args, 3))
                         : -1);
}

void F_RoomInstanceClear(RValue&, CInstance*, CInstance*, int, RValue*) {}

void AddTile(RValue& result, RValue* args, float xscale, float yscale, uint32_t colour) {
  ResultReal(result, -1);
  const int32_t background = Arg_Int32(args, 1);
  if (!Background_Exists(background)) {
    Error_Report("Background does not exist.", false);
    return;
  }
  CRoom* room = RoomArg(args);
  if (room == nullptr) return;
  ResultReal(result,
             room->AddTile(background, Arg_Int32(args, 2), Arg_Int32(args, 3), Arg_Int32(args, 4), Arg_Int32(args, 5),
                           Arg_Int32(args, 6), Arg_Int32(args, 7), Arg_Int32(args, 8), xscale, yscale, colour));
}

void F_RoomTileAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  AddTile(result, args, 1.0f, 1.0f, 0xFFFFFFFFu);
}

void F_RoomTileAddExt(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const double alpha = std::clamp(double(Arg_Float(args, 11)), 0.0, 1.0);
  const uint32_t colour = uint32_t(std::trunc(alpha * 255.0)) << 24 | 0xFFFFFFu;
  AddTile(result, args, Arg_Float(args, 9), Arg_Float(args, 10), colour);
}

void F_RoomTileClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CRoom* room = RoomArg(args)) room->ClearTileDefinitions();
}

const BuiltinSpec kRoomSettings[] = {
    {"room_exists", F_RoomExists, 1, false},
    {"room_get_name", F_RoomGetName, 1, false},
    {"room_name", F_RoomGetName, 1, false},
    {"room_set_width", F_RoomSetWidth, 2, true},
    {"room_set_height", F_RoomSetHeight, 2, true},
    {"room_set_caption", F_RoomSetCaption, 2, true},
    {"room_set_persistent", F_RoomSetPersistent, 2, true},
    {"room_set_code", F_RoomSetCode, 2, true},
    {"room_set_background_color", F_RoomSetBackgroundColour, 3, true},
    {"room_set_background_colour", F_RoomSetBackgroundColour, 3, true},
    {"room_set_background", F_RoomSetBackground, 12, true},
};
const BuiltinSpec kRoomSetView[] = {{"room_set_view", F_RoomSetView, 16, true}};
const BuiltinSpec kRoomViewports[] = {
    {"room_set_viewport", F_RoomSetViewport, 7, true},
    {"room_get_viewport", F_RoomGetViewport, 2, true},
};
const BuiltinSpec kRoomViewEnabled[] = {{"room_set_view_enabled", F_RoomSetViewEnabled, 2, true}};
const BuiltinSpec kRoomCameras[] = {
    {"room_get_camera", F_RoomGetCamera, 2, true},
    {"room_set_camera", F_RoomSetCamera, 3, true},
};
const BuiltinSpec kRoomTable[] = {
    {"room_add", F_RoomAdd, 0, true},
    {"room_duplicate", F_RoomDuplicate, 1, true},
    {"room_assign", F_RoomAssign, 2, true},
    {"room_instance_add", F_RoomInstanceAdd, 4, true},
    {"room_instance_clear", F_RoomInstanceClear, 1, true},
    {"room_tile_add", F_RoomTileAdd, 9, true},
    {"room_tile_add_ext", F_RoomTileAddExt, 12, true},
    {"room_tile_clear", F_RoomTileClear, 1, true},
};

}  // namespace

void resources_detail::RegisterRoomFunctions(bool newStyle) {
  Builtin_RegisterTable(kRoomSettings);
  if (newStyle) Builtin_RegisterTable(kRoomViewports);
  else Builtin_RegisterTable(kRoomSetView);
  Builtin_RegisterTable(kRoomViewEnabled);
  if (newStyle) Builtin_RegisterTable(kRoomCameras);
  Builtin_RegisterTable(kRoomTable);
}
