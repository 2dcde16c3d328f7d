#include "world/instance/script_access.h"

#include "core/value.h"
#include "world/instance.h"

namespace {

struct GatherList {
  CInstance* head = nullptr;
  CInstance* tail = nullptr;
  int32_t count = 0;
};
GatherList g_gather;

InstanceLink& GatherLink(CInstance* instance) { return instance->links[INSTANCE_LINK_GATHER]; }

// A list of `count` entries: null first, then every selected instance but the
// last, which becomes self.
CInstance** NewList(int32_t count) {
  auto** list = static_cast<CInstance**>(MEM_ALLOC(sizeof(CInstance*) * static_cast<size_t>(count)));
  list[0] = nullptr;
  return list;
}

void Start(WithIterator* it, CInstance** self, CInstance** other, CInstance** list, int32_t written, CInstance* first) {
  it->list = list;
  it->cursor = list + written;
  *other = it->savedSelf;
  *self = first;
}

}  // namespace

// ---------------------------------------------------------------------------
// Gathering list

void GatherList_Add(CInstance* instance) {
  InstanceLink& link = GatherLink(instance);
  if (link.owner == &g_gather) GatherList_Remove(instance);
  link.owner = &g_gather;
  link.next = nullptr;
  link.previous = g_gather.tail;
  if (g_gather.tail != nullptr) GatherLink(g_gather.tail).next = instance;
  else g_gather.head = instance;
  g_gather.tail = instance;
  ++g_gather.count;
}

void GatherList_Remove(CInstance* instance) {
  InstanceLink& link = GatherLink(instance);
  if (link.owner != &g_gather) return;
  if (link.previous != nullptr) GatherLink(link.previous).next = link.next;
  else g_gather.head = link.next;
  if (link.next != nullptr) GatherLink(link.next).previous = link.previous;
  else g_gather.tail = link.previous;
  link = InstanceLink{instance, instance, nullptr};
  --g_gather.count;
}

void GatherList_Clear() {
  while (g_gather.head != nullptr) GatherList_Remove(g_gather.head);
}

int32_t GatherList_Count() { return g_gather.count; }
CInstance* GatherList_First() { return g_gather.head; }

// ---------------------------------------------------------------------------
// With-statement

int32_t With_Begin(WithIterator* it, CInstance** self, CInstance** other, int32_t target) {
  it->savedSelf = *self;
  it->savedOther = *other;
  it->list = nullptr;
  it->cursor = nullptr;

  if (target == TARGET_SELF || target == TARGET_BUILTIN) {
    CInstance** list = NewList(1);
    Start(it, self, other, list, 1, it->savedSelf);
    return 1;
  }
  if (target == TARGET_OTHER) {
    CInstance** list = NewList(1);
    Start(it, self, other, list, 1, it->savedOther);
    return 1;
  }
  if (target == TARGET_ALL) {
    int32_t count = 0;
    for (CInstance* i = Room_ActiveList().head; i != nullptr; i = i->next) count += i->IsActive();
    if (count == 0) return 0;
    CInstance** list = NewList(count);
    int32_t written = 1;
    CInstance* last = nullptr;
    for (CInstance* i = Room_ActiveList().head; i != nullptr; i = i->next) {
      if (!i->IsActive()) continue;
      if (last != nullptr) list[written++] = last;
      last = i;
    }
    Start(it, self, other, list, written, last);
    return count;
  }
  if (target == TARGET_NOONE || target == TARGET_GLOBAL || target == TARGET_LOCAL) return -1;
  if (target < TARGET_LOCAL) return 0;

  if (Target_IsInstanceId(target)) {
    CInstance* instance = Instance_Find(target);
    if (instance == nullptr || !instance->IsActive()) return 0;
    Start(it, self, other, NewList(1), 1, instance);
    return 1;
  }

  // An object index: its instances and those of its descendants, then the
  // instances waiting in the deferred sets whose object is the target.
  GatherList_Clear();
  CInstanceIterator walk;
  for (walk.Begin(target, *self, *other, false); walk.Current() != nullptr; walk.Advance()) {
    if (walk.Current()->IsActive()) GatherList_Add(walk.Current());
  }
  const int32_t count = GatherList_Count();
  if (count == 0) return 0;
  CInstance** list = NewList(count);
  int32_t written = 1;
  for (CInstance* i = GatherList_First(); i != nullptr && written < count; i = GatherLink(i).next) {
    list[written++] = i;
  }
  CInstance* last = g_gather.tail;
  GatherList_Clear();
  Start(it, self, other, list, written, last);
  return count;
}

bool With_Next(WithIterator* it, CInstance** self) {
  if (it->list == nullptr) return false;
  --it->cursor;
  CInstance* instance = *it->cursor;
  if (instance == nullptr) return false;
  *self = instance;
  return true;
}

void With_End(WithIterator* it, CInstance** self, CInstance** other) {
  if (it->list != nullptr) MEM_FREE(it->list);
  it->list = nullptr;
  it->cursor = nullptr;
  *self = it->savedSelf;
  *other = it->savedOther;
}
