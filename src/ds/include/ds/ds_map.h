// CDS_Map: the key/value container behind a ds_map id. A chained hash table
// of a fixed bucket count; iteration runs over buckets 0 .. count-1 and, inside
// a bucket, in the order the entries were added. That order is what scripts
// walking a map see, and is kept exactly.
#pragma once

#include <cstdint>
#include <string>

#include "ds/ds_ids.h"
#include "ds/ds_slot.h"

struct CDS_MapEntry {
  RValue key;
  RValue value;
};

class CDS_Map {
 public:
  static constexpr int32_t kDefaultBuckets = 256;
  // Bucket counts below 1 take the default; counts above kMaxBuckets are cut.
  static constexpr int32_t kMaxBuckets = 1 << 20;

  explicit CDS_Map(int32_t buckets = kDefaultBuckets);
  ~CDS_Map();
  CDS_Map(const CDS_Map&) = delete;
  CDS_Map& operator=(const CDS_Map&) = delete;

  int Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  int32_t BucketCount() const { return m_bucketCount; }

  CDS_MapEntry* Find(const RValue* key) const;
  bool Exists(const RValue* key) const { return Find(key) != nullptr; }
  bool Add(const RValue* key, const RValue* value);
  // A string key with a string value (text given) or the real.
  bool AddPair(const char* keyText, double real, const char* valueText);
  void Set(const RValue* key, const RValue* value, RValue* old = nullptr);
  bool Replace(const RValue* key, const RValue* value);
  bool Delete(const RValue* key);

  RValue* FindFirst() const;
  RValue* FindLast() const;
  RValue* FindNext(const RValue* key) const;
  RValue* FindPrevious(const RValue* key) const;

  // Removes every entry, destroying the nested structures marked values own.
  void Clear();
  // A copy of `source`: this map's entries are dropped (nested structures
  // left alone), then each source entry is copied in source order, nested
  // structures deep-copied so that each map owns its own.
  void Assign(const CDS_Map* source);
  void AssignWithMemo(const CDS_Map* source, DS_CopyMemo* memo);
  void Mark(DS_MarkFunction mark, void* context);

  // Calls fn(entry) for every entry in iteration order.
  template <typename F>
  void ForEach(F&& fn) const {
    for (int32_t b = 0; b < m_bucketCount; ++b) {
      const Bucket& bucket = m_buckets[b];
      for (int32_t i = 0; i < bucket.count; ++i) fn(bucket.items[i].entry);
    }
  }

  std::string ToText() const;
  bool FromText(const char* text);

 private:
  struct Item {
    uint32_t hash;
    CDS_MapEntry* entry;
  };
  // The entries of one bucket in the order they were added, with their hashes
  // side by side so a look-up scans one small contiguous array.
  struct Bucket {
    Item* items;
    int32_t count;
    int32_t capacity;
  };
  struct Position {
    int32_t bucket;
    int32_t index;
  };

  void Append(uint32_t hash, CDS_MapEntry* entry);
  bool Locate(const RValue* key, Position* at) const;
  bool LocateHashed(const RValue* key, uint32_t hash, Position* at) const;
  CDS_MapEntry* FindHashed(const RValue* key, uint32_t hash) const;
  void AppendHashed(const RValue* key, const RValue* value, uint32_t hash);
  // Position of the first entry in iteration order whose key compares equal
  // to `key` (given key first).
  bool LocateInOrder(const RValue* key, Position* at) const;
  void FreeEntries(bool destroyNested);

 public:
  // Adds without the duplicate test (the old map text inserts as read).
  void AppendUnchecked(const RValue* key, const RValue* value);

  Bucket* m_buckets = nullptr;
  int32_t m_mask = 0;
  int32_t m_count = 0;
  int32_t m_bucketCount = 0;
  // Set while Clear runs: nested destruction that comes back to this map
  // through a cycle leaves it to the running Clear.
  bool m_clearing = false;
};
