#include "name_list.h"

#include <algorithm>
#include <cstring>

#include "core/value.h"

void NameList::Resize(int32_t wanted) {
  if (wanted > capacity) {
    int32_t grown = capacity < 16 ? 16 : capacity;
    while (grown < wanted) grown *= 2;
    items = static_cast<char**>(MEM_REALLOC(items, sizeof(char*) * static_cast<size_t>(grown)));
    for (int32_t i = capacity; i < grown; ++i) items[i] = nullptr;
    capacity = grown;
  }
  if (wanted > count) count = wanted;
}

void NameList::Set(int32_t position, const char* name) {
  Resize(position + 1);
  char* old = items[position];
  items[position] = VM_StringCopy(name);
  if (index != nullptr) {
    if (old != nullptr) Unindex(position, old);
    if (items[position] != nullptr) Index(position);
  }
  MEM_FREE(old);
}

int32_t NameList::IndexOf(const char* name) const {
  if (name == nullptr) return -1;
  if (index == nullptr && count >= kIndexedFrom) BuildIndex();
  if (index != nullptr) {
    const int32_t* found = index->Find(name);
    return found != nullptr ? *found : -1;
  }
  return Walk(name, 0);
}

void NameList::Free() {
  for (int32_t i = 0; i < capacity; ++i) MEM_FREE(items[i]);
  MEM_FREE(items);
  delete index;
  *this = NameList{};
}

// The first position at or after `from` holding `name`, or -1.
int32_t NameList::Walk(const char* name, int32_t from) const {
  for (int32_t i = from; i < count; ++i) {
    if (items[i] != nullptr && std::strcmp(items[i], name) == 0) return i;
  }
  return -1;
}

// Sized for every position, named or not yet: a list sized to the game's
// count first may be looked up before every position is named, and an
// index sized for the few names there would grow over and over.
void NameList::BuildIndex() const {
  index = new CHashMap<const char*, int32_t>(2 * std::max(count, kIndexedFrom));
  for (int32_t i = 0; i < count; ++i) {
    if (items[i] != nullptr) Index(i);
  }
}

// Makes `position` the indexed one for its name when it comes first. The
// name is hashed once for the lookup and the insertion.
void NameList::Index(int32_t position) const {
  const char* name = items[position];
  const int32_t hash = CHashMapKey<const char*>::Hash(name);
  const int32_t entry = index->FindEqual(name, hash);
  if (entry < 0) {
    index->Insert(name, position, hash);
    return;
  }
  // The index keys on a stored text: the entry takes this position's text.
  if (index->ValueAt(entry) > position) index->ReplaceAt(entry, name, position);
}

// `old`, the text that stood at `position`, is leaving it (still readable).
// When the index named this position, the name's next holder takes over.
void NameList::Unindex(int32_t position, const char* old) {
  const int32_t* first = index->Find(old);
  if (first == nullptr || *first != position) return;
  index->Remove(old);
  const int32_t next = Walk(old, 0);
  if (next >= 0) index->Insert(items[next], next);
}
