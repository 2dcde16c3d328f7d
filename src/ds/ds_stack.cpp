#include "ds_stack.h"

#include "core/value.h"

CDS_Stack::~CDS_Stack() { Clear(); }

void CDS_Stack::Push(const RValue* value) {
  if (m_count >= m_capacity) {
    DS_GrowSlots(&m_storage, m_count + 16);
    m_capacity = m_count + 16;
  }
  DS_SlotStore(&m_storage[m_count], value);
  ++m_count;
}

RValue* CDS_Stack::Pop() {
  if (m_count <= 0) return nullptr;
  --m_count;
  return &m_storage[m_count];
}

void CDS_Stack::Clear() {
  for (int i = 0; i < m_capacity; ++i) RValue_Destruct(&m_storage[i]);
  MEM_FREE(m_storage);
  m_storage = nullptr;
  m_count = 0;
  m_capacity = 0;
}

void CDS_Stack::Assign(const CDS_Stack* source) {
  if (source == this) return;
  if (source == nullptr) {
    Clear();
    return;
  }
  if (source->m_capacity > m_capacity) {
    DS_GrowSlots(&m_storage, source->m_capacity);
    m_capacity = source->m_capacity;
  }
  for (int i = 0; i < source->m_capacity; ++i) DS_SlotStore(&m_storage[i], &source->m_storage[i]);
  m_count = source->m_count;
}

void CDS_Stack::Mark(DS_MarkFunction mark, void* context) {
  for (int i = 0; i < m_count; ++i) mark(&m_storage[i], context);
}
