// Walks the instances a target selects: -1 self, -2 other, -3 the room's
// active list, an id (100000 and above) that instance, otherwise an object
// index: its instances and its descendants', then the instances waiting in
// the changed-object and activation sets whose object is the target, then
// (when asked) the deactivated instances of the object and its descendants.
//
//   CInstanceIterator it;
//   for (it.Begin(target, self, other, false); it.Current() != nullptr; it.Advance()) ...
//
// The walk yields marked and deactivated instances as they stand in their
// lists; callers filter. It reads the lists live, so it must not outlast a
// change of them.
#pragma once

#include <cstdint>

struct CInstance;
struct InstanceNode;

class CInstanceIterator {
 public:
  void Begin(int32_t target, CInstance* self, CInstance* other, bool includeDeactivated);
  // The instance at the cursor; null when the walk is over.
  CInstance* Current() const { return current_; }
  // True while the walk is in the changed-object or activation set: such an
  // instance may already have been yielded from its object's list.
  bool InDeferredSet() const { return source_ == Source::ChangedSet || source_ == Source::ActivationSet; }
  void Advance();

 private:
  enum class Source { Single, ActiveList, ObjectList, ChangedSet, ActivationSet, DeactivatedList, Done };

  // Moves from the cursor to the first instance the walk yields there or
  // after it, passing from source to source.
  void Settle();
  void NextSource();

  Source source_ = Source::Done;
  int32_t target_ = 0;
  bool includeDeactivated_ = false;
  CInstance* current_ = nullptr;
  CInstance* listCursor_ = nullptr;      // room lists
  InstanceNode* nodeCursor_ = nullptr;  // the object's list
  int32_t setIndex_ = 0;                // the deferred sets
};
