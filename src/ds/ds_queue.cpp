#include "ds_queue.h"

#include "core/value.h"

CDS_Queue::~CDS_Queue() {
  Clear();
  MEM_FREE(m_storage);
}

void CDS_Queue::Enqueue(const RValue* value) {
  if (m_tail >= m_capacity) {
    m_capacity = m_tail + 16;
    if (m_capacity > m_allocated) {
      DS_GrowSlots(&m_storage, m_capacity);
      m_allocated = m_capacity;
    }
  }
  DS_SlotStore(&m_storage[m_tail], value);
  ++m_tail;
}

RValue* CDS_Queue::Dequeue() {
  if (m_head == m_tail) return nullptr;
  const int h = m_head;
  m_head = h + 1;
  if (m_head <= 16 || m_head <= m_tail / 2) return &m_storage[h];
  const int live = m_tail - m_head;
  for (int i = 0; i < live; ++i) DS_SlotStore(&m_storage[i], &m_storage[m_head + i]);
  m_tail = live;
  m_head = 0;
  return &m_storage[h];
}

void CDS_Queue::Clear() {
  for (int i = 0; i < m_allocated; ++i) DS_SlotRelease(&m_storage[i]);
  m_tail = 0;
  m_head = 0;
  m_capacity = 0;
}

void CDS_Queue::Assign(const CDS_Queue* source) {
  if (source == this) return;
  if (source == nullptr) {
    Clear();
    return;
  }
  if (source->m_capacity > m_allocated) {
    DS_GrowSlots(&m_storage, source->m_capacity);
    m_allocated = source->m_capacity;
  }
  for (int i = 0; i < source->m_capacity; ++i) DS_SlotStore(&m_storage[i], &source->m_storage[i]);
  m_tail = source->m_tail;
  m_head = source->m_head;
  m_capacity = source->m_capacity;
}

void CDS_Queue::Mark(DS_MarkFunction mark, void* context) {
  for (int i = 0; i < m_capacity; ++i) mark(&m_storage[i], context);
}
