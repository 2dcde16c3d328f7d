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

ISteamUGC* Ugc() { return Steam_Api().UGC(); }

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
  std::string path = Steam_Field(folder);
  if (state & k_EItemStateLegacyItem) {
    const size_t cut = path.find_last_of("\\/");
    if (cut != std::string::npos) path.resize(cut);
  }
  if (path.empty() || FileWhitelist_Contains(FileBundleWhitelist, path.c_str())) return;
  DebugConsole()->Output("Adding Workshop Item to whitelist: %s\n", path.c_str());
  FileWhitelist_Add(FileBundleWhitelist, path.c_str(), FileWhitelistEntry::Prefix);
}

void AddItemKeys(int32_t map, const SteamUGCDetails_t& d) {
  DS_MapAddInt64(map, "published_file_id", int64_t(d.m_nPublishedFileId));
  DS_MapAddReal(map, "result", d.m_eResult);
  DS_MapAddReal(map, "file_type", d.m_eFileType);
  DS_MapAddReal(map, "creator_app_id", d.m_nCreatorAppID);
  DS_MapAddReal(map, "consumer_app_id", d.m_nConsumerAppID);
  DS_MapAddString(map, "title", Steam_Field(d.m_rgchTitle).c_str());
  DS_MapAddString(map, "description", Steam_Field(d.m_rgchDescription).c_str());
  DS_MapAddInt64(map, "steam_id_owner", int64_t(d.m_ulSteamIDOwner));
  DS_MapAddReal(map, "time_created", d.m_rtimeCreated);
  DS_MapAddReal(map, "time_updated", d.m_rtimeUpdated);
  DS_MapAddReal(map, "time_added_to_user_list", d.m_rtimeAddedToUserList);
  DS_MapAddReal(map, "visibility", d.m_eVisibility);
  DS_MapAddReal(map, "banned", d.m_bBanned ? 1 : 0);
  DS_MapAddReal(map, "accepted_for_use", d.m_bAcceptedForUse ? 1 : 0);
  DS_MapAddReal(map, "tags_truncated", d.m_bTagsTruncated ? 1 : 0);
  DS_MapAddString(map, "tags", Steam_Field(d.m_rgchTags).c_str());
  DS_MapAddInt64(map, "handle_file", int64_t(d.m_hFile));
  DS_MapAddInt64(map, "handle_preview_file", int64_t(d.m_hPreviewFile));
  DS_MapAddString(map, "filename", Steam_Field(d.m_pchFileName).c_str());
  DS_MapAddReal(map, "file_size", d.m_nFileSize);
  DS_MapAddReal(map, "preview_file_size", d.m_nPreviewFileSize);
  DS_MapAddString(map, "url", Steam_Field(d.m_rgchURL).c_str());
  DS_MapAddReal(map, "votes_up", d.m_unVotesUp);
  DS_MapAddReal(map, "votes_down", d.m_unVotesDown);
  DS_MapAddReal(map, "score", d.m_flScore);
  DS_MapAddReal(map, "num_children", d.m_unNumChildren);
  DS_MapAddReal(map, "account_id_owner", double(uint32_t(d.m_ulSteamIDOwner)));
}

// Notifications of other apps are not ours.
struct CUGCCallbacks {
  CCallback<RemoteStoragePublishedFileSubscribed_t> subscribed{
      [](const RemoteStoragePublishedFileSubscribed_t& record) {
        if (record.m_nAppID != Steam_AppId()) return;
        DebugConsole()->Output("Steam UGC - an item was subscribed (%ld)\n", long(record.m_nPublishedFileId));
        PostItem("ugc_item_subscribed", record.m_nPublishedFileId);
      }};
  CCallback<RemoteStoragePublishedFileUnsubscribed_t> unsubscribed{
      [](const RemoteStoragePublishedFileUnsubscribed_t& record) {
        if (record.m_nAppID != Steam_AppId()) return;
        DebugConsole()->Output("Steam UGC - an item was unsubscribed (%ld)\n", long(record.m_nPublishedFileId));
        PostItem("ugc_item_unsubscribed", record.m_nPublishedFileId);
      }};
  CCallback<ItemInstalled_t> installed{[](const ItemInstalled_t& record) {
    if (record.m_unAppID != Steam_AppId()) return;
    DebugConsole()->Output("SteamUGC - an item was installed (%x)\n", unsigned(record.m_nPublishedFileId));
    WhitelistItem(record.m_nPublishedFileId);
    PostItem("ugc_item_installed", record.m_nPublishedFileId);
  }};

  static void PostItem(const char* type, uint64_t item) {
    const int32_t map = NewEvent(type);
    DS_MapAddInt64(map, "published_file_id", int64_t(item));
    Steam_PostEvent(map);
  }
};
std::unique_ptr<CUGCCallbacks> g_ugcCallbacks;

// An asynchronous request: the next request id, the call, its result as an
// event whose "result" is 0 after an I/O failure.
template <typename Record, typename Fill>
void Request(RValue& result, SteamAPICall_t call, const char* type, Fill fill) {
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

uint32_t AccountId() { return Steam_Api().User() ? uint32_t(Steam_Api().User()->GetSteamID()) : 0; }

}  // namespace

void Steam_UGC_Init() {
  g_ugcCallbacks = std::make_unique<CUGCCallbacks>();
  if (Steam_LoggedOn()) {
    DebugConsole()->Output("Logged in steam user id %ld\n", long(Steam_Api().User()->GetSteamID()));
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

void Steam_UGC_Shutdown() { g_ugcCallbacks.reset(); }

// Every workshop builtin but the query creators and the update start answers
// 0 without the interface.
#define UGC_OR_ZERO()      \
  if (Ugc() == nullptr) {  \
    ResultReal(result, 0); \
    return;                \
  }

STEAM_BUILTIN(steam_ugc_create_item) {
  UGC_OR_ZERO();
  Request<CreateItemResult_t>(result, Ugc()->CreateItem(uint32_t(Arg_Int32(args, 0)), Arg_Int32(args, 1)),
                              "ugc_create_item", [](int32_t map, const CreateItemResult_t& r, bool io) {
                                DS_MapAddReal(map, "result", ResultCode(r.m_eResult, io));
                                DS_MapAddReal(map, "legal_agreement_required",
                                              r.m_bUserNeedsToAcceptWorkshopLegalAgreement ? 1 : 0);
                                DS_MapAddInt64(map, "published_file_id", int64_t(r.m_nPublishedFileId));
                              });
}

STEAM_BUILTIN(steam_ugc_start_item_update) {
  const uint32_t app = uint32_t(Arg_Int32(args, 0));
  const uint64_t item = Handle(args, 1);
  Steam_ResultInt64(result, int64_t(Ugc() ? Ugc()->StartItemUpdate(app, item) : kSteamInvalidHandle));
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
  std::vector<const char*> tags;
  const ArrayRef* array = args[1].Kind() == VALUE_ARRAY ? args[1].arr : nullptr;
  if (array != nullptr && array->rowCount > 0) {
    const ArrayRow& row = array->rows[0];
    for (int32_t i = 0; i < row.length; ++i) {
      if (row.items[i].Kind() == VALUE_STRING) tags.push_back(RValue_StringText(&row.items[i]));
    }
  }
  if (tags.empty()) return ResultReal(result, 0);
  const SteamParamStringArray_t list{tags.data(), int32_t(tags.size())};
  ResultFlag(result, Ugc()->SetItemTags(Handle(args, 0), &list));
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
  Request<SubmitItemUpdateResult_t>(result, Ugc()->SubmitItemUpdate(Handle(args, 0), ArgText(args, 1)),
                                    "ugc_update_item", [](int32_t map, const SubmitItemUpdateResult_t& r, bool io) {
                                      DS_MapAddReal(map, "result", ResultCode(r.m_eResult, io));
                                      DS_MapAddReal(map, "legal_agreement_required",
                                                    r.m_bUserNeedsToAcceptWorkshopLegalAgreement ? 1 : 0);
                                    });
}

STEAM_BUILTIN(steam_ugc_get_item_update_progress) {
  UGC_OR_ZERO();
  static const char* const kStatus[] = {"Invalid",          "PreparingConfig",      "PreparingContent",
                                        "UploadingContent", "UploadingPreviewFile", "CommittingChanges"};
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
void SubscriptionRequest(RValue& result, SteamAPICall_t call, const char* type) {
  Request<Record>(result, call, type, [](int32_t map, const Record& r, bool io) {
    DS_MapAddReal(map, "result", ResultCode(r.m_eResult, io));
    DS_MapAddInt64(map, "published_file_id", int64_t(r.m_nPublishedFileId));
  });
}
}  // namespace
STEAM_BUILTIN(steam_ugc_subscribe_item) {
  UGC_OR_ZERO();
  SubscriptionRequest<RemoteStorageSubscribePublishedFileResult_t>(result, Ugc()->SubscribeItem(Handle(args, 0)),
                                                                   "ugc_subscribe_item");
}
STEAM_BUILTIN(steam_ugc_unsubscribe_item) {
  UGC_OR_ZERO();
  SubscriptionRequest<RemoteStorageUnsubscribePublishedFileResult_t>(result, Ugc()->UnsubscribeItem(Handle(args, 0)),
                                                                     "ugc_unsubscribe_item");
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
      DS_MapAddReal(map, "legacy_item", (state & k_EItemStateLegacyItem) ? 1 : 0);
      DS_MapAddString(map, "folder", Steam_Field(folder).c_str());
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
      DS_MapAddReal(map, "needs_update", (state & k_EItemStateNeedsUpdate) ? 1 : 0);
      DS_MapAddReal(map, "is_downloading", (state & k_EItemStateDownloading) ? 1 : 0);
      DS_MapAddReal(map, "bytes_downloaded", double(downloaded));
      DS_MapAddReal(map, "bytes_total", double(total));
      DS_MapAddReal(map, "is_legacy", (state & k_EItemStateLegacyItem) ? 1 : 0);
      DS_MapAddReal(map, "is_download_pending", (state & k_EItemStateDownloadPending) ? 1 : 0);
      DS_MapAddReal(map, "is_installed", (state & k_EItemStateInstalled) ? 1 : 0);
    }
  }
  ResultFlag(result, ok);
}

STEAM_BUILTIN(steam_ugc_request_item_details) {
  UGC_OR_ZERO();
  const uint64_t item = Handle(args, 0);
  Request<SteamUGCRequestUGCDetailsResult_t>(result, Ugc()->RequestUGCDetails(item, uint32_t(Arg_Int32(args, 1))),
                                             "ugc_item_details",
                                             [](int32_t map, const SteamUGCRequestUGCDetailsResult_t& r, bool io) {
                                               const int32_t code = ResultCode(r.m_details.m_eResult, io);
                                               DS_MapAddReal(map, "result", code);
                                               DS_MapAddReal(map, "cached_data", r.m_bCachedData ? 1 : 0);
                                               if (code == 1) AddItemKeys(map, r.m_details);
                                             });
}

STEAM_BUILTIN(steam_ugc_create_query_user) {
  if (Ugc() == nullptr) return QueryHandle(result, kSteamInvalidHandle);
  QueryHandle(result,
              Ugc()->CreateQueryUserUGCRequest(AccountId(), Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2),
                                               0, Steam_AppId(), uint32_t(Arg_Int32(args, 3))));
}
STEAM_BUILTIN(steam_ugc_create_query_user_ex) {
  if (Ugc() == nullptr) return QueryHandle(result, kSteamInvalidHandle);
  QueryHandle(result, Ugc()->CreateQueryUserUGCRequest(
                          uint32_t(Arg_Int32(args, 4)), Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2),
                          uint32_t(Arg_Int32(args, 5)), uint32_t(Arg_Int32(args, 6)), uint32_t(Arg_Int32(args, 3))));
}
STEAM_BUILTIN(steam_ugc_create_query_all) {
  if (Ugc() == nullptr) return QueryHandle(result, kSteamInvalidHandle);
  QueryHandle(result, Ugc()->CreateQueryAllUGCRequest(Arg_Int32(args, 0), Arg_Int32(args, 1), 0, Steam_AppId(),
                                                      uint32_t(Arg_Int32(args, 2))));
}
STEAM_BUILTIN(steam_ugc_create_query_all_ex) {
  if (Ugc() == nullptr) return QueryHandle(result, kSteamInvalidHandle);
  QueryHandle(result,
              Ugc()->CreateQueryAllUGCRequest(Arg_Int32(args, 0), Arg_Int32(args, 1), uint32_t(Arg_Int32(args, 3)),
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
  Request<SteamUGCQueryCompleted_t>(result, Ugc()->SendQueryUGCRequest(Handle(args, 0)), "ugc_query",
                                    [](int32_t map, const SteamUGCQueryCompleted_t& r, bool io) {
                                      const int32_t code = ResultCode(r.m_eResult, io);
                                      DS_MapAddReal(map, "result", code);
                                      DS_MapAddReal(map, "num_results", r.m_unNumResultsReturned);
                                      DS_MapAddReal(map, "total_matching", r.m_unTotalMatchingResults);
                                      DS_MapAddInt64(map, "ugc_query_handle", int64_t(r.m_handle));
                                      DS_MapAddReal(map, "cached_data", r.m_bCachedData ? 1 : 0);
                                      if (Ugc() == nullptr) return;
                                      if (code == 1 && r.m_unNumResultsReturned > 0) {
                                        const int32_t list = DS_ListCreate();
                                        DS_MapAddList(map, "results_list", list);
                                        // Large: one item's details hold its whole description.
                                        auto details = std::make_unique<SteamUGCDetails_t>();
                                        for (uint32_t i = 0; i < r.m_unNumResultsReturned; ++i) {
                                          *details = SteamUGCDetails_t{};
                                          if (!Ugc()->GetQueryUGCResult(r.m_handle, i, details.get())) continue;
                                          const int32_t item = DS_MapCreate();
                                          AddItemKeys(item, *details);
                                          DS_ListAddMap(list, item);
                                        }
                                      }
                                      Ugc()->ReleaseQueryUGCRequest(r.m_handle);
                                    });
}

// The destination is a name in the save area, mapped by its rules: one that
// would lead outside it is refused.
STEAM_BUILTIN(steam_ugc_download) {
  const uint64_t handle = Handle(args, 0);
  const std::string destination = ArgText(args, 1);
  char path[2048];
  if (Steam_Api().RemoteStorage() == nullptr) return ResultReal(result, 0);
  if (!LoadSave_MapSavePath(path, sizeof path, destination.c_str())) {
    DebugConsole()->Output("steam_ugc_download: destination %s is outside the save area\n", destination.c_str());
    return ResultReal(result, -1);
  }
  Request<RemoteStorageDownloadUGCResult_t>(
      result, Steam_Api().RemoteStorage()->UGCDownloadToLocation(handle, path, 0), "ugc_download",
      [destination](int32_t map, const RemoteStorageDownloadUGCResult_t& r, bool io) {
        DS_MapAddReal(map, "result", ResultCode(r.m_eResult, io));
        DS_MapAddString(map, "original_filename", Steam_Field(r.m_pchFileName).c_str());
        DS_MapAddString(map, "dest_filename", destination.c_str());
        DS_MapAddInt64(map, "ugc_handle", int64_t(r.m_hFile));
      });
}
