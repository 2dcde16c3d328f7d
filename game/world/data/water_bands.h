// The front bands of the world's standing water, in drawing order: the
// two pools, then the lake's surface with its gaps.
#pragma once

#include <array>

namespace game::map_data {

struct WaterBand {
  int x, y, width;
};

inline constexpr std::array<WaterBand, 20> kWaterBands{{
    {32514, 6560, 732}, {32386, 5248, 252}, {76032, 9856, 128}, {76224, 9856, 128}, {76448, 9856, 128},
    {76640, 9856, 256}, {77120, 9856, 256}, {77472, 9856, 128}, {77664, 9856, 256}, {77984, 9856, 256},
    {78336, 9856, 256}, {78720, 9856, 384}, {79168, 9856, 128}, {79360, 9856, 256}, {79680, 9856, 384},
    {80128, 9856, 512}, {80736, 9856, 512}, {81312, 9856, 640}, {82016, 9856, 1152}, {83264, 9856, 7000},
}};

}  // namespace game::map_data
