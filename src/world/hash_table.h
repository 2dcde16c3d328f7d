// The chained hash table the world keys its records by (object indices,
// instance ids): 512 buckets chosen by key & 511, each a doubly linked chain
// with new nodes appended at its tail. The chains keep the order callers
// see (ForEach: buckets 0 to 511, each in insertion order); beside them an
// open-addressing index from key to node makes Find and Remove constant
// time however long the chains grow. A chain of a few nodes Find walks
// itself, the quicker way while the table holds a couple of thousand keys.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "core/value.h"

template <typename V>
class CHash512 {
 public:
  static constexpr int32_t kBuckets = 512;

  struct Node {
    Node* previous;
    Node* next;
    Node* nextOfKey;  // the next younger node of the same key, or null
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
    node->nextOfKey = nullptr;
    node->key = key;
    node->value = value;
    if (b.tail != nullptr) b.tail->next = node;
    else b.head = node;
    b.tail = node;
    Lengthen(key & (kBuckets - 1), 1);
    ++count_;

    const int32_t hash = IndexHash(key);
    const int32_t at = index_.FindEqual(IndexKey(key), hash);
    if (at < 0) {
      index_.Insert(IndexKey(key), node, hash);
      return;
    }
    Node* last = index_.ValueAt(at);
    while (last->nextOfKey != nullptr) last = last->nextOfKey;
    last->nextOfKey = node;
  }

  V* Find(int32_t key) {
    const int32_t bucket = key & (kBuckets - 1);
    int32_t looks = 0;
    if (Node* n = OldestInChain(walked_[bucket], key, &looks)) return &n->value;
    if (lengths_[bucket] <= kMostWalked) return nullptr;  // the whole chain walked
    Node** found = index_.Find(IndexKey(key));
    return found != nullptr ? &(*found)->value : nullptr;
  }

  // Removes the oldest node of the key.
  bool Remove(int32_t key) {
    const int32_t at = index_.FindEqual(IndexKey(key));
    if (at < 0) return false;
    Node* n = index_.ValueAt(at);
    if (n->nextOfKey != nullptr) {
      index_.ReplaceAt(at, IndexKey(key), n->nextOfKey);
    } else {
      index_.Remove(IndexKey(key));
    }
    Unlink(n);
    return true;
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
        index_.Remove(IndexKey(n->key));
        MEM_FREE(n);
        n = next;
      }
      b = Bucket{};
    }
    std::fill(std::begin(walked_), std::end(walked_), nullptr);
    std::fill(std::begin(lengths_), std::end(lengths_), 0);
    count_ = 0;
  }

  int32_t Count() const { return count_; }

  // The chain nodes or index entries a Find of `key` reads before it has the
  // key's node (0 for a key the table does not hold): what keeps lookups
  // constant time.
  int32_t LooksToFind(int32_t key) const {
    const int32_t bucket = key & (kBuckets - 1);
    if (lengths_[bucket] <= kMostWalked) {
      int32_t looks = 0;
      return OldestInChain(walked_[bucket], key, &looks) != nullptr ? looks : 0;
    }
    const int32_t at = index_.FindEqual(IndexKey(key));
    if (at < 0) return 0;
    const int32_t home = index_.EntryAt(at).hash & (index_.Capacity() - 1);
    return ((at - home) & (index_.Capacity() - 1)) + 1;
  }

 private:
  struct Bucket {
    Node* head = nullptr;
    Node* tail = nullptr;
  };

  // The index holds each key scrambled by a bijection of the 32-bit keys
  // (MurmurHash3's finaliser): its probing starts from the low bits, and ids
  // a fixed power of two apart would otherwise all share one home entry.
  static int32_t IndexKey(int32_t key) {
    uint32_t h = static_cast<uint32_t>(key);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return static_cast<int32_t>(h);
  }
  static int32_t IndexHash(int32_t key) { return CHashMapKey<int32_t>::Hash(IndexKey(key)); }

  // A chain of at most this many nodes is walked rather than the index
  // asked: a node is read in about a nanosecond, where the index's
  // scrambled key and its probe, whose length varies from key to key, cost
  // about four. Past it (some 2,000 ids held) the index is the quicker.
  static constexpr int32_t kMostWalked = 4;

  // The first node of `key` from `n` on along its chain, or null; `looks`
  // counts the nodes read.
  static Node* OldestInChain(Node* n, int32_t key, int32_t* looks) {
    for (; n != nullptr; n = n->next) {
      ++*looks;
      if (n->key == key) return n;
    }
    return nullptr;
  }

  // A chain's length changed by `by` (its head already set).
  void Lengthen(int32_t bucket, int32_t by) {
    lengths_[bucket] += by;
    walked_[bucket] = lengths_[bucket] <= kMostWalked ? buckets_[bucket].head : nullptr;
  }

  void Unlink(Node* n) {
    Bucket& b = buckets_[n->key & (kBuckets - 1)];
    if (n->previous != nullptr) n->previous->next = n->next;
    else b.head = n->next;
    if (n->next != nullptr) n->next->previous = n->previous;
    else b.tail = n->previous;
    Lengthen(n->key & (kBuckets - 1), -1);
    MEM_FREE(n);
    --count_;
  }

  Bucket buckets_[kBuckets];
  // Find's view of each chain: its head while it is short enough to walk,
  // else null (the index finds its keys). Apart from the buckets, so that
  // the walk of a short chain reads nothing a plain chain would not.
  Node* walked_[kBuckets] = {};
  int32_t lengths_[kBuckets] = {};
  CHashMap<int32_t, Node*> index_;
  int32_t count_ = 0;
};
