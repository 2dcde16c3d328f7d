// Reading a saved game into records: nothing of the running game changes
// here. Every count is checked against the bytes left before anything is
// allocated for it, and ids that the running game keys tables by (instance,
// layer and camera ids) must be usable.
#include <cstdint>
#include <set>
#include <string>

#include "core/diagnostics.h"
#include "core/program.h"
#include "data/value_serialise.h"
#include "save_sections.h"

namespace {

// Smallest sizes of the records (alignment 1; larger alignments only make
// them bigger), so that a count is checked before memory is taken for it.
constexpr int32_t kValueBytes = 4;
constexpr int32_t kCameraBytes = 4;
constexpr int32_t kRoomSlotBytes = 4;
constexpr int32_t kTileBytes = 14 * 4;
constexpr int32_t kLayerBytes = 11 * 4 + 1 + 4 * 4;
constexpr int32_t kBackgroundElementBytes = 13 * 4;
constexpr int32_t kTilemapBytes = 6 * 4 + 1 + 4;
constexpr int32_t kSpriteElementBytes = 10 * 4;
constexpr int32_t kTileElementBytes = 13 * 4;
constexpr int32_t kInstanceBytes = 64 * 4;

// Ids that the running game hands out by counting up must leave it room to
// count: 0 to INT32_MAX - 1.
void CheckCountedId(SaveReader& r, const char* what, int32_t id) {
  if (r.Ok() && (id < 0 || id == INT32_MAX))
    r.Fail(std::string("a saved ") + what + " id " + std::to_string(id) + " is out of range");
}

void ReadValues(SaveReader& r, int32_t count, SavedValues* out) {
  out->values.reserve(size_t(count));
  for (int32_t i = 0; i < count && r.Ok(); ++i) {
    RValue v = RValue_MakeUndefined();
    const bool ok = RValue_Deserialise(&v, r.Buffer());
    out->values.push_back(v);
    if (!ok) r.Fail("a saved value does not fit the data");
  }
}

void ReadMatrix(SaveReader& r, Matrix4x4* m) {
  for (float& f : m->m) f = r.F32();
}

void ReadCameras(SaveReader& r, std::vector<std::unique_ptr<CCamera>>* out) {
  const int32_t count = r.Count("camera", kCameraBytes);
  std::set<int32_t> ids;
  for (int32_t i = 0; i < count && r.Ok(); ++i) {
    if (r.S32() == 0) continue;
    auto c = std::make_unique<CCamera>();
    c->id = r.S32();
    for (Matrix4x4* m :
         {&c->projection, &c->view, &c->viewProjection, &c->invProjection, &c->invView, &c->invViewProjection})
      ReadMatrix(r, m);
    for (float* f : {&c->viewX, &c->viewY, &c->viewWidth, &c->viewHeight, &c->speedX, &c->speedY, &c->borderX,
                     &c->borderY, &c->angle})
      *f = r.F32();
    for (int32_t* n : {&c->target, &c->beginScript, &c->endScript, &c->updateScript}) *n = r.S32();
    c->orthographic = r.Flag();
    c->dirty = r.Flag();
    if (c->id != -1) {
      CheckCountedId(r, "camera", c->id);
      if (r.Ok() && !ids.insert(c->id).second) r.Fail("the camera id " + std::to_string(c->id) + " is used twice");
    }
    out->push_back(std::move(c));
  }
}

void ReadBackground(SaveReader& r, RoomBackground* b) {
  b->visible = r.Flag();
  b->foreground = r.Flag();
  b->index = r.S32();
  b->x = r.F32();
  b->y = r.F32();
  b->tileH = r.Flag();
  b->tileV = r.Flag();
  b->hspeed = r.F32();
  b->vspeed = r.F32();
  b->xscale = r.F32();
  b->yscale = r.F32();
  b->blend = r.S32();
  b->alpha = r.F32();
}

void ReadView(SaveReader& r, RoomView* v) {
  v->visible = r.Flag();
  for (float* f : {&v->xview, &v->yview, &v->wview, &v->hview}) *f = float(r.S32());
  for (int32_t* n : {&v->xport, &v->yport, &v->wport, &v->hport}) *n = r.S32();
  v->angle = r.F32();
  for (int32_t* n : {&v->hborder, &v->vborder, &v->hspeed, &v->vspeed, &v->object, &v->surface, &v->camera})
    *n = r.S32();
}

void ReadTiles(SaveReader& r, std::vector<RoomTile>* out) {
  const int32_t count = r.Count("tile", kTileBytes);
  out->resize(size_t(count));
  for (RoomTile& t : *out) {
    t.x = r.F32();
    t.y = r.F32();
    for (int32_t* n : {&t.background, &t.left, &t.top, &t.width, &t.height}) *n = r.S32();
    t.depth = r.F32();
    t.id = r.S32();
    t.xscale = r.F32();
    t.yscale = r.F32();
    t.blend = r.S32();
    t.alpha = r.F32();
    t.visible = r.Flag();
    // Room data may give tiles any id; only the counter's end is refused.
    if (r.Ok() && t.id == INT32_MAX) r.Fail("a saved tile id is out of range");
  }
}

void ReadLayerElements(SaveReader& r, SavedLayer* layer) {
  layer->backgrounds.resize(size_t(r.Count("layer background", kBackgroundElementBytes)));
  for (LayerBackgroundData& b : layer->backgrounds) {
    b.visible = r.Flag();
    b.foreground = r.Flag();
    b.sprite = r.S32();
    b.htiled = r.Flag();
    b.vtiled = r.Flag();
    b.xscale = r.F32();
    b.yscale = r.F32();
    b.stretch = r.Flag();
    b.blend = r.S32();
    for (float* f : {&b.alpha, &b.imageIndex, &b.imageSpeed}) *f = r.F32();
    b.speedType = r.S32();
  }
  const int32_t tilemaps = r.Count("tilemap", kTilemapBytes);
  for (int32_t i = 0; i < tilemaps && r.Ok(); ++i) {
    SavedTilemap map;
    LayerTilemapData& m = map.data;
    m.tileSet = r.S32();
    map.name = r.Text();
    m.x = r.F32();
    m.y = r.F32();
    m.width = r.S32();
    m.height = r.S32();
    m.frame = r.F32();
    const int64_t cells = int64_t(m.width) * m.height;
    if (!r.Ok()) break;
    if (m.width < 0 || m.height < 0 || cells > TILEMAP_MAX_CELLS || cells > r.Remaining() / 4) {
      r.Fail("a saved tilemap of " + std::to_string(m.width) + " x " + std::to_string(m.height) +
             " cells does not fit the data");
      break;
    }
    m.cells.resize(size_t(cells));
    for (uint32_t& cell : m.cells) cell = r.U32();
    m.mask = r.U32();
    layer->tilemaps.push_back(std::move(map));
  }
  layer->sprites.resize(size_t(r.Count("layer sprite", kSpriteElementBytes)));
  for (LayerSpriteData& s : layer->sprites) {
    s.sprite = r.S32();
    s.imageSpeed = r.F32();
    s.speedType = r.S32();
    for (float* f : {&s.xscale, &s.yscale, &s.angle}) *f = r.F32();
    s.blend = int32_t(r.U32());
    for (float* f : {&s.alpha, &s.x, &s.y}) *f = r.F32();
  }
  layer->tiles.resize(size_t(r.Count("layer tile", kTileElementBytes)));
  for (LayerTileData& t : layer->tiles) {
    t.visible = r.Flag();
    t.sprite = r.S32();
    t.x = r.F32();
    t.y = r.F32();
    t.width = r.S32();
    t.height = r.S32();
    for (float* f : {&t.xscale, &t.yscale, &t.extra}) *f = r.F32();
    t.blend = int32_t(r.U32());
    t.alpha = r.F32();
    t.left = r.S32();
    t.top = r.S32();
  }
}

void ReadLayers(SaveReader& r, std::vector<SavedLayer>* out) {
  const int32_t count = r.Count("layer", kLayerBytes);
  std::set<int32_t> ids;
  for (int32_t i = 0; i < count && r.Ok(); ++i) {
    SavedLayer layer;
    layer.id = r.S32();
    layer.name = r.Text();
    layer.depth = r.S32();
    for (float* f : {&layer.x, &layer.y, &layer.hspeed, &layer.vspeed}) *f = r.F32();
    layer.visible = r.Flag();
    layer.dynamic = r.Flag();
    for (int32_t* n : {&layer.beginScript, &layer.endScript, &layer.shader}) *n = r.S32();
    CheckCountedId(r, "layer", layer.id);
    if (r.Ok() && !ids.insert(layer.id).second) r.Fail("the layer id " + std::to_string(layer.id) + " is used twice");
    ReadLayerElements(r, &layer);
    out->push_back(std::move(layer));
  }
}

void ReadInstance(SaveReader& r, SavedInstance* in) {
  in->id = r.S32();
  in->deactivated = r.Flag();
  in->objectIndex = r.S32();
  in->spriteIndex = r.S32();
  for (float* f :
       {&in->imageIndex, &in->imageSpeed, &in->imageXScale, &in->imageYScale, &in->imageAngle, &in->imageAlpha})
    *f = r.F32();
  in->imageBlend = r.U32();
  in->maskIndex = r.S32();
  in->depth = r.F32();
  in->precise = r.Flag();
  for (float* f : {&in->x, &in->y, &in->xstart, &in->ystart, &in->xprevious, &in->yprevious, &in->direction, &in->speed,
                   &in->friction, &in->gravityDirection, &in->gravity, &in->hspeed, &in->vspeed})
    *f = r.F32();
  for (int32_t* n : {&in->bboxLeft, &in->bboxRight, &in->bboxTop, &in->bboxBottom}) *n = r.S32();
  in->visible = r.Flag();
  in->solid = r.Flag();
  in->persistent = r.Flag();
  for (int32_t& alarm : in->alarms) alarm = r.S32();
  in->marked = r.Flag();
  in->pathIndex = r.S32();
  for (float* f : {&in->pathPosition, &in->pathPositionPrevious, &in->pathSpeed, &in->pathScale, &in->pathOrientation})
    *f = r.F32();
  in->pathEndAction = r.S32();
  in->pathOriginX = r.F32();
  in->pathOriginY = r.F32();
  in->timelineIndex = r.S32();
  for (float* f : {&in->timelinePrevious, &in->timelinePosition, &in->timelineSpeed}) *f = r.F32();
  in->timelineRunning = r.Flag();
  in->timelineLoop = r.Flag();
  in->outsideRoom = r.Flag();
  in->layerId = r.S32();
  CheckCountedId(r, "instance", in->id);
  // Instances of a game with variables carry them, as many as the writing
  // game had; a different number still loads.
  if (Code_Variable_InstanceCount() <= 0) return;
  const int32_t count = r.Count("instance variable", kValueBytes);
  if (r.Ok() && count != Code_Variable_InstanceCount()) {
    DebugConsole()->Output("WARNING! game_load variable mismatch - unpredictable results!\n");
  }
  ReadValues(r, count, &in->variables);
}

void ReadInstances(SaveReader& r, std::vector<SavedInstance>* out) {
  const int32_t count = r.Count("instance", kInstanceBytes);
  out->resize(size_t(count));
  for (SavedInstance& in : *out) {
    if (!r.Ok()) break;
    ReadInstance(r, &in);
  }
}

void ReadRoom(SaveReader& r, SavedRoom* room) {
  room->caption = r.Text();
  room->width = r.S32();
  room->height = r.S32();
  room->speed = r.S32();
  room->persistent = r.Flag();
  room->colour = r.U32();
  room->showColour = r.Flag();
  room->codeText = r.Text();
  for (RoomBackground& b : room->backgrounds) ReadBackground(r, &b);
  room->viewsEnabled = r.Flag();
  for (RoomView& v : room->views) ReadView(r, &v);
  ReadTiles(r, &room->tiles);
  ReadLayers(r, &room->layers);
  ReadInstances(r, &room->active);
  ReadInstances(r, &room->deactivated);
}

void ReadRooms(SaveReader& r, SavedGame* game) {
  const int32_t count = r.Count("room", kRoomSlotBytes);
  game->lastInstanceId = r.S32();
  game->lastTileId = r.S32();
  CheckCountedId(r, "last instance", game->lastInstanceId);
  if (r.Ok() && game->lastTileId == INT32_MAX) r.Fail("the saved tile id counter is out of range");
  game->rooms.resize(size_t(count));
  for (auto& slot : game->rooms) {
    if (!r.Ok()) return;
    if (!r.Flag()) continue;
    slot = std::make_unique<SavedRoom>();
    ReadRoom(r, slot.get());
  }
  if (!r.Ok()) return;
  const int32_t current = game->runner.roomIndex;
  if (current < 0 || current >= count || game->rooms[size_t(current)] == nullptr) {
    r.Fail("the saved current room " + std::to_string(current) + " is not among the saved rooms");
    return;
  }
  // The current room's instances all enter the id map: one id, one instance.
  std::set<int32_t> ids;
  const SavedRoom& room = *game->rooms[size_t(current)];
  for (const auto* list : {&room.active, &room.deactivated}) {
    for (const SavedInstance& in : *list) {
      if (!ids.insert(in.id).second) r.Fail("the instance id " + std::to_string(in.id) + " is used twice");
    }
  }
}

void ReadRunner(SaveReader& r, SavedRunner* s) {
  s->gameId = r.S32();
  s->roomIndex = r.S32();
  s->pendingRoom = r.S32();
  s->transitionKind = r.S32();
  s->score = r.S32();
  s->showScore = r.Flag();
  s->captionsChanged = r.Flag();
  s->captionScore = r.Text();
  s->lives = r.S32();
  s->showLives = r.Flag();
  s->captionLives = r.Text();
  s->health = r.F64();
  s->showHealth = r.Flag();
  s->captionHealth = r.Text();
  s->cursorSprite = r.S32();
  s->stepCount = r.S32();
  s->drawEvents = r.Flag();
}

}  // namespace

SavedValues::~SavedValues() {
  for (RValue& v : values) RValue_Free(&v);
}

void Variable_LoadGlobals(SaveReader& r, SavedGlobals* out) {
  const int32_t count = r.Count("global variable", kValueBytes);
  const ZRObjectBase* global = Variable_GlobalObject();
  if (r.Ok() && count != (global != nullptr ? global->slotCount : 0)) {
    r.Fail("Save game format has changed");
    return;
  }
  ReadValues(r, count, &out->slots);
  const int32_t flags = r.Count("global declaration", 4);
  out->declared.resize(size_t(flags));
  for (int32_t& flag : out->declared) flag = r.S32();
}

bool SavedGame_Read(SaveReader& r, SavedGame* out) {
  if (r.S32() != SAVED_GAME_VERSION) {
    r.Fail("it is not a saved game of this version");
    return false;
  }
  ReadRunner(r, &out->runner);
  Variable_LoadGlobals(r, &out->globals);
  ReadCameras(r, &out->cameras);
  ReadRooms(r, out);
  return r.Ok();
}
