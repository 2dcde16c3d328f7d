#include "world/events.h"

#include <algorithm>

#include "core/builtins.h"
#include "core/value.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "stdlib/builtins_misc.h"
#include "world/world_run.h"
#include "world/instance.h"
#include "world/instance/script_access.h"
#include "builtin_cores.h"

namespace {


const char* NameArg(RValue* args, int index) {
  const char* text = Arg_String(args, index);
  return text != nullptr ? text : "";
}

// A builtin variable's id and whether it belongs to the global group.
struct BuiltinName {
  int32_t id;
  bool global;
};
BuiltinName FindBuiltin(const char* name) {
  const int32_t id = BuiltinVariable_Find(name);
  return {id, id >= InstanceVariables_Boundary()};
}

// ---------------------------------------------------------------------------
// Events

void F_EventPerform(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  Instance_PerformEvent(self, other, Arg_Int32(args, 0), Arg_Int32(args, 1));
}
void F_EventUser(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  Event_PerformUser(self, other, Arg_Int32(args, 0));
}
void F_EventPerformObject(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
  if (self == nullptr) return;
  PerformEvent_Checked(self, other, Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2));
}
void F_EventInherited(RValue&, CInstance* self, CInstance* other, int, RValue*) { Event_Inherited(self, other); }

// ---------------------------------------------------------------------------
// Alarms

void F_AlarmSet(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  if (self != nullptr) self->SetAlarm(Arg_Int32(args, 0), Arg_Int32(args, 1));
}
void F_AlarmGet(RValue& r, CInstance* self, CInstance*, int, RValue* args) {
  RValue_Destruct(&r);
  r = RValue_MakeReal(self != nullptr ? self->GetAlarm(Arg_Int32(args, 0)) : -1);
}

// ---------------------------------------------------------------------------
// Global variables by name

void F_GlobalGet(RValue& r, CInstance* self, CInstance*, int, RValue* args) {
  const char* name = NameArg(args, 0);
  ResultUndefined(r);
  const BuiltinName b = FindBuiltin(name);
  if (b.id >= 0) {
    if (b.global) BuiltinVariable_Get(b.id).getter(self, ARRAY_INDEX_NONE, &r);
    return;
  }
  ZRObjectBase* global = Variable_GlobalObject();
  const int32_t slot = global != nullptr ? Code_Variable_FindOnObject(global, name) : -1;
  if (slot >= 0) Variable_GetGlobal(VARIABLE_ID_BASE + slot, ARRAY_INDEX_NONE, &r);
}
void F_GlobalSet(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  const char* name = NameArg(args, 0);
  const BuiltinName b = FindBuiltin(name);
  if (b.id >= 0) {
    const BuiltinVariableEntry& e = BuiltinVariable_Get(b.id);
    if (b.global && e.canSet) e.setter(self, ARRAY_INDEX_NONE, &args[1]);
    return;
  }
  ZRObjectBase* global = Variable_GlobalObject();
  if (global == nullptr) return;
  const int32_t slot = Code_Variable_FindOrAdd(global, name);
  if (slot >= 0) Variable_SetGlobal(VARIABLE_ID_BASE + slot, ARRAY_INDEX_NONE, &args[1]);
}
void F_GlobalExists(RValue& r, CInstance* self, CInstance*, int, RValue* args) {
  const char* name = NameArg(args, 0);
  RValue value = RValue_MakeUndefined();
  value.kind = VALUE_UNSET;
  const BuiltinName b = FindBuiltin(name);
  bool read = false;
  if (b.id >= 0) {
    read = b.global && BuiltinVariable_Get(b.id).getter(self, ARRAY_INDEX_NONE, &value);
  } else if (ZRObjectBase* global = Variable_GlobalObject()) {
    const int32_t slot = Code_Variable_FindOnObject(global, name);
    if (slot >= 0) {
      RValue* cell = ZRObjectBase_SlotRef(global, slot);
      read = cell != nullptr && cell->Kind() != VALUE_UNSET;
    }
  }
  if (b.id >= 0) read = read && value.Kind() != VALUE_UNSET;
  RValue_Destruct(&value);
  ResultBool(r, read);
}

// ---------------------------------------------------------------------------
// Instance variables by name

// The variable id of a name on instances: a builtin id, a known name's id,
// or -1 (with `create`, an unknown name is added).
int32_t InstanceVariableId(const char* name, bool create) {
  const int32_t builtin = BuiltinVariable_Find(name);
  if (builtin >= 0) return builtin;
  int32_t slot = Code_Variable_FindInstance(name);
  if (slot < 0 && create) slot = Code_Variable_FindOrAdd(nullptr, name);
  return slot >= 0 ? VARIABLE_ID_BASE + slot : -1;
}

void F_InstanceGet(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  ResultUndefined(r);
  CInstance* in = Instance_Find(Arg_Int32(args, 0));
  const int32_t id = InstanceVariableId(NameArg(args, 1), false);
  if (in == nullptr || id < 0) return;
  if (!Variable_GetOnInstance(in, id, ARRAY_INDEX_NONE, &r)) ResultUndefined(r);
  if (r.Kind() == VALUE_UNSET) ResultUndefined(r);
}
void F_InstanceSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CInstance* in = Instance_Find(Arg_Int32(args, 0));
  if (in == nullptr) return;
  const int32_t id = InstanceVariableId(NameArg(args, 1), true);
  if (id >= 0) Variable_SetOnInstance(in, id, ARRAY_INDEX_NONE, &args[2]);
}
void F_VariableInstanceExists(RValue& r, CInstance* self, CInstance* other, int, RValue* args) {
  const int32_t target = Arg_Int32(args, 0);
  const int32_t id = InstanceVariableId(NameArg(args, 1), false);
  bool found = false;
  if (id >= 0) {
    auto check = [&](CInstance* in) {
      if (found || in == nullptr || !in->IsActive()) return;
      RValue value = RValue_MakeUndefined();
      value.kind = VALUE_UNSET;
      found = Variable_GetOnInstance(in, id, ARRAY_INDEX_NONE, &value) && value.Kind() != VALUE_UNSET;
      RValue_Destruct(&value);
    };
    if (target == TARGET_SELF || target == TARGET_OTHER) {
      check(target == TARGET_SELF ? self : other);
    } else if (target == TARGET_ALL) {
      for (CInstance* in = Room_ActiveList().head; in != nullptr; in = in->next) check(in);
    } else if (Target_IsInstanceId(target)) {
      check(Instance_Find(target));
    } else if (CObject* object = Object_Lookup(target)) {
      for (InstanceNode* n = object->instancesWithDescendants.head; n != nullptr; n = n->next) check(n->instance);
    }
  }
  ResultBool(r, found);
}

// The names of the instance's own variables that are set, in the order of
// its variable table.
void F_InstanceGetNames(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  RValue_Destruct(&r);
  r = RValue_MakeUndefined();
  r.kind = VALUE_ARRAY;
  r.arr = ArrayRef_Create(&r);
  CInstance* in = Instance_Find(Arg_Int32(args, 0));
  if (in == nullptr) return;
  int32_t count = 0;
  auto add = [&](int32_t slot, const RValue* value) {
    const char* name = Code_Variable_InstanceName(slot);
    if (value == nullptr || value->Kind() == VALUE_UNSET || name == nullptr) return;
    RValue text;
    RValue_InitString(&text, name);
    ArrayRef_SetValue(&r, &text, count++);
    RValue_Destruct(&text);
  };
  if (in->slots != nullptr) {
    for (int32_t slot = 0; slot < in->slotCapacity; ++slot) add(slot, &in->slots[slot]);
  } else if (in->propertyHash != nullptr) {
    int32_t cursor = 0, slot = 0;
    while (RValue** value = in->propertyHash->Next(&cursor, &slot)) add(slot, *value);
  }
}

// ---------------------------------------------------------------------------
// Library functions

// Defines and reports a failure; the result is the id or -1.
void Define(RValue& r, RValue* args, int32_t calltype, int32_t restype, int32_t argc, const int32_t* types) {
  const int32_t id = DLL_Define(Arg_String(args, 0), Arg_String(args, 1), calltype, argc, types, restype == 1);
  if (id < 0) Error_Report("Error defining an external function.", false);
  ResultReal(r, id);
}

void F_ExternalDefine(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(r, -1);
  const int32_t count = argc >= 5 ? Arg_Int32(args, 4) : -1;
  if (argc < 5 || argc != count + 5) {
    Error_Report("Wrong number of arguments to external_define()", false);
    return;
  }
  if (count > DLL_MAX_ARGUMENTS) {
    Error_Report("DLL functions can have at most 16 arguments", false);
    return;
  }
  int32_t types[DLL_MAX_ARGUMENTS] = {};
  for (int32_t i = 0; i < count; ++i) types[i] = Arg_Int32(args, 5 + i);
  for (int32_t i = 0; count > 4 && i < count; ++i) {
    if (types[i] != 0) {
      Error_Report("DLL functions with more than 4 arguments cannot have string arguments", false);
      return;
    }
  }
  Define(r, args, Arg_Int32(args, 2), Arg_Int32(args, 3), count, types);
}

// external_define0 .. external_define4: the argument types then the result
// type; 5 .. 8: only the result type, every argument a real.
template <int N>
void F_ExternalDefineN(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  int32_t types[8] = {};
  const int explicitTypes = N <= 4 ? N : 0;
  for (int i = 0; i < explicitTypes; ++i) types[i] = Arg_Int32(args, 2 + i);
  Define(r, args, 0, Arg_Int32(args, 2 + explicitTypes), N, types);
}

void F_ExternalCall(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1 || Arg_Int32(args, 0) < 0) return ResultReal(r, -1);
  const int count = std::min(argc - 1, DLL_MAX_ARGUMENTS + 1);
  DLL_Call(Arg_Int32(args, 0), count, args + 1, &r);
}
template <int N>
void F_ExternalCallN(RValue& r, CInstance*, CInstance*, int, RValue* args) {
  if (Arg_Int32(args, 0) < 0) return ResultReal(r, -1);
  DLL_Call(Arg_Int32(args, 0), N, args + 1, &r);
}
void F_ExternalFree(RValue&, CInstance*, CInstance*, int, RValue* args) { DLL_Free(Arg_String(args, 0)); }

}  // namespace

void Event_PerformUser(CInstance* self, CInstance* other, int32_t n) {
  Instance_PerformEvent(self, other, EVENT_OTHER, n + 10);
}

// The family in its registration order: events, library functions, the
// debug builtins, alarms, variables by name, the game speed, then the dates.
void InitMiscWorldFunctions() {
  static const BuiltinSpec kEventAndExternalBuiltins[] = {
      {"event_perform", F_EventPerform, 2, false},
      {"event_user", F_EventUser, 1, false},
      {"event_perform_object", F_EventPerformObject, 3, false},
      {"event_inherited", F_EventInherited, 0, false},
      {"external_define", F_ExternalDefine, -1, true},
      {"external_call", F_ExternalCall, -1, true},
      {"external_free", F_ExternalFree, 1, true},
      {"external_define0", F_ExternalDefineN<0>, 3, true},
      {"external_define1", F_ExternalDefineN<1>, 4, true},
      {"external_define2", F_ExternalDefineN<2>, 5, true},
      {"external_define3", F_ExternalDefineN<3>, 6, true},
      {"external_define4", F_ExternalDefineN<4>, 7, true},
      {"external_define5", F_ExternalDefineN<5>, 3, true},
      {"external_define6", F_ExternalDefineN<6>, 3, true},
      {"external_define7", F_ExternalDefineN<7>, 3, true},
      {"external_define8", F_ExternalDefineN<8>, 3, true},
      {"external_call0", F_ExternalCallN<0>, 1, true},
      {"external_call1", F_ExternalCallN<1>, 2, true},
      {"external_call2", F_ExternalCallN<2>, 3, true},
      {"external_call3", F_ExternalCallN<3>, 4, true},
      {"external_call4", F_ExternalCallN<4>, 5, true},
      {"external_call5", F_ExternalCallN<5>, 6, true},
      {"external_call6", F_ExternalCallN<6>, 7, true},
      {"external_call7", F_ExternalCallN<7>, 8, true},
      {"external_call8", F_ExternalCallN<8>, 9, true},
  };
  Builtin_RegisterTable(kEventAndExternalBuiltins);
  Function_Misc_InitDebug();
  static const BuiltinSpec kAlarmAndVariableBuiltins[] = {
      {"alarm_set", F_AlarmSet, 2, false},
      {"alarm_get", F_AlarmGet, 1, false},
      {"variable_global_exists", F_GlobalExists, 1, false},
      {"variable_global_get", F_GlobalGet, 1, false},
      {"variable_global_set", F_GlobalSet, 2, false},
      {"variable_instance_exists", F_VariableInstanceExists, 2, false},
      {"variable_instance_get", F_InstanceGet, 2, false},
      {"variable_instance_set", F_InstanceSet, 3, false},
      {"variable_instance_get_names", F_InstanceGetNames, 1, false},
  };
  Builtin_RegisterTable(kAlarmAndVariableBuiltins);
  Function_Misc_InitGameSpeed();
  Function_Date_Init();
}

void Event_Inherited(CInstance* self, CInstance* other) {
  if (self == nullptr) return;
  const ErrorContext& running = Error_State().context;
  CObject* object = Object_Lookup(running.objectIndex);
  if (object == nullptr || !Object_Exists(object->parentIndex)) return;
  PerformEvent_Checked(self, other, object->parentIndex, running.eventType, running.eventSubtype);
}
