#include "core/value.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/value/memory.h"

char* VM_StringCopy(const char* text) {
  if (text == nullptr) return nullptr;
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(MEM_ALLOC(size));
  std::memcpy(copy, text, size);
  return copy;
}

StringRef* StringRef_Allocate(int32_t length) {
  void* block = MEM_ALLOC(sizeof(StringRef) + size_t(length) + 1);
  StringRef* record = new (block) StringRef();
  record->text = reinterpret_cast<char*>(record + 1);
  record->length = length;
  return record;
}

StringRef* StringRef::Create(const char* text) {
  if (text == nullptr) return new (MEM_ALLOC(sizeof(StringRef))) StringRef();
  const size_t size = std::strlen(text);
  StringRef* record = StringRef_Allocate(int32_t(size));
  std::memcpy(record->text, text, size + 1);
  return record;
}

std::atomic<const StringRef*> g_rememberedStrings[kRememberedStringSlots] = {};

void StringRef_Release(StringRef* record) {
  if (--record->refCount != 0) return;
  for (std::atomic<const StringRef*>& slot : g_rememberedStrings) {
    if (slot.load(std::memory_order_relaxed) == record) slot.store(nullptr, std::memory_order_relaxed);
  }
  delete record;
}

StringRef* StringRef_ReleaseNull(StringRef* record) {
  if (record != nullptr) StringRef_Release(record);
  return nullptr;
}

RValue* RValue_CreateString(RValue* v, const char* text) {
  v->kind = VALUE_STRING;
  v->str = StringRef::Create(text);
  return v;
}

int RValue_SetString(RValue* v, const char* text) {
  RValue_FreeToUndefined(v);
  RValue_CreateString(v, text);
  return 1;
}

StringRef* RValue_SetStringRecord(RValue* v, StringRef* model) {
  RValue_FreeToUndefined(v);
  v->flags = 0;
  v->kind = VALUE_STRING;
  v->str = model;
  if (model != nullptr) ++model->refCount;
  return model;
}

const RValue* RValue_SharedText(const char* text) {
  // Never released: the strings outlive everyone who keeps them. Asked for
  // once per caller, from any thread.
  static std::mutex lock;
  static auto& strings = *new std::unordered_map<std::string, RValue>();
  const std::lock_guard<std::mutex> hold(lock);
  const auto [at, made] = strings.try_emplace(text, RValue_MakeUndefined());
  if (made) RValue_CreateString(&at->second, text);
  return &at->second;
}

char* String_Concat(const char* a, const char* b) {
  if (a == nullptr) return VM_StringCopy(b);
  if (b == nullptr) return VM_StringCopy(a);
  const size_t lengthA = std::strlen(a);
  const size_t lengthB = std::strlen(b);
  char* text = static_cast<char*>(MEM_ALLOC(lengthA + lengthB + 1));
  std::memcpy(text, a, lengthA);
  std::memcpy(text + lengthA, b, lengthB + 1);
  return text;
}
