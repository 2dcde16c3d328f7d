// The spatial index against a plain scan of every box, for rectangle queries
// of the size an instance's own box has.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "world/rtree.h"

namespace {

std::vector<RTreeRect> RandomBoxes(int count, std::mt19937& rng) {
  std::uniform_int_distribution<int32_t> pos(0, 8000), size(8, 64);
  std::vector<RTreeRect> boxes(static_cast<size_t>(count));
  for (RTreeRect& r : boxes) {
    const int32_t x = pos(rng), y = pos(rng);
    r = RTreeRect{x, y, x + size(rng), y + size(rng)};
  }
  return boxes;
}

bool CountHit(void*, void* context) {
  ++*static_cast<int64_t*>(context);
  return true;
}

void BM_RTreeQuery(benchmark::State& state) {
  std::mt19937 rng(1);
  const std::vector<RTreeRect> boxes = RandomBoxes(int(state.range(0)), rng);
  RTree tree;
  for (size_t i = 0; i < boxes.size(); ++i) tree.Insert(boxes[i], reinterpret_cast<void*>(i + 1));
  const std::vector<RTreeRect> queries = RandomBoxes(1024, rng);
  int64_t hits = 0;
  size_t q = 0;
  for (auto _ : state) {
    tree.Search(queries[q++ & 1023], CountHit, &hits);
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RTreeQuery)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_BruteForceQuery(benchmark::State& state) {
  std::mt19937 rng(1);
  const std::vector<RTreeRect> boxes = RandomBoxes(int(state.range(0)), rng);
  const std::vector<RTreeRect> queries = RandomBoxes(1024, rng);
  int64_t hits = 0;
  size_t q = 0;
  for (auto _ : state) {
    const RTreeRect& query = queries[q++ & 1023];
    for (const RTreeRect& box : boxes) {
      if (RTreeRect_Overlap(box, query)) ++hits;
    }
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_BruteForceQuery)->Arg(1000)->Arg(10000)->Arg(100000);

// One frame's moves: a tenth of the boxes change place.
void BM_RTreeMove(benchmark::State& state) {
  std::mt19937 rng(2);
  std::vector<RTreeRect> boxes = RandomBoxes(int(state.range(0)), rng);
  RTree tree;
  for (size_t i = 0; i < boxes.size(); ++i) tree.Insert(boxes[i], reinterpret_cast<void*>(i + 1));
  size_t i = 0;
  for (auto _ : state) {
    RTreeRect& box = boxes[i % boxes.size()];
    const RTreeRect moved{box.minX + 3, box.minY - 2, box.maxX + 3, box.maxY - 2};
    tree.Move(box, moved, reinterpret_cast<void*>(i % boxes.size() + 1));
    box = moved;
    ++i;
  }
}
BENCHMARK(BM_RTreeMove)->Arg(10000);

}  // namespace
