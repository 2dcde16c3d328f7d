#include "core/value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// MurmurHash3 x86_32 against its published vectors
// ---------------------------------------------------------------------------

TEST(MurmurHash3, PublishedVectors) {
  struct Case {
    std::string data;
    uint32_t seed;
    uint32_t hash;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"", 1, 0x514E28B7},
      {"", 0xFFFFFFFF, 0x81F16F39},
      {std::string("\xFF\xFF\xFF\xFF", 4), 0, 0x76293B50},
      {std::string("\x21\x43\x65\x87", 4), 0, 0xF55B516B},
      {std::string("\x21\x43\x65\x87", 4), 0x5082EDEE, 0x2362F9DE},
      {std::string("\x21\x43\x65", 3), 0, 0x7E4A8634},
      {std::string("\x21\x43", 2), 0, 0xA0F7B07A},
      {std::string("\x21", 1), 0, 0x72661CF4},
      {std::string("\0\0\0\0", 4), 0, 0x2362F9DE},
      {std::string("\0\0\0", 3), 0, 0x85F0B427},
      {std::string("\0\0", 2), 0, 0x30F4C306},
      {std::string("\0", 1), 0, 0x514E28B7},
      {"Hello, world!", 1234, 0xFAF6CDB3},
      {"The quick brown fox jumps over the lazy dog", 0x9747B28C, 0x2FA826CD},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MurmurHash3_x86_32(c.data.data(), c.data.size(), c.seed), c.hash)
        << "length " << c.data.size() << " seed " << c.seed;
    // A text ends at its first zero: only the vectors without one are texts.
    if (c.data.find('\0') == std::string::npos) {
      EXPECT_EQ(MurmurHash3_x86_32_Text(c.data.c_str(), c.seed), c.hash)
          << "text of length " << c.data.size() << " seed " << c.seed;
    }
  }
}

// A text hashes as its bytes do, whatever its length and alignment, and its
// hash reads nothing past its end (a text that ends its block: the sanitised
// build reports a read beyond it).
TEST(MurmurHash3, ATextHashesAsItsBytes) {
  std::string sentence;  // long enough to be hashed in more than two pieces
  for (int i = 0; i < 5; ++i) sentence += "The quick brown fox jumps over the lazy dog. ";
  for (size_t start = 0; start < 4; ++start) {
    for (size_t length = 0; start + length <= sentence.size(); ++length) {
      auto block = std::make_unique<char[]>(length + 1);
      std::memcpy(block.get(), sentence.data() + start, length);
      block[length] = 0;
      EXPECT_EQ(MurmurHash3_x86_32_Text(block.get(), 0x9747B28C),
                MurmurHash3_x86_32(sentence.data() + start, length, 0x9747B28C))
          << "start " << start << " length " << length;
    }
  }
}

TEST(MurmurHash3, UnalignedInput) {
  const char text[] = "xThe quick brown fox jumps over the lazy dog";
  EXPECT_EQ(MurmurHash3_x86_32(text + 1, sizeof text - 2, 0x9747B28C), 0x2FA826CDu);
}

// ---------------------------------------------------------------------------
// Integer keys
// ---------------------------------------------------------------------------

using IntMap = CHashMap<int32_t, int32_t>;

// Every occupied entry is found where it is, and the count matches.
template <typename K, typename V>
void ExpectConsistent(const CHashMap<K, V>& map) {
  int32_t occupied = 0;
  for (int32_t i = 0; i < map.Capacity(); ++i) {
    const auto& e = map.EntryAt(i);
    if (e.hash == 0) continue;
    ++occupied;
    EXPECT_EQ(map.FindEqual(e.key), i);
  }
  EXPECT_EQ(occupied, map.Count());
}

TEST(HashMapInt, InsertFindReplace) {
  IntMap map(16);
  for (int32_t k = 0; k < 9; ++k) map.Insert(k * 3, k);
  EXPECT_EQ(map.Count(), 9);
  for (int32_t k = 0; k < 9; ++k) {
    ASSERT_NE(map.Find(k * 3), nullptr);
    EXPECT_EQ(*map.Find(k * 3), k);
  }
  EXPECT_EQ(map.Find(1), nullptr);
  EXPECT_EQ(map.FindIndex(1), -1);
  map.Insert(6, 600);
  EXPECT_EQ(map.Count(), 9);
  EXPECT_EQ(*map.Find(6), 600);
  ExpectConsistent(map);
}

TEST(HashMapInt, GrowsAtTheSeventyEighthKey) {
  IntMap map(128);
  EXPECT_EQ(map.GrowThreshold(), 76);
  for (int32_t k = 0; k < 77; ++k) map.Insert(k, k);
  EXPECT_EQ(map.Capacity(), 128);
  map.Insert(77, 77);
  EXPECT_EQ(map.Capacity(), 256);
  EXPECT_EQ(map.GrowThreshold(), 153);
  EXPECT_EQ(map.Count(), 78);
  for (int32_t k = 0; k < 78; ++k) EXPECT_EQ(*map.Find(k), k);
  ExpectConsistent(map);
}

TEST(HashMapInt, SmallCapacities) {
  struct Case {
    int32_t asked, capacity, threshold;
  };
  for (const Case& c : {Case{8, 8, 4}, Case{100, 128, 76}, Case{1, 1, 0}, Case{0, 1, 0}}) {
    IntMap map(c.asked);
    EXPECT_EQ(map.Capacity(), c.capacity) << c.asked;
    EXPECT_EQ(map.GrowThreshold(), c.threshold) << c.asked;
    for (int32_t k = 0; k < 40; ++k) map.Insert(k, -k);
    for (int32_t k = 0; k < 40; ++k) EXPECT_EQ(*map.Find(k), -k);
  }
}

TEST(HashMapInt, KeyZeroHashesToOne) {
  IntMap map(8);
  map.Insert(0, 5);
  int32_t index = map.FindIndex(0);
  ASSERT_GE(index, 0);
  EXPECT_EQ(map.EntryAt(index).hash, 1);
}

// Keys whose hash comes out as 0 would look like empty entries; they are
// stored under a substitute hash instead.
TEST(HashMapInt, EveryKeyCanBeStored) {
  const int32_t keys[] = {-1, 0, 1, -2, INT32_MAX, INT32_MIN, INT32_MAX - 1, INT32_MIN + 1};
  IntMap map(8);
  for (int32_t k : keys) map.Insert(k, k ^ 0x55);
  EXPECT_EQ(map.Count(), static_cast<int32_t>(std::size(keys)));
  for (int32_t k : keys) {
    ASSERT_NE(map.Find(k), nullptr) << k;
    EXPECT_EQ(*map.Find(k), k ^ 0x55) << k;
    EXPECT_NE(map.EntryAt(map.FindEqual(k)).hash, 0);
  }
  ExpectConsistent(map);
  EXPECT_TRUE(map.Remove(-1));
  EXPECT_EQ(map.Find(-1), nullptr);
  EXPECT_NE(map.Find(INT32_MAX), nullptr);
}

TEST(HashMapInt, IterationVisitsEveryEntryOnce) {
  IntMap map(32);
  std::map<int32_t, int32_t> expected;
  for (int32_t k = -10; k < 10; ++k) {
    map.Insert(k * 17, k);
    expected[k * 17] = k;
  }
  std::map<int32_t, int32_t> seen;
  int32_t cursor = 0;
  int32_t key = 0;
  while (int32_t* value = map.Next(&cursor, &key)) EXPECT_TRUE(seen.emplace(key, *value).second);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(map.Next(&cursor, &key), nullptr);

  std::map<int32_t, int32_t> nth;
  for (int32_t n = 0; n < map.Count(); ++n) {
    int32_t* value = map.GetNth(n, &key);
    ASSERT_NE(value, nullptr);
    nth.emplace(key, *value);
  }
  EXPECT_EQ(nth, expected);
  EXPECT_EQ(map.GetNth(-1, &key), nullptr);
  EXPECT_EQ(map.GetNth(map.Count(), &key), nullptr);
}

// Keys that share their home slot, removed from the front, middle and end of
// their run, including runs that wrap past the end of the array.
TEST(HashMapInt, RemovalKeepsProbeRunsIntact) {
  struct Case {
    std::vector<int32_t> inserted;
    int32_t removed;
  };
  // Capacity 16: key k lives at home (k + 1) & 15.
  const Case cases[] = {
      {{14, 30, 46, 62, 0}, 14},  // run wraps from 15 to 0 and 1
      {{14, 30, 46, 62, 0}, 46}, {{14, 30, 46, 62, 0}, 0}, {{1, 17, 33, 2, 3}, 17},
      {{1, 17, 33, 2, 3}, 3},    {{1, 17, 33, 2, 3}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    IntMap map(16);
    for (int32_t k : c.inserted) map.Insert(k, k * 10);
    EXPECT_TRUE(map.Remove(c.removed));
    EXPECT_FALSE(map.Remove(c.removed));
    EXPECT_EQ(map.Find(c.removed), nullptr);
    for (int32_t k : c.inserted) {
      if (k == c.removed) continue;
      ASSERT_NE(map.Find(k), nullptr) << k;
      EXPECT_EQ(*map.Find(k), k * 10) << k;
    }
    ExpectConsistent(map);
  }
}

// Random inserts, replacements and removals against std::unordered_map, with
// keys crowded into few home slots so that runs are long.
TEST(HashMapInt, MatchesStandardMapUnderChurn) {
  IntMap map(8);
  std::unordered_map<int32_t, int32_t> oracle;
  std::mt19937 rng(12345);
  for (int step = 0; step < 20000; ++step) {
    int32_t key = static_cast<int32_t>(rng() % 300) * 64 - 5000;
    if (rng() % 3 == 0) {
      EXPECT_EQ(map.Remove(key), oracle.erase(key) == 1);
    } else {
      int32_t value = static_cast<int32_t>(rng());
      map.Insert(key, value);
      oracle[key] = value;
    }
    ASSERT_EQ(map.Count(), static_cast<int32_t>(oracle.size()));
  }
  for (auto [k, v] : oracle) {
    ASSERT_NE(map.Find(k), nullptr);
    EXPECT_EQ(*map.Find(k), v);
  }
  ExpectConsistent(map);
}

// ---------------------------------------------------------------------------
// String keys
// ---------------------------------------------------------------------------

using StrMap = CHashMap<const char*, int32_t>;

TEST(HashMapStr, StoredHashIsMurmurOfTheBytes) {
  StrMap map(128);
  const char* key = "image_index";
  map.Insert(key, 7);
  int32_t index = map.FindIndex(key);
  ASSERT_GE(index, 0);
  EXPECT_EQ(map.EntryAt(index).hash, static_cast<int32_t>(MurmurHash3_x86_32(key, 11, 0) & 0x7FFFFFFF));
}

// The empty string hashes to 0, the empty marker.
TEST(HashMapStr, EmptyStringIsAKey) {
  StrMap map(8);
  const char* empty = "";
  map.Insert(empty, 3);
  map.Insert("x", 4);
  ASSERT_NE(map.Find(""), nullptr);
  EXPECT_EQ(*map.Find(""), 3);
  EXPECT_EQ(map.Count(), 2);
}

TEST(HashMapStr, InsertionComparesPointersFindEqualComparesBytes) {
  StrMap map(8);
  std::string a = "speed", b = "speed";
  map.Insert(a.c_str(), 1);
  map.Insert(a.c_str(), 2);  // same pointer: replaced
  EXPECT_EQ(map.Count(), 1);
  map.Insert(b.c_str(), 3);  // same text, other pointer: a second entry
  EXPECT_EQ(map.Count(), 2);
  ASSERT_NE(map.Find("speed"), nullptr);
  EXPECT_EQ(*map.Find("speed"), 2);
}

// Two texts with the same 31-bit stored hash: one key to the hash-only
// lookup, two keys to the comparing one.
TEST(HashMapStr, EqualHashesDifferentTexts) {
  std::unordered_map<int32_t, std::string> byHash;
  std::string first, second;
  for (int i = 0; second.empty(); ++i) {
    std::string text = "v" + std::to_string(i);
    int32_t hash = CHashMapKey<const char*>::Hash(text.c_str());
    auto [it, added] = byHash.emplace(hash, text);
    if (!added) {
      first = it->second;
      second = text;
    }
  }
  ASSERT_NE(first, second);
  StrMap map(8);
  map.Insert(first.c_str(), 1);
  EXPECT_EQ(map.FindIndex(second.c_str()), map.FindIndex(first.c_str()));
  EXPECT_EQ(map.FindEqual(second.c_str()), -1);
  map.Insert(second.c_str(), 2);
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(*map.Find(first.c_str()), 1);
  EXPECT_EQ(*map.Find(second.c_str()), 2);
  EXPECT_TRUE(map.Remove(first.c_str()));
  EXPECT_EQ(*map.Find(second.c_str()), 2);
}

TEST(HashMapStr, ManyNamesWithGrowthAndRemoval) {
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) names.push_back("name_" + std::to_string(i * 7919));
  StrMap map(128);
  for (size_t i = 0; i < names.size(); ++i) map.Insert(names[i].c_str(), static_cast<int32_t>(i));
  EXPECT_EQ(map.Count(), 3000);
  EXPECT_EQ(map.Capacity(), 8192);
  for (size_t i = 0; i < names.size(); i += 2) ASSERT_TRUE(map.Remove(names[i].c_str()));
  for (size_t i = 0; i < names.size(); ++i) {
    std::string copy = names[i];
    int32_t* v = map.Find(copy.c_str());
    if (i % 2 == 0) {
      EXPECT_EQ(v, nullptr) << copy;
    } else {
      ASSERT_NE(v, nullptr) << copy;
      EXPECT_EQ(*v, static_cast<int32_t>(i));
    }
  }
  ExpectConsistent(map);
}

// Values may be pointers (the property hash keeps value cells by pointer).
TEST(HashMapInt, PointerValues) {
  CHashMap<int32_t, double*> map(8);
  double cells[5] = {};
  for (int32_t i = 0; i < 5; ++i) map.Insert(100000 + i, &cells[i]);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(*map.Find(100000 + i), &cells[i]);
}

}  // namespace
