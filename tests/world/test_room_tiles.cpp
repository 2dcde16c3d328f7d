// Run-time tiles, background scrolling and the room order.
#include <gtest/gtest.h>

#include "world/room.h"

namespace {

RoomTile Tile(float x, float y, float depth, int32_t w = 10, int32_t h = 10, float xscale = 1) {
  RoomTile t;
  t.x = x, t.y = y, t.depth = depth, t.width = w, t.height = h, t.xscale = xscale;
  return t;
}

TEST(RoomTiles, FindTileAtPrefersTheNearestCentreThenTheEarlier) {
  CRoom room;
  room.AddRuntimeTile(Tile(0, 0, 5));
  room.AddRuntimeTile(Tile(0, 0, 5));
  room.AddRuntimeTile(Tile(4, 4, 5));
  room.AddRuntimeTile(Tile(4, 4, 6));
  EXPECT_EQ(room.FindTileAt(5, 5, 5), 0);  // centres (5,5) twice: the earlier
  EXPECT_EQ(room.FindTileAt(5, 9, 9), 2);
  EXPECT_EQ(room.FindTileAt(7, 5, 5), -1);
}

TEST(RoomTiles, NegativeScaleReachesLeftOfX) {
  CRoom room;
  room.AddRuntimeTile(Tile(20, 0, 1, 10, 10, -1));
  EXPECT_EQ(room.FindTileAt(1, 15, 5), 0);
  EXPECT_EQ(room.FindTileAt(1, 25, 5), -1);
}

TEST(RoomTiles, FindByIdAfterAnEarlierTileIsDeleted) {
  CRoom room;
  room.AddRuntimeTile(Tile(0, 0, 1));
  const int32_t second = room.AddRuntimeTile(Tile(0, 0, 2));
  const int32_t id = room.tiles[second].id;
  EXPECT_EQ(room.FindTile(id), 1);
  room.DeleteTile(0);
  EXPECT_EQ(room.FindTile(id), 0);
  room.DeleteTile(5);  // ignored
  EXPECT_EQ(room.tiles.size(), 1u);
}

TEST(RoomTiles, SortIsStableDeepestFirst) {
  CRoom room;
  for (float d : {1.f, 5.f, 1.f, 5.f}) room.AddRuntimeTile(Tile(d, 0, d));
  const int32_t firstOne = room.tiles[0].id, firstFive = room.tiles[1].id;
  room.SortTiles();
  EXPECT_EQ(room.tiles[0].id, firstFive);
  EXPECT_EQ(room.tiles[2].id, firstOne);
}

TEST(RoomTiles, LayerOperationsActOnExactDepths) {
  CRoom room;
  room.AddRuntimeTile(Tile(0, 0, 3));
  room.AddRuntimeTile(Tile(0, 0, 4));
  room.HideTileLayer(3);
  EXPECT_FALSE(room.tiles[0].visible);
  EXPECT_TRUE(room.tiles[1].visible);
  room.ShiftTileLayer(4, 2, 3);
  EXPECT_EQ(room.tiles[1].x, 2);
  room.DeleteTileLayerAt(4, 5, 5);
  EXPECT_EQ(room.tiles.size(), 1u);
  room.DeleteTileLayer(3);
  EXPECT_TRUE(room.tiles.empty());
}

TEST(RoomTiles, BackgroundsScrollBySpeed) {
  CRoom room;
  room.backgrounds[2].hspeed = 1.5f;
  room.backgrounds[2].vspeed = -2;
  room.ScrollBackgrounds();
  room.ScrollBackgrounds();
  EXPECT_EQ(room.backgrounds[2].x, 3);
  EXPECT_EQ(room.backgrounds[2].y, -4);
}

TEST(RoomOrder, NeighboursAndEnds) {
  Room_SetOrder({2, 0, 1});
  EXPECT_EQ(Room_First(), 2);
  EXPECT_EQ(Room_Last(), 1);
  EXPECT_EQ(Room_Next(2), 0);
  EXPECT_EQ(Room_Previous(0), 2);
  EXPECT_EQ(Room_Next(1), -1);
  EXPECT_EQ(Room_Previous(2), -1);
  EXPECT_EQ(Room_Next(7), -1);
  Room_SetOrder({0});
  EXPECT_EQ(Room_Next(0), -1);
  Room_SetOrder({});
}

}  // namespace
