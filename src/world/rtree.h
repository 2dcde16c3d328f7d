// The spatial index of instance bounding boxes: a Guttman R-tree with the
// quadratic split, 6 branches at most and 2 at least per node, integer
// rectangles and single-precision areas. Leaf data are opaque pointers
// (instances), compared by identity.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct RTreeRect {
  int32_t minX, minY, maxX, maxY;
};

// Touching edges overlap.
inline bool RTreeRect_Overlap(const RTreeRect& a, const RTreeRect& b) {
  return a.maxX >= b.minX && b.maxX >= a.minX && a.maxY >= b.minY && b.maxY >= a.minY;
}

// False from the callback ends the search.
using RTreeCallback = bool (*)(void* data, void* context);

class RTree {
 public:
  static constexpr int kMaxBranches = 6;
  static constexpr int kMinBranches = 2;

  struct Node;
  struct Branch {
    RTreeRect rect;
    union {
      Node* child;  // inner nodes
      void* data;   // leaves
    };
  };
  struct Node {
    int32_t count;  // branches in use
    int32_t level;  // 0 leaf
    Branch branches[kMaxBranches];
    Node* nextFree;  // link while the node is in the pool
  };

  explicit RTree(int32_t nodesPerBlock = 1024);
  virtual ~RTree();
  RTree(const RTree&) = delete;
  RTree& operator=(const RTree&) = delete;

  void Insert(const RTreeRect& rect, void* data);
  // Removes the leaf of `data` found under `rect`. Returns true when it was
  // NOT found there.
  bool Remove(const RTreeRect& rect, void* data);
  // Removes `data` under `rect`, else anywhere in the tree; false when absent.
  bool RemoveAnywhere(const RTreeRect& rect, void* data);
  // Moves `data` from `oldRect` to `newRect`.
  void Move(const RTreeRect& oldRect, const RTreeRect& newRect, void* data);
  // Empties the tree (nodes go back to the pool) and inserts every item.
  void Rebuild(const std::vector<std::pair<RTreeRect, void*>>& items);
  void Clear();

  // Calls back for every leaf overlapping `rect`; returns the number of
  // overlapping leaves met (each counted before its call).
  int32_t Search(const RTreeRect& rect, RTreeCallback callback, void* context) const;
  // The same for the segment between two points (integer end points); the
  // test is conservative: every leaf the segment touches is met.
  int32_t SearchLine(float x1, float y1, float x2, float y2, RTreeCallback callback, void* context) const;

  // The smallest rectangle enclosing every branch of the node.
  static RTreeRect NodeCover(const Node* node);
  RTreeRect Cover() const { return NodeCover(root_); }
  const Node* Root() const { return root_; }
  int32_t Count() const;
  // Pool figures, for tests.
  int32_t BlockCount() const { return int32_t(blocks_.size()); }

 private:
  Node* AllocNode();
  void FreeNode(Node* node);
  void InitNode(Node* node);
  bool InsertRect(const Branch& branch, Node* node, Node** newNode, int32_t level);
  void InsertAtLevel(const Branch& branch, int32_t level);
  bool AddBranch(const Branch& branch, Node* node, Node** newNode);
  void SplitNode(Node* node, const Branch& branch, Node** newNode);
  bool RemoveRect(const RTreeRect& rect, void* data, Node* node, std::vector<Node*>& reinsert);
  void FreeSubtree(Node* node);

  const int32_t nodesPerBlock_;
  std::vector<std::unique_ptr<Node[]>> blocks_;
  int32_t usedInBlock_;
  Node* freeList_ = nullptr;
  Node* root_;
};
