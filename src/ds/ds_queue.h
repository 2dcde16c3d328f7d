// CDS_Queue: first in, first out, behind a ds_queue id. The elements are the
// slots head .. tail-1; consumed slots keep their values until overwritten.
#pragma once

#include <string>

#include "ds/containers.h"

class CDS_Queue {
 public:
  CDS_Queue() = default;
  virtual ~CDS_Queue();
  CDS_Queue(const CDS_Queue&) = delete;
  CDS_Queue& operator=(const CDS_Queue&) = delete;

  void Enqueue(const RValue* value);
  // The old head slot, null when empty. Live elements move to the front once
  // more than 16 and more than half of the used slots are consumed.
  RValue* Dequeue();
  RValue* Head() const { return m_head != m_tail ? &m_storage[m_head] : nullptr; }
  RValue* Tail() const { return m_head != m_tail ? &m_storage[m_tail - 1] : nullptr; }
  int Size() const { return m_tail - m_head; }
  bool Empty() const { return m_head == m_tail; }
  void Clear();
  void Assign(const CDS_Queue* source);
  void Mark(DS_MarkFunction mark, void* context);
  std::string ToText() const;
  bool FromText(const char* text, bool legacy);

  int m_tail = 0;
  int m_head = 0;
  int m_capacity = 0;
  RValue* m_storage = nullptr;
  // Slots the storage block holds (it is kept by Clear for reuse).
  int m_allocated = 0;
};
