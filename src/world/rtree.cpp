#include "rtree.h"

#include <algorithm>
#include <cmath>

namespace {

float Area(const RTreeRect& r) { return (float(r.maxX) - float(r.minX)) * (float(r.maxY) - float(r.minY)); }

RTreeRect Combine(const RTreeRect& a, const RTreeRect& b) {
  return RTreeRect{std::min(a.minX, b.minX), std::min(a.minY, b.minY), std::max(a.maxX, b.maxX),
                   std::max(a.maxY, b.maxY)};
}

// Index of the branch that grows least to take `rect`; ties go to the smaller
// area, then to the earlier branch.
int PickBranch(const RTreeRect& rect, const RTree::Node* node) {
  int best = 0;
  float bestGrowth = 0, bestArea = 0;
  for (int i = 0; i < node->count; ++i) {
    const RTreeRect& current = node->branches[i].rect;
    const float area = Area(current);
    const float growth = Area(Combine(rect, current)) - area;
    if (i == 0 || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
      best = i;
      bestGrowth = growth;
      bestArea = area;
    }
  }
  return best;
}

void DisconnectBranch(RTree::Node* node, int index) {
  node->branches[index] = node->branches[node->count - 1];
  --node->count;
}

}  // namespace

// ===========================================================================
// Node pool
// ===========================================================================

RTree::RTree(int32_t nodesPerBlock) : nodesPerBlock_(std::max(nodesPerBlock, 1)), usedInBlock_(nodesPerBlock_) {
  root_ = AllocNode();
  root_->level = 0;
}

RTree::~RTree() = default;

RTree::Node* RTree::AllocNode() {
  Node* node;
  if (freeList_ != nullptr) {
    node = freeList_;
    freeList_ = node->nextFree;
  } else {
    if (usedInBlock_ == nodesPerBlock_) {
      blocks_.push_back(std::make_unique<Node[]>(size_t(nodesPerBlock_)));
      usedInBlock_ = 0;
    }
    node = &blocks_.back()[usedInBlock_++];
  }
  InitNode(node);
  return node;
}

void RTree::InitNode(Node* node) {
  node->count = 0;
  node->level = -1;
  node->nextFree = nullptr;
}

void RTree::FreeNode(Node* node) {
  node->nextFree = freeList_;
  freeList_ = node;
}

void RTree::FreeSubtree(Node* node) {
  if (node->level > 0) {
    for (int i = 0; i < node->count; ++i) FreeSubtree(node->branches[i].child);
  }
  FreeNode(node);
}

void RTree::Clear() {
  FreeSubtree(root_);
  root_ = AllocNode();
  root_->level = 0;
}

// ===========================================================================
// Insertion
// ===========================================================================

RTreeRect RTree::NodeCover(const Node* node) {
  if (node->count == 0) return RTreeRect{0, 0, 0, 0};
  RTreeRect cover = node->branches[0].rect;
  for (int i = 1; i < node->count; ++i) cover = Combine(cover, node->branches[i].rect);
  return cover;
}

bool RTree::AddBranch(const Branch& branch, Node* node, Node** newNode) {
  if (node->count < kMaxBranches) {
    node->branches[node->count++] = branch;
    return false;
  }
  SplitNode(node, branch, newNode);
  return true;
}

// Returns true when `node` was split; the new sibling is in *newNode.
bool RTree::InsertRect(const Branch& branch, Node* node, Node** newNode, int32_t level) {
  if (node->level > level) {
    const int i = PickBranch(branch.rect, node);
    Node* other = nullptr;
    if (!InsertRect(branch, node->branches[i].child, &other, level)) {
      node->branches[i].rect = Combine(branch.rect, node->branches[i].rect);
      return false;
    }
    node->branches[i].rect = NodeCover(node->branches[i].child);
    Branch sibling;
    sibling.rect = NodeCover(other);
    sibling.child = other;
    return AddBranch(sibling, node, newNode);
  }
  return AddBranch(branch, node, newNode);
}

void RTree::InsertAtLevel(const Branch& branch, int32_t level) {
  Node* newNode = nullptr;
  if (!InsertRect(branch, root_, &newNode, level)) return;
  Node* newRoot = AllocNode();
  newRoot->level = root_->level + 1;
  Branch b;
  b.rect = NodeCover(root_);
  b.child = root_;
  AddBranch(b, newRoot, nullptr);
  b.rect = NodeCover(newNode);
  b.child = newNode;
  AddBranch(b, newRoot, nullptr);
  root_ = newRoot;
}

void RTree::Insert(const RTreeRect& rect, void* data) {
  Branch branch;
  branch.rect = rect;
  branch.data = data;
  InsertAtLevel(branch, 0);
}

// Quadratic split of a full node plus one branch into the node and a new one.
void RTree::SplitNode(Node* node, const Branch& extra, Node** newNode) {
  constexpr int kTotal = kMaxBranches + 1;
  Branch all[kTotal];
  for (int i = 0; i < kMaxBranches; ++i) all[i] = node->branches[i];
  all[kMaxBranches] = extra;
  RTreeRect cover = all[0].rect;
  for (int i = 1; i < kTotal; ++i) cover = Combine(cover, all[i].rect);
  float area[kTotal];
  for (int i = 0; i < kTotal; ++i) area[i] = Area(all[i].rect);

  int group[kTotal];
  std::fill(group, group + kTotal, -1);
  int count[2] = {0, 0};
  RTreeRect groupCover[2] = {};
  float groupArea[2] = {0, 0};
  auto classify = [&](int i, int g) {
    group[i] = g;
    groupCover[g] = count[g] == 0 ? all[i].rect : Combine(all[i].rect, groupCover[g]);
    groupArea[g] = Area(groupCover[g]);
    ++count[g];
  };

  // Seeds: the pair that would waste the most area together.
  int seed0 = 0, seed1 = 1;
  float worst = -Area(cover) - 1;
  for (int i = 0; i < kTotal - 1; ++i) {
    for (int j = i + 1; j < kTotal; ++j) {
      const float waste = Area(Combine(all[i].rect, all[j].rect)) - area[i] - area[j];
      if (waste > worst) {
        worst = waste;
        seed0 = i;
        seed1 = j;
      }
    }
  }
  classify(seed0, 0);
  classify(seed1, 1);

  while (count[0] + count[1] < kTotal && count[0] < kTotal - kMinBranches && count[1] < kTotal - kMinBranches) {
    float biggest = -1;
    int chosen = -1, chosenGroup = 0;
    for (int i = 0; i < kTotal; ++i) {
      if (group[i] != -1) continue;
      const float growth0 = Area(Combine(all[i].rect, groupCover[0])) - groupArea[0];
      const float growth1 = Area(Combine(all[i].rect, groupCover[1])) - groupArea[1];
      float diff = growth1 - growth0;
      int g = 0;
      if (diff < 0) {
        diff = -diff;
        g = 1;
      }
      if (diff > biggest || (diff == biggest && count[g] < count[chosenGroup])) {
        biggest = diff;
        chosen = i;
        chosenGroup = g;
      }
    }
    classify(chosen, chosenGroup);
  }
  if (count[0] + count[1] < kTotal) {
    const int rest = count[0] >= kTotal - kMinBranches ? 1 : 0;
    for (int i = 0; i < kTotal; ++i) {
      if (group[i] == -1) classify(i, rest);
    }
  }

  const int32_t level = node->level;
  *newNode = AllocNode();
  (*newNode)->level = level;
  node->count = 0;
  for (int i = 0; i < kTotal; ++i) {
    Node* target = group[i] == 0 ? node : *newNode;
    target->branches[target->count++] = all[i];
  }
}

// ===========================================================================
// Removal
// ===========================================================================

// Returns true when not found.
bool RTree::RemoveRect(const RTreeRect& rect, void* data, Node* node, std::vector<Node*>& reinsert) {
  if (node->level > 0) {
    for (int i = 0; i < node->count; ++i) {
      if (!RTreeRect_Overlap(rect, node->branches[i].rect)) continue;
      Node* child = node->branches[i].child;
      if (RemoveRect(rect, data, child, reinsert)) continue;
      if (child->count >= kMinBranches) {
        node->branches[i].rect = NodeCover(child);
      } else {
        reinsert.push_back(child);
        DisconnectBranch(node, i);
      }
      return false;
    }
    return true;
  }
  for (int i = 0; i < node->count; ++i) {
    if (node->branches[i].data == data) {
      DisconnectBranch(node, i);
      return false;
    }
  }
  return true;
}

bool RTree::Remove(const RTreeRect& rect, void* data) {
  std::vector<Node*> reinsert;
  if (RemoveRect(rect, data, root_, reinsert)) return true;
  for (Node* node : reinsert) {
    for (int i = 0; i < node->count; ++i) InsertAtLevel(node->branches[i], node->level);
    FreeNode(node);
  }
  if (root_->count == 1 && root_->level > 0) {
    Node* child = root_->branches[0].child;
    FreeNode(root_);
    root_ = child;
  }
  return false;
}

bool RTree::RemoveAnywhere(const RTreeRect& rect, void* data) {
  if (!Remove(rect, data)) return true;
  return !Remove(Cover(), data);
}

void RTree::Move(const RTreeRect& oldRect, const RTreeRect& newRect, void* data) {
  RemoveAnywhere(oldRect, data);
  Insert(newRect, data);
}

void RTree::Rebuild(const std::vector<std::pair<RTreeRect, void*>>& items) {
  Clear();
  for (const auto& [rect, data] : items) Insert(rect, data);
}

// ===========================================================================
// Searches
// ===========================================================================

namespace {

template <typename Enter>
bool SearchNode(const RTree::Node* node, const Enter& enter, RTreeCallback callback, void* context, int32_t* found) {
  for (int i = 0; i < node->count; ++i) {
    const RTree::Branch& branch = node->branches[i];
    if (!enter(branch.rect)) continue;
    if (node->level > 0) {
      if (!SearchNode(branch.child, enter, callback, context, found)) return false;
    } else {
      ++*found;
      if (callback != nullptr && !callback(branch.data, context)) return false;
    }
  }
  return true;
}

int32_t CountLeaves(const RTree::Node* node) {
  if (node->level == 0) return node->count;
  int32_t n = 0;
  for (int i = 0; i < node->count; ++i) n += CountLeaves(node->branches[i].child);
  return n;
}

}  // namespace

int32_t RTree::Count() const { return CountLeaves(root_); }

int32_t RTree::Search(const RTreeRect& rect, RTreeCallback callback, void* context) const {
  int32_t found = 0;
  SearchNode(
      root_, [&](const RTreeRect& r) { return RTreeRect_Overlap(r, rect); }, callback, context, &found);
  return found;
}

int32_t RTree::SearchLine(float x1, float y1, float x2, float y2, RTreeCallback callback, void* context) const {
  // Integer end points; a rectangle covers pixels [min, max + 1) on each axis.
  // The segment is clipped against each rectangle (slab test), so no rectangle
  // it touches is passed over.
  const double sx = std::trunc(x1), sy = std::trunc(y1);
  const double dx = std::trunc(x2) - sx, dy = std::trunc(y2) - sy;
  auto enter = [&](const RTreeRect& r) {
    double t0 = 0, t1 = 1;
    auto clip = [&](double start, double delta, double lo, double hi) {
      if (delta == 0) return start >= lo && start <= hi;
      double a = (lo - start) / delta, b = (hi - start) / delta;
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      return t0 <= t1;
    };
    return clip(sx, dx, r.minX, double(r.maxX) + 1) && clip(sy, dy, r.minY, double(r.maxY) + 1);
  };
  int32_t found = 0;
  SearchNode(root_, enter, callback, context, &found);
  return found;
}
