// Slots addressed by handles: index + 1 in the low 16 bits, a generation above,
// so a freed slot's old handle never finds the object that reuses the slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename T>
class GR_HandleTable {
 public:
  uint32_t Add(T value) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back(Slot{});
    }
    Slot& slot = slots_[index];
    slot.generation = (slot.generation + 1) & 0xFFFF;
    if (slot.generation == 0) slot.generation = 1;
    slot.live = true;
    slot.value = std::move(value);
    return (slot.generation << 16) | (index + 1);
  }

  // The object of a live handle, else null.
  T* Find(uint32_t handle) {
    uint32_t index = (handle & 0xFFFF);
    if (index == 0 || index > slots_.size()) return nullptr;
    Slot& slot = slots_[index - 1];
    if (!slot.live || slot.generation != (handle >> 16)) return nullptr;
    return &slot.value;
  }

  bool Remove(uint32_t handle) {
    if (Find(handle) == nullptr) return false;
    uint32_t index = (handle & 0xFFFF) - 1;
    slots_[index].live = false;
    slots_[index].value = T{};
    free_.push_back(index);
    return true;
  }

  size_t Count() const { return slots_.size() - free_.size(); }

  template <typename F>
  void ForEach(F&& f) {
    for (Slot& slot : slots_)
      if (slot.live) f(slot.value);
  }

 private:
  struct Slot {
    uint32_t generation = 0;
    bool live = false;
    T value{};
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};
