// The store's client library as the runner sees it: the entry points it
// starts, runs and stops, the interfaces it hands out, the records its
// asynchronous calls and notifications deliver, and the callback objects
// that receive them.
//
// Back ends: the library loaded by name when a player has it
// (steam_library_loader.cpp), and the fake the tests drive. The records are
// ours; a back end converts the library's own into them. An interface the
// library refused is null, and no operation is attempted on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using SteamCall = uint64_t;  // an asynchronous call's handle; 0 for none

// ---------------------------------------------------------------------------
// Records, each with the library's callback id

struct UserStatsReceived {
  static constexpr int32_t kId = 1101;
  uint64_t gameId = 0;
  int32_t result = 0;
};
struct UserStatsStored {
  static constexpr int32_t kId = 1102;
  uint64_t gameId = 0;
  int32_t result = 0;
};
struct UserAchievementStored {
  static constexpr int32_t kId = 1103;
  uint64_t gameId = 0;
};
struct LeaderboardFindResult {
  static constexpr int32_t kId = 1104;
  uint64_t board = 0;
  bool found = false;
};
struct LeaderboardScoresDownloaded {
  static constexpr int32_t kId = 1105;
  uint64_t board = 0;
  uint64_t entries = 0;
  int32_t count = 0;
};
struct LeaderboardScoreUploaded {
  static constexpr int32_t kId = 1106;
  bool success = false;
  uint64_t board = 0;
  int32_t score = 0;
  bool changed = false;
};
struct LeaderboardEntry {
  uint64_t user = 0;
  int32_t rank = 0;
  int32_t score = 0;
  int32_t details = 0;
  uint64_t ugc = 0;
};
struct FileShareResult {
  static constexpr int32_t kId = 1307;
  int32_t result = 0;
  uint64_t handle = 0;
};
struct PublishFileResult {
  static constexpr int32_t kId = 1309;
  int32_t result = 0;
  uint64_t publishedFileId = 0;
};
struct SubscribeItemResult {
  static constexpr int32_t kId = 1313;
  int32_t result = 0;
  uint64_t publishedFileId = 0;
};
struct UnsubscribeItemResult {
  static constexpr int32_t kId = 1315;
  int32_t result = 0;
  uint64_t publishedFileId = 0;
};
struct DownloadUGCResult {
  static constexpr int32_t kId = 1317;
  int32_t result = 0;
  uint64_t handle = 0;
  std::string fileName;
};
struct PublishedFileSubscribed {
  static constexpr int32_t kId = 1321;
  uint64_t publishedFileId = 0;
  uint32_t appId = 0;
};
struct PublishedFileUnsubscribed {
  static constexpr int32_t kId = 1322;
  uint64_t publishedFileId = 0;
  uint32_t appId = 0;
};
struct ItemInstalled {
  static constexpr int32_t kId = 3405;
  uint32_t appId = 0;
  uint64_t publishedFileId = 0;
};
// One workshop item's details.
struct UGCDetails {
  uint64_t publishedFileId = 0;
  int32_t result = 0;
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
struct UGCQueryCompleted {
  static constexpr int32_t kId = 3401;
  uint64_t query = 0;
  int32_t result = 0;
  uint32_t numResults = 0;
  uint32_t totalMatching = 0;
  bool cached = false;
};
struct UGCDetailsResult {
  static constexpr int32_t kId = 3402;
  UGCDetails details;
  bool cached = false;
};
struct CreateItemResult {
  static constexpr int32_t kId = 3403;
  int32_t result = 0;
  uint64_t publishedFileId = 0;
  bool legalAgreementRequired = false;
};
struct SubmitItemUpdateResult {
  static constexpr int32_t kId = 3404;
  int32_t result = 0;
  bool legalAgreementRequired = false;
};
struct GameOverlayActivated {
  static constexpr int32_t kId = 331;
  bool active = false;
};
struct ScreenshotRequested {
  static constexpr int32_t kId = 2302;
};

// ---------------------------------------------------------------------------
// The interfaces the runner uses. Every operation has the answer of a library
// that refuses it, so a back end supplies only what it serves.

class SteamUserApi {
 public:
  virtual ~SteamUserApi() = default;
  virtual bool BLoggedOn() { return false; }
  virtual uint64_t GetSteamID() { return 0; }
};

class SteamFriendsApi {
 public:
  virtual ~SteamFriendsApi() = default;
  virtual std::string GetPersonaName() { return ""; }
  virtual std::string GetFriendPersonaName(uint64_t) { return ""; }
  // True when the name must be fetched first.
  virtual bool RequestUserInformation(uint64_t, bool /*nameOnly*/) { return false; }
  virtual void ActivateGameOverlay(const char*) {}
  virtual void ActivateGameOverlayToWebPage(const char*) {}
  virtual void ActivateGameOverlayToUser(const char*, uint64_t) {}
  virtual void ActivateGameOverlayToStore(uint32_t, int32_t) {}
};

class SteamUtilsApi {
 public:
  virtual ~SteamUtilsApi() = default;
  virtual uint32_t GetAppID() { return 0; }
  virtual bool IsOverlayEnabled() { return false; }
};

class SteamUserStatsApi {
 public:
  virtual ~SteamUserStatsApi() = default;
  virtual bool RequestCurrentStats() { return false; }
  virtual bool SetAchievement(const char*) { return false; }
  virtual bool GetAchievement(const char*, bool*) { return false; }
  virtual bool ClearAchievement(const char*) { return false; }
  virtual bool SetStat(const char*, int32_t) { return false; }
  virtual bool SetStat(const char*, float) { return false; }
  virtual bool UpdateAvgRateStat(const char*, float, double) { return false; }
  virtual bool GetStat(const char*, int32_t*) { return false; }
  virtual bool GetStat(const char*, float*) { return false; }
  virtual bool ResetAllStats(bool /*achievementsToo*/) { return false; }
  virtual bool StoreStats() { return false; }
  virtual SteamCall FindLeaderboard(const char*) { return 0; }
  virtual SteamCall FindOrCreateLeaderboard(const char*, int32_t /*sort*/, int32_t /*display*/) { return 0; }
  // method 1 keeps the best score, 2 forces the update.
  virtual SteamCall UploadLeaderboardScore(uint64_t, int32_t /*method*/, int32_t /*score*/, const int32_t*,
                                           int32_t /*count*/) {
    return 0;
  }
  virtual SteamCall DownloadLeaderboardEntries(uint64_t, int32_t /*kind*/, int32_t, int32_t) { return 0; }
  virtual bool GetDownloadedLeaderboardEntry(uint64_t, int32_t, LeaderboardEntry*, int32_t*, int32_t) {
    return false;
  }
  virtual std::string GetLeaderboardName(uint64_t) { return ""; }
};

class SteamAppsApi {
 public:
  virtual ~SteamAppsApi() = default;
  virtual std::string GetCurrentGameLanguage() { return ""; }
  virtual std::string GetAvailableGameLanguages() { return ""; }
};

class SteamRemoteStorageApi {
 public:
  virtual ~SteamRemoteStorageApi() = default;
  virtual bool IsCloudEnabledForApp() { return false; }
  virtual bool IsCloudEnabledForAccount() { return false; }
  virtual bool GetQuota(int32_t* total, int32_t* available) {
    *total = *available = 0;
    return false;
  }
  virtual bool FileExists(const char*) { return false; }
  virtual int32_t GetFileSize(const char*) { return 0; }
  virtual bool FilePersisted(const char*) { return false; }
  virtual bool FileDelete(const char*) { return false; }
  virtual bool FileForget(const char*) { return false; }
  virtual bool FileWrite(const char*, const void*, int32_t) { return false; }
  virtual bool SetSyncPlatforms(const char*, uint32_t) { return false; }
  virtual int32_t FileRead(const char*, void*, int32_t) { return 0; }
  virtual SteamCall FileShare(const char*) { return 0; }
  virtual SteamCall PublishWorkshopFile(const char*, const char*, uint32_t /*appId*/, const char* /*title*/,
                                        const char* /*description*/, int32_t /*visibility*/, int32_t /*fileType*/) {
    return 0;
  }
  virtual SteamCall UGCDownloadToLocation(uint64_t, const char*, uint32_t /*priority*/) { return 0; }
};

class SteamScreenshotsApi {
 public:
  virtual ~SteamScreenshotsApi() = default;
  virtual void HookScreenshots(bool) {}
  virtual uint32_t AddScreenshotToLibrary(const char*, const char* /*thumbnail*/, int32_t, int32_t) { return 0; }
};

// Item state bits of GetItemState.
enum UGCItemState : uint32_t {
  UGC_STATE_SUBSCRIBED = 1,
  UGC_STATE_LEGACY = 2,
  UGC_STATE_INSTALLED = 4,
  UGC_STATE_NEEDS_UPDATE = 8,
  UGC_STATE_DOWNLOADING = 16,
  UGC_STATE_DOWNLOAD_PENDING = 32,
};

class SteamUGCApi {
 public:
  virtual ~SteamUGCApi() = default;
  virtual SteamCall CreateItem(uint32_t /*appId*/, int32_t /*fileType*/) { return 0; }
  virtual uint64_t StartItemUpdate(uint32_t, uint64_t) { return ~uint64_t(0); }
  virtual bool SetItemTitle(uint64_t, const char*) { return false; }
  virtual bool SetItemDescription(uint64_t, const char*) { return false; }
  virtual bool SetItemVisibility(uint64_t, int32_t) { return false; }
  virtual bool SetItemTags(uint64_t, const std::vector<std::string>&) { return false; }
  virtual bool SetItemContent(uint64_t, const char*) { return false; }
  virtual bool SetItemPreview(uint64_t, const char*) { return false; }
  virtual SteamCall SubmitItemUpdate(uint64_t, const char*) { return 0; }
  virtual int32_t GetItemUpdateProgress(uint64_t, uint64_t* processed, uint64_t* total) {
    *processed = *total = 0;
    return 0;
  }
  virtual SteamCall SubscribeItem(uint64_t) { return 0; }
  virtual SteamCall UnsubscribeItem(uint64_t) { return 0; }
  virtual uint32_t GetNumSubscribedItems() { return 0; }
  virtual uint32_t GetSubscribedItems(uint64_t*, uint32_t) { return 0; }
  virtual uint32_t GetItemState(uint64_t) { return 0; }
  // The folder text is cut to `folderSize` bytes with its terminator.
  virtual bool GetItemInstallInfo(uint64_t, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                                  uint32_t* timestamp) {
    (void)sizeOnDisk, (void)folder, (void)folderSize, (void)timestamp;
    return false;
  }
  virtual bool GetItemDownloadInfo(uint64_t, uint64_t* downloaded, uint64_t* total) {
    *downloaded = *total = 0;
    return false;
  }
  virtual SteamCall RequestUGCDetails(uint64_t, uint32_t /*maxAgeSeconds*/) { return 0; }
  virtual uint64_t CreateQueryUserUGCRequest(uint32_t /*account*/, int32_t /*list*/, int32_t /*match*/,
                                             int32_t /*sort*/, uint32_t /*creator*/, uint32_t /*consumer*/,
                                             uint32_t /*page*/) {
    return ~uint64_t(0);
  }
  virtual uint64_t CreateQueryAllUGCRequest(int32_t /*queryType*/, int32_t /*match*/, uint32_t /*creator*/,
                                            uint32_t /*consumer*/, uint32_t /*page*/) {
    return ~uint64_t(0);
  }
  virtual bool SetCloudFileNameFilter(uint64_t, const char*) { return false; }
  virtual bool SetMatchAnyTag(uint64_t, bool) { return false; }
  virtual bool SetSearchText(uint64_t, const char*) { return false; }
  virtual bool SetRankedByTrendDays(uint64_t, uint32_t) { return false; }
  virtual bool AddRequiredTag(uint64_t, const char*) { return false; }
  virtual bool AddExcludedTag(uint64_t, const char*) { return false; }
  virtual bool SetReturnLongDescription(uint64_t, bool) { return false; }
  virtual bool SetReturnTotalOnly(uint64_t, bool) { return false; }
  virtual bool SetAllowCachedResponse(uint64_t, uint32_t) { return false; }
  virtual SteamCall SendQueryUGCRequest(uint64_t) { return 0; }
  virtual bool GetQueryUGCResult(uint64_t, uint32_t, UGCDetails*) { return false; }
  virtual bool ReleaseQueryUGCRequest(uint64_t) { return false; }
};

// The twenty interfaces the client hands out, in the order they are taken;
// the runner uses eight of them. Filling stops at the first one refused.
inline constexpr const char* kSteamInterfaceVersions[20] = {
    "SteamUser018",
    "SteamFriends015",
    "SteamUtils007",
    "SteamMatchMaking009",
    "SteamMatchMakingServers002",
    "STEAMUSERSTATS_INTERFACE_VERSION011",
    "STEAMAPPS_INTERFACE_VERSION007",
    "SteamNetworking005",
    "STEAMREMOTESTORAGE_INTERFACE_VERSION013",
    "STEAMSCREENSHOTS_INTERFACE_VERSION002",
    "STEAMHTTP_INTERFACE_VERSION002",
    "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001",
    "SteamController003",
    "STEAMUGC_INTERFACE_VERSION007",
    "STEAMAPPLIST_INTERFACE_VERSION001",
    "STEAMMUSIC_INTERFACE_VERSION001",
    "STEAMMUSICREMOTE_INTERFACE_VERSION001",
    "STEAMHTMLSURFACE_INTERFACE_VERSION_003",
    "STEAMINVENTORY_INTERFACE_V001",
    "STEAMVIDEO_INTERFACE_V001",
};

struct SteamInterfaces {
  SteamUserApi* user = nullptr;
  SteamFriendsApi* friends = nullptr;
  SteamUtilsApi* utils = nullptr;
  SteamUserStatsApi* userStats = nullptr;
  SteamAppsApi* apps = nullptr;
  SteamRemoteStorageApi* remoteStorage = nullptr;
  SteamScreenshotsApi* screenshots = nullptr;
  SteamUGCApi* ugc = nullptr;
};

// ---------------------------------------------------------------------------
// Callback objects, registered with the library and run by it inside
// RunCallbacks.

class SteamCallbackBase {
 public:
  virtual ~SteamCallbackBase() = default;
  // A call's result (I/O failure flag, the call's handle).
  virtual void Run(const void* record, bool ioFailure, SteamCall call) = 0;
  // A notification.
  virtual void Run(const void* record) = 0;

  static constexpr uint8_t kRegistered = 1;
  uint8_t flags = 0;
  int32_t callbackId = 0;
};

// ---------------------------------------------------------------------------
// The library

class SteamLibrary {
 public:
  virtual ~SteamLibrary() = default;
  // True when the client accepts the game.
  virtual bool InitSafe() = 0;
  // Runs the registered callbacks and call results whose records arrived.
  virtual void RunCallbacks() = 0;
  virtual void Shutdown() = 0;
  virtual void RegisterCallback(SteamCallbackBase* callback, int32_t id) = 0;
  virtual void UnregisterCallback(SteamCallbackBase* callback) = 0;
  virtual void RegisterCallResult(SteamCallbackBase* callback, SteamCall call) = 0;
  virtual void UnregisterCallResult(SteamCallbackBase* callback, SteamCall call) = 0;
  // Fills the interfaces in the order of kSteamInterfaceVersions, stopping at
  // the first refused; false when there is no client object.
  virtual bool TakeInterfaces(SteamInterfaces* interfaces) = 0;
  // Every warning text of the library goes to `hook`.
  virtual void SetWarningMessageHook(void (*hook)(int32_t severity, const char* text)) = 0;
};

// Loads the library: the library object, or null with `failure` naming why.
using SteamLibraryLoader = std::unique_ptr<SteamLibrary> (*)(const char** failure);
// The loader of the store's own library, by name.
std::unique_ptr<SteamLibrary> Steam_LoadClientLibrary(const char** failure);
// The same from a given file (tests).
std::unique_ptr<SteamLibrary> Steam_LoadClientLibraryFrom(const char* path, const char** failure);
