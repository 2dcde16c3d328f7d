#include "core/program/objects.h"

#include "core/value/memory.h"

namespace {

struct ThisStack {
  ZRObjectBase** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
};
ThisStack g_thisStack;

}  // namespace

void ThisStack_Push(ZRObjectBase* object) {
  if (!ObjectScript_Enabled()) return;
  ThisStack& s = g_thisStack;
  if (s.count == s.capacity) {
    s.capacity = s.capacity == 0 ? 1 : s.capacity * 2;
    s.items =
        static_cast<ZRObjectBase**>(MEM_REALLOC(s.items, sizeof(ZRObjectBase*) * static_cast<size_t>(s.capacity)));
  }
  s.items[s.count++] = object;
}

void ThisStack_Pop() {
  if (g_thisStack.count > 0) --g_thisStack.count;
}

ZRObjectBase* ThisStack_Top() { return g_thisStack.count > 0 ? g_thisStack.items[g_thisStack.count - 1] : nullptr; }

int32_t ThisStack_Count() { return g_thisStack.count; }

ZRObjectBase* ThisStack_At(int32_t index) {
  return index >= 0 && index < g_thisStack.count ? g_thisStack.items[index] : nullptr;
}

void* ThisStack_PushPass(void* passThrough, ZRObjectBase* object) {
  ThisStack_Push(object);
  return passThrough;
}

void ThisStack_Reset() {
  MEM_FREE(g_thisStack.items);
  g_thisStack = ThisStack{};
}
