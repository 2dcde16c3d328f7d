// CDS_Stack: last in, first out, behind a ds_stack id.
#pragma once

#include <string>

#include "ds/containers.h"

class CDS_Stack {
 public:
  CDS_Stack() = default;
  virtual ~CDS_Stack();
  CDS_Stack(const CDS_Stack&) = delete;
  CDS_Stack& operator=(const CDS_Stack&) = delete;

  void Push(const RValue* value);
  // The old top slot (it keeps its value until a later push overwrites it);
  // null when empty.
  RValue* Pop();
  RValue* Top() const { return m_count > 0 ? &m_storage[m_count - 1] : nullptr; }
  int Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  void Clear();
  void Assign(const CDS_Stack* source);
  void Mark(DS_MarkFunction mark, void* context);
  std::string ToText() const;
  bool FromText(const char* text, bool legacy);

  int m_count = 0;
  int m_capacity = 0;
  RValue* m_storage = nullptr;
};
