// Stack, queue and list builtins.
#include "core/string_ref.h"
#include "ds_builtins.h"
#include "ds/ds_list.h"
#include "ds_queue.h"
#include "ds_stack.h"

namespace {

void SetText(RValue& result, const std::string& text) { RValue_SetString(&result, text.c_str()); }
void SetBool(RValue& result, bool b) { RValue_AssignReal(&result, b ? 1.0 : 0.0); }

// ---------------------------------------------------------------------------
// Stacks

DS_BUILTIN(ds_stack_create) { RValue_AssignReal(&result, DS_StackCreate()); }

DS_BUILTIN(ds_stack_destroy) {
  CDS_Stack* stack = DS_StackTable().Take(Arg_Int32(args, 0));
  if (stack == nullptr) {
    DS_ReportBadId();
    return;
  }
  delete stack;
}

DS_BUILTIN(ds_stack_clear) {
  if (CDS_Stack* s = DS_Resolve(DS_StackTable(), args, 0)) s->Clear();
}

DS_BUILTIN(ds_stack_copy) {
  CDS_Stack* to = DS_StackTable().Get(Arg_Int32(args, 0));
  CDS_Stack* from = DS_StackTable().Get(Arg_Int32(args, 1));
  if (to == nullptr || from == nullptr) {
    DS_ReportBadId();
    return;
  }
  to->Assign(from);
}

DS_BUILTIN(ds_stack_size) {
  if (CDS_Stack* s = DS_Resolve(DS_StackTable(), args, 0)) RValue_AssignReal(&result, s->Size());
}

DS_BUILTIN(ds_stack_empty) {
  if (CDS_Stack* s = DS_Resolve(DS_StackTable(), args, 0)) SetBool(result, s->Empty());
}

DS_BUILTIN(ds_stack_push) {
  if (argc < 2) {
    DS_ReportBadId();
    return;
  }
  if (CDS_Stack* s = DS_Resolve(DS_StackTable(), args, 0)) {
    for (int i = 1; i < argc; ++i) s->Push(&args[i]);
  }
}

DS_BUILTIN(ds_stack_pop) {
  if (CDS_Stack* s = DS_Resolve(DS_StackTable(), args, 0)) {
    if (RValue* top = s->Pop()) RValue_Assign(&result, top);
  }
}

DS_BUILTIN(ds_stack_top) {
  if (CDS_Stack* s = DS_Resolve(DS_StackTable(), args, 0)) {
    if (RValue* top = s->Top()) RValue_Assign(&result, top);
  }
}

DS_BUILTIN(ds_stack_write) {
  if (CDS_Stack* s = DS_Resolve(DS_StackTable(), args, 0)) SetText(result, s->ToText());
}

DS_BUILTIN(ds_stack_read) {
  if (CDS_Stack* s = DS_Resolve(DS_StackTable(), args, 0)) {
    const char* text = Arg_String(args, 1);
    if (text != nullptr) s->FromText(text, DS_LegacyFlag(argc, args));
  }
}

// ---------------------------------------------------------------------------
// Queues

DS_BUILTIN(ds_queue_create) {
  const int32_t id = DS_QueueTable().Alloc();
  DS_QueueTable().Store(id, new CDS_Queue());
  RValue_AssignReal(&result, id);
}

DS_BUILTIN(ds_queue_destroy) {
  CDS_Queue* queue = DS_QueueTable().Take(Arg_Int32(args, 0));
  if (queue == nullptr) {
    DS_ReportBadId();
    return;
  }
  delete queue;
}

DS_BUILTIN(ds_queue_clear) {
  if (CDS_Queue* q = DS_Resolve(DS_QueueTable(), args, 0)) q->Clear();
}

DS_BUILTIN(ds_queue_copy) {
  CDS_Queue* to = DS_QueueTable().Get(Arg_Int32(args, 0));
  CDS_Queue* from = DS_QueueTable().Get(Arg_Int32(args, 1));
  if (to == nullptr || from == nullptr) {
    DS_ReportBadId();
    return;
  }
  to->Assign(from);
}

DS_BUILTIN(ds_queue_size) {
  if (CDS_Queue* q = DS_Resolve(DS_QueueTable(), args, 0)) RValue_AssignReal(&result, q->Size());
}

DS_BUILTIN(ds_queue_empty) {
  if (CDS_Queue* q = DS_Resolve(DS_QueueTable(), args, 0)) SetBool(result, q->Empty());
}

DS_BUILTIN(ds_queue_enqueue) {
  if (argc < 2) return;
  if (CDS_Queue* q = DS_Resolve(DS_QueueTable(), args, 0)) {
    for (int i = 1; i < argc; ++i) q->Enqueue(&args[i]);
  }
}

DS_BUILTIN(ds_queue_dequeue) {
  if (CDS_Queue* q = DS_Resolve(DS_QueueTable(), args, 0)) {
    if (RValue* head = q->Dequeue()) RValue_Assign(&result, head);
  }
}

DS_BUILTIN(ds_queue_head) {
  if (CDS_Queue* q = DS_Resolve(DS_QueueTable(), args, 0)) {
    if (RValue* head = q->Head()) RValue_Assign(&result, head);
  }
}

DS_BUILTIN(ds_queue_tail) {
  if (CDS_Queue* q = DS_Resolve(DS_QueueTable(), args, 0)) {
    if (RValue* tail = q->Tail()) RValue_Assign(&result, tail);
  }
}

DS_BUILTIN(ds_queue_write) {
  if (CDS_Queue* q = DS_Resolve(DS_QueueTable(), args, 0)) SetText(result, q->ToText());
}

DS_BUILTIN(ds_queue_read) {
  if (CDS_Queue* q = DS_Resolve(DS_QueueTable(), args, 0)) {
    const char* text = Arg_String(args, 1);
    if (text != nullptr) q->FromText(text, DS_LegacyFlag(argc, args));
  }
}

// ---------------------------------------------------------------------------
// Lists

DS_BUILTIN(ds_list_create) {
  const int32_t id = DS_ListAllocSlot();
  DS_ListTable().Store(id, new CDS_List());
  RValue_AssignReal(&result, id);
}

DS_BUILTIN(ds_list_destroy) {
  const int32_t id = Arg_Int32(args, 0);
  if (!DS_ListTable().InTable(id)) {
    DS_ReportBadId();
    return;
  }
  DS_DestroyListId(id);  // an empty slot is ignored
}

DS_BUILTIN(ds_list_clear) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) l->Clear();
}

DS_BUILTIN(ds_list_copy) {
  const int32_t toId = Arg_Int32(args, 0), fromId = Arg_Int32(args, 1);
  CDS_List* to = DS_ListTable().Get(toId);
  CDS_List* from = DS_ListTable().Get(fromId);
  if (to == nullptr || from == nullptr) {
    DS_ReportBadId();
    return;
  }
  DS_CopyMemo memo{{{DS_MARK_LIST, fromId}, toId}};
  to->AssignWithMemo(from, &memo);
}

DS_BUILTIN(ds_list_size) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) RValue_AssignReal(&result, l->Size());
}

DS_BUILTIN(ds_list_empty) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) SetBool(result, l->Empty());
}

DS_BUILTIN(ds_list_add) {
  if (argc < 2) {
    DS_ReportBadId();
    return;
  }
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) {
    for (int i = 1; i < argc; ++i) l->Add(&args[i]);
  }
}

DS_BUILTIN(ds_list_insert) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) l->Insert(Arg_Int32(args, 1), &args[2]);
}

DS_BUILTIN(ds_list_replace) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) l->Replace(Arg_Int32(args, 1), &args[2]);
}

DS_BUILTIN(ds_list_delete) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) l->Delete(Arg_Int32(args, 1));
}

DS_BUILTIN(ds_list_find_index) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) RValue_AssignReal(&result, l->FindIndex(&args[1]));
}

DS_BUILTIN(ds_list_find_value) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) {
    if (RValue* item = l->GetItem(Arg_Int32(args, 1))) DS_CopyOutUnmarked(&result, item);
  }
}

void MarkElement(RValue& result, RValue* args, uint32_t mark) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) {
    if (RValue* item = l->GetItem(Arg_Int32(args, 1))) {
      item->kind |= mark;
      DS_CopyOutUnmarked(&result, item);
    }
  }
}

DS_BUILTIN(ds_list_mark_as_list) { MarkElement(result, args, DS_MARK_LIST); }
DS_BUILTIN(ds_list_mark_as_map) { MarkElement(result, args, DS_MARK_MAP); }

DS_BUILTIN(ds_list_sort) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) l->Sort(Arg_Bool(args, 1));
}

DS_BUILTIN(ds_list_shuffle) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) l->Shuffle();
}

DS_BUILTIN(ds_list_write) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) SetText(result, l->ToText());
}

DS_BUILTIN(ds_list_read) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) {
    const char* text = Arg_String(args, 1);
    if (text != nullptr) l->FromText(text, DS_LegacyFlag(argc, args));
  }
}

DS_BUILTIN(ds_list_set) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) l->Set(Arg_Int32(args, 1), &args[2]);
}

DS_BUILTIN(ds_list_set_post) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) l->Set(Arg_Int32(args, 1), &args[2], &result);
}

DS_BUILTIN(ds_list_set_pre) {
  if (CDS_List* l = DS_Resolve(DS_ListTable(), args, 0)) {
    l->Set(Arg_Int32(args, 1), &args[2]);
    RValue_Assign(&result, &args[2]);
  }
}

}  // namespace

void DS_RegisterStackQueueList() {
  static const BuiltinSpec kStackQueueListBuiltins[] = {
      {"ds_stack_create", F_ds_stack_create, 0, true},   {"ds_stack_destroy", F_ds_stack_destroy, 1, true},
      {"ds_stack_clear", F_ds_stack_clear, 1, true},     {"ds_stack_copy", F_ds_stack_copy, 2, true},
      {"ds_stack_size", F_ds_stack_size, 1, true},       {"ds_stack_empty", F_ds_stack_empty, 1, true},
      {"ds_stack_push", F_ds_stack_push, -1, true},      {"ds_stack_pop", F_ds_stack_pop, 1, true},
      {"ds_stack_top", F_ds_stack_top, 1, true},         {"ds_stack_write", F_ds_stack_write, 1, true},
      {"ds_stack_read", F_ds_stack_read, 2, true},       {"ds_queue_create", F_ds_queue_create, 0, true},
      {"ds_queue_destroy", F_ds_queue_destroy, 1, true}, {"ds_queue_clear", F_ds_queue_clear, 1, true},
      {"ds_queue_copy", F_ds_queue_copy, 2, true},       {"ds_queue_size", F_ds_queue_size, 1, true},
      {"ds_queue_empty", F_ds_queue_empty, 1, true},     {"ds_queue_enqueue", F_ds_queue_enqueue, -1, true},
      {"ds_queue_dequeue", F_ds_queue_dequeue, 1, true}, {"ds_queue_head", F_ds_queue_head, 1, true},
      {"ds_queue_tail", F_ds_queue_tail, 1, true},       {"ds_queue_write", F_ds_queue_write, 1, true},
      {"ds_queue_read", F_ds_queue_read, 2, true},       {"ds_list_create", F_ds_list_create, 0, true},
      {"ds_list_destroy", F_ds_list_destroy, 1, true},   {"ds_list_clear", F_ds_list_clear, 1, true},
      {"ds_list_copy", F_ds_list_copy, 2, true},         {"ds_list_size", F_ds_list_size, 1, true},
      {"ds_list_empty", F_ds_list_empty, 1, true},       {"ds_list_add", F_ds_list_add, -1, true},
      {"ds_list_insert", F_ds_list_insert, 3, true},     {"ds_list_replace", F_ds_list_replace, 3, true},
      {"ds_list_delete", F_ds_list_delete, 2, true},     {"ds_list_find_index", F_ds_list_find_index, 2, true},
      {"ds_list_find_value", F_ds_list_find_value, 2, true},
      {"ds_list_mark_as_list", F_ds_list_mark_as_list, 2, true},
      {"ds_list_mark_as_map", F_ds_list_mark_as_map, 2, true},
      {"ds_list_sort", F_ds_list_sort, 2, true},         {"ds_list_shuffle", F_ds_list_shuffle, 1, true},
      {"ds_list_write", F_ds_list_write, 1, true},       {"ds_list_read", F_ds_list_read, 2, true},
      {"ds_list_set", F_ds_list_set, 3, true},           {"ds_list_set_post", F_ds_list_set_post, 3, true},
      {"ds_list_set_pre", F_ds_list_set_pre, 3, true},
  };
  Builtin_RegisterTable(kStackQueueListBuiltins);
}
