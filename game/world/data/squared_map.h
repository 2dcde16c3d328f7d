// The second map room's collision terrain and water (rm_squared_1, 3072 x
// 1024): sixteen solid columns side by side from x 0 to 3072, all reaching
// the room's bottom edge, with a pit at x 1024-1504 whose floor is at
// y 960; eight ledges over it, a waterfall into the pit and its pool.
#pragma once

#include <array>

#include "game_assets.h"
#include "world/data/map_block.h"

namespace game::map_data {

inline constexpr std::array<Block, 26> kSquaredMap{{
    {obj_step_on, 0, 608, spr_block1, 8, 13, 1},
    {obj_step_on, 256, 736, spr_block1, 7, 9, 2},
    {obj_step_on, 480, 704, spr_block1, 7, 10, 3},
    {obj_step_on, 704, 608, spr_block1, 2, 13, 4},
    {obj_step_on, 768, 640, spr_block1, 8, 12, 5},
    {obj_step_on, 1024, 896, spr_block1, 2, 4, 6},
    {obj_step_on, 1088, 928, spr_block1, 1, 3, 7},
    {obj_step_on, 1120, 960, spr_block1, 9, 2, 8},
    {obj_step_on, 1408, 928, spr_block1, 1, 3, 9},
    {obj_step_on, 1440, 896, spr_block1, 2, 4, 10},
    {obj_step_on, 1504, 768, spr_block1, 5, 8, 11},
    {obj_step_on, 1664, 832, spr_block1, 10, 6, 12},
    {obj_step_on, 1984, 800, spr_block1, 7, 7, 13},
    {obj_step_on, 2208, 768, spr_block1, 7, 8, 14},
    {obj_step_on, 2432, 672, spr_block1, 9, 11, 15},
    {obj_step_on, 2720, 736, spr_block1, 11, 9, 16},
    {obj_jump_through, 928, 512, spr_upblock, 8, 1, 17},
    {obj_jump_through, 1248, 512, spr_upblock, 11, 1, 18},
    {obj_jump_through, 1088, 576, spr_upblock, 1, 1, 19},
    {obj_jump_through, 1056, 736, spr_upblock, 2, 1, 20},
    {obj_jump_through, 1312, 576, spr_upblock, 1, 1, 21},
    {obj_jump_through, 1472, 608, spr_upblock, 2, 1, 22},
    {obj_jump_through, 1376, 704, spr_upblock, 2, 1, 23},
    {obj_jump_through, 1344, 832, spr_upblock, 1, 1, 24},
    {obj_water_block, 1184, 512, kOwnSprite, 4, 26, 25},
    {obj_water_block, 1088, 896, kOwnSprite, 22, 4, 26},
}};

}  // namespace game::map_data
