// The map builders. Each block is created, then given its sprite and
// scales inside a with on the new id, so its create event runs with the
// object's own sprite and scales 1. The statement line of each block stays
// current while it is made, as error reports name it.
#include "world/world_map.h"

#include <span>

#include "systems/game_code.h"
#include "world/data/squared_map.h"
#include "world/data/world_map.h"
#include "world/data/world_markers.h"

namespace game {

GAME_VARS(a, action_blocks, event_doorbells, name, index, asset, leaves_with_room);

namespace {

// Creates the blocks in list order; returns nothing, the ids are
// consecutive from the first.
void build_blocks(UnitFrame& unit_frame_, CInstance*& self, CInstance*& other, Me me,
                  std::span<const map_data::Block> blocks, bool leaves_with_room_flag) {
  for (const map_data::Block& block : blocks) {
    UNIT_LINE(block.line);
    const Value made = instance_create(block.x, block.y, block.object);
    GAME_WITH(made.Int()) {
      if (block.sprite != map_data::kOwnSprite) me[sprite_index] = block.sprite;
      me[image_xscale] = block.xscale;
      me[image_yscale] = block.yscale;
      if (leaves_with_room_flag) me[leaves_with_room] = 1;
    }
  }
}

}  // namespace

GAME_SCRIPT(init_map) {
  build_blocks(unit_frame_, self, other, me, map_data::kWorldMap, false);
  return 0;
}

// The second map room's terrain is made afresh on every visit; its blocks
// are persistent like all terrain, so they carry `leaves_with_room` and
// destroy themselves when the room ends (their Room End events): each
// visit then holds exactly its own 26, and none reach the world.
GAME_SCRIPT(init_map_squared_default) {
  build_blocks(unit_frame_, self, other, me, map_data::kSquaredMap, true);
  return 0;
}

// Block n is named n and held in element n of obj_client's
// `action_blocks` (element 0 stays the 0 an array grows with).
GAME_SCRIPT(init_action_blocks) {
  int number = 1;
  for (const map_data::ActionBlock& block : map_data::kActionBlocks) {
    me[a] = instance_create(block.x, block.y, obj_action_block);
    of(me[a].Int())[name] = number;
    of(obj_client)[action_blocks][number] = me[a];
    ++number;
  }
  return 0;
}

GAME_SCRIPT(init_doorbells) {
  int element = 0;
  for (const map_data::Doorbell& bell : map_data::kDoorbells) {
    const Value made = instance_create(bell.x, bell.y, obj_doorbell);
    of(made)[name] = bell.name;
    global[event_doorbells][element++] = made;
  }
  return 0;
}

GAME_SCRIPT(init_twokay) {
  for (int i = 0; i < 38; ++i) {
    const Value piece = instance_create(0, 0, obj_twokay);
    of(piece)[index] = i;
    of(piece)[asset] = asset_get_index(Value("bg_2k_") + string(i + 1));
  }
  return 0;
}

}  // namespace game
