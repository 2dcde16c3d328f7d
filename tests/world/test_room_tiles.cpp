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

namespace {

// Rooms made while the game runs: the table grows by one named slot each,
// definitions take the next ids, and a copy owns its own definitions.
TEST(RoomDefinitions, AddDuplicateAndAssignKeepEachRoomsName) {
  Room_FreeAll();
  Room_SetLastInstanceId(100000);
  Room_SetTileIdCounter(10000000);
  const int32_t added = Room_Add();
  ASSERT_EQ(added, 0);
  CRoom* room = Room_Get(added);
  EXPECT_STREQ(Room_Name(added), "__newroom0");
  EXPECT_EQ(room->speed, 30);
  EXPECT_TRUE(room->instances.empty() && room->tileDefs.empty());

  EXPECT_EQ(room->AddInstanceDefinition(12.9f, -3.5f, 4), 100001);
  EXPECT_EQ(room->AddTile(2, 0, 0, 8, 8, 5, 6, 100, 1, 1, 0xFFFFFFFFu), 10000001);
  const RoomInstanceData& def = room->instances[0];
  EXPECT_EQ(def.x, 12);
  EXPECT_EQ(def.y, -3);  // truncated toward zero
  EXPECT_EQ(def.creationCode, -1);
  EXPECT_EQ(def.preCreateCode, -1);
  EXPECT_EQ(def.colour, 0xFFFFFFFFu);
  room->caption = "first";

  EXPECT_EQ(Room_Duplicate(7), -1);
  const int32_t copy = Room_Duplicate(added);
  ASSERT_EQ(copy, 1);
  EXPECT_STREQ(Room_Name(copy), "__newroom1");
  EXPECT_EQ(Room_Get(copy)->caption, "first");
  Room_Get(copy)->ClearTileDefinitions();
  EXPECT_EQ(Room_Get(added)->tileDefs.size(), 1u);  // the original keeps its tiles

  const int32_t other = Room_Add();
  EXPECT_FALSE(Room_Assign(other, 9));
  EXPECT_FALSE(Room_Assign(9, other));
  ASSERT_TRUE(Room_Assign(other, copy));
  EXPECT_STREQ(Room_Name(other), "__newroom2");
  EXPECT_EQ(Room_Get(other)->caption, "first");
  EXPECT_EQ(Room_Get(other)->instances.size(), 1u);
  EXPECT_TRUE(Room_Get(other)->tileDefs.empty());
  EXPECT_EQ(Room_Get(other)->active.count, 0);
  Room_FreeAll();
}

}  // namespace
