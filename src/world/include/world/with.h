// The with-statement: runs a block once for every instance a target selects,
// rebinding self and other, from the last selected instance to the first.
//
//   WithIterator it;
//   if (With_Begin(&it, &self, &other, target) > 0) {
//     do { ...block... } while (With_Next(&it, &self));
//   }
//   With_End(&it, &self, &other);
#pragma once

#include <cstdint>

struct CInstance;

struct WithIterator {
  CInstance* savedSelf;
  CInstance* savedOther;
  CInstance** list;    // managed heap; entry 0 is null and ends the walk
  CInstance** cursor;  // one past the next entry to visit
};

// The count of instances selected (self is already the first of them), 0 for
// none, -1 for the unsupported selectors -4, -5 and -7.
int32_t With_Begin(WithIterator* it, CInstance** self, CInstance** other, int32_t target);
bool With_Next(WithIterator* it, CInstance** self);
// Frees the list and restores self and other; always called.
void With_End(WithIterator* it, CInstance** self, CInstance** other);

// The gathering list: each instance at most once, in order of addition (a
// second addition moves it to the end).
void GatherList_Add(CInstance* instance);
void GatherList_Remove(CInstance* instance);
void GatherList_Clear();
int32_t GatherList_Count();
CInstance* GatherList_First();
