#include "ds/containers.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "core/value.h"

uint64_t CDS_Map::NextSerial() {
  static std::atomic<uint64_t> made{0};
  return made.fetch_add(1, std::memory_order_relaxed) + 1;
}

CDS_Map::CDS_Map(int32_t buckets) {
  if (buckets < 1) buckets = kDefaultBuckets;
  if (buckets > kMaxBuckets) buckets = kMaxBuckets;
  m_bucketCount = buckets;
  m_mask = buckets - 1;
  m_buckets = static_cast<Bucket*>(MEM_ALLOC_CLEAR(size_t(buckets) * sizeof(Bucket)));
  m_usedBuckets.assign((size_t(buckets) + 63) / 64, 0);
}

template <typename F>
void CDS_Map::ForEachUsedBucket(F&& fn) {
  for (size_t word = 0; word < m_usedBuckets.size(); ++word) {
    for (uint64_t bits = m_usedBuckets[word]; bits != 0; bits &= bits - 1)
      fn(m_buckets[word * 64 + size_t(std::countr_zero(bits))]);
  }
}

CDS_Map::~CDS_Map() {
  Clear();
  ForEachUsedBucket([&](Bucket& bucket) { MEM_FREE(bucket.items); });
  MEM_FREE(m_buckets);
}

void CDS_Map::Append(uint32_t hash, CDS_MapEntry* entry) {
  const auto index = int32_t(hash & uint32_t(m_mask));
  Bucket& bucket = m_buckets[index];
  if (bucket.capacity == 0) m_usedBuckets[size_t(index) / 64] |= uint64_t(1) << (index % 64);
  if (bucket.count == bucket.capacity) {
    const int32_t capacity = bucket.capacity < 4 ? 4 : bucket.capacity * 2;
    bucket.items = static_cast<Item*>(MEM_REALLOC(bucket.items, size_t(capacity) * sizeof(Item)));
    bucket.capacity = capacity;
  }
  bucket.items[bucket.count++] = Item{hash, entry};
  ++m_count;
  ++m_shape;
}

namespace {

// Whether two keys compare equal. One string record (a key its filler and its
// reader share) is settled without reading its text.
inline bool SameKey(const RValue* a, const RValue* b, double epsilon) {
  if (a->Kind() == VALUE_STRING && b->Kind() == VALUE_STRING && a->str == b->str && a->str != nullptr) return true;
  return Value_Compare(a, b, epsilon) == 0;
}

}  // namespace

bool CDS_Map::Locate(const RValue* key, Position* at) const { return LocateHashed(key, Value_Hash(key), at); }

bool CDS_Map::LocateHashed(const RValue* key, uint32_t hash, Position* at) const {
  const int32_t b = int32_t(hash & uint32_t(m_mask));
  const Bucket& bucket = m_buckets[b];
  const double epsilon = DS_GetPrecision();
  for (int32_t i = 0; i < bucket.count; ++i) {
    const Item& item = bucket.items[i];
    if (item.hash == hash && SameKey(&item.entry->key, key, epsilon)) {
      *at = Position{b, i};
      return true;
    }
  }
  return false;
}

bool CDS_Map::LocateInOrder(const RValue* key, Position* at) const {
  // A string equals only a string of the same text, which hashes alike: the
  // first equal entry in iteration order is the first one in its bucket.
  if (key->Kind() == VALUE_STRING) return Locate(key, at);
  const double epsilon = DS_GetPrecision();
  for (int32_t b = 0; b < m_bucketCount; ++b) {
    const Bucket& bucket = m_buckets[b];
    for (int32_t i = 0; i < bucket.count; ++i) {
      if (Value_Compare(key, &bucket.items[i].entry->key, epsilon) == 0) {
        *at = Position{b, i};
        return true;
      }
    }
  }
  return false;
}

CDS_MapEntry* CDS_Map::Find(const RValue* key) const { return Find(key, 0); }

CDS_MapEntry* CDS_Map::Find(const RValue* key, int32_t near) const {
  if (CDS_MapEntry* refilled = RefilledUnder(key, near)) return refilled;
  return FindHashed(key, Value_Hash(key));
}

CDS_MapEntry* CDS_Map::RefilledUnder(const RValue* key, int32_t near) const {
  if (m_refill == nullptr || m_refill->shape != m_shape || key->Kind() != VALUE_STRING || key->str == nullptr)
    return nullptr;
  // The refill's keys are one entry each (its count is -1 otherwise), and
  // only a string equals a string: the record's entry is the key's.
  const int32_t count = m_refill->count;
  int32_t k = near >= 0 && near < count ? near : 0;
  for (int32_t looked = 0; looked < count; ++looked) {
    if (m_refill->keyRecords[k] == key->str) return m_refill->entries[k];
    k = k + 1 < count ? k + 1 : 0;
  }
  return nullptr;
}

CDS_MapEntry* const* CDS_Map::RefilledInOrder(int32_t count, const RValue* const* keys) const {
  if (m_refill == nullptr || m_refill->shape != m_shape || count > m_refill->count) return nullptr;
  for (int32_t k = 0; k < count; ++k) {
    if (keys[k]->str != m_refill->keyRecords[k] || keys[k]->Kind() != VALUE_STRING) return nullptr;
  }
  return m_refill->entries;
}

CDS_MapEntry* CDS_Map::FindHashed(const RValue* key, uint32_t hash) const {
  Position at;
  if (!LocateHashed(key, hash, &at)) return nullptr;
  return m_buckets[at.bucket].items[at.index].entry;
}

void CDS_Map::AppendUnchecked(const RValue* key, const RValue* value) { AppendHashed(key, value, Value_Hash(key)); }

void CDS_Map::AppendHashed(const RValue* key, const RValue* value, uint32_t hash) {
  // Both halves are written whole by the copies.
  auto* entry = static_cast<CDS_MapEntry*>(MEM_ALLOC(sizeof(CDS_MapEntry)));
  RValue_CopyConstruct(&entry->key, key);
  RValue_CopyConstruct(&entry->value, value);
  Append(hash, entry);
}

// Adding hashes the key once for both the duplicate test and the append.
bool CDS_Map::Add(const RValue* key, const RValue* value) {
  const uint32_t hash = Value_Hash(key);
  if (FindHashed(key, hash) != nullptr) return false;
  AppendHashed(key, value, hash);
  return true;
}

bool CDS_Map::AddPair(const char* keyText, double real, const char* valueText) {
  RValue key, value;
  RValue_CreateString(&key, keyText);
  if (valueText != nullptr) {
    RValue_CreateString(&value, valueText);
  } else {
    value = RValue_MakeReal(real);
  }
  const bool added = Add(&key, &value);
  RValue_FreeToUndefined(&key);
  RValue_FreeToUndefined(&value);
  return added;
}

void CDS_Map::Set(const RValue* key, const RValue* value, RValue* old) {
  const uint32_t hash = Value_Hash(key);
  CDS_MapEntry* entry = FindHashed(key, hash);
  if (entry == nullptr) {
    if (old != nullptr) RValue_Assign(old, value);
    AppendHashed(key, value, hash);
    return;
  }
  if (old != nullptr) RValue_Assign(old, &entry->value);
  DS_SlotStore(&entry->key, key);
  ++m_shape;
  DS_SlotStore(&entry->value, value);
}

bool CDS_Map::Replace(const RValue* key, const RValue* value) {
  const uint32_t hash = Value_Hash(key);
  CDS_MapEntry* entry = FindHashed(key, hash);
  if (entry == nullptr) {
    AppendHashed(key, value, hash);
    return false;
  }
  DS_SlotStore(&entry->value, value);
  return true;
}

bool CDS_Map::Delete(const RValue* key) {
  Position at;
  if (!Locate(key, &at)) return false;
  Bucket& bucket = m_buckets[at.bucket];
  CDS_MapEntry* entry = bucket.items[at.index].entry;
  std::memmove(&bucket.items[at.index], &bucket.items[at.index + 1],
               size_t(bucket.count - at.index - 1) * sizeof(Item));
  --bucket.count;
  --m_count;
  ++m_shape;
  RValue_Destruct(&entry->key);
  RValue_Destruct(&entry->value);
  MEM_FREE(entry);
  return true;
}

RValue* CDS_Map::FindFirst() const {
  for (int32_t b = 0; b < m_bucketCount; ++b) {
    if (m_buckets[b].count > 0) return &m_buckets[b].items[0].entry->key;
  }
  return nullptr;
}

RValue* CDS_Map::FindLast() const {
  for (int32_t b = m_bucketCount - 1; b >= 0; --b) {
    if (m_buckets[b].count > 0) return &m_buckets[b].items[m_buckets[b].count - 1].entry->key;
  }
  return nullptr;
}

RValue* CDS_Map::FindNext(const RValue* key) const {
  Position at;
  if (!LocateInOrder(key, &at)) return nullptr;
  if (at.index + 1 < m_buckets[at.bucket].count) return &m_buckets[at.bucket].items[at.index + 1].entry->key;
  for (int32_t b = at.bucket + 1; b < m_bucketCount; ++b) {
    if (m_buckets[b].count > 0) return &m_buckets[b].items[0].entry->key;
  }
  return nullptr;
}

RValue* CDS_Map::FindPrevious(const RValue* key) const {
  Position at;
  if (!LocateInOrder(key, &at)) return nullptr;
  if (at.index > 0) return &m_buckets[at.bucket].items[at.index - 1].entry->key;
  for (int32_t b = at.bucket - 1; b >= 0; --b) {
    if (m_buckets[b].count > 0) return &m_buckets[b].items[m_buckets[b].count - 1].entry->key;
  }
  return nullptr;
}

void CDS_Map::FreeEntries(bool destroyNested) {
  // Nested destruction cannot come back into this map (see m_clearing), so
  // the buckets stay as they are until every entry has gone. Only buckets
  // that ever held an entry can hold one; they are read in bucket order, so
  // nested structures go down in the map's iteration order.
  ForEachUsedBucket([&](Bucket& bucket) {
    for (int32_t i = 0; i < bucket.count; ++i) {
      CDS_MapEntry* entry = bucket.items[i].entry;
      if (destroyNested) DS_DestroyNested(&entry->value);
      RValue_Destruct(&entry->key);
      RValue_Destruct(&entry->value);
      MEM_FREE(entry);
    }
    bucket.count = 0;
  });
  m_count = 0;
  ++m_shape;
}

void CDS_Map::Clear() {
  DSLockGuard lock;
  if (m_clearing) return;
  m_clearing = true;
  FreeEntries(true);
  m_clearing = false;
}

bool CDS_Map::HoldsInFillOrder(int32_t count, const RValue* keys, CDS_MapEntry** entries) const {
  if (m_count != count) return false;
  Position at[kRefillInPlaceMost];
  for (int32_t k = 0; k < count; ++k) {
    if (!Locate(&keys[k], &at[k])) return false;
    // Added in order, a key comes after the earlier keys of its bucket.
    int32_t before = 0;
    for (int32_t j = 0; j < k; ++j) before += at[j].bucket == at[k].bucket ? 1 : 0;
    if (at[k].index != before) return false;
    entries[k] = m_buckets[at[k].bucket].items[at[k].index].entry;
    if ((entries[k]->value.kind & DS_MARKS) != 0) return false;
  }
  return true;
}

bool CDS_Map::RefillsAsBefore(int32_t count, const RValue* keys) const {
  if (m_refill == nullptr || m_refill->shape != m_shape || m_refill->count != count) return false;
  for (int32_t k = 0; k < count; ++k) {
    if (keys[k].Kind() != VALUE_STRING || m_refill->keyRecords[k] != keys[k].str) return false;
    if ((m_refill->entries[k]->value.kind & DS_MARKS) != 0) return false;
  }
  return true;
}

void CDS_Map::Refill(int32_t count, const RValue* keys, const RValue* values) {
  if (count > kRefillInPlaceMost) {
    Clear();
    for (int32_t k = 0; k < count; ++k) Add(&keys[k], &values[k]);
    return;
  }
  if (m_refill == nullptr) m_refill = std::make_unique<RefillMemo>();
  CDS_MapEntry** entries = m_refill->entries;
  const auto storeValues = [&] {
    for (int32_t k = 0; k < count; ++k) DS_SlotStore(&entries[k]->value, &values[k]);
  };
  // The same entries under the same key records: the values alone change
  // (never the shape: none of them holds a structure).
  if (RefillsAsBefore(count, keys)) return storeValues();
  if (HoldsInFillOrder(count, keys, entries)) {
    storeValues();
  } else {
    Clear();
    for (int32_t k = 0; k < count; ++k) {
      Add(&keys[k], &values[k]);
      entries[k] = FindHashed(&keys[k], Value_Hash(&keys[k]));
    }
  }
  // Only when every key is a string entry of its own (the same key twice
  // leaves fewer) do the entries stand for the refill.
  bool kept = m_count == count;
  for (int32_t k = 0; k < count && kept; ++k) {
    const RValue& key = entries[k]->key;
    kept = key.Kind() == VALUE_STRING && key.str != nullptr;
    m_refill->keyRecords[k] = kept ? key.str : nullptr;
  }
  m_refill->count = kept ? count : -1;
  m_refill->shape = m_shape;
}

void CDS_Map::Assign(const CDS_Map* source) {
  DS_CopyMemo memo;
  AssignWithMemo(source, &memo);
}

void CDS_Map::AssignWithMemo(const CDS_Map* source, DS_CopyMemo* memo) {
  if (source == nullptr || source == this) return;
  DSLockGuard lock;
  // Copy first into a scratch map: the source may be reached through this
  // map's own nested structures, which must still exist while it is copied.
  CDS_Map scratch(m_bucketCount);
  source->ForEach([&](const CDS_MapEntry* entry) {
    RValue key, value;
    RValue_CopyConstruct(&key, &entry->key);
    key.kind &= ~DS_MARKS;
    DS_CopyNestedValue(&value, &entry->value, memo);
    auto* copy = static_cast<CDS_MapEntry*>(MEM_ALLOC_CLEAR(sizeof(CDS_MapEntry)));
    copy->key = key;
    copy->value = value;
    scratch.Append(Value_Hash(&key), copy);
  });
  FreeEntries(false);
  std::swap(m_buckets, scratch.m_buckets);
  std::swap(m_count, scratch.m_count);
  std::swap(m_usedBuckets, scratch.m_usedBuckets);
  ++m_shape;
}

void CDS_Map::Mark(DS_MarkFunction mark, void* context) {
  ForEach([&](CDS_MapEntry* entry) {
    mark(&entry->key, context);
    mark(&entry->value, context);
  });
}
