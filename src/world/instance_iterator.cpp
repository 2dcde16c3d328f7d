#include "world/instance.h"


void CInstanceIterator::Begin(int32_t target, CInstance* self, CInstance* other, bool includeDeactivated) {
  target_ = target;
  includeDeactivated_ = includeDeactivated;
  current_ = nullptr;
  if (target == TARGET_SELF || target == TARGET_OTHER) {
    source_ = Source::Single;
    current_ = target == TARGET_SELF ? self : other;
    if (current_ == nullptr) source_ = Source::Done;
    return;
  }
  if (Target_IsInstanceId(target)) {
    current_ = Instance_Find(target);
    source_ = current_ != nullptr ? Source::Single : Source::Done;
    return;
  }
  if (target == TARGET_ALL) {
    source_ = Source::ActiveList;
    listCursor_ = Room_ActiveList().head;
  } else if (CObject* object = Object_Lookup(target); target >= 0 && object != nullptr) {
    source_ = Source::ObjectList;
    nodeCursor_ = object->instancesWithDescendants.head;
  } else {
    source_ = Source::Done;
  }
  Settle();
}

void CInstanceIterator::Advance() {
  switch (source_) {
    case Source::Single:
      source_ = Source::Done;
      current_ = nullptr;
      return;
    case Source::ActiveList:
    case Source::DeactivatedList: listCursor_ = listCursor_->next; break;
    case Source::ObjectList: nodeCursor_ = nodeCursor_->next; break;
    case Source::ChangedSet:
    case Source::ActivationSet: ++setIndex_; break;
    case Source::Done: return;
  }
  Settle();
}

void CInstanceIterator::NextSource() {
  switch (source_) {
    case Source::ObjectList:
      source_ = Source::ChangedSet;
      setIndex_ = 0;
      break;
    case Source::ChangedSet:
      source_ = Source::ActivationSet;
      setIndex_ = 0;
      break;
    case Source::ActivationSet:
      source_ = includeDeactivated_ ? Source::DeactivatedList : Source::Done;
      listCursor_ = Room_DeactivatedList().head;
      break;
    default: source_ = Source::Done; break;
  }
}

void CInstanceIterator::Settle() {
  current_ = nullptr;
  while (source_ != Source::Done) {
    switch (source_) {
      case Source::ActiveList:
        if (listCursor_ == nullptr) break;
        current_ = listCursor_;
        return;
      case Source::ObjectList:
        if (nodeCursor_ == nullptr) break;
        if (nodeCursor_->instance != nullptr) {
          current_ = nodeCursor_->instance;
          return;
        }
        nodeCursor_ = nodeCursor_->next;
        continue;
      case Source::ChangedSet:
      case Source::ActivationSet: {
        const InstanceSet& set = source_ == Source::ChangedSet ? Instance_ChangedObjectSet() : Instance_ActivationSet();
        if (setIndex_ >= set.count) break;
        if (set.items[setIndex_]->object_index == target_) {
          current_ = set.items[setIndex_];
          return;
        }
        ++setIndex_;
        continue;
      }
      case Source::DeactivatedList:
        if (listCursor_ == nullptr) break;
        if (Object_InstanceIsOf(listCursor_, target_)) {
          current_ = listCursor_;
          return;
        }
        listCursor_ = listCursor_->next;
        continue;
      default: break;
    }
    NextSource();
  }
}
