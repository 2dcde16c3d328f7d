#include "ds_priority.h"

#include <cstring>

#include "core/value.h"

CDS_Priority::~CDS_Priority() { Clear(); }

void CDS_Priority::Add(const RValue* value, const RValue* priority) {
  if (m_count >= m_valuesCapacity) {
    const int capacity = m_count + 16;
    DS_GrowSlots(&m_values, capacity);
    DS_GrowSlots(&m_priorities, capacity);
    m_valuesCapacity = capacity;
    m_prioritiesCapacity = capacity;
  }
  DS_SlotStore(&m_values[m_count], value);
  DS_SlotStore(&m_priorities[m_count], priority);
  ++m_count;
}

int CDS_Priority::IndexOf(const RValue* value) const {
  const double epsilon = DS_GetPrecision();
  for (int i = 0; i < m_count; ++i) {
    if (Value_Compare(&m_values[i], value, epsilon) == 0) return i;
  }
  return -1;
}

void CDS_Priority::ChangePriority(const RValue* value, const RValue* priority) {
  const int i = IndexOf(value);
  if (i >= 0) DS_SlotStore(&m_priorities[i], priority);
}

RValue* CDS_Priority::FindPriority(const RValue* value) const {
  const int i = IndexOf(value);
  return i >= 0 ? &m_priorities[i] : nullptr;
}

void CDS_Priority::DeleteValue(const RValue* value) {
  const int i = IndexOf(value);
  if (i < 0) return;
  DS_SlotRelease(&m_values[i]);
  DS_SlotRelease(&m_priorities[i]);
  const int last = m_count - 1;
  if (i != last) {
    DS_SlotStore(&m_values[i], &m_values[last]);
    DS_SlotStore(&m_priorities[i], &m_priorities[last]);
  }
  --m_count;
}

int CDS_Priority::Best(int want) const {
  const double epsilon = DS_GetPrecision();
  int best = 0;
  for (int i = 1; i < m_count; ++i) {
    if (Value_Compare(&m_priorities[i], &m_priorities[best], epsilon) == want) best = i;
  }
  return best;
}

void CDS_Priority::DeleteBest(RValue* out, int want) {
  RValue_AssignReal(out, 0.0);
  if (m_count == 0) return;
  const int b = Best(want);
  RValue_Assign(out, &m_values[b]);
  DS_SlotRelease(&m_values[b]);
  DS_SlotRelease(&m_priorities[b]);
  const int last = m_count - 1;
  if (b != last) {
    // Move the last element into the hole without reference changes; the
    // moved-from slots become reals that hold nothing.
    std::memcpy(static_cast<void*>(&m_values[b]), &m_values[last], sizeof(RValue));
    std::memcpy(static_cast<void*>(&m_priorities[b]), &m_priorities[last], sizeof(RValue));
    m_values[last].kind = VALUE_REAL;
    m_priorities[last].kind = VALUE_REAL;
  }
  --m_count;
}

void CDS_Priority::Clear() {
  m_count = 0;
  for (int i = 0; i < m_valuesCapacity; ++i) RValue_Destruct(&m_values[i]);
  for (int i = 0; i < m_prioritiesCapacity; ++i) RValue_Destruct(&m_priorities[i]);
  MEM_FREE(m_values);
  MEM_FREE(m_priorities);
  m_values = m_priorities = nullptr;
  m_valuesCapacity = m_prioritiesCapacity = 0;
}

void CDS_Priority::Assign(const CDS_Priority* source) {
  if (source == this) return;
  if (source == nullptr) {
    Clear();
    return;
  }
  if (source->m_valuesCapacity > m_valuesCapacity) {
    DS_GrowSlots(&m_values, source->m_valuesCapacity);
    m_valuesCapacity = source->m_valuesCapacity;
  }
  if (source->m_prioritiesCapacity > m_prioritiesCapacity) {
    DS_GrowSlots(&m_priorities, source->m_prioritiesCapacity);
    m_prioritiesCapacity = source->m_prioritiesCapacity;
  }
  for (int i = 0; i < source->m_valuesCapacity; ++i) DS_SlotStore(&m_values[i], &source->m_values[i]);
  for (int i = 0; i < source->m_prioritiesCapacity; ++i) DS_SlotStore(&m_priorities[i], &source->m_priorities[i]);
  m_count = source->m_count;
}

void CDS_Priority::Mark(DS_MarkFunction mark, void* context) {
  for (int i = 0; i < m_valuesCapacity; ++i) mark(&m_values[i], context);
  for (int i = 0; i < m_prioritiesCapacity; ++i) mark(&m_priorities[i], context);
}
