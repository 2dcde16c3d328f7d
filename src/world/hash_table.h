// The chained hash table the world keys its records by (object indices,
// instance ids): 512 buckets chosen by key & 511, each a doubly linked chain
// with new nodes appended at its tail.
#pragma once

#include <cstdint>

#include "core/value.h"

template <typename V>
class CHash512 {
 public:
  static constexpr int32_t kBuckets = 512;

  struct Node {
    Node* previous;
    Node* next;
    int32_t key;
    V value;
  };

  CHash512() = default;
  ~CHash512() { Clear(); }
  CHash512(const CHash512&) = delete;
  CHash512& operator=(const CHash512&) = delete;

  // Appends a node; an existing key is not replaced (Find sees the first).
  void Insert(int32_t key, V value) {
    Bucket& b = buckets_[key & (kBuckets - 1)];
    auto* node = static_cast<Node*>(MEM_ALLOC(sizeof(Node)));
    node->previous = b.tail;
    node->next = nullptr;
    node->key = key;
    node->value = value;
    if (b.tail != nullptr) b.tail->next = node; else b.head = node;
    b.tail = node;
    ++count_;
  }

  V* Find(int32_t key) {
    for (Node* n = buckets_[key & (kBuckets - 1)].head; n != nullptr; n = n->next) {
      if (n->key == key) return &n->value;
    }
    return nullptr;
  }

  bool Remove(int32_t key) {
    Bucket& b = buckets_[key & (kBuckets - 1)];
    for (Node* n = b.head; n != nullptr; n = n->next) {
      if (n->key != key) continue;
      if (n->previous != nullptr) n->previous->next = n->next; else b.head = n->next;
      if (n->next != nullptr) n->next->previous = n->previous; else b.tail = n->previous;
      MEM_FREE(n);
      --count_;
      return true;
    }
    return false;
  }

  // Visits every value, buckets 0 to 511, each in insertion order.
  template <typename F>
  void ForEach(F&& visit) {
    for (Bucket& b : buckets_) {
      for (Node* n = b.head; n != nullptr;) {
        Node* next = n->next;
        visit(n->key, n->value);
        n = next;
      }
    }
  }

  void Clear() {
    for (Bucket& b : buckets_) {
      for (Node* n = b.head; n != nullptr;) {
        Node* next = n->next;
        MEM_FREE(n);
        n = next;
      }
      b = Bucket{};
    }
    count_ = 0;
  }

  int32_t Count() const { return count_; }

 private:
  struct Bucket {
    Node* head = nullptr;
    Node* tail = nullptr;
  };
  Bucket buckets_[kBuckets];
  int32_t count_ = 0;
};
