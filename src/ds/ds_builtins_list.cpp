// Stack, queue and list builtins: stacks and queues are the shared ones alone.
#include "core/value.h"
#include "ds_builtins.h"
#include "ds/containers.h"
#include "ds_queue.h"
#include "ds_stack.h"

namespace {

// ---------------------------------------------------------------------------
// Lists (their shared builtins are the kind's instances of ds_builtins.h)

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
      {"ds_stack_create", DS_Create<CDS_Stack>, 0, true},
      {"ds_stack_destroy", DS_Destroy<CDS_Stack>, 1, true},
      {"ds_stack_clear", DS_Clear<CDS_Stack>, 1, true},
      {"ds_stack_copy", DS_Copy<CDS_Stack>, 2, true},
      {"ds_stack_size", DS_Size<CDS_Stack>, 1, true},
      {"ds_stack_empty", DS_Empty<CDS_Stack>, 1, true},
      {"ds_stack_push", DS_AddEach<CDS_Stack, &CDS_Stack::Push, true>, -1, true},
      {"ds_stack_pop", DS_TakeValue<CDS_Stack, &CDS_Stack::Pop>, 1, true},
      {"ds_stack_top", DS_TakeValue<CDS_Stack, &CDS_Stack::Top>, 1, true},
      {"ds_stack_write", DS_Write<CDS_Stack>, 1, true},
      {"ds_stack_read", DS_Read<CDS_Stack>, 2, true},
      {"ds_queue_create", DS_Create<CDS_Queue>, 0, true},
      {"ds_queue_destroy", DS_Destroy<CDS_Queue>, 1, true},
      {"ds_queue_clear", DS_Clear<CDS_Queue>, 1, true},
      {"ds_queue_copy", DS_Copy<CDS_Queue>, 2, true},
      {"ds_queue_size", DS_Size<CDS_Queue>, 1, true},
      {"ds_queue_empty", DS_Empty<CDS_Queue>, 1, true},
      {"ds_queue_enqueue", DS_AddEach<CDS_Queue, &CDS_Queue::Enqueue, false>, -1, true},
      {"ds_queue_dequeue", DS_TakeValue<CDS_Queue, &CDS_Queue::Dequeue>, 1, true},
      {"ds_queue_head", DS_TakeValue<CDS_Queue, &CDS_Queue::Head>, 1, true},
      {"ds_queue_tail", DS_TakeValue<CDS_Queue, &CDS_Queue::Tail>, 1, true},
      {"ds_queue_write", DS_Write<CDS_Queue>, 1, true},
      {"ds_queue_read", DS_Read<CDS_Queue>, 2, true},
      {"ds_list_create", DS_Create<CDS_List>, 0, true},
      {"ds_list_destroy", DS_Destroy<CDS_List>, 1, true},
      {"ds_list_clear", DS_Clear<CDS_List>, 1, true},
      {"ds_list_copy", DS_Copy<CDS_List>, 2, true},
      {"ds_list_size", DS_Size<CDS_List>, 1, true},
      {"ds_list_empty", DS_Empty<CDS_List>, 1, true},
      {"ds_list_add", DS_AddEach<CDS_List, &CDS_List::Add, true>, -1, true},
      {"ds_list_insert", F_ds_list_insert, 3, true},
      {"ds_list_replace", F_ds_list_replace, 3, true},
      {"ds_list_delete", F_ds_list_delete, 2, true},
      {"ds_list_find_index", F_ds_list_find_index, 2, true},
      {"ds_list_find_value", F_ds_list_find_value, 2, true},
      {"ds_list_mark_as_list", F_ds_list_mark_as_list, 2, true},
      {"ds_list_mark_as_map", F_ds_list_mark_as_map, 2, true},
      {"ds_list_sort", F_ds_list_sort, 2, true},
      {"ds_list_shuffle", F_ds_list_shuffle, 1, true},
      {"ds_list_write", DS_Write<CDS_List>, 1, true},
      {"ds_list_read", DS_Read<CDS_List>, 2, true},
      {"ds_list_set", F_ds_list_set, 3, true},
      {"ds_list_set_post", F_ds_list_set_post, 3, true},
      {"ds_list_set_pre", F_ds_list_set_pre, 3, true},
  };
  Builtin_RegisterTable(kStackQueueListBuiltins);
}
