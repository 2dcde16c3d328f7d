// Layer snapshots: a layer written as typed buffer values and read back
// into another room keeps its fields and its elements' (but for what the
// format leaves out), and a snapshot that is cut short or declares a tilemap
// that cannot fit is refused without touching the room.
#include <gtest/gtest.h>

#include <memory>

#include "data/buffer.h"
#include "world/room.h"

namespace {

// Elements of a kind in list order.
std::vector<const CLayerElement*> OfKind(const CLayer* layer, int32_t kind) {
  std::vector<const CLayerElement*> out;
  for (const CLayerElement* e = layer->first; e != nullptr; e = e->next) {
    if (e->kind == kind) out.push_back(e);
  }
  return out;
}

class LayerSnapshots : public ::testing::Test {
 protected:
  // A layer with one element of each kind a snapshot holds, and two sprites.
  CLayer* MakeLayer() {
    CLayer* layer = Layer_Create(&source, 40, "Things");
    layer->x = 1.5f, layer->y = -2, layer->hspeed = 3, layer->vspeed = 0.25f;
    layer->visible = false;
    layer->beginScript = 4, layer->endScript = 5, layer->shader = 6;

    CLayerElement* bg = Layer_NewElement(LAYER_ELEMENT_BACKGROUND);
    bg->background = std::make_unique<LayerBackgroundData>();
    *bg->background = {false, true, 7, true, false, 2, 3, true, 0x123456, 0.5f, 1, 0.75f, 1};
    Layer_AddElement(&source, layer, bg, false);

    CLayerElement* map = Layer_NewElement(LAYER_ELEMENT_TILEMAP);
    map->name = "Ground";
    map->tilemap.tileSet = 2, map->tilemap.x = 16, map->tilemap.y = 32;
    map->tilemap.width = 3, map->tilemap.height = 2, map->tilemap.frame = 1.5f;
    map->tilemap.cells = {1, TILE_MIRROR | 2, TILE_FLIP | 3, TILE_ROTATE | 4, 0x80000000u | 5, 0};
    map->tilemap.mask = 0x7FF;
    Layer_AddElement(&source, layer, map, false);

    for (int i = 0; i < 2; ++i) {
      CLayerElement* sprite = Layer_NewElement(LAYER_ELEMENT_SPRITE);
      sprite->sprite = {3 + i, 2.0f, 0.5f, 1, -1, 2, 45, -1, 0.25f, 10.0f + float(i), 20};
      Layer_AddElement(&source, layer, sprite, false);
    }

    CLayerElement* tile = Layer_NewElement(LAYER_ELEMENT_TILE);
    tile->tile = {false, 9, 4, 5, 16, 8, 2, 0.5f, 0.25f, int32_t(0xFF00AA), 0.75f, 32, 48};
    Layer_AddElement(&source, layer, tile, false);
    return layer;
  }

  CRoom source, target;
  IBuffer buffer;
};

TEST_F(LayerSnapshots, ARoundTripKeepsTheLayerAndItsElements) {
  const CLayer* original = MakeLayer();
  Layer_WriteToBuffer(original, &buffer);
  const int32_t written = buffer.m_Position;
  buffer.Seek(buffer_seek_start, 0);
  ASSERT_TRUE(Layer_ReadFromBuffer(&target, &buffer));
  EXPECT_EQ(buffer.m_Position, written);

  const CLayer* copy = Layer_GetFromID(&target, original->id);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Things");
  EXPECT_EQ(copy->depth, 40);
  EXPECT_EQ(copy->x, 1.5f);
  EXPECT_EQ(copy->y, -2);
  EXPECT_EQ(copy->hspeed, 3);
  EXPECT_EQ(copy->vspeed, 0.25f);
  EXPECT_FALSE(copy->visible);
  EXPECT_EQ(copy->beginScript, 4);
  EXPECT_EQ(copy->endScript, 5);
  EXPECT_EQ(copy->shader, 6);
  EXPECT_EQ(copy->count, 5);

  const auto backgrounds = OfKind(copy, LAYER_ELEMENT_BACKGROUND);
  ASSERT_EQ(backgrounds.size(), 1u);
  const LayerBackgroundData& b = *backgrounds[0]->background;
  EXPECT_FALSE(b.visible);
  EXPECT_TRUE(b.foreground);
  EXPECT_EQ(b.sprite, 7);
  EXPECT_TRUE(b.htiled);
  EXPECT_FALSE(b.vtiled);
  EXPECT_EQ(b.xscale, 2);
  EXPECT_EQ(b.yscale, 3);
  EXPECT_TRUE(b.stretch);
  EXPECT_EQ(b.blend, 0x123456);
  EXPECT_EQ(b.alpha, 0.5f);
  EXPECT_EQ(b.imageIndex, 1);
  EXPECT_EQ(b.imageSpeed, 0.75f);
  EXPECT_EQ(b.speedType, 1);

  const auto maps = OfKind(copy, LAYER_ELEMENT_TILEMAP);
  ASSERT_EQ(maps.size(), 1u);
  const LayerTilemapData& m = maps[0]->tilemap;
  EXPECT_EQ(maps[0]->name, "Ground");
  EXPECT_EQ(m.tileSet, 2);
  EXPECT_EQ(m.x, 16);
  EXPECT_EQ(m.y, 32);
  EXPECT_EQ(m.width, 3);
  EXPECT_EQ(m.height, 2);
  EXPECT_EQ(m.frame, 1.5f);
  // Every flag bit, and the bits nothing interprets, come back as they were.
  EXPECT_EQ(m.cells, (std::vector<uint32_t>{1, TILE_MIRROR | 2, TILE_FLIP | 3, TILE_ROTATE | 4, 0x80000005u, 0}));
  EXPECT_EQ(m.mask, 0x7FFu);

  // The sprites keep their order; the image index is not part of a snapshot.
  const auto sprites = OfKind(copy, LAYER_ELEMENT_SPRITE);
  const auto sourceSprites = OfKind(original, LAYER_ELEMENT_SPRITE);
  ASSERT_EQ(sprites.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const LayerSpriteData& s = sprites[i]->sprite;
    const LayerSpriteData& o = sourceSprites[i]->sprite;
    EXPECT_EQ(s.sprite, o.sprite);
    EXPECT_EQ(s.imageIndex, 0);
    EXPECT_EQ(s.imageSpeed, 0.5f);
    EXPECT_EQ(s.speedType, 1);
    EXPECT_EQ(s.xscale, -1);
    EXPECT_EQ(s.yscale, 2);
    EXPECT_EQ(s.angle, 45);
    EXPECT_EQ(s.blend, -1);
    EXPECT_EQ(s.alpha, 0.25f);
    EXPECT_EQ(s.x, o.x);
    EXPECT_EQ(s.y, 20);
  }

  const auto tiles = OfKind(copy, LAYER_ELEMENT_TILE);
  ASSERT_EQ(tiles.size(), 1u);
  const LayerTileData& t = tiles[0]->tile;
  EXPECT_FALSE(t.visible);
  EXPECT_EQ(t.sprite, 9);
  EXPECT_EQ(t.x, 4);
  EXPECT_EQ(t.y, 5);
  EXPECT_EQ(t.width, 16);
  EXPECT_EQ(t.height, 8);
  EXPECT_EQ(t.xscale, 2);
  EXPECT_EQ(t.yscale, 0.5f);
  EXPECT_EQ(t.extra, 0.25f);
  EXPECT_EQ(t.blend, int32_t(0xFF00AA));
  EXPECT_EQ(t.alpha, 0.75f);
  EXPECT_EQ(t.left, 32);
  EXPECT_EQ(t.top, 48);

  // New element ids, each found in the target room.
  for (const CLayerElement* e = copy->first; e != nullptr; e = e->next) {
    EXPECT_EQ(Layer_GetElementInLayer(const_cast<CLayer*>(original), e->id), nullptr);
    EXPECT_EQ(Layer_FindElement(&target, e->id), e);
  }
}

TEST_F(LayerSnapshots, WithoutARoomTheSnapshotIsReadAndDropped) {
  Layer_WriteToBuffer(MakeLayer(), &buffer);
  const int32_t written = buffer.m_Position;
  buffer.Seek(buffer_seek_start, 0);
  EXPECT_TRUE(Layer_ReadFromBuffer(nullptr, &buffer));
  EXPECT_EQ(buffer.m_Position, written);
}

TEST_F(LayerSnapshots, ASnapshotCutShortIsRefusedWithoutTouchingTheRoom) {
  Layer_WriteToBuffer(MakeLayer(), &buffer);
  const int32_t written = buffer.m_Position;
  for (int32_t size : {0, 8, 60, written / 2, written - 1}) {
    IBuffer cut(size, buffer_fixed, 1);
    buffer.Copy(0, size, &cut, 0);
    EXPECT_FALSE(Layer_ReadFromBuffer(&target, &cut)) << size;
    EXPECT_EQ(target.layers.count, 0) << size;
    EXPECT_TRUE(target.layers.elements.empty()) << size;
  }
}

TEST_F(LayerSnapshots, ATilemapThatCannotFitIsRefused) {
  // A layer with no backgrounds and one tilemap declaring 1e9 cells.
  RValue v = RValue_MakeReal(0);
  const auto put = [&](int32_t type, double value) {
    v = RValue_MakeReal(value);
    buffer.Write(type, &v);
  };
  put(buffer_s32, 77);
  buffer.WriteString("Huge");
  put(buffer_s32, 0);                               // depth
  for (int i = 0; i < 4; ++i) put(buffer_f32, 0);   // x, y, hspeed, vspeed
  put(buffer_s32, 1), put(buffer_s32, 0);           // visible, dynamic
  for (int i = 0; i < 3; ++i) put(buffer_s32, -1);  // scripts, shader
  put(buffer_s32, 0), put(buffer_s32, 1);           // no backgrounds, one tilemap
  put(buffer_s32, 0);                               // tile set
  buffer.WriteString("");                           // name
  put(buffer_f32, 0), put(buffer_f32, 0);
  put(buffer_s32, 100000), put(buffer_s32, 10000);
  put(buffer_f32, 0);
  buffer.Seek(buffer_seek_start, 0);
  EXPECT_FALSE(Layer_ReadFromBuffer(&target, &buffer));
  EXPECT_EQ(Layer_GetFromID(&target, 77), nullptr);
}

TEST_F(LayerSnapshots, ALayerIdAlreadyInTheRoomIsRefused) {
  const CLayer* original = MakeLayer();
  Layer_WriteToBuffer(original, &buffer);
  buffer.Seek(buffer_seek_start, 0);
  const int32_t before = source.layers.count;
  EXPECT_FALSE(Layer_ReadFromBuffer(&source, &buffer));
  EXPECT_EQ(source.layers.count, before);
}

}  // namespace
