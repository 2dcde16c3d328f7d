// A scripted store library for the tests, built as a shared object that
// exports the library's entry points and hands out its interfaces through
// the client object, as the store's own does. The service loads it by file
// name; the Steam tests also link it, to script it and to read what it was
// asked (a call log) and what the game stored (cloud files, statistics).
//
// Asynchronous calls and broadcasts are answered at the next
// SteamAPI_RunCallbacks; answers that come due while it runs wait for the
// one after. Before delivering a record the fake checks that the callback
// object expects it (its callback id and record size), as read through the
// object's own fields and table.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "steam/steam_library.h"

// One workshop item as the tests write it.
struct FakeItem {
  uint64_t publishedFileId = 0;
  int32_t result = 1;
  int32_t fileType = 0;
  uint32_t creatorAppId = 0, consumerAppId = 0;
  std::string title, description;
  uint64_t owner = 0;
  uint32_t timeCreated = 0, timeUpdated = 0, timeAddedToUserList = 0;
  int32_t visibility = 0;
  bool banned = false, acceptedForUse = false, tagsTruncated = false;
  std::string tags;
  uint64_t file = 0, previewFile = 0;
  std::string fileName;
  int32_t fileSize = 0, previewFileSize = 0;
  std::string url;
  uint32_t votesUp = 0, votesDown = 0;
  float score = 0;
  uint32_t numChildren = 0;
};

class FakeSteam final : public ISteamClient,
                        public ISteamUser,
                        public ISteamFriends,
                        public ISteamUtils,
                        public ISteamUserStats,
                        public ISteamApps,
                        public ISteamRemoteStorage,
                        public ISteamScreenshots,
                        public ISteamUGC {
 public:
  // ---- the script
  bool initSafe = true;
  bool loggedOn = true;
  uint32_t appId = 480;
  uint64_t steamId = 0x0110000100000007ull;
  int32_t interfacesGiven = 20;  // the client refuses the interfaces from this one on
  std::map<std::string, uint64_t> boards;  // leaderboards that exist, by name
  std::set<std::string> ioFailingFinds;    // a find of these fails once with an I/O error
  std::vector<LeaderboardEntry_t> entries; // every download gets these
  std::vector<std::vector<int32_t>> entryDetails;
  std::optional<int32_t> reportedEntryCount;  // a download's entry count, when not the entries'
  std::map<uint64_t, std::string> personaNames;
  std::map<std::string, std::vector<char>> cloud;  // the cloud files
  int32_t quota = 1000000;                         // bytes of cloud storage
  std::vector<FakeItem> workshop;                  // every item a query may return
  uint32_t pageSize = 50;                          // query results per page
  std::vector<uint64_t> subscribed;                // the user's subscribed items
  std::map<uint64_t, std::string> installed;       // install folders of workshop items
  bool statsAccepted = true;                       // StoreStats answers this

  // ---- what was asked and kept
  std::vector<std::string> calls;  // every call that does something, with its arguments
  int32_t initCalls = 0;           // SteamAPI_InitSafe
  int32_t storeCalls = 0;
  int32_t mismatches = 0;          // records a callback object did not expect
  std::map<std::string, int32_t> stats;
  std::map<std::string, float> floatStats;
  std::map<uint64_t, std::string> queries;  // live query handles and how they were made
  std::string warnings;                     // texts sent to the warning hook

  // A notification delivered at the next run of the callbacks.
  template <typename Record>
  void Broadcast(const Record& record) {
    Schedule(0, record, false);
  }
  size_t Registrations() const { return callbacks_.size() + results_.size(); }
  // Sets up a small world of boards, files, items and names (whole-client runs).
  void Populate();

  // ---- entry points
  void RunCallbacks();
  void RegisterCallback(CCallbackBase* callback, int32_t id);
  void UnregisterCallback(CCallbackBase* callback);
  void RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call) { results_[call] = callback; }
  void UnregisterCallResult(CCallbackBase*, SteamAPICall_t call) { results_.erase(call); }
  static constexpr HSteamUser kUser = 7;
  static constexpr HSteamPipe kPipe = 9;

  // ---- the client object
  void* GetISteamUser(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamFriends(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamUtils(HSteamPipe pipe, const char* version) override;
  void* GetISteamMatchmaking(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamMatchmakingServers(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamUserStats(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamApps(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamNetworking(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamRemoteStorage(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamScreenshots(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamHTTP(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamUnifiedMessages(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamController(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamUGC(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamAppList(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamMusic(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamMusicRemote(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamHTMLSurface(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamInventory(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void* GetISteamVideo(HSteamUser user, HSteamPipe pipe, const char* version) override;
  void SetWarningMessageHook(SteamWarningHook hook) override { warningHook_ = hook; }
  SteamWarningHook warningHook_ = nullptr;

  // ---- user, friends, utils, apps
  bool BLoggedOn() override { return loggedOn; }
  uint64_t GetSteamID() override { return steamId; }
  const char* GetFriendPersonaName(uint64_t user) override;
  // The overlay opens.
  void ActivateGameOverlay(const char* dialog) override {
    Log("overlay", dialog);
    Broadcast(GameOverlayActivated_t{1});
  }
  void ActivateGameOverlayToWebPage(const char* url) override { Log("ActivateGameOverlayToWebPage", url); }
  void ActivateGameOverlayToUser(const char* dialog, uint64_t user) override {
    Log("ActivateGameOverlayToUser", dialog, user);
  }
  void ActivateGameOverlayToStore(uint32_t app, int32_t flag) override { Log("ActivateGameOverlayToStore", app, flag); }
  const char* GetPersonaName() override { return "Tester"; }
  bool RequestUserInformation(uint64_t user, bool nameOnly) override;
  uint32_t GetAppID() override { return appId; }
  bool IsOverlayEnabled() override { return true; }
  const char* GetCurrentGameLanguage() override { return "english"; }
  const char* GetAvailableGameLanguages() override { return "english,german"; }

  // ---- statistics and leaderboards
  bool SetAchievement(const char* name) override;
  bool GetAchievement(const char* name, bool* achieved) override;
  bool ClearAchievement(const char* name) override;
  bool SetStat(const char* name, int32_t value) override;
  bool SetStat(const char* name, float value) override;
  bool UpdateAvgRateStat(const char* name, float count, double duration) override;
  bool GetStat(const char* name, int32_t* value) override;
  bool GetStat(const char* name, float* value) override;
  bool ResetAllStats(bool achievementsToo) override;
  bool RequestCurrentStats() override;
  bool StoreStats() override;
  SteamAPICall_t FindLeaderboard(const char* name) override;
  SteamAPICall_t FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) override;
  SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int32_t method, int32_t score,
                                        const int32_t* details, int32_t count) override;
  SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int32_t kind, int32_t start,
                                            int32_t end) override;
  bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t, int32_t index, LeaderboardEntry_t* entry,
                                     int32_t* details, int32_t maxDetails) override;
  const char* GetLeaderboardName(SteamLeaderboard_t board) override;

  // ---- cloud files
  bool IsCloudEnabledForApp() override { return true; }
  bool IsCloudEnabledForAccount() override { return true; }
  bool GetQuota(int32_t* total, int32_t* available) override;
  bool FileExists(const char* name) override { return cloud.count(name) != 0; }
  int32_t GetFileSize(const char* name) override;
  bool FilePersisted(const char* name) override { return FileExists(name); }
  bool FileDelete(const char* name) override;
  bool FileForget(const char* name) override;
  bool FileWrite(const char* name, const void* data, int32_t size) override;
  bool SetSyncPlatforms(const char* name, uint32_t platforms) override;
  int32_t FileRead(const char* name, void* data, int32_t size) override;
  SteamAPICall_t FileShare(const char* name) override;
  SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, uint32_t app, const char* title,
                                     const char* description, int32_t visibility, const SteamParamStringArray_t* tags,
                                     int32_t fileType) override;
  SteamAPICall_t UGCDownloadToLocation(UGCHandle_t content, const char* path, uint32_t priority) override;

  // ---- screenshots
  ScreenshotHandle AddScreenshotToLibrary(const char* file, const char* thumbnail, int32_t width,
                                          int32_t height) override;
  void HookScreenshots(bool hook) override { Log("HookScreenshots", hook); }

  // ---- workshop
  SteamAPICall_t CreateItem(uint32_t app, int32_t type) override;
  UGCUpdateHandle_t StartItemUpdate(uint32_t app, PublishedFileId_t item) override;
  bool SetItemTitle(UGCUpdateHandle_t update, const char* title) override { return Log("SetItemTitle", update, title); }
  bool SetItemDescription(UGCUpdateHandle_t update, const char* text) override {
    return Log("SetItemDescription", update, text);
  }
  bool SetItemVisibility(UGCUpdateHandle_t update, int32_t visibility) override {
    return Log("SetItemVisibility", update, visibility);
  }
  bool SetItemTags(UGCUpdateHandle_t update, const SteamParamStringArray_t* tags) override;
  bool SetItemContent(UGCUpdateHandle_t update, const char* folder) override {
    return Log("SetItemContent", update, folder);
  }
  bool SetItemPreview(UGCUpdateHandle_t update, const char* file) override { return Log("SetItemPreview", update, file); }
  // Every update submitted fails on the way.
  SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t update, const char* note) override;
  int32_t GetItemUpdateProgress(UGCUpdateHandle_t update, uint64_t* processed, uint64_t* total) override;
  SteamAPICall_t SubscribeItem(PublishedFileId_t item) override;
  SteamAPICall_t UnsubscribeItem(PublishedFileId_t item) override;
  uint32_t GetNumSubscribedItems() override { return uint32_t(subscribed.size()); }
  uint32_t GetSubscribedItems(PublishedFileId_t* items, uint32_t maxItems) override;
  uint32_t GetItemState(PublishedFileId_t item) override;
  bool GetItemInstallInfo(PublishedFileId_t item, uint64_t* size, char* folder, uint32_t folderSize,
                          uint32_t* timestamp) override;
  bool GetItemDownloadInfo(PublishedFileId_t item, uint64_t* downloaded, uint64_t* total) override;
  SteamAPICall_t RequestUGCDetails(PublishedFileId_t item, uint32_t maxAge) override;
  UGCQueryHandle_t CreateQueryUserUGCRequest(uint32_t account, int32_t list, int32_t match, int32_t sort,
                                             uint32_t creator, uint32_t consumer, uint32_t page) override;
  UGCQueryHandle_t CreateQueryAllUGCRequest(int32_t type, int32_t match, uint32_t creator, uint32_t consumer,
                                            uint32_t page) override;
  bool SetCloudFileNameFilter(UGCQueryHandle_t query, const char* name) override {
    return Log("SetCloudFileNameFilter", query, name) && queries.count(query);
  }
  bool SetMatchAnyTag(UGCQueryHandle_t query, bool any) override {
    return Log("SetMatchAnyTag", query, any) && queries.count(query);
  }
  bool SetSearchText(UGCQueryHandle_t query, const char* text) override {
    return Log("SetSearchText", query, text) && queries.count(query);
  }
  bool SetRankedByTrendDays(UGCQueryHandle_t query, uint32_t days) override {
    return Log("SetRankedByTrendDays", query, days) && queries.count(query);
  }
  bool AddRequiredTag(UGCQueryHandle_t query, const char* tag) override {
    return Log("AddRequiredTag", query, tag) && queries.count(query);
  }
  bool AddExcludedTag(UGCQueryHandle_t query, const char* tag) override {
    return Log("AddExcludedTag", query, tag) && queries.count(query);
  }
  bool SetReturnLongDescription(UGCQueryHandle_t query, bool on) override {
    return Log("SetReturnLongDescription", query, on) && queries.count(query);
  }
  bool SetReturnTotalOnly(UGCQueryHandle_t query, bool on) override {
    return Log("SetReturnTotalOnly", query, on) && queries.count(query);
  }
  bool SetAllowCachedResponse(UGCQueryHandle_t query, uint32_t maxAge) override {
    return Log("SetAllowCachedResponse", query, maxAge) && queries.count(query);
  }
  SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) override;
  bool GetQueryUGCResult(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details) override;
  bool ReleaseQueryUGCRequest(UGCQueryHandle_t query) override {
    Log("ReleaseQueryUGCRequest", query);
    return queries.erase(query) != 0;
  }

 private:
  struct Due {
    SteamAPICall_t call;  // 0: a notification
    int32_t id;
    int32_t size;
    bool ioFailure;
    std::shared_ptr<void> record;
  };
  template <typename Record>
  SteamAPICall_t Schedule(SteamAPICall_t call, const Record& record, bool ioFailure) {
    due_.push_back({call, Record::k_iCallback, int32_t(sizeof(Record)), ioFailure, std::make_shared<Record>(record)});
    return call;
  }
  template <typename Record>
  SteamAPICall_t Answer(const Record& record, bool ioFailure = false) {
    return Schedule(nextCall_++, record, ioFailure);
  }
  // Logs the call with its arguments; true, for setters that accept.
  template <typename... Args>
  bool Log(const char* name, const Args&... args);
  void* Give(int index, const char* version, const char* expected, bool handlesRight, void* interface);
  std::string BoardName(SteamLeaderboard_t board) const;
  bool Expects(CCallbackBase* target, const Due& due);
  static void Fill(const FakeItem& item, SteamUGCDetails_t* details);

  std::multimap<int32_t, CCallbackBase*> callbacks_;
  std::map<SteamAPICall_t, CCallbackBase*> results_;
  std::vector<Due> due_;
  SteamAPICall_t nextCall_ = 1000;
  uint64_t nextQuery_ = 7000;
  std::map<uint64_t, uint32_t> queryPages_;
  std::string boardName_;  // GetLeaderboardName's answer, kept until the next call
};

// The library's current state: null until the service or a test made one.
FakeSteam* Fake();
// A fresh fake with nothing set up (each test starts from one).
FakeSteam& FakeSteam_Reset();
