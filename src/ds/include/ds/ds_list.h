// CDS_List: the growable array of script values behind a ds_list id.
#pragma once

#include <cstdint>
#include <string>

#include "ds/ds_ids.h"
#include "ds/ds_slot.h"

class CDS_List {
 public:
  CDS_List() = default;
  virtual ~CDS_List();
  CDS_List(const CDS_List&) = delete;
  CDS_List& operator=(const CDS_List&) = delete;

  int Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  // The slot at `index`, null outside 0 .. count-1. The caller copies out.
  RValue* GetItem(int index) const { return (index >= 0 && index < m_count) ? &m_storage[index] : nullptr; }
  void Add(const RValue* value);
  void Insert(int index, const RValue* value);
  // Grows the list when index >= count; `old` (when given) receives the
  // slot's previous value first.
  void Set(int index, const RValue* value, RValue* old = nullptr);
  void Replace(int index, const RValue* value);
  void Delete(int index);
  int FindIndex(const RValue* value) const;
  void Sort(bool ascending);
  void Shuffle();
  // Empties the list, destroying the nested maps and lists its marked values
  // own; capacity and storage stay.
  void Clear();
  // A copy of `source` (null: Clear). Nested structures are copied too, so
  // each list owns its own (see DS_CopyNestedValue).
  void Assign(const CDS_List* source);
  // As Assign, with copies already made in this pass (the copy builtins
  // record source id -> destination id, so a cycle through the source comes
  // back to the destination).
  void AssignWithMemo(const CDS_List* source, DS_CopyMemo* memo);
  void Mark(DS_MarkFunction mark, void* context);

  // Text form: a new text; FromText gives false for a refused text.
  std::string ToText() const;
  bool FromText(const char* text, bool legacy);

  int m_count = 0;
  int m_capacity = 0;
  RValue* m_storage = nullptr;
  // Set while Clear runs (see CDS_Map::m_clearing).
  bool m_clearing = false;

 private:
  void GrowTo(int capacity);
  void SortReals(bool ascending, double epsilon);
};
