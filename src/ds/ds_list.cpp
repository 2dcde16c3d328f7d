#include "ds/containers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/value.h"

CDS_List::~CDS_List() {
  Clear();
  MEM_FREE(m_storage);
}

void CDS_List::GrowTo(int capacity) {
  DS_GrowSlots(&m_storage, capacity);
  m_capacity = capacity;
}

void CDS_List::Add(const RValue* value) {
  if (!DS_SlotsAllowed(int64_t(m_count) + 1, "ds_list_add")) return;
  if (m_count >= m_capacity) {
    int increment = m_capacity / 8;
    if (increment < 16) increment = 16;
    GrowTo(m_count + increment);
  }
  DS_SlotStore(&m_storage[m_count], value);
  ++m_count;
}

void CDS_List::Insert(int index, const RValue* value) {
  if (index < 0 || index > m_count || !DS_SlotsAllowed(int64_t(m_count) + 1, "ds_list_insert")) return;
  if (m_count >= m_capacity) GrowTo(m_count + 16);
  // Hold the value first: it may be one of the slots that move.
  RValue copy;
  RValue_CopyConstruct(&copy, value);
  std::memmove(static_cast<void*>(&m_storage[index + 1]), &m_storage[index], size_t(m_count - index) * sizeof(RValue));
  std::memset(static_cast<void*>(&m_storage[index]), 0, sizeof(RValue));
  m_storage[index] = copy;  // the copy's reference moves into the slot
  ++m_count;
}

void CDS_List::Set(int index, const RValue* value, RValue* old) {
  // Counted in 64 bits: index + 1 must not wrap for an index near 2^31.
  if (index < 0 || !DS_SlotsAllowed(int64_t(index) + 1, "ds_list_set")) return;
  if (index >= m_count) m_count = index + 1;
  if (m_count >= m_capacity) GrowTo(m_count + 16);
  if (old != nullptr) RValue_Assign(old, &m_storage[index]);
  DS_SlotStore(&m_storage[index], value);
}

void CDS_List::Replace(int index, const RValue* value) {
  if (index < 0 || index >= m_count) return;
  DS_SlotStore(&m_storage[index], value);
}

void CDS_List::Delete(int index) {
  if (index < 0 || index >= m_count) return;
  DS_SlotRelease(&m_storage[index]);
  std::memmove(static_cast<void*>(&m_storage[index]), &m_storage[index + 1],
               size_t(m_count - index - 1) * sizeof(RValue));
  std::memset(static_cast<void*>(&m_storage[m_count - 1]), 0, sizeof(RValue));
  --m_count;
}

int CDS_List::FindIndex(const RValue* value) const {
  const double epsilon = DS_GetPrecision();
  for (int i = 0; i < m_count; ++i) {
    if (Value_Compare(&m_storage[i], value, epsilon) == 0) return i;
  }
  return -1;
}

namespace {

// The class of a value in a sort: numbers, then strings, then the rest. Inside
// numbers and strings the value comparison decides; across classes, and inside
// the rest, a fixed order, so a mixed list sorts to one well-defined order.
int SortClass(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64: return 0;
    case VALUE_STRING: return 1;
    default: return 2;
  }
}

// -1, 0 or 1 as the value comparison gives it for numbers and for strings.
int SortOrder(const RValue* a, const RValue* b, double epsilon) {
  const int ca = SortClass(a), cb = SortClass(b);
  if (ca != cb) return ca < cb ? -1 : 1;
  if (ca == 1 && (a->str == nullptr || b->str == nullptr)) {
    // A string without a record orders after every other, equal to its kind.
    const bool na = a->str == nullptr, nb = b->str == nullptr;
    return na == nb ? 0 : (na ? 1 : -1);
  }
  if (ca < 2) return Value_Compare(a, b, epsilon);
  if (a->Kind() != b->Kind()) return a->Kind() < b->Kind() ? -1 : 1;
  if (a->Kind() == VALUE_UNDEFINED) return 0;
  const uint64_t pa = uint64_t(a->i64), pb = uint64_t(b->i64);
  return pa == pb ? 0 : (pa < pb ? -1 : 1);
}

struct ListSortContext {
  const RValue* slots;
  double epsilon;
  bool ascending;
};

bool ListBefore(int32_t a, int32_t b, void* context) {
  const auto* c = static_cast<const ListSortContext*>(context);
  const int order = SortOrder(&c->slots[a], &c->slots[b], c->epsilon);
  return c->ascending ? order < 0 : order > 0;
}

// The general order's "differ by more than the precision" tests, folded for
// numbers: a NaN difference orders as "greater", as it does there.
template <typename Item, typename RealOf>
void SortRealsBy(Item* items, int32_t count, bool ascending, double epsilon, RealOf real) {
  if (ascending) {
    DS_StableSortBy(items, count, [=](const Item& a, const Item& b) { return real(a) - real(b) < -epsilon; });
  } else {
    DS_StableSortBy(items, count, [=](const Item& a, const Item& b) { return !(real(a) - real(b) <= epsilon); });
  }
}

}  // namespace

int DS_SortOrder(const RValue* a, const RValue* b) { return SortOrder(a, b, DS_GetPrecision()); }

void CDS_List::Sort(bool ascending) {
  if (m_count < 2) return;
  const double epsilon = DS_GetPrecision();
  bool allReals = true;
  for (int i = 0; i < m_count && allReals; ++i) allReals = m_storage[i].Kind() == VALUE_REAL;
  if (allReals) {
    SortReals(ascending, epsilon);
    return;
  }
  // Ascending keeps equal elements in order; descending leaves them in the
  // reverse of their order (as a sort that swaps equal neighbours does).
  std::vector<int32_t> order(static_cast<size_t>(m_count));
  for (int i = 0; i < m_count; ++i) order[size_t(i)] = ascending ? i : m_count - 1 - i;
  ListSortContext context{m_storage, epsilon, ascending};
  DS_StableSort(order.data(), m_count, ListBefore, &context);
  std::unique_ptr<RValue[]> sorted(new RValue[size_t(m_count)]);  // no zeroing: every slot is written
  for (int i = 0; i < m_count; ++i) sorted[size_t(i)] = m_storage[order[size_t(i)]];
  std::memcpy(static_cast<void*>(m_storage), sorted.get(), size_t(m_count) * sizeof(RValue));
}

// Lists of numbers, the common case: reals own nothing, so the slots are
// sorted themselves rather than indices to them, and when every slot carries
// the same kind and flags words (as a list of plain numbers does) only the
// numbers move. The order and stability are the general path's.
void CDS_List::SortReals(bool ascending, double epsilon) {
  if (!ascending) std::reverse(m_storage, m_storage + m_count);
  bool sameWords = true;
  for (int i = 1; i < m_count && sameWords; ++i) {
    sameWords = m_storage[i].kind == m_storage[0].kind && m_storage[i].flags == m_storage[0].flags;
  }
  if (sameWords) {
    std::vector<double> reals(static_cast<size_t>(m_count));
    for (int i = 0; i < m_count; ++i) reals[size_t(i)] = m_storage[i].real;
    SortRealsBy(reals.data(), m_count, ascending, epsilon, [](double x) { return x; });
    for (int i = 0; i < m_count; ++i) m_storage[i].real = reals[size_t(i)];
  } else {
    SortRealsBy(m_storage, m_count, ascending, epsilon, [](const RValue& v) { return v.real; });
  }
}

void CDS_List::Shuffle() {
  const int n = m_count;
  for (int i = 0; i < n * 8; ++i) {
    const int i1 = DS_RandomInt(n);
    const int i2 = DS_RandomInt(n);
    std::swap(m_storage[i1], m_storage[i2]);
  }
}

void CDS_List::Clear() {
  DS_Lock();
  if (m_clearing) {
    DS_Unlock();
    return;
  }
  m_clearing = true;
  for (int i = 0; i < m_count; ++i) {
    RValue* slot = &m_storage[i];
    DS_DestroyNested(slot);
    slot->kind &= 0x0000FFFFu;
    DS_SlotRelease(slot);
  }
  m_count = 0;
  m_clearing = false;
  DS_Unlock();
}

void CDS_List::Assign(const CDS_List* source) {
  DS_CopyMemo memo;
  AssignWithMemo(source, &memo);
}

void CDS_List::AssignWithMemo(const CDS_List* source, DS_CopyMemo* memo) {
  if (source == this) return;
  if (source == nullptr) {
    Clear();
    return;
  }
  DS_Lock();
  // Build the copy before letting go of the old contents: the source may be
  // reached through this list's own nested structures.
  const int capacity = source->m_capacity;
  RValue* storage = nullptr;
  DS_GrowSlots(&storage, capacity);
  for (int i = 0; i < capacity; ++i) {
    if (i < source->m_count) {
      DS_CopyNestedValue(&storage[i], &source->m_storage[i], memo);
    } else {
      RValue_CopyConstruct(&storage[i], &source->m_storage[i]);
      storage[i].kind &= ~DS_MARKS;
    }
  }
  // The old contents go without touching nested marks (they are not owned by
  // a list that is being overwritten by a copy).
  for (int i = 0; i < m_capacity; ++i) RValue_Destruct(&m_storage[i]);
  MEM_FREE(m_storage);
  m_storage = storage;
  m_capacity = capacity;
  m_count = source->m_count;
  DS_Unlock();
}

void CDS_List::Mark(DS_MarkFunction mark, void* context) {
  for (int i = 0; i < m_count; ++i) mark(&m_storage[i], context);
}
