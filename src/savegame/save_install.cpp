// Installing a saved game that was read and checked completely: the running
// game's rooms and instances go (without events: the saved game is not the
// game leaving its rooms), the saved ones take their place.
#include <algorithm>

#include "actions/actions.h"
#include "core/program.h"
#include "save_sections.h"
#include "savegame/savegame.h"
#include "scene/camera.h"
#include "world/instance.h"
#include "world/movement.h"
#include "world/room.h"

namespace {

// Moves a saved value into a property slot, keeping the slot's attribute
// bits (a slot set for the first time gets all three, as a script write
// gives it).
void MoveIntoSlot(RValue* slot, RValue* value) {
  const bool wasUnset = slot->Kind() == VALUE_UNSET;
  const uint32_t attributes = wasUnset ? VALUE_FLAG_ATTRIBUTES : slot->flags & VALUE_FLAG_ATTRIBUTES;
  ObjectBase_ReleaseValue(slot);
  *slot = *value;
  slot->flags = (value->flags & ~VALUE_FLAG_ATTRIBUTES) | attributes;
  *value = RValue_MakeUndefined();
}

void InstallValues(ZRObjectBase* object, SavedValues& saved) {
  for (size_t i = 0; i < saved.values.size(); ++i) {
    RValue& value = saved.values[i];
    if (value.Kind() != VALUE_UNSET) {
      MoveIntoSlot(ZRObjectBase_SlotRef(object, int32_t(i)), &value);
      continue;
    }
    // A slot the save holds unset is unset again (the global object's slots
    // outlive the load); a slot never made stays unmade.
    if (object->slots == nullptr || int32_t(i) >= object->slotCapacity) continue;
    RValue* slot = &object->slots[i];
    if (slot->Kind() == VALUE_UNSET) continue;
    ObjectBase_ReleaseValue(slot);
    slot->kind = VALUE_UNSET;
  }
}

void InstallRunner(const SavedRunner& s) {
  GlobalGameState& g = Global_State();
  g.gameId = s.gameId;
  g.score = s.score;
  g.showScore = s.showScore;
  g.captionScore = s.captionScore;
  g.lives = s.lives;
  g.showLives = s.showLives;
  g.captionLives = s.captionLives;
  g.health = s.health;
  g.showHealth = s.showHealth;
  g.captionHealth = s.captionHealth;
  g.cursorSprite = s.cursorSprite;
  World_PendingRoom() = s.pendingRoom;
  Room_TransitionKind() = s.transitionKind;
  Action_CaptionsChanged() = s.captionsChanged;
  World_StepCount() = s.stepCount;
  World_DrawEvents() = s.drawEvents;
}

void InstallGlobals(SavedGlobals& saved) {
  if (ZRObjectBase* global = Variable_GlobalObject(); global != nullptr) InstallValues(global, saved.slots);
  Variable_AllocGlobalDeclared(int32_t(saved.declared.size()));
  for (size_t i = 0; i < saved.declared.size(); ++i) Variable_GlobalDeclared()[i] = uint8_t(saved.declared[i]);
}

// Every run-time room and instance goes, quietly: no event runs, and no view
// takes its camera with it (the saved cameras replace them all).
void ClearRooms() {
  auto& table = Room_RuntimeTable();
  for (auto& room : table) {
    if (room == nullptr) continue;
    for (RoomView& v : room->views) v.camera = -1;
    Layer_ClearRoom(room.get());
    room->DeleteAllDeactivated();
    room->DeleteAllActive();
  }
  Room_SetCurrent(-1, nullptr);
  table.clear();
  Instance_DeleteAll();
  Instance_MarkedCount() = 0;
  Collision_ResetTree();
}

void InstallInstance(CRoom& room, SavedInstance& s, bool current) {
  auto* in = new CInstance(s.x, s.y, s.id, -1, false);
  in->SetObjectIndex(s.objectIndex, current && !s.deactivated);
  in->deactivated = s.deactivated;
  in->sprite_index = s.spriteIndex;
  in->image_index = s.imageIndex, in->image_speed = s.imageSpeed;
  in->image_xscale = s.imageXScale, in->image_yscale = s.imageYScale;
  in->image_angle = s.imageAngle, in->image_alpha = s.imageAlpha;
  in->image_blend = s.imageBlend;
  in->mask_index = s.maskIndex;
  in->depth = s.depth;
  in->precise = s.precise;
  in->x = s.x, in->y = s.y, in->xstart = s.xstart, in->ystart = s.ystart;
  in->xprevious = s.xprevious, in->yprevious = s.yprevious;
  in->direction = s.direction, in->speed = s.speed;
  in->SetFriction(s.friction);
  in->gravity_direction = s.gravityDirection;
  in->SetGravity(s.gravity);
  in->hspeed = s.hspeed, in->vspeed = s.vspeed;
  in->bboxLeft = s.bboxLeft, in->bboxRight = s.bboxRight, in->bboxTop = s.bboxTop, in->bboxBottom = s.bboxBottom;
  in->bboxDirty = 0;
  in->visible = s.visible, in->solid = s.solid, in->persistent = s.persistent;
  std::copy(s.alarms.begin(), s.alarms.end(), in->alarms);
  in->marked = s.marked;
  in->path_index = s.pathIndex;
  in->path_position = s.pathPosition, in->path_positionprevious = s.pathPositionPrevious;
  in->path_speed = s.pathSpeed, in->path_scale = s.pathScale, in->path_orientation = s.pathOrientation;
  in->path_endaction = s.pathEndAction;
  in->pathOriginX = s.pathOriginX, in->pathOriginY = s.pathOriginY;
  in->timeline_index = s.timelineIndex;
  in->timelinePrevious = s.timelinePrevious, in->timeline_position = s.timelinePosition;
  in->timeline_speed = s.timelineSpeed;
  in->timeline_running = s.timelineRunning, in->timeline_loop = s.timelineLoop;
  in->outsideRoom = s.outsideRoom;
  in->layerId = s.layerId;
  in->onLayer = 0;
  in->created = 1;
  InstallValues(in, s.variables);

  if (s.deactivated) {
    // The deactivated list keeps no depth order: appended at the tail.
    InstanceList& list = room.deactivated;
    in->previous = list.tail;
    in->next = nullptr;
    if (list.tail != nullptr) list.tail->next = in;
    else list.head = in;
    list.tail = in;
    ++list.count;
  } else {
    InstanceList_InsertByDepth(room.active, in);
  }
  if (current) {
    Instance_MapInsert(in->id, in);
    if (in->marked) ++Instance_MarkedCount();
  }
}

// Elements are linked at the front of their layer: added last to first, they
// come out in the saved order (backgrounds, tilemaps, sprites, tiles).
void InstallLayer(CRoom& room, SavedLayer& s) {
  auto* layer = new CLayer;
  layer->id = s.id;
  layer->name = s.name;
  layer->depth = s.depth;
  layer->x = s.x, layer->y = s.y, layer->hspeed = s.hspeed, layer->vspeed = s.vspeed;
  layer->visible = s.visible;
  layer->dynamic = s.dynamic;
  layer->beginScript = s.beginScript, layer->endScript = s.endScript, layer->shader = s.shader;
  Layer_NoteScript(s.beginScript);
  Layer_NoteScript(s.endScript);
  Layer_InsertSorted(&room, layer);
  // Layers made at run time later take ids above every restored one.
  Layer_LargestDataLayerId() = std::max(Layer_LargestDataLayerId(), s.id);

  for (auto it = s.tiles.rbegin(); it != s.tiles.rend(); ++it) {
    CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_TILE);
    e->tile = *it;
    Layer_AddElement(&room, layer, e, false);
  }
  for (auto it = s.sprites.rbegin(); it != s.sprites.rend(); ++it) {
    CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_SPRITE);
    e->sprite = *it;
    e->sprite.imageIndex = 0;  // not part of the save
    Layer_AddElement(&room, layer, e, false);
  }
  for (auto it = s.tilemaps.rbegin(); it != s.tilemaps.rend(); ++it) {
    CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_TILEMAP);
    e->name = it->name;
    e->tilemap = std::move(it->data);
    Layer_AddElement(&room, layer, e, false);
  }
  for (auto it = s.backgrounds.rbegin(); it != s.backgrounds.rend(); ++it) {
    CLayerElement* e = Layer_NewElement(LAYER_ELEMENT_BACKGROUND);
    e->background = std::make_unique<LayerBackgroundData>(*it);
    e->name = layer->name;
    Layer_AddElement(&room, layer, e, false);
  }
}

// A run-time room from its template (what the save does not carry) and the
// saved record.
std::unique_ptr<CRoom> BuildRoom(int32_t index, SavedRoom& s, bool current) {
  auto room = std::make_unique<CRoom>();
  if (const CRoom* t = Room_Get(index); t != nullptr) {
    room->name = t->name;
    room->creationCode = t->creationCode;
    room->clearWindow = t->clearWindow, room->clearDisplayBuffer = t->clearDisplayBuffer;
    room->formatVersion = t->formatVersion;
    room->physicsWorld = t->physicsWorld;
    room->gravityX = t->gravityX, room->gravityY = t->gravityY, room->pixelToMetre = t->pixelToMetre;
    room->instances = t->instances;
    room->tileDefs = t->tileDefs;
  }
  room->caption = s.caption;
  room->width = s.width, room->height = s.height, room->speed = s.speed;
  room->persistent = s.persistent;
  room->colour = s.colour;
  room->showColour = s.showColour;
  room->codeText = s.codeText;
  std::copy(std::begin(s.backgrounds), std::end(s.backgrounds), std::begin(room->backgrounds));
  room->viewsEnabled = s.viewsEnabled;
  std::copy(std::begin(s.views), std::end(s.views), std::begin(room->views));
  room->tiles = s.tiles;
  for (SavedLayer& layer : s.layers) InstallLayer(*room, layer);
  for (SavedInstance& in : s.active) InstallInstance(*room, in, current);
  for (SavedInstance& in : s.deactivated) InstallInstance(*room, in, current);
  return room;
}

// Id counters never fall below an id in use, so new instances and tiles
// cannot take one.
void InstallCounters(const SavedGame& game) {
  int32_t lastInstance = game.lastInstanceId, lastTile = game.lastTileId;
  for (const auto& room : game.rooms) {
    if (room == nullptr) continue;
    for (const auto* list : {&room->active, &room->deactivated}) {
      for (const SavedInstance& in : *list) lastInstance = std::max(lastInstance, in.id);
    }
    for (const RoomTile& t : room->tiles) lastTile = std::max(lastTile, t.id);
  }
  Room_SetLastInstanceId(lastInstance);
  Room_SetTileIdCounter(lastTile);
}

}  // namespace

void SavedGame_Install(SavedGame& game) {
  InstallRunner(game.runner);
  InstallGlobals(game.globals);
  ClearRooms();
  Camera_Manager().Restore(std::move(game.cameras));
  InstallCounters(game);

  const int32_t current = game.runner.roomIndex;
  auto& table = Room_RuntimeTable();
  table.resize(std::max(game.rooms.size(), size_t(Room_Count())));
  for (size_t i = 0; i < game.rooms.size(); ++i) {
    if (game.rooms[i] == nullptr) continue;
    table[i] = BuildRoom(int32_t(i), *game.rooms[i], int32_t(i) == current);
  }
  CRoom* room = table[size_t(current)].get();
  Room_SetCurrent(current, room);
  // The room's display set-up as at room start (new-style games: cameras).
  if (Game_Settings().secondGeneration) Camera_Manager().OnRoomStart();
  Layer_PrepareRoom(room);
  Collision_RebuildTree();
}
