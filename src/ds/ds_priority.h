// CDS_Priority: values with priorities (any script values) behind a
// ds_priority id. Two unsorted parallel arrays; minimum and maximum scan.
#pragma once

#include <string>

#include "ds/containers.h"

class CDS_Priority {
 public:
  CDS_Priority() = default;
  virtual ~CDS_Priority();
  CDS_Priority(const CDS_Priority&) = delete;
  CDS_Priority& operator=(const CDS_Priority&) = delete;

  void Add(const RValue* value, const RValue* priority);
  void ChangePriority(const RValue* value, const RValue* priority);
  RValue* FindPriority(const RValue* value) const;
  void DeleteValue(const RValue* value);
  // `out` becomes the real 0, then (when not empty) a copy of the removed value.
  void DeleteMin(RValue* out) { DeleteBest(out, -1); }
  void DeleteMax(RValue* out) { DeleteBest(out, 1); }
  RValue* FindMin() const { return m_count > 0 ? &m_values[Best(-1)] : nullptr; }
  RValue* FindMax() const { return m_count > 0 ? &m_values[Best(1)] : nullptr; }
  int Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  void Clear();
  void Assign(const CDS_Priority* source);
  void Mark(DS_MarkFunction mark, void* context);
  std::string ToText() const;
  bool FromText(const char* text, bool legacy);

  int m_count = 0;
  int m_valuesCapacity = 0;
  RValue* m_values = nullptr;
  int m_prioritiesCapacity = 0;
  RValue* m_priorities = nullptr;

 private:
  // Index of the first element whose priority compares as `want` (-1 least,
  // 1 greatest) against every earlier best.
  int Best(int want) const;
  int IndexOf(const RValue* value) const;
  void DeleteBest(RValue* out, int want);
};
