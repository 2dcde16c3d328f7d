#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "world/rtree.h"

namespace {

void* Item(int i) { return reinterpret_cast<void*>(uintptr_t(i) + 1); }
int IndexOf(void* data) { return int(reinterpret_cast<uintptr_t>(data) - 1); }

bool Collect(void* data, void* context) {
  static_cast<std::set<int>*>(context)->insert(IndexOf(data));
  return true;
}

std::set<int> Query(const RTree& tree, const RTreeRect& rect) {
  std::set<int> found;
  tree.Search(rect, Collect, &found);
  return found;
}

// Every node but the root holds 2..6 branches; branch rectangles enclose
// their children; leaves all sit at level 0. Returns the leaf count.
int CheckNode(const RTree::Node* node, bool isRoot) {
  if (!isRoot) {
    EXPECT_GE(node->count, RTree::kMinBranches);
  }
  EXPECT_LE(node->count, RTree::kMaxBranches);
  if (node->level == 0) return node->count;
  int leaves = 0;
  for (int i = 0; i < node->count; ++i) {
    const RTree::Node* child = node->branches[i].child;
    EXPECT_EQ(child->level, node->level - 1);
    const RTreeRect cover = RTree::NodeCover(child);
    const RTreeRect& r = node->branches[i].rect;
    EXPECT_TRUE(r.minX <= cover.minX && r.minY <= cover.minY && r.maxX >= cover.maxX && r.maxY >= cover.maxY);
    leaves += CheckNode(child, false);
  }
  return leaves;
}

class RTreeRandom : public ::testing::Test {
 protected:
  static constexpr int kCount = 10000;
  RTreeRect RandomRect() {
    std::uniform_int_distribution<int32_t> pos(-5000, 5000), size(0, 120);
    const int32_t x = pos(rng), y = pos(rng);
    return RTreeRect{x, y, x + size(rng), y + size(rng)};
  }
  std::set<int> BruteForce(const RTreeRect& query) const {
    std::set<int> found;
    for (int i = 0; i < kCount; ++i) {
      if (live[i] && RTreeRect_Overlap(rects[i], query)) found.insert(i);
    }
    return found;
  }
  void CompareQueries(const RTree& tree, int queries) {
    for (int q = 0; q < queries; ++q) {
      std::uniform_int_distribution<int32_t> pos(-5200, 5200), size(0, 900);
      const int32_t x = pos(rng), y = pos(rng);
      const RTreeRect query{x, y, x + size(rng), y + size(rng)};
      ASSERT_EQ(Query(tree, query), BruteForce(query)) << "query " << q;
    }
  }
  int LiveCount() const { return int(std::count(live.begin(), live.end(), true)); }

  std::mt19937 rng{12345};
  std::vector<RTreeRect> rects = std::vector<RTreeRect>(kCount);
  std::vector<bool> live = std::vector<bool>(kCount, false);
};

TEST_F(RTreeRandom, AgreesWithBruteForceThroughInsertMoveRemoveAndRebuild) {
  RTree tree;
  for (int i = 0; i < kCount; ++i) {
    rects[i] = RandomRect();
    live[i] = true;
    tree.Insert(rects[i], Item(i));
  }
  EXPECT_EQ(CheckNode(tree.Root(), true), kCount);
  CompareQueries(tree, 300);

  // Moves: removal under the old rectangle, insertion under the new.
  for (int k = 0; k < 4000; ++k) {
    const int i = int(rng() % kCount);
    const RTreeRect moved = RandomRect();
    tree.Move(rects[i], moved, Item(i));
    rects[i] = moved;
  }
  EXPECT_EQ(CheckNode(tree.Root(), true), kCount);
  CompareQueries(tree, 300);

  // Removals.
  for (int k = 0; k < 6000; ++k) {
    const int i = int(rng() % kCount);
    const bool notFound = tree.Remove(rects[i], Item(i));
    EXPECT_EQ(notFound, !live[i]);
    live[i] = false;
  }
  EXPECT_EQ(CheckNode(tree.Root(), true), LiveCount());
  CompareQueries(tree, 300);

  // Rebuild from the live items, then more churn on the rebuilt tree.
  std::vector<std::pair<RTreeRect, void*>> items;
  for (int i = 0; i < kCount; ++i) {
    if (live[i]) items.emplace_back(rects[i], Item(i));
  }
  const int blocks = tree.BlockCount();
  tree.Rebuild(items);
  EXPECT_EQ(tree.BlockCount(), blocks) << "a rebuild reuses the pooled nodes";
  EXPECT_EQ(CheckNode(tree.Root(), true), LiveCount());
  CompareQueries(tree, 300);
  for (int i = 0; i < kCount; ++i) {
    if (live[i]) continue;
    rects[i] = RandomRect();
    live[i] = true;
    tree.Insert(rects[i], Item(i));
  }
  EXPECT_EQ(CheckNode(tree.Root(), true), kCount);
  CompareQueries(tree, 300);

  // Remove everything: the root ends an empty leaf.
  for (int i = 0; i < kCount; ++i) EXPECT_FALSE(tree.Remove(rects[i], Item(i)));
  EXPECT_EQ(tree.Root()->level, 0);
  EXPECT_EQ(tree.Root()->count, 0);
}

TEST(RTree, TouchingEdgesOverlap) {
  RTree tree;
  tree.Insert({0, 0, 10, 10}, Item(0));
  const struct {
    RTreeRect query;
    bool found;
  } cases[] = {
      {{10, 0, 20, 10}, true},   // shares the right edge
      {{-5, 10, 0, 15}, true},   // shares one corner
      {{11, 0, 20, 10}, false},  // one pixel clear
      {{0, 11, 10, 12}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(Query(tree, c.query).count(0) == 1, c.found);
}

TEST(RTree, SearchCountsAndStopsWhenTheCallbackSaysSo) {
  RTree tree;
  for (int i = 0; i < 50; ++i) tree.Insert({i, 0, i, 0}, Item(i));
  EXPECT_EQ(tree.Search({0, 0, 100, 0}, nullptr, nullptr), 50);
  int calls = 0;
  const int32_t met = tree.Search(
      {0, 0, 100, 0}, [](void*, void* context) { return ++*static_cast<int*>(context) < 3; }, &calls);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(met, 3);
}

TEST(RTree, RemovalUnderAStaleRectangleFallsBackToTheWholeTree) {
  RTree tree;
  for (int i = 0; i < 40; ++i) tree.Insert({i * 10, 0, i * 10 + 5, 5}, Item(i));
  // Item 7 is looked for where it is not.
  EXPECT_TRUE(tree.Remove({1000, 1000, 1001, 1001}, Item(7)));
  EXPECT_TRUE(tree.RemoveAnywhere({1000, 1000, 1001, 1001}, Item(7)));
  EXPECT_EQ(tree.Count(), 39);
  EXPECT_FALSE(tree.RemoveAnywhere({0, 0, 1, 1}, Item(7)));
  EXPECT_TRUE(Query(tree, {70, 0, 75, 5}).empty());
}

TEST(RTree, RepeatedChurnDoesNotGrowThePool) {
  RTree tree(64);
  for (int i = 0; i < 500; ++i) tree.Insert({i, i, i + 3, i + 3}, Item(i));
  const int blocks = tree.BlockCount();
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 500; ++i) tree.Remove({i, i, i + 3, i + 3}, Item(i));
    for (int i = 0; i < 500; ++i) tree.Insert({i, i, i + 3, i + 3}, Item(i));
  }
  EXPECT_EQ(tree.BlockCount(), blocks);
}

// Line searches meet every box the segment passes through: checked against
// points sampled densely along the segment.
TEST(RTree, LineSearchMeetsEveryBoxTheSegmentCrosses) {
  std::mt19937 rng(77);
  std::uniform_int_distribution<int32_t> pos(0, 1000), size(0, 30);
  constexpr int kBoxes = 500;
  std::vector<RTreeRect> rects(kBoxes);
  RTree tree;
  for (int i = 0; i < kBoxes; ++i) {
    const int32_t x = pos(rng), y = pos(rng);
    rects[i] = RTreeRect{x, y, x + size(rng), y + size(rng)};
    tree.Insert(rects[i], Item(i));
  }
  for (int q = 0; q < 50; ++q) {
    const float x1 = float(pos(rng)), y1 = float(pos(rng)), x2 = float(pos(rng)), y2 = float(pos(rng));
    std::set<int> found;
    tree.SearchLine(x1, y1, x2, y2, Collect, &found);
    for (int s = 0; s <= 2000; ++s) {
      const double t = s / 2000.0;
      const double px = x1 + (x2 - x1) * t, py = y1 + (y2 - y1) * t;
      for (int i = 0; i < kBoxes; ++i) {
        const RTreeRect& r = rects[i];
        if (px >= r.minX && px < r.maxX + 1 && py >= r.minY && py < r.maxY + 1) {
          ASSERT_TRUE(found.count(i)) << "query " << q << " box " << i;
        }
      }
    }
  }
}

TEST(RTree, LineSearchFindsABoxNearTheFarEndOfADiagonal) {
  RTree tree;
  tree.Insert({90, 90, 95, 95}, Item(0));
  tree.Insert({200, 0, 210, 10}, Item(1));
  std::set<int> found;
  tree.SearchLine(0, 0, 100, 100, Collect, &found);
  EXPECT_EQ(found, std::set<int>{0});
  found.clear();
  tree.SearchLine(100, 100, 0, 0, Collect, &found);  // either direction
  EXPECT_EQ(found, std::set<int>{0});
}

}  // namespace
