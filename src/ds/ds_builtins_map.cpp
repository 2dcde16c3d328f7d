// Map builtins. Maps are shared with worker threads: every builtin here holds
// the data-structure lock for its whole run.
#include "core/diagnostics.h"
#include "core/value.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "ds_builtins.h"

namespace {

CDS_Map* Resolve(RValue* args) { return DS_Resolve(DS_MapTable(), args, 0); }

DS_BUILTIN(ds_map_exists) {
  DSLockGuard lock;
  if (CDS_Map* m = Resolve(args)) RValue_AssignReal(&result, m->Exists(&args[1]) ? 1.0 : 0.0);
}

DS_BUILTIN(ds_map_add) {
  RValue_AssignReal(&result, 0.0);
  DSLockGuard lock;
  if (CDS_Map* m = Resolve(args)) RValue_AssignReal(&result, m->Add(&args[1], &args[2]) ? 1.0 : 0.0);
}

DS_BUILTIN(ds_map_set) {
  DSLockGuard lock;
  if (CDS_Map* m = Resolve(args)) m->Set(&args[1], &args[2]);
}

DS_BUILTIN(ds_map_set_post) {
  DSLockGuard lock;
  if (CDS_Map* m = Resolve(args)) m->Set(&args[1], &args[2], &result);
}

DS_BUILTIN(ds_map_set_pre) {
  RValue_Assign(&result, &args[2]);
  DSLockGuard lock;
  if (CDS_Map* m = Resolve(args)) m->Set(&args[1], &args[2]);
}

// The nested value for the add and replace variants; false after the report.
bool NestedValue(RValue* args, uint32_t mark, bool plainRealOnly, int32_t selfId, RValue* out) {
  const bool isMap = mark == DS_MARK_MAP;
  const char* invalid = isMap ? "Invalid map index for value" : "Invalid list index for value";
  if (plainRealOnly && args[2].kind != VALUE_REAL) {
    Error_Report(invalid, false);
    return false;
  }
  const int32_t id = Arg_Int32(args, 2);
  if (!plainRealOnly && isMap && id == selfId) {
    Error_Report("Unable to use same map for replace", false);
    return false;
  }
  const bool valid = isMap ? DS_MapTable().Get(id) != nullptr : DS_ListTable().Get(id) != nullptr;
  if (!valid) {
    Error_Report(invalid, false);
    return false;
  }
  *out = args[2];  // a number: no reference to take
  out->kind = (out->kind & 0x0FFFFFFFu) | mark;
  return true;
}

void AddNested(RValue& result, RValue* args, uint32_t mark) {
  RValue_AssignReal(&result, 0.0);
  DSLockGuard lock;
  CDS_Map* m = Resolve(args);
  if (m == nullptr) return;
  RValue value;
  if (!NestedValue(args, mark, true, -1, &value)) return;
  if (m->Add(&args[1], &value)) RValue_AssignReal(&result, 1.0);
}

void ReplaceNested(RValue& result, RValue* args, uint32_t mark) {
  RValue_AssignReal(&result, 0.0);
  DSLockGuard lock;
  CDS_Map* m = Resolve(args);
  if (m == nullptr) return;
  RValue value;
  if (!NestedValue(args, mark, false, Arg_Int32(args, 0), &value)) return;
  if (m->Replace(&args[1], &value)) RValue_AssignReal(&result, 1.0);
}

DS_BUILTIN(ds_map_add_list) { AddNested(result, args, DS_MARK_LIST); }
DS_BUILTIN(ds_map_add_map) { AddNested(result, args, DS_MARK_MAP); }
DS_BUILTIN(ds_map_replace_list) { ReplaceNested(result, args, DS_MARK_LIST); }
DS_BUILTIN(ds_map_replace_map) { ReplaceNested(result, args, DS_MARK_MAP); }

DS_BUILTIN(ds_map_replace) {
  RValue_AssignReal(&result, 0.0);
  DSLockGuard lock;
  if (CDS_Map* m = Resolve(args)) RValue_AssignReal(&result, m->Replace(&args[1], &args[2]) ? 1.0 : 0.0);
}

DS_BUILTIN(ds_map_delete) {
  DSLockGuard lock;
  if (CDS_Map* m = Resolve(args)) m->Delete(&args[1]);
}

void CopyOut(RValue& result, const RValue* found) {
  if (found != nullptr) {
    DS_CopyOutUnmarked(&result, found);
  } else {
    RValue_FreeToUndefined(&result);
  }
}

DS_BUILTIN(ds_map_find_value) {
  const RValue* key = &args[1];
  DS_MapFindValues(&args[0], 1, &key, &result);
}

DS_BUILTIN(ds_map_find_first) {
  DSLockGuard lock;
  if (CDS_Map* m = Resolve(args)) CopyOut(result, m->FindFirst());
}

DS_BUILTIN(ds_map_find_last) {
  DSLockGuard lock;
  if (CDS_Map* m = Resolve(args)) CopyOut(result, m->FindLast());
}

DS_BUILTIN(ds_map_find_next) {
  DSLockGuard lock;
  if (CDS_Map* m = Resolve(args)) CopyOut(result, m->FindNext(&args[1]));
}

DS_BUILTIN(ds_map_find_previous) {
  DSLockGuard lock;
  if (CDS_Map* m = Resolve(args)) CopyOut(result, m->FindPrevious(&args[1]));
}

}  // namespace

void DS_MapFindValues(const RValue* map, int32_t count, const RValue* const* keys, RValue* results) {
  if (DS_MapFindKept(map, count, keys, results)) return;
  DSLockGuard lock;
  CDS_Map* m = Resolve(const_cast<RValue*>(map));
  if (m == nullptr) {
    for (int32_t k = 1; k < count; ++k) DS_ReportBadId();
    return;
  }
  if (CDS_MapEntry* const* entries = m->RefilledInOrder(count, keys)) {
    for (int32_t k = 0; k < count; ++k) DS_CopyOutUnmarked(&results[k], &entries[k]->value);
    return;
  }
  // Key k is guessed to be the refill's pair k: a reader that asks for the
  // refill's keys in another order still meets each key soon.
  for (int32_t k = 0; k < count; ++k) {
    const CDS_MapEntry* entry = m->Find(keys[k], k);
    CopyOut(results[k], entry != nullptr ? &entry->value : nullptr);
  }
}

void DS_RegisterMap() {
  static const BuiltinSpec kMapBuiltins[] = {
      {"ds_map_create", DS_Create<CDS_Map>, 0, true},
      {"ds_map_destroy", DS_Destroy<CDS_Map>, 1, true},
      {"ds_map_clear", DS_Clear<CDS_Map>, 1, true},
      {"ds_map_copy", DS_Copy<CDS_Map>, 2, true},
      {"ds_map_size", DS_Size<CDS_Map>, 1, true},
      {"ds_map_empty", DS_Empty<CDS_Map>, 1, true},
      {"ds_map_exists", F_ds_map_exists, 2, true},
      {"ds_map_add", F_ds_map_add, 3, true},
      {"ds_map_set", F_ds_map_set, 3, true},
      {"ds_map_set_post", F_ds_map_set_post, 3, true},
      {"ds_map_set_pre", F_ds_map_set_pre, 3, true},
      {"ds_map_add_list", F_ds_map_add_list, 3, true},
      {"ds_map_add_map", F_ds_map_add_map, 3, true},
      {"ds_map_replace", F_ds_map_replace, 3, true},
      {"ds_map_replace_list", F_ds_map_replace_list, 3, true},
      {"ds_map_replace_map", F_ds_map_replace_map, 3, true},
      {"ds_map_delete", F_ds_map_delete, 2, true},
      {"ds_map_find_value", F_ds_map_find_value, 2, true},
      {"ds_map_find_first", F_ds_map_find_first, 1, true},
      {"ds_map_find_last", F_ds_map_find_last, 1, true},
      {"ds_map_find_next", F_ds_map_find_next, 2, true},
      {"ds_map_find_previous", F_ds_map_find_previous, 2, true},
      {"ds_map_write", DS_Write<CDS_Map>, 1, true},
      {"ds_map_read", DS_Read<CDS_Map>, 2, true},
  };
  Builtin_RegisterTable(kMapBuiltins);
}
