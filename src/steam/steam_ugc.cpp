// Workshop items: creating and updating them, subscriptions, install and
// download state, queries and user-content downloads. Every folder an item
// is installed in joins the runner's file whitelist.
#include <memory>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/save_path.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "steam_builtins.h"
#include "steam_callbacks.h"
#include "steam_files.h"
#include "steam_service.h"

namespace {

SteamUGCApi* Ugc() { return Steam_Api().ugc; }

int32_t NewEvent(const char* type) {
  const int32_t map = DS_MapCreate();
  DS_MapAddString(map, "event_type", type);
  return map;
}

// The install folder of an item joins the whitelist; a legacy item's path
// names its file, whose folder is taken.
void WhitelistItem(uint64_t item) {
  if (Ugc() == nullptr) return;
  const uint32_t state = Ugc()->GetItemState(item);
  uint64_t size = 0;
  uint32_t timestamp = 0;
  char folder[1024] = {};
  if (!Ugc()->GetItemInstallInfo(item, &size, folder, sizeof folder, &timestamp)) return;
  std::string path = folder;
  if (state & UGC_STATE_LEGACY) {
    const size_t cut = path.find_last_of("\\/");
    if (cut != std::string::npos) path.resize(cut);
  }
  if (path.empty() || FileWhitelist_Contains(FileBundleWhitelist, path.c_str())) return;
  DebugConsole()->Output("Adding Workshop Item to whitelist: %s\n", path.c_str());
  FileWhitelist_Add(FileBundleWhitelist, path.c_str(), FileWhitelistEntry::Prefix);
}

void AddItemKeys(int32_t map, const UGCDetails& d) {
  DS_MapAddInt64(map, "published_file_id", int64_t(d.publishedFileId));
  DS_MapAddReal(map, "result", d.result);
  DS_MapAddReal(map, "file_type", d.fileType);
  DS_MapAddReal(map, "creator_app_id", d.creatorAppId);
  DS_MapAddReal(map, "consumer_app_id", d.consumerAppId);
  DS_MapAddString(map, "title", d.title.c_str());
  DS_MapAddString(map, "description", d.description.c_str());
  DS_MapAddInt64(map, "steam_id_owner", int64_t(d.owner));
  DS_MapAddReal(map, "time_created", d.timeCreated);
  DS_MapAddReal(map, "time_updated", d.timeUpdated);
  DS_MapAddReal(map, "time_added_to_user_list", d.timeAddedToUserList);
  DS_MapAddReal(map, "visibility", d.visibility);
  DS_MapAddReal(map, "banned", d.banned ? 1 : 0);
  DS_MapAddReal(map, "accepted_for_use", d.acceptedForUse ? 1 : 0);
  DS_MapAddReal(map, "tags_truncated", d.tagsTruncated ? 1 : 0);
  DS_MapAddString(map, "tags", d.tags.c_str());
  DS_MapAddInt64(map, "handle_file", int64_t(d.file));
  DS_MapAddInt64(map, "handle_preview_file", int64_t(d.previewFile));
  DS_MapAddString(map, "filename", d.fileName.c_str());
  DS_MapAddReal(map, "file_size", d.fileSize);
  DS_MapAddReal(map, "preview_file_size", d.previewFileSize);
  DS_MapAddString(map, "url", d.url.c_str());
  DS_MapAddReal(map, "votes_up", d.votesUp);
  DS_MapAddReal(map, "votes_down", d.votesDown);
  DS_MapAddReal(map, "score", d.score);
  DS_MapAddReal(map, "num_children", d.numChildren);
  DS_MapAddReal(map, "account_id_owner", double(uint32_t(d.owner)));
}

// Notifications of other apps are not ours.
struct UGCCallbacks {
  SteamCallback<PublishedFileSubscribed> subscribed{[](const PublishedFileSubscribed& record) {
    if (record.appId != Steam_AppId()) return;
    DebugConsole()->Output("Steam UGC - an item was subscribed (%ld)\n", long(record.publishedFileId));
    PostItem("ugc_item_subscribed", record.publishedFileId);
  }};
  SteamCallback<PublishedFileUnsubscribed> unsubscribed{[](const PublishedFileUnsubscribed& record) {
    if (record.appId != Steam_AppId()) return;
    DebugConsole()->Output("Steam UGC - an item was unsubscribed (%ld)\n", long(record.publishedFileId));
    PostItem("ugc_item_unsubscribed", record.publishedFileId);
  }};
  SteamCallback<ItemInstalled> installed{[](const ItemInstalled& record) {
    if (record.appId != Steam_AppId()) return;
    DebugConsole()->Output("SteamUGC - an item was installed (%x)\n", unsigned(record.publishedFileId));
    WhitelistItem(record.publishedFileId);
    PostItem("ugc_item_installed", record.publishedFileId);
  }};

  static void PostItem(const char* type, uint64_t item) {
    const int32_t map = NewEvent(type);
    DS_MapAddInt64(map, "published_file_id", int64_t(item));
    Steam_PostEvent(map);
  }
};
std::unique_ptr<UGCCallbacks> g_callbacks;

// An asynchronous request: the next request id, the call, its result as an
// event whose "result" is 0 after an I/O failure.
template <typename Record, typename Fill>
void Request(RValue& result, SteamCall call, const char* type, Fill fill) {
  const int32_t id = Async_NextRequestId();
  Steam_AwaitOnce<Record>(call, [id, type, fill](const Record& record, bool io) {
    const int32_t map = NewEvent(type);
    DS_MapAddReal(map, "id", id);
    fill(map, record, io);
    Steam_PostEvent(map);
  });
  ResultReal(result, id);
}

int32_t ResultCode(int32_t code, bool io) { return io ? 0 : code; }

void ResultFlag(RValue& result, bool flag) { ResultReal(result, flag ? 1 : 0); }

uint64_t Handle(RValue* args, int index) { return uint64_t(Arg_Int64(args, index)); }

// The query's handle, -1 when the library refused it.
void QueryHandle(RValue& result, uint64_t handle) { Steam_ResultInt64(result, int64_t(handle)); }

uint32_t AccountId() { return Steam_Api().user ? uint32_t(Steam_Api().user->GetSteamID()) : 0; }

}  // namespace

void Steam_UGC_Init() {
  g_callbacks = std::make_unique<UGCCallbacks>();
  if (Steam_LoggedOn()) {
    DebugConsole()->Output("Logged in steam user id %ld\n", long(Steam_Api().user->GetSteamID()));
  }
  if (Ugc() == nullptr) {
    DebugConsole()->Output("SteamUGC is NULL, stopping init\n");
    return;
  }
  const uint32_t count = Ugc()->GetNumSubscribedItems();
  DebugConsole()->Output("Found %d subscribed items\n", int(count));
  if (count == 0) return;
  std::vector<uint64_t> items(count);
  const uint32_t got = Ugc()->GetSubscribedItems(items.data(), count);
  for (uint32_t i = 0; i < got && i < count; ++i) WhitelistItem(items[i]);
}

void Steam_UGC_Shutdown() { g_callbacks.reset(); }

// Every workshop builtin but the query creators and the update start answers
// 0 without the interface.
#define UGC_OR_ZERO()                    \
  if (Ugc() == nullptr) {                \
    ResultReal(result, 0);               \
    return;                              \
  }

STEAM_BUILTIN(steam_ugc_create_item) {
  UGC_OR_ZERO();
  Request<CreateItemResult>(result, Ugc()->CreateItem(uint32_t(Arg_Int32(args, 0)), Arg_Int32(args, 1)), "ugc_create_item",
                            [](int32_t map, const CreateItemResult& r, bool io) {
                              DS_MapAddReal(map, "result", ResultCode(r.result, io));
                              DS_MapAddReal(map, "legal_agreement_required", r.legalAgreementRequired ? 1 : 0);
                              DS_MapAddInt64(map, "published_file_id", int64_t(r.publishedFileId));
                            });
}

STEAM_BUILTIN(steam_ugc_start_item_update) {
  const uint32_t app = uint32_t(Arg_Int32(args, 0));
  const uint64_t item = Handle(args, 1);
  Steam_ResultInt64(result, int64_t(Ugc() ? Ugc()->StartItemUpdate(app, item) : ~uint64_t(0)));
}

STEAM_BUILTIN(steam_ugc_set_item_title) {
  UGC_OR_ZERO();
  ResultFlag(result, Ugc()->SetItemTitle(Handle(args, 0), ArgText(args, 1)));
}
STEAM_BUILTIN(steam_ugc_set_item_description) {
  UGC_OR_ZERO();
  ResultFlag(result, Ugc()->SetItemDescription(Handle(args, 0), ArgText(args, 1)));
}
STEAM_BUILTIN(steam_ugc_set_item_visibility) {
  UGC_OR_ZERO();
  ResultFlag(result, Ugc()->SetItemVisibility(Handle(args, 0), Arg_Int32(args, 1)));
}

// The strings of the array's first row, in order; other elements are skipped.
STEAM_BUILTIN(steam_ugc_set_item_tags) {
  UGC_OR_ZERO();
  std::vector<std::string> tags;
  const ArrayRef* array = args[1].Kind() == VALUE_ARRAY ? args[1].arr : nullptr;
  if (array != nullptr && array->rowCount > 0) {
    const ArrayRow& row = array->rows[0];
    for (int32_t i = 0; i < row.length; ++i) {
      if (row.items[i].Kind() == VALUE_STRING) tags.push_back(RValue_StringText(&row.items[i]));
    }
  }
  if (tags.empty()) return ResultReal(result, 0);
  ResultFlag(result, Ugc()->SetItemTags(Handle(args, 0), tags));
}

STEAM_BUILTIN(steam_ugc_set_item_content) {
  UGC_OR_ZERO();
  const char* folder = ArgText(args, 1);
  const std::string path = Steam_FindLocal(folder, true);
  if (path.empty()) {
    DebugConsole()->Output("ERROR:failed to find content directory %s\n", folder);
    return ResultReal(result, 0);
  }
  DebugConsole()->Output("Found content directory: %s\n", path.c_str());
  const bool set = Ugc()->SetItemContent(Handle(args, 0), path.c_str());
  DebugConsole()->Output("SetItemContent result=%d\n", set ? 1 : 0);
  ResultFlag(result, set);
}

STEAM_BUILTIN(steam_ugc_set_item_preview) {
  UGC_OR_ZERO();
  const char* file = ArgText(args, 1);
  const std::string path = Steam_FindLocal(file);
  if (path.empty()) {
    DebugConsole()->Output("ERROR:failed to find preview file %s\n", file);
    return ResultReal(result, 0);
  }
  DebugConsole()->Output("found preview file: %s\n", path.c_str());
  const bool set = Ugc()->SetItemPreview(Handle(args, 0), path.c_str());
  DebugConsole()->Output("SetItemPreview result=%d\n", set ? 1 : 0);
  ResultFlag(result, set);
}

STEAM_BUILTIN(steam_ugc_submit_item_update) {
  UGC_OR_ZERO();
  Request<SubmitItemUpdateResult>(result, Ugc()->SubmitItemUpdate(Handle(args, 0), ArgText(args, 1)),
                                  "ugc_update_item", [](int32_t map, const SubmitItemUpdateResult& r, bool io) {
                                    DS_MapAddReal(map, "result", ResultCode(r.result, io));
                                    DS_MapAddReal(map, "legal_agreement_required", r.legalAgreementRequired ? 1 : 0);
                                  });
}

STEAM_BUILTIN(steam_ugc_get_item_update_progress) {
  UGC_OR_ZERO();
  static const char* const kStatus[] = {"Invalid", "PreparingConfig", "PreparingContent", "UploadingContent",
                                        "UploadingPreviewFile", "CommittingChanges"};
  uint64_t processed = 0, total = 0;
  const int32_t status = Ugc()->GetItemUpdateProgress(Handle(args, 0), &processed, &total);
  const int32_t map = Arg_Int32(args, 1);
  if (map >= 0 && DS_GetMap(map) != nullptr) {
    DS_MapClear(map);
    DS_MapAddReal(map, "status_code", status);
    DS_MapAddString(map, "status_string", status >= 0 && status <= 5 ? kStatus[status] : "unknown");
    DS_MapAddReal(map, "bytes_processed", double(processed));
    DS_MapAddReal(map, "bytes_total", double(total));
  }
  ResultReal(result, 1);
}

namespace {
template <typename Record>
void SubscriptionRequest(RValue& result, SteamCall call, const char* type) {
  Request<Record>(result, call, type, [](int32_t map, const Record& r, bool io) {
    DS_MapAddReal(map, "result", ResultCode(r.result, io));
    DS_MapAddInt64(map, "published_file_id", int64_t(r.publishedFileId));
  });
}
}  // namespace
STEAM_BUILTIN(steam_ugc_subscribe_item) {
  UGC_OR_ZERO();
  SubscriptionRequest<SubscribeItemResult>(result, Ugc()->SubscribeItem(Handle(args, 0)), "ugc_subscribe_item");
}
STEAM_BUILTIN(steam_ugc_unsubscribe_item) {
  UGC_OR_ZERO();
  SubscriptionRequest<UnsubscribeItemResult>(result, Ugc()->UnsubscribeItem(Handle(args, 0)), "ugc_unsubscribe_item");
}

STEAM_BUILTIN(steam_ugc_num_subscribed_items) {
  UGC_OR_ZERO();
  ResultReal(result, Ugc()->GetNumSubscribedItems());
}

STEAM_BUILTIN(steam_ugc_get_subscribed_items) {
  UGC_OR_ZERO();
  const uint32_t count = Ugc()->GetNumSubscribedItems();
  const int32_t list = Arg_Int32(args, 0);
  if (list < 0 || DS_GetList(list) == nullptr) return ResultReal(result, 0);
  DS_ListClear(list);
  if (count == 0) return ResultReal(result, 0);
  std::vector<uint64_t> items(count);
  uint32_t got = Ugc()->GetSubscribedItems(items.data(), count);
  if (got > count) got = count;
  for (uint32_t i = 0; i < got; ++i) DS_ListAddInt64(list, int64_t(items[i]));
  ResultReal(result, got);
}

STEAM_BUILTIN(steam_ugc_get_item_install_info) {
  UGC_OR_ZERO();
  const uint64_t item = Handle(args, 0);
  const int32_t map = Arg_Int32(args, 1);
  const uint32_t state = Ugc()->GetItemState(item);
  uint64_t size = 0;
  uint32_t timestamp = 0;
  char folder[512] = {};
  const bool available = Ugc()->GetItemInstallInfo(item, &size, folder, sizeof folder, &timestamp);
  if (map >= 0 && DS_GetMap(map) != nullptr) {
    DS_MapClear(map);
    if (available) {
      DS_MapAddReal(map, "size_on_disk", double(size));
      DS_MapAddReal(map, "legacy_item", (state & UGC_STATE_LEGACY) ? 1 : 0);
      DS_MapAddString(map, "folder", folder);
    }
  }
  if (available) WhitelistItem(item);
  ResultFlag(result, available);
}

STEAM_BUILTIN(steam_ugc_get_item_update_info) {
  UGC_OR_ZERO();
  const uint64_t item = Handle(args, 0);
  const int32_t map = Arg_Int32(args, 1);
  uint64_t downloaded = 0, total = 0;
  const bool ok = Ugc()->GetItemDownloadInfo(item, &downloaded, &total);
  const uint32_t state = Ugc()->GetItemState(item);
  if (map >= 0 && DS_GetMap(map) != nullptr) {
    DS_MapClear(map);
    if (ok) {
      DS_MapAddReal(map, "needs_update", (state & UGC_STATE_NEEDS_UPDATE) ? 1 : 0);
      DS_MapAddReal(map, "is_downloading", (state & UGC_STATE_DOWNLOADING) ? 1 : 0);
      DS_MapAddReal(map, "bytes_downloaded", double(downloaded));
      DS_MapAddReal(map, "bytes_total", double(total));
      DS_MapAddReal(map, "is_legacy", (state & UGC_STATE_LEGACY) ? 1 : 0);
      DS_MapAddReal(map, "is_download_pending", (state & UGC_STATE_DOWNLOAD_PENDING) ? 1 : 0);
      DS_MapAddReal(map, "is_installed", (state & UGC_STATE_INSTALLED) ? 1 : 0);
    }
  }
  ResultFlag(result, ok);
}

STEAM_BUILTIN(steam_ugc_request_item_details) {
  UGC_OR_ZERO();
  const uint64_t item = Handle(args, 0);
  Request<UGCDetailsResult>(result, Ugc()->RequestUGCDetails(item, uint32_t(Arg_Int32(args, 1))), "ugc_item_details",
                            [](int32_t map, const UGCDetailsResult& r, bool io) {
                              const int32_t code = ResultCode(r.details.result, io);
                              DS_MapAddReal(map, "result", code);
                              DS_MapAddReal(map, "cached_data", r.cached ? 1 : 0);
                              if (code == 1) AddItemKeys(map, r.details);
                            });
}

STEAM_BUILTIN(steam_ugc_create_query_user) {
  if (Ugc() == nullptr) return QueryHandle(result, ~uint64_t(0));
  QueryHandle(result, Ugc()->CreateQueryUserUGCRequest(AccountId(), Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2),
                                                       0, Steam_AppId(), uint32_t(Arg_Int32(args, 3))));
}
STEAM_BUILTIN(steam_ugc_create_query_user_ex) {
  if (Ugc() == nullptr) return QueryHandle(result, ~uint64_t(0));
  QueryHandle(result, Ugc()->CreateQueryUserUGCRequest(uint32_t(Arg_Int32(args, 4)), Arg_Int32(args, 0), Arg_Int32(args, 1),
                                                       Arg_Int32(args, 2), uint32_t(Arg_Int32(args, 5)),
                                                       uint32_t(Arg_Int32(args, 6)), uint32_t(Arg_Int32(args, 3))));
}
STEAM_BUILTIN(steam_ugc_create_query_all) {
  if (Ugc() == nullptr) return QueryHandle(result, ~uint64_t(0));
  QueryHandle(result, Ugc()->CreateQueryAllUGCRequest(Arg_Int32(args, 0), Arg_Int32(args, 1), 0, Steam_AppId(),
                                                      uint32_t(Arg_Int32(args, 2))));
}
STEAM_BUILTIN(steam_ugc_create_query_all_ex) {
  if (Ugc() == nullptr) return QueryHandle(result, ~uint64_t(0));
  QueryHandle(result, Ugc()->CreateQueryAllUGCRequest(Arg_Int32(args, 0), Arg_Int32(args, 1), uint32_t(Arg_Int32(args, 3)),
                                                      uint32_t(Arg_Int32(args, 4)), uint32_t(Arg_Int32(args, 2))));
}

STEAM_BUILTIN(steam_ugc_query_set_cloud_filename_filter) {
  UGC_OR_ZERO();
  ResultFlag(result, Ugc()->SetCloudFileNameFilter(Handle(args, 0), ArgText(args, 1)));
}
STEAM_BUILTIN(steam_ugc_query_set_match_any_tag) {
  UGC_OR_ZERO();
  ResultFlag(result, Ugc()->SetMatchAnyTag(Handle(args, 0), Arg_Int32(args, 1) != 0));
}
STEAM_BUILTIN(steam_ugc_query_set_search_text) {
  UGC_OR_ZERO();
  ResultFlag(result, Ugc()->SetSearchText(Handle(args, 0), ArgText(args, 1)));
}
STEAM_BUILTIN(steam_ugc_query_set_ranked_by_trend_days) {
  UGC_OR_ZERO();
  ResultFlag(result, Ugc()->SetRankedByTrendDays(Handle(args, 0), uint32_t(Arg_Int32(args, 1))));
}
STEAM_BUILTIN(steam_ugc_query_add_required_tag) {
  UGC_OR_ZERO();
  ResultFlag(result, Ugc()->AddRequiredTag(Handle(args, 0), ArgText(args, 1)));
}
STEAM_BUILTIN(steam_ugc_query_add_excluded_tag) {
  UGC_OR_ZERO();
  ResultFlag(result, Ugc()->AddExcludedTag(Handle(args, 0), ArgText(args, 1)));
}
STEAM_BUILTIN(steam_ugc_query_set_return_long_description) {
  UGC_OR_ZERO();
  ResultFlag(result, Ugc()->SetReturnLongDescription(Handle(args, 0), Arg_Int32(args, 1) != 0));
}
STEAM_BUILTIN(steam_ugc_query_set_return_total_only) {
  UGC_OR_ZERO();
  ResultFlag(result, Ugc()->SetReturnTotalOnly(Handle(args, 0), Arg_Int32(args, 1) != 0));
}
STEAM_BUILTIN(steam_ugc_query_set_allow_cached_response) {
  UGC_OR_ZERO();
  ResultFlag(result, Ugc()->SetAllowCachedResponse(Handle(args, 0), uint32_t(Arg_Int32(args, 1))));
}

// The result's items are read into a nested list of maps, then the query is
// released: its handle must not be used again.
STEAM_BUILTIN(steam_ugc_send_query) {
  UGC_OR_ZERO();
  Request<UGCQueryCompleted>(result, Ugc()->SendQueryUGCRequest(Handle(args, 0)), "ugc_query",
                             [](int32_t map, const UGCQueryCompleted& r, bool io) {
                               const int32_t code = ResultCode(r.result, io);
                               DS_MapAddReal(map, "result", code);
                               DS_MapAddReal(map, "num_results", r.numResults);
                               DS_MapAddReal(map, "total_matching", r.totalMatching);
                               DS_MapAddInt64(map, "ugc_query_handle", int64_t(r.query));
                               DS_MapAddReal(map, "cached_data", r.cached ? 1 : 0);
                               if (Ugc() == nullptr) return;
                               if (code == 1 && r.numResults > 0) {
                                 const int32_t list = DS_ListCreate();
                                 DS_MapAddList(map, "results_list", list);
                                 for (uint32_t i = 0; i < r.numResults; ++i) {
                                   UGCDetails details;
                                   if (!Ugc()->GetQueryUGCResult(r.query, i, &details)) continue;
                                   const int32_t item = DS_MapCreate();
                                   AddItemKeys(item, details);
                                   DS_ListAddMap(list, item);
                                 }
                               }
                               Ugc()->ReleaseQueryUGCRequest(r.query);
                             });
}

// The destination is a name in the save area, mapped by its rules: one that
// would lead outside it is refused.
STEAM_BUILTIN(steam_ugc_download) {
  const uint64_t handle = Handle(args, 0);
  const std::string destination = ArgText(args, 1);
  char path[2048];
  if (Steam_Api().remoteStorage == nullptr) return ResultReal(result, 0);
  if (!LoadSave_MapSavePath(path, sizeof path, destination.c_str())) {
    DebugConsole()->Output("steam_ugc_download: destination %s is outside the save area\n", destination.c_str());
    return ResultReal(result, -1);
  }
  Request<DownloadUGCResult>(result, Steam_Api().remoteStorage->UGCDownloadToLocation(handle, path, 0), "ugc_download",
                             [destination](int32_t map, const DownloadUGCResult& r, bool io) {
                               DS_MapAddReal(map, "result", ResultCode(r.result, io));
                               DS_MapAddString(map, "original_filename", r.fileName.c_str());
                               DS_MapAddString(map, "dest_filename", destination.c_str());
                               DS_MapAddInt64(map, "ugc_handle", int64_t(r.handle));
                             });
}
