// The world's 512-bucket table: what it finds, removes and visits is what
// plain chains in insertion order give (the order ForEach shows callers),
// and a lookup reads a bounded number of chain nodes or index entries
// however many keys the table holds and however they are spaced.
#include "world/hash_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

// The chains as plain vectors: bucket key & 511, nodes in insertion order.
struct HashChainModel {
  std::array<std::vector<std::pair<int32_t, int>>, 512> buckets;

  static size_t BucketOf(int32_t key) { return size_t(key & 511); }
  void Insert(int32_t key, int value) { buckets[BucketOf(key)].emplace_back(key, value); }
  const int* Find(int32_t key) const {
    for (const auto& [k, v] : buckets[BucketOf(key)]) {
      if (k == key) return &v;
    }
    return nullptr;
  }
  bool Remove(int32_t key) {
    auto& chain = buckets[BucketOf(key)];
    const auto at = std::find_if(chain.begin(), chain.end(), [&](const auto& node) { return node.first == key; });
    if (at == chain.end()) return false;
    chain.erase(at);
    return true;
  }
  std::vector<std::pair<int32_t, int>> Visit() const {
    std::vector<std::pair<int32_t, int>> all;
    for (const auto& chain : buckets) all.insert(all.end(), chain.begin(), chain.end());
    return all;
  }
};

std::vector<std::pair<int32_t, int>> VisitHashTable(CHash512<int>& table) {
  std::vector<std::pair<int32_t, int>> all;
  table.ForEach([&](int32_t key, int value) { all.emplace_back(key, value); });
  return all;
}

TEST(Hash512, FindsRemovesAndVisitsAsChainsInInsertionOrder) {
  // Keys drawn from a narrow range repeat (a key inserted twice is found as
  // its older node until that is removed) and share buckets; the wide range
  // spreads over all of them, negative keys too.
  struct Range {
    int32_t low, high;
  };
  for (const Range range : {Range{0, 40}, Range{-3000, 3000}, Range{INT32_MIN, INT32_MAX}}) {
    SCOPED_TRACE(range.low);
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> keys(range.low, range.high);
    CHash512<int> table;
    HashChainModel model;
    int values = 0;
    for (int round = 0; round < 40; ++round) {
      for (int op = 0; op < 100; ++op) {
        const int32_t key = keys(random);
        if (random() % 3 == 0) {
          ASSERT_EQ(table.Remove(key), model.Remove(key)) << key;
        } else {
          table.Insert(key, ++values);
          model.Insert(key, values);
        }
        const int* expected = model.Find(key);
        const int* found = table.Find(key);
        ASSERT_EQ(found == nullptr, expected == nullptr) << key;
        if (found != nullptr) {
          ASSERT_EQ(*found, *expected) << key;
        }
      }
      ASSERT_EQ(VisitHashTable(table), model.Visit());
      ASSERT_EQ(table.Count(), int32_t(model.Visit().size()));
    }
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_TRUE(VisitHashTable(table).empty());
    EXPECT_EQ(table.Find(keys(random)), nullptr);
    table.Insert(5, 1);
    EXPECT_EQ(*table.Find(5), 1) << "the table works after Clear";
  }
}

TEST(Hash512, FindingOneOfAHundredThousandKeysReadsABoundedNumberOfEntries) {
  // Ids as the runner hands them out, and spacings that put every key of the
  // old chains into one bucket (512) or a few homes of a plain index (4096).
  struct Spacing {
    const char* what;
    int32_t first, step;
  };
  constexpr int kKeys = 100000;
  for (const Spacing s : {Spacing{"consecutive ids", 100001, 1}, Spacing{"one bucket", 7, 512},
                          Spacing{"a power of two apart", 3, 4096}, Spacing{"negative", -1, -3}}) {
    SCOPED_TRACE(s.what);
    CHash512<int> table;
    std::vector<std::pair<int32_t, int>> held;
    for (int n = 0; n < kKeys; ++n) {
      const int32_t key = int32_t(uint32_t(s.first) + uint32_t(n) * uint32_t(s.step));
      table.Insert(key, n);
      held.emplace_back(key, n);
    }
    const auto measure = [&](const char* when) {
      SCOPED_TRACE(when);
      int64_t looks = 0;
      int32_t most = 0;
      for (const auto& [key, value] : held) {
        const int* found = table.Find(key);
        ASSERT_NE(found, nullptr) << key;
        ASSERT_EQ(*found, value) << key;
        const int32_t read = table.LooksToFind(key);
        looks += read;
        most = std::max(most, read);
      }
      EXPECT_LE(most, 24) << "the longest probe";
      EXPECT_LE(double(looks) / double(held.size()), 2.0) << "the mean probe";
    };
    measure("all held");
    // Every other key removed: the probes of those left stay as short.
    std::vector<std::pair<int32_t, int>> kept;
    for (size_t n = 0; n < held.size(); ++n) {
      if (n % 2 == 0) {
        kept.push_back(held[n]);
        continue;
      }
      ASSERT_TRUE(table.Remove(held[n].first));
      ASSERT_EQ(table.Find(held[n].first), nullptr);
    }
    held = kept;
    EXPECT_EQ(table.Count(), int32_t(held.size()));
    measure("half removed");
  }
}

TEST(Hash512, AChainOfAFewKeysIsWalkedAndALongerOneFoundThroughTheIndex) {
  // Keys 512 apart share one chain. Up to four are walked, the n-th found
  // at the n-th node; past four, the index finds each in a few looks,
  // and a chain cut back to four is walked again.
  CHash512<int> table;
  const auto key = [](int n) { return 7 + 512 * n; };
  const auto looks = [&](int keys) {
    std::vector<int32_t> read;
    for (int n = 0; n < keys; ++n) read.push_back(table.LooksToFind(key(n)));
    return read;
  };
  for (int n = 0; n < 4; ++n) table.Insert(key(n), n);
  EXPECT_EQ(looks(4), (std::vector<int32_t>{1, 2, 3, 4}));
  for (int n = 4; n < 40; ++n) table.Insert(key(n), n);
  for (const int32_t read : looks(40)) EXPECT_LE(read, 3);
  for (int n = 39; n >= 4; --n) ASSERT_TRUE(table.Remove(key(n)));
  EXPECT_EQ(looks(4), (std::vector<int32_t>{1, 2, 3, 4}));
  ASSERT_TRUE(table.Remove(key(0)));
  EXPECT_EQ(looks(4), (std::vector<int32_t>{0, 1, 2, 3})) << "the chain's new head walked first";
  for (int n = 1; n < 4; ++n) EXPECT_EQ(*table.Find(key(n)), n);
  EXPECT_EQ(table.Find(key(0)), nullptr);
  EXPECT_EQ(table.Find(key(4)), nullptr);
}

}  // namespace
