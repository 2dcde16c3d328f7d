// Neighbours among particles, found through a grid of cells as wide as the
// reach asked for: only the 3 x 3 cells around a point can hold its
// neighbours.
#pragma once

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

// Calls near(i, j, distance) once for every pair i < j of `points` closer
// than `reach` (and not on the same spot).
template <class Near>
void ParticleGrid_ForEachPair(const std::vector<b2Vec2>& points, float reach, Near&& near) {
  auto cellOf = [reach](float v) { return int32_t(std::floor(v / reach)); };
  auto key = [](int32_t x, int32_t y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); };
  std::unordered_map<uint64_t, std::vector<int32_t>> cells;
  for (size_t i = 0; i < points.size(); ++i) cells[key(cellOf(points[i].x), cellOf(points[i].y))].push_back(int32_t(i));
  for (size_t i = 0; i < points.size(); ++i) {
    const int32_t cx = cellOf(points[i].x), cy = cellOf(points[i].y);
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        auto it = cells.find(key(cx + dx, cy + dy));
        if (it == cells.end()) continue;
        for (int32_t j : it->second) {
          if (j <= int32_t(i)) continue;
          const float distance = b2Distance(points[i], points[size_t(j)]);
          if (distance < reach && distance > b2_epsilon) near(int32_t(i), j, distance);
        }
      }
    }
  }
}
