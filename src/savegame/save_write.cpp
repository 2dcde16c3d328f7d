// Writing a saved game: the runner section, the global variables, the
// cameras, the run-time rooms and the virtual keys, in that order.
#include <cmath>

#include "actions/actions.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "data/value_serialise.h"
#include "input/input.h"
#include "save_io.h"
#include "save_sections.h"
#include "saved_game.h"
#include "savegame/savegame.h"
#include "scene/camera.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

// A property value without creating it: null when the object never set it.
const RValue* PeekSlot(const ZRObjectBase* object, int32_t slot) {
  if (object->slots != nullptr) return slot < object->slotCapacity ? &object->slots[slot] : nullptr;
  if (object->propertyHash == nullptr) return nullptr;
  RValue* const* found = object->propertyHash->Find(slot);
  return found != nullptr ? *found : nullptr;
}

void WriteValue(SaveWriter& w, const RValue* value) {
  static const RValue kUnset = [] {
    RValue v = RValue_MakeUndefined();
    v.kind = VALUE_UNSET;
    return v;
  }();
  w.NoteResult(RValue_Serialise(value != nullptr ? value : &kUnset, w.Buffer()) ? 0 : -1);
}

void WriteRunner(SaveWriter& w) {
  const GlobalGameState& g = Global_State();
  w.S32(SAVED_GAME_VERSION);
  w.S32(g.gameId);
  w.S32(Room_CurrentIndex());
  w.S32(World_PendingRoom());
  w.S32(Room_TransitionKind());
  w.S32(g.score);
  w.Flag(g.showScore);
  w.Flag(Action_CaptionsChanged());
  w.Text(g.captionScore);
  w.S32(g.lives);
  w.Flag(g.showLives);
  w.Text(g.captionLives);
  w.F64(g.health);
  w.Flag(g.showHealth);
  w.Text(g.captionHealth);
  w.S32(g.cursorSprite);
  w.S32(int32_t(World_StepCount()));
  w.Flag(World_DrawEvents());
}

void WriteMatrix(SaveWriter& w, const Matrix4x4& m) {
  for (float f : m.m) w.F32(f);
}

void WriteCameras(SaveWriter& w) {
  const auto& cameras = Camera_Manager().Cameras();
  w.S32(int32_t(cameras.size()));
  for (const auto& c : cameras) {
    w.S32(1);
    w.S32(c->id);
    for (const Matrix4x4* m :
         {&c->projection, &c->view, &c->viewProjection, &c->invProjection, &c->invView, &c->invViewProjection})
      WriteMatrix(w, *m);
    for (float f :
         {c->viewX, c->viewY, c->viewWidth, c->viewHeight, c->speedX, c->speedY, c->borderX, c->borderY, c->angle})
      w.F32(f);
    for (int32_t n : {c->target, c->beginScript, c->endScript, c->updateScript}) w.S32(n);
    w.Flag(c->orthographic);
    w.Flag(c->dirty);
  }
}

void WriteBackground(SaveWriter& w, const RoomBackground& b) {
  w.Flag(b.visible);
  w.Flag(b.foreground);
  w.S32(b.index);
  w.F32(b.x);
  w.F32(b.y);
  w.Flag(b.tileH);
  w.Flag(b.tileV);
  w.F32(b.hspeed);
  w.F32(b.vspeed);
  w.F32(b.xscale);
  w.F32(b.yscale);
  w.S32(b.blend);
  w.F32(b.alpha);
}

void WriteView(SaveWriter& w, const RoomView& v) {
  w.Flag(v.visible);
  // The view rectangle goes as whole numbers, truncated.
  for (float f : {v.xview, v.yview, v.wview, v.hview}) w.S32(Real_TruncToInt32(f));
  for (int32_t n : {v.xport, v.yport, v.wport, v.hport}) w.S32(n);
  w.F32(v.angle);
  for (int32_t n : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.object, v.surface, v.camera}) w.S32(n);
}

void WriteTile(SaveWriter& w, const RoomTile& t) {
  w.F32(t.x);
  w.F32(t.y);
  for (int32_t n : {t.background, t.left, t.top, t.width, t.height}) w.S32(n);
  w.F32(t.depth);
  w.S32(t.id);
  w.F32(t.xscale);
  w.F32(t.yscale);
  w.S32(t.blend);
  w.F32(t.alpha);
  w.Flag(t.visible);
}

void WriteLayer(SaveWriter& w, const CLayer& layer) {
  w.S32(layer.id);
  w.Text(layer.name);
  w.S32(layer.depth);
  for (float f : {layer.x, layer.y, layer.hspeed, layer.vspeed}) w.F32(f);
  w.Flag(layer.visible);
  w.Flag(layer.dynamic);
  for (int32_t n : {layer.beginScript, layer.endScript, layer.shader}) w.S32(n);

  auto count = [&](int32_t kind) {
    int32_t n = 0;
    for (const CLayerElement* e = layer.first; e != nullptr; e = e->next) n += e->kind == kind ? 1 : 0;
    return n;
  };
  // Background elements without their record have nothing to save.
  int32_t backgrounds = 0;
  for (const CLayerElement* e = layer.first; e != nullptr; e = e->next)
    backgrounds += e->kind == LAYER_ELEMENT_BACKGROUND && e->background != nullptr ? 1 : 0;
  w.S32(backgrounds);
  for (const CLayerElement* e = layer.first; e != nullptr; e = e->next) {
    if (e->kind != LAYER_ELEMENT_BACKGROUND || e->background == nullptr) continue;
    const LayerBackgroundData& b = *e->background;
    w.Flag(b.visible);
    w.Flag(b.foreground);
    w.S32(b.sprite);
    w.Flag(b.htiled);
    w.Flag(b.vtiled);
    w.F32(b.xscale);
    w.F32(b.yscale);
    w.Flag(b.stretch);
    w.S32(b.blend);
    for (float f : {b.alpha, b.imageIndex, b.imageSpeed}) w.F32(f);
    w.S32(b.speedType);
  }
  w.S32(count(LAYER_ELEMENT_TILEMAP));
  for (const CLayerElement* e = layer.first; e != nullptr; e = e->next) {
    if (e->kind != LAYER_ELEMENT_TILEMAP) continue;
    const LayerTilemapData& m = e->tilemap;
    w.S32(m.tileSet);
    w.Text(e->name);
    w.F32(m.x);
    w.F32(m.y);
    w.S32(m.width);
    w.S32(m.height);
    w.F32(m.frame);
    const size_t cells = size_t(std::max(m.width, 0)) * size_t(std::max(m.height, 0));
    for (size_t i = 0; i < cells; ++i) w.U32(i < m.cells.size() ? m.cells[i] : 0);
    w.U32(m.mask);
  }
  w.S32(count(LAYER_ELEMENT_SPRITE));
  for (const CLayerElement* e = layer.first; e != nullptr; e = e->next) {
    if (e->kind != LAYER_ELEMENT_SPRITE) continue;
    const LayerSpriteData& s = e->sprite;
    w.S32(s.sprite);
    w.F32(s.imageSpeed);
    w.S32(s.speedType);
    for (float f : {s.xscale, s.yscale, s.angle}) w.F32(f);
    w.U32(uint32_t(s.blend));
    for (float f : {s.alpha, s.x, s.y}) w.F32(f);
  }
  w.S32(count(LAYER_ELEMENT_TILE));
  for (const CLayerElement* e = layer.first; e != nullptr; e = e->next) {
    if (e->kind != LAYER_ELEMENT_TILE) continue;
    const LayerTileData& t = e->tile;
    w.Flag(t.visible);
    w.S32(t.sprite);
    w.F32(t.x);
    w.F32(t.y);
    w.S32(t.width);
    w.S32(t.height);
    for (float f : {t.xscale, t.yscale, t.extra}) w.F32(f);
    w.U32(uint32_t(t.blend));
    w.F32(t.alpha);
    w.S32(t.left);
    w.S32(t.top);
  }
}

void WriteInstance(SaveWriter& w, CInstance& in) {
  in.UpdateBoundingBox();
  w.S32(in.id);
  w.Flag(in.deactivated);
  w.S32(in.object_index);
  w.S32(in.sprite_index);
  for (float f : {in.image_index, in.image_speed, in.image_xscale, in.image_yscale, in.image_angle, in.image_alpha})
    w.F32(f);
  w.U32(in.image_blend);
  w.S32(in.mask_index);
  w.F32(in.depth);
  w.Flag(in.precise);
  for (float f : {in.x, in.y, in.xstart, in.ystart, in.xprevious, in.yprevious, in.direction, in.speed, in.Friction(),
                  in.gravity_direction, in.Gravity(), in.hspeed, in.vspeed})
    w.F32(f);
  for (int32_t n : {in.bboxLeft, in.bboxRight, in.bboxTop, in.bboxBottom}) w.S32(n);
  w.Flag(in.visible);
  w.Flag(in.solid);
  w.Flag(in.persistent);
  for (int32_t alarm : in.alarms) w.S32(alarm);
  w.Flag(in.marked);
  w.S32(in.path_index);
  for (float f : {in.path_position, in.path_positionprevious, in.path_speed, in.path_scale, in.path_orientation})
    w.F32(f);
  w.S32(in.path_endaction);
  w.F32(in.pathOriginX);
  w.F32(in.pathOriginY);
  w.S32(in.timeline_index);
  for (float f : {in.timelinePrevious, in.timeline_position, in.timeline_speed}) w.F32(f);
  w.Flag(in.timeline_running);
  w.Flag(in.timeline_loop);
  w.Flag(in.outsideRoom);
  w.S32(in.layerId);
  if (in.slotCount > 0) {
    w.S32(in.slotCount);
    for (int32_t i = 0; i < in.slotCount; ++i) WriteValue(w, PeekSlot(&in, i));
  }
}

void WriteInstanceList(SaveWriter& w, const InstanceList& list) {
  w.S32(list.count);
  for (CInstance* in = list.head; in != nullptr; in = in->next) WriteInstance(w, *in);
}

void WriteRoom(SaveWriter& w, CRoom& room) {
  w.Text(room.caption);
  w.S32(room.width);
  w.S32(room.height);
  w.S32(room.speed);
  w.Flag(room.persistent);
  w.U32(room.colour);
  w.Flag(room.showColour);
  w.Text(room.codeText);
  for (const RoomBackground& b : room.backgrounds) WriteBackground(w, b);
  w.Flag(room.viewsEnabled);
  for (const RoomView& v : room.views) WriteView(w, v);
  w.S32(int32_t(room.tiles.size()));
  for (const RoomTile& t : room.tiles) WriteTile(w, t);
  w.S32(room.layers.count);
  for (const CLayer* layer = room.layers.first; layer != nullptr; layer = layer->next) WriteLayer(w, *layer);
  WriteInstanceList(w, room.active);
  WriteInstanceList(w, room.deactivated);
}

void WriteRooms(SaveWriter& w) {
  auto& table = Room_RuntimeTable();
  w.S32(int32_t(table.size()));
  w.S32(Room_LastInstanceId());
  w.S32(Room_LastTileId());
  for (const auto& room : table) {
    w.Flag(room != nullptr);
    if (room == nullptr) continue;
    if (room->physics != nullptr || room->physicsWorld) {
      Error_Show("ERROR: game_save unavailable for rooms using physics", true);
    }
    WriteRoom(w, *room);
  }
}

}  // namespace

void Variable_SaveGlobals(SaveWriter& w) {
  ZRObjectBase* global = Variable_GlobalObject();
  const int32_t count = global != nullptr ? global->slotCount : 0;
  w.S32(count);
  for (int32_t i = 0; i < count; ++i) WriteValue(w, PeekSlot(global, i));
  const int32_t flags = Variable_GlobalDeclaredCount();
  w.S32(flags);
  for (int32_t i = 0; i < flags; ++i) w.S32(Variable_GlobalDeclared()[i]);
}

bool GameSave_Write(IBuffer* buffer) {
  if (buffer == nullptr) return false;
  SaveWriter w(buffer);
  WriteRunner(w);
  Variable_SaveGlobals(w);
  WriteCameras(w);
  WriteRooms(w);
  w.NoteResult(VirtualKey_Save(buffer) ? 0 : -1);
  return w.Ok();
}
