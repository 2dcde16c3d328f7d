// Asynchronous buffer saves and loads: queued singly or as a named group and
// done on the main thread by the next asynchronous-request pass, which raises
// one "Save-Load" event per request.
#include <cstring>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/save_path.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "files_internal.h"

using namespace files_detail;

namespace {

struct AsyncSaveLoadEntry {
  int32_t bufferId = -1;  // loads: looked up when the work runs
  std::string fileName;
  std::vector<uint8_t> data;  // saves: the bytes as they were at the call
  int32_t count = 0;
  int32_t offset = 0;
};

struct AsyncSaveLoadRequest final : AsyncRequest {
  AsyncSaveLoadRequest(std::vector<AsyncSaveLoadEntry> list, std::string group, bool isSave);
  std::vector<AsyncSaveLoadEntry> entries;  // in call order
  std::string groupName;
  bool save;
  int32_t statusFlag = 1;
  int32_t error = 0;
};

struct PendingState {
  bool groupOpen = false;
  std::string groupName;
  std::vector<AsyncSaveLoadEntry> saves, loads;
  std::string subtitle, slotTitle;
  bool showDialog = false;
  int32_t savePadIndex = 0, saveSlotSize = 0, outOfSpaceMessage = 0, accountIndex = -1;
};
PendingState g_pending;

void AsyncSaveLoad_Process(AsyncRequest* context);
int32_t AsyncSaveLoad_Complete(AsyncRequest* context, void*, int32_t* mapId);

AsyncSaveLoadRequest::AsyncSaveLoadRequest(std::vector<AsyncSaveLoadEntry> list, std::string group, bool isSave)
    : AsyncRequest(nullptr, 0, AsyncSaveLoad_Complete, nullptr, nullptr, false),
      entries(std::move(list)),
      groupName(std::move(group)),
      save(isSave) {
  HTTP_Lock();
  perPass = AsyncSaveLoad_Process;
  HTTP_Unlock();
}

void AsyncSaveLoad_Process(AsyncRequest* context) {
  auto* r = static_cast<AsyncSaveLoadRequest*>(context);
  if (r->status == HTTP_STATUS_COMPLETE) return;
  if (r->save) {
    for (const AsyncSaveLoadEntry& e : r->entries) {
      const std::string name = r->groupName + "/" + e.fileName;
      if (!LoadSave_WriteSaveFile(name.c_str(), e.data.data(), e.data.size())) r->statusFlag = 0;
    }
  } else {
    for (const AsyncSaveLoadEntry& e : r->entries) {
      size_t length = 0;
      uint8_t* bytes = nullptr;
      for (const std::string& name : {r->groupName + "/" + e.fileName, e.fileName}) {
        bytes = LoadSave_ReadSaveOrBundleFile(name.c_str(), &length);
        if (bytes != nullptr) break;
      }
      IBuffer* b = Buffer_GetFromIndex(e.bufferId);  // gone since the call: the entry fails
      if (bytes == nullptr || b == nullptr || length > size_t(BUFFER_MAX_SIZE)) {
        r->statusFlag = 0;
      } else if (Buffer_CopyMemoryToBuffer(b, bytes, int32_t(length), 0, e.count, e.offset, true, false, false) < 0 &&
                 length > 0) {
        r->statusFlag = 0;
      }
      if (bytes != nullptr) MEM_FREE(bytes);
    }
  }
  r->status = HTTP_STATUS_COMPLETE;
}

int32_t AsyncSaveLoad_Complete(AsyncRequest* context, void*, int32_t* mapId) {
  auto* r = static_cast<AsyncSaveLoadRequest*>(context);
  const DS_MapPair pairs[] = {
      {"id", double(r->id), nullptr},
      {"status", double(r->statusFlag), nullptr},
      {"error", double(r->error), nullptr},
  };
  *mapId = DS_MapCreateFromPairs(3, pairs);
  return ASYNC_SAVE_LOAD;
}

int32_t AsyncSaveLoad_Submit(bool isSave, std::vector<AsyncSaveLoadEntry> list, const std::string& group) {
  g_pending.saves.clear();
  g_pending.loads.clear();
  if (!isSave) {
    // The newest entries first, as the group was built.
    int tested = 0;
    bool bundleFound = false, seenSaveOnly = false, mixed = false;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      DebugConsole()->Output("LOAD: checking file %s\n", it->fileName.c_str());
      ++tested;
      if (LoadSave_BundleFileExists(it->fileName.c_str())) {
        bundleFound = true;
        mixed = seenSaveOnly;
        break;
      }
      seenSaveOnly = true;
    }
    DebugConsole()->Output("LOAD: numFiles %d, numBundleFiles %d\n", tested, bundleFound ? 1 : 0);
    if (mixed) {
      RuntimeError("Do not mix buffer loads from bundle and savedata in one group.");
      return -1;
    }
  }
  auto* r = new AsyncSaveLoadRequest(std::move(list), group, isSave);
  return r->id;
}

// Checks the buffer and range of a save or load; false (refused) when the
// range lies outside the buffer.
IBuffer* CheckedBuffer(int32_t id, int32_t offset, int32_t size, bool forLoad) {
  IBuffer* b = Buffer_GetFromIndex(id);
  if (b == nullptr || offset < 0) return nullptr;
  if (!forLoad && (offset > b->m_Size || size < 0 || int64_t(offset) + size > b->m_Size)) return nullptr;
  return b;
}

void F_BufferSaveAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  const int32_t id = Arg_Int32(args, 0);
  const char* name = ArgText(args, 1);
  const int32_t offset = Arg_Int32(args, 2);
  const int32_t size = Arg_Int32(args, 3);
  if (!g_pending.loads.empty()) RuntimeError("mixing async save and loads in the same group");
  IBuffer* b = CheckedBuffer(id, offset, size, false);
  if (b == nullptr) return;
  AsyncSaveLoadEntry e;
  e.fileName = name;
  e.data.assign(b->m_Data + offset, b->m_Data + offset + size);
  e.count = size;
  e.offset = offset;
  g_pending.saves.push_back(std::move(e));
  if (!g_pending.groupOpen) ResultReal(result, AsyncSaveLoad_Submit(true, std::move(g_pending.saves), "default"));
}

void F_BufferLoadAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  const int32_t id = Arg_Int32(args, 0);
  const char* name = ArgText(args, 1);
  const int32_t offset = Arg_Int32(args, 2);
  const int32_t size = Arg_Int32(args, 3);
  if (!g_pending.saves.empty()) {
    RuntimeError("mixing async save and loads in the same group");
    return;
  }
  if (CheckedBuffer(id, offset, size, true) == nullptr) return;
  AsyncSaveLoadEntry e;
  e.bufferId = id;
  e.fileName = name;
  e.count = size;
  e.offset = offset;
  g_pending.loads.push_back(std::move(e));
  if (!g_pending.groupOpen) ResultReal(result, AsyncSaveLoad_Submit(false, std::move(g_pending.loads), "default"));
}

void F_BufferAsyncGroupBegin(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  (void)result;
  const char* name = ArgText(args, 0);
  if (g_pending.groupOpen) {
    RuntimeError("only one buffer group at a time");
    return;
  }
  if (std::strpbrk(name, " \t\r\n\\/") != nullptr) {
    RuntimeError("Group name should not contain whitespace or slash characters.");
    return;
  }
  g_pending.groupOpen = true;
  g_pending.groupName = name;
}

void F_BufferAsyncGroupOption(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(result, 0);
  const char* name = StringArg(args, argc, 0);
  if (name == nullptr) return;
  const std::string option = name;
  if (option == "subtitle" || option == "slottitle") {
    (option == "subtitle" ? g_pending.subtitle : g_pending.slotTitle) = ArgText(args, 1);
    ResultReal(result, 1);
  } else if (option == "showdialog") {
    g_pending.showDialog = Arg_Bool(args, 1);
    ResultReal(result, 1);
  } else if (option == "temprloc") {
    FileWhitelist_Add(FileSaveWhitelist, ArgText(args, 1), FileWhitelistEntry::Prefix);
  } else if (option == "savepadindex") {
    g_pending.savePadIndex = Arg_Int32(args, 1);
  } else if (option == "saveslotsize") {
    g_pending.saveSlotSize = Arg_Int32(args, 1);
  } else if (option == "vita_outofspace_msg") {
    g_pending.outOfSpaceMessage = Arg_Int32(args, 1);
  } else if (option == "accountindex") {
    g_pending.accountIndex = Arg_Int32(args, 1);
  } else {
    DebugConsole()->Output("unknown option %s passed to F_BUFFER_Async_Group_Option\n", name);
  }
}

void F_BufferAsyncGroupEnd(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ResultReal(result, -1);
  if (!g_pending.groupOpen) {
    RuntimeError("no matching buffer_group_begin");
    return;
  }
  if (!g_pending.loads.empty())
    ResultReal(result, AsyncSaveLoad_Submit(false, std::move(g_pending.loads), g_pending.groupName));
  else if (!g_pending.saves.empty())
    ResultReal(result, AsyncSaveLoad_Submit(true, std::move(g_pending.saves), g_pending.groupName));
  else RuntimeError("no content in group to save");
  g_pending.accountIndex = -1;
  g_pending.groupOpen = false;
  g_pending.groupName.clear();
}

}  // namespace

namespace files_detail {

void RegisterAsyncBufferBuiltins() {
  g_pending = PendingState{};
  static const BuiltinSpec kAsyncBufferBuiltins[] = {
      {"buffer_save_async", F_BufferSaveAsync, 4, true},
      {"buffer_load_async", F_BufferLoadAsync, 4, true},
      {"buffer_async_group_begin", F_BufferAsyncGroupBegin, 1, true},
      {"buffer_async_group_option", F_BufferAsyncGroupOption, 2, true},
      {"buffer_async_group_end", F_BufferAsyncGroupEnd, 0, true},
  };
  Builtin_RegisterTable(kAsyncBufferBuiltins);
}

}  // namespace files_detail
