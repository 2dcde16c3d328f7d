// Core's tools: the managed heap every area allocates from (with the native
// stack's text and the event log that report on it), and the hash map kept
// on that heap. One section each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// ---------------------------------------------------------------------------
// The managed heap
//
// The managed heap: one locked front end that serves the common small sizes
// from fixed-size pools and everything else from the C heap behind a guarded
// header. Every call names its source file and line; exhaustion ends the
// process with a message instead of handing out null.

void* MemoryManager_Alloc(size_t size, const char* file, int line, bool clear);
void* MemoryManager_AllocBlock(size_t size, const char* file, int line, bool clear);
void MemoryManager_Free(void* p);
// Blocks never shrink; the grown part reads as zero.
void* MemoryManager_Realloc(void* p, size_t size, const char* file, int line);
// Gives back what a large block holds past its first `size` bytes (a block
// made for the most it could need and filled with less); the first `size`
// bytes are kept. Returns the block, which the C heap shrinks where it lies
// but may move. A block of the pools, or a size not below the block's, is
// left as it is.
void* MemoryManager_Shrink(void* p, size_t size);
void MemoryManager_ReallocPtr(void** variable, size_t size, const char* file, int line);
// Calls of MemoryManager_Realloc over the life of the process, for tables
// that must grow by doubling rather than at every entry.
uint64_t MemoryManager_ReallocCalls();
bool MemoryManager_IsManaged(const void* p);
void MemoryManager_PrintTotal();
[[noreturn]] void MemoryManager_OutOfMemory(size_t size);
// Bytes currently held in large (C-heap) blocks.
uint64_t MemoryManager_BytesInUse();
// Enables or disables pooling (tests run both paths).
void MemoryManager_SetPooling(bool enabled);
// Number of large (C-heap) blocks currently held.
uint64_t MemoryManager_BlockCount();
// The C heap's policy for the process, set once at start-up: freed memory
// (up to 128 MiB) is kept for the blocks that follow rather than given back
// at once, and blocks up to 32 MiB come from that kept memory rather than
// from mappings of their own, which would fault in afresh at each use.
void MemoryManager_KeepFreedPages();
// What has stayed free gives back its pages when there are more than a few
// megabytes of them (a frame's own memory then faults in once again).
void MemoryManager_GiveBackLongFreePages();
// The frame loop advances this once per frame.
void MemoryManager_AdvanceFrame();
uint64_t MemoryManager_Frame();

// Page registry of the memory manager's own pools (CBucket with its third
// argument 1): a page of `bytes` bytes starting at `page`.
void MemoryManager_RegisterPage(void* page, size_t bytes);
void MemoryManager_UnregisterPage(void* page);
// Set by every pool's consistency walk and by owners that find a damaged pool
// on their own: once set, the heap is known to be corrupt.
void MemoryManager_MarkCorrupt();
bool MemoryManager_IsCorrupt();
// Free blocks visited by consistency walks, over the life of the process.
void MemoryManager_CountValidatedBlocks(uint64_t count);
uint64_t MemoryManager_ValidatedBlocks();

#define MEM_ALLOC(size) MemoryManager_Alloc((size), __FILE__, __LINE__, false)
#define MEM_ALLOC_CLEAR(size) MemoryManager_Alloc((size), __FILE__, __LINE__, true)
#define MEM_REALLOC(p, size) MemoryManager_Realloc((p), (size), __FILE__, __LINE__)
#define MEM_FREE(p) MemoryManager_Free(p)

// Text of the current native call stack, one line per frame but the innermost
// ("%i: %s - 0x%0X\r\n": number counting down to 0, symbol, symbol address).
// A C-heap copy the caller releases with free(); null when no frame was found.
char* stack_backtrace_text();

// Event log: records of "EVNT", the text length (int32, little-endian) and the
// text, appended to a file. Nothing is written until a log is opened.
// Appends are buffered and reach the file when the buffer would overflow and
// when the log is closed.
bool EventLog_Open(const char* path);
void EventLog_Close();
void EventLog_Write(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline void MemoryTag_Push(const char*) {}
inline void MemoryTag_Pop() {}

// ---------------------------------------------------------------------------
// The hash map
//
// Open-addressing hash map with Robin Hood insertion and linear probing, kept
// on the managed heap. Keys are C strings (held by pointer, never copied or
// freed by the map) or 32-bit integers; values are any trivially copyable type.
//
// Every entry stores a 31-bit hash of its key; a stored hash of 0 marks an
// empty entry, so a key whose hash comes out as 0 is stored under a fixed
// non-zero substitute instead. The map grows to twice its capacity before an
// insertion finds more than 0.6 of the entries in use.

// MurmurHash3, x86 32-bit variant.
uint32_t MurmurHash3_x86_32(const void* data, size_t length, uint32_t seed);
// The same of a zero-terminated text's bytes (the terminator left out), read
// in one pass rather than measured first.
uint32_t MurmurHash3_x86_32_Text(const char* text, uint32_t seed);

// The stored hash that stands in for a key hash of 0.
inline constexpr int32_t kHashMapZeroHash = 0x7FFFFFFF;

inline constexpr int32_t HashMap_StoredHash(uint32_t hash) {
  int32_t stored = static_cast<int32_t>(hash & 0x7FFFFFFFu);
  return stored != 0 ? stored : kHashMapZeroHash;
}

// How a key type hashes and compares. `Same` decides whether an insertion
// replaces an entry (strings: the same pointer); `Equal` is the comparison of
// FindEqual (strings: the same bytes).
template <typename K>
struct CHashMapKey;

template <>
struct CHashMapKey<const char*> {
  static int32_t Hash(const char* key) { return HashMap_StoredHash(MurmurHash3_x86_32_Text(key, 0)); }
  static bool Same(const char* a, const char* b) { return a == b; }
  static bool Equal(const char* a, const char* b) { return a == b || std::strcmp(a, b) == 0; }
};

template <>
struct CHashMapKey<int32_t> {
  static int32_t Hash(int32_t key) { return HashMap_StoredHash(static_cast<uint32_t>(key) + 1u); }
  static bool Same(int32_t a, int32_t b) { return a == b; }
  static bool Equal(int32_t a, int32_t b) { return a == b; }
};

template <typename K, typename V>
class CHashMap {
  static_assert(std::is_trivially_copyable_v<K> && std::is_trivially_copyable_v<V>,
                "entries live in raw zero-filled memory");

 public:
  // The hash beside the key: a 32-bit key and a pointer fill 16 bytes, four
  // entries to a cache line.
  struct Entry {
    K key;
    int32_t hash;  // 0: empty
    V value;
  };

  // `capacity` is rounded up to a power of two (at least 1).
  explicit CHashMap(int32_t capacity = 128) { Init(capacity); }
  ~CHashMap() { MEM_FREE(entries); }
  CHashMap(const CHashMap&) = delete;
  CHashMap& operator=(const CHashMap&) = delete;

  int32_t Count() const { return count; }
  int32_t Capacity() const { return capacity; }
  int32_t GrowThreshold() const { return growThreshold; }
  const Entry& EntryAt(int32_t index) const { return entries[index]; }
  V& ValueAt(int32_t index) { return entries[index].value; }

  // Adds `key`, or replaces the value of the entry that holds the same key.
  void Insert(K key, V value) { Insert(key, value, CHashMapKey<K>::Hash(key)); }
  // The same with the key's hash already taken (CHashMapKey<K>::Hash), for
  // callers that look a key up and then add it.
  void Insert(K key, V value, int32_t hash) {
    if (growThreshold < count) Grow();
    ++count;
    if (Place(hash, key, value)) --count;
  }

  // Index of the first entry on the key's probe path whose stored hash equals
  // the key's, without comparing keys; -1 when there is none.
  int32_t FindIndex(K key) const {
    return Lookup(key, CHashMapKey<K>::Hash(key), [](const Entry&, K) { return true; });
  }

  // Index of the entry whose hash is equal and whose key compares equal
  // (strings byte by byte); -1 when there is none.
  int32_t FindEqual(K key) const { return FindEqual(key, CHashMapKey<K>::Hash(key)); }
  int32_t FindEqual(K key, int32_t hash) const {
    return Lookup(key, hash, [](const Entry& e, K k) { return CHashMapKey<K>::Equal(e.key, k); });
  }

  // Gives the entry at `index` (from FindEqual) a key equal to its own and a
  // new value: for keys that are stored texts, another copy of the same text.
  void ReplaceAt(int32_t index, K key, V value) {
    entries[index].key = key;
    entries[index].value = value;
  }

  // The value stored under an equal key, or null.
  V* Find(K key) {
    int32_t index = FindEqual(key);
    return index < 0 ? nullptr : &entries[index].value;
  }

  // Removes the entry of an equal key; false when there is none. The entries
  // after it on its probe run move back one place, so lookups stay exact.
  bool Remove(K key) {
    int32_t index = FindEqual(key);
    if (index < 0) return false;
    for (;;) {
      int32_t next = (index + 1) & mask;
      if (entries[next].hash == 0 || Distance(next) == 0) break;
      entries[index] = entries[next];
      index = next;
    }
    std::memset(static_cast<void*>(&entries[index]), 0, sizeof(Entry));
    --count;
    return true;
  }

  // The value and key of the n-th occupied entry in array order; null when n
  // is negative or not below the count.
  V* GetNth(int32_t n, K* key) {
    if (n < 0 || n >= count) return nullptr;
    for (int32_t i = 0; i < capacity; ++i) {
      if (entries[i].hash == 0) continue;
      if (n-- == 0) {
        if (key != nullptr) *key = entries[i].key;
        return &entries[i].value;
      }
    }
    return nullptr;
  }

  // Walks the occupied entries: start with *cursor = 0; each call returns the
  // next entry at or after the cursor and moves the cursor past it; null when
  // the array is exhausted.
  V* Next(int32_t* cursor, K* key) {
    for (int32_t i = *cursor; i < capacity; ++i) {
      if (entries[i].hash == 0) continue;
      *cursor = i + 1;
      if (key != nullptr) *key = entries[i].key;
      return &entries[i].value;
    }
    *cursor = capacity;
    return nullptr;
  }

 private:
  void Init(int32_t wanted) {
    capacity = 1;
    while (capacity < wanted) capacity <<= 1;
    mask = capacity - 1;
    count = 0;
    growThreshold = static_cast<int32_t>(static_cast<float>(capacity) * 0.6f);
    entries = static_cast<Entry*>(MEM_ALLOC_CLEAR(sizeof(Entry) * static_cast<size_t>(capacity)));
  }

  int32_t Distance(int32_t position) const { return (position + capacity - (entries[position].hash & mask)) & mask; }

  template <typename Match>
  int32_t Lookup(K key, int32_t hash, Match match) const {
    int32_t position = hash & mask;
    for (int32_t distance = 0;; ++distance) {
      const Entry& e = entries[position];
      if (e.hash == 0) return -1;
      if (e.hash == hash && match(e, key)) return position;
      if (distance > Distance(position)) return -1;
      position = (position + 1) & mask;
    }
  }

  // Robin Hood placement; true when an entry of the same key was replaced.
  bool Place(int32_t hash, K key, V value) {
    Entry carried{key, hash, value};
    int32_t position = hash & mask;
    int32_t distance = 0;
    for (;;) {
      Entry& e = entries[position];
      if (e.hash == 0) {
        e = carried;
        return false;
      }
      int32_t theirs = Distance(position);
      if (theirs < distance) {
        std::swap(e, carried);
        distance = theirs;
      } else if (theirs == distance && e.hash == carried.hash && CHashMapKey<K>::Same(e.key, carried.key)) {
        e.value = carried.value;
        return true;
      }
      position = (position + 1) & mask;
      ++distance;
    }
  }

  void Grow() {
    Entry* old = entries;
    int32_t oldCapacity = capacity;
    int32_t kept = count;
    Init(capacity * 2);
    for (int32_t i = 0; i < oldCapacity; ++i) {
      if (old[i].hash != 0) Place(old[i].hash, old[i].key, old[i].value);
    }
    count = kept;
    MEM_FREE(old);
  }

  Entry* entries = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;
  int32_t mask = 0;
  int32_t growThreshold = 0;
};
