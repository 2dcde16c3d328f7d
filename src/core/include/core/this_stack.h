// The this-stack: the objects that object-script code currently runs on, for
// property writes and the collector. Outside object-script mode pushes do
// nothing.
#pragma once

#include <cstdint>

struct ZRObjectBase;

void ThisStack_Push(ZRObjectBase* object);
void ThisStack_Pop();
inline void ThisStack_PopThunk() { ThisStack_Pop(); }
// The last pushed object, null when empty.
ZRObjectBase* ThisStack_Top();
int32_t ThisStack_Count();
// Entry `index` from the bottom; null outside the stack.
ZRObjectBase* ThisStack_At(int32_t index);
// The interpreter's form: pushes `object` and hands back `passThrough`.
void* ThisStack_PushPass(void* passThrough, ZRObjectBase* object);
// Empties the stack and frees its array (shut-down, tests).
void ThisStack_Reset();

// Pushes on construction, pops on every exit.
class ThisStackScope {
 public:
  explicit ThisStackScope(ZRObjectBase* object) : pushed_(ThisStack_Count()) {
    ThisStack_Push(object);
    pushed_ = ThisStack_Count() != pushed_;
  }
  ~ThisStackScope() {
    if (pushed_) ThisStack_Pop();
  }
  ThisStackScope(const ThisStackScope&) = delete;
  ThisStackScope& operator=(const ThisStackScope&) = delete;

 private:
  int32_t pushed_;
};
