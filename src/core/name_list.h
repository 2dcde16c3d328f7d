// A list of names by position, for the runner's name tables (the builtin
// functions, the variable names). A name may stand at more than one
// position; a lookup answers the first. Past a few names the list keeps an
// index from each name to its first position (keys are the stored texts),
// so the loaders' thousands of lookups at start-up do not each walk the
// list. The index is made at the first lookup, in one step for every name
// written by then (the builtins register thousands before any is looked
// up); from then on every write goes through Set, which keeps it exact.
#pragma once

#include <cstdint>

#include "core/value/memory.h"

struct NameList {
  // Below this many positions a walk is as quick as hashing the name.
  static constexpr int32_t kIndexedFrom = 16;

  char** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  mutable CHashMap<const char*, int32_t>* index = nullptr;  // null until a lookup past kIndexedFrom

  // Makes room for `wanted` positions (new ones hold no name).
  void Resize(int32_t wanted);
  // Writes a copy of `name` (null: no name) at `position`.
  void Set(int32_t position, const char* name);
  int32_t Append(const char* name) {
    const int32_t position = count;
    Set(position, name);
    return position;
  }
  const char* At(int32_t position) const { return position >= 0 && position < count ? items[position] : nullptr; }
  // The first position holding `name`, or -1 (null included).
  int32_t IndexOf(const char* name) const;
  void Free();

 private:
  int32_t Walk(const char* name, int32_t from) const;
  void BuildIndex() const;
  void Index(int32_t position) const;
  void Unindex(int32_t position, const char* old);
};
