// The store's client library as it publishes itself: the plain entry points,
// the client object that hands out one interface per version string, the
// interfaces the runner calls, the records the library delivers and the
// callback objects it runs.
//
// This is a binary interface. Interfaces are classes of pure virtual
// operations with no virtual destructor, so their tables hold exactly the
// operations below, in the order written; records are plain structs laid
// out with the platform's natural alignment. On Linux x86-64 the library's
// member calls are ordinary SysV calls with the object first (docs/
// ARCHITECTURE.md, "The store's library"). A library object is never
// deleted through these classes: the library owns its interfaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

using HSteamUser = int32_t;
using HSteamPipe = int32_t;
using SteamAPICall_t = uint64_t;  // an asynchronous call's handle; 0 for none
using SteamLeaderboard_t = uint64_t;
using SteamLeaderboardEntries_t = uint64_t;
using PublishedFileId_t = uint64_t;
using UGCHandle_t = uint64_t;            // a user-content file
using UGCQueryHandle_t = uint64_t;       // ~0 when refused
using UGCUpdateHandle_t = uint64_t;      // ~0 when refused
using ScreenshotHandle = uint32_t;

inline constexpr uint64_t kSteamInvalidHandle = ~uint64_t(0);

// ---------------------------------------------------------------------------
// Records, each with the library's callback id

struct UserStatsReceived_t {
  static constexpr int32_t k_iCallback = 1101;
  uint64_t m_nGameID;
  int32_t m_eResult;
};
struct UserStatsStored_t {
  static constexpr int32_t k_iCallback = 1102;
  uint64_t m_nGameID;
  int32_t m_eResult;
};
struct UserAchievementStored_t {
  static constexpr int32_t k_iCallback = 1103;
  uint64_t m_nGameID;
};
struct LeaderboardFindResult_t {
  static constexpr int32_t k_iCallback = 1104;
  uint8_t m_bLeaderboardFound;
  SteamLeaderboard_t m_hSteamLeaderboard;
};
struct LeaderboardScoresDownloaded_t {
  static constexpr int32_t k_iCallback = 1105;
  SteamLeaderboard_t m_hSteamLeaderboard;
  SteamLeaderboardEntries_t m_hSteamLeaderboardEntries;
  int32_t m_cEntryCount;
};
struct LeaderboardScoreUploaded_t {
  static constexpr int32_t k_iCallback = 1106;
  uint8_t m_bSuccess;
  SteamLeaderboard_t m_hSteamLeaderboard;
  int32_t m_nScore;
  uint8_t m_bScoreChanged;
};
// One downloaded entry, as GetDownloadedLeaderboardEntry fills it.
struct LeaderboardEntry_t {
  uint64_t m_steamIDUser;
  int32_t m_nGlobalRank;
  int32_t m_nScore;
  int32_t m_cDetails;
  UGCHandle_t m_hUGC;
};
struct RemoteStorageFileShareResult_t {
  static constexpr int32_t k_iCallback = 1307;
  int32_t m_eResult;
};
struct RemoteStoragePublishFileResult_t {
  static constexpr int32_t k_iCallback = 1309;
  int32_t m_eResult;
};
struct RemoteStorageSubscribePublishedFileResult_t {
  static constexpr int32_t k_iCallback = 1313;
  int32_t m_eResult;
  PublishedFileId_t m_nPublishedFileId;
};
struct RemoteStorageUnsubscribePublishedFileResult_t {
  static constexpr int32_t k_iCallback = 1315;
  int32_t m_eResult;
  PublishedFileId_t m_nPublishedFileId;
};
inline constexpr size_t kSteamFileNameBytes = 260;
struct RemoteStorageDownloadUGCResult_t {
  static constexpr int32_t k_iCallback = 1317;
  int32_t m_eResult;
  UGCHandle_t m_hFile;
  char m_pchFileName[kSteamFileNameBytes];
};
struct RemoteStoragePublishedFileSubscribed_t {
  static constexpr int32_t k_iCallback = 1321;
  PublishedFileId_t m_nPublishedFileId;
  uint32_t m_nAppID;
};
struct RemoteStoragePublishedFileUnsubscribed_t {
  static constexpr int32_t k_iCallback = 1322;
  PublishedFileId_t m_nPublishedFileId;
  uint32_t m_nAppID;
};
struct ItemInstalled_t {
  static constexpr int32_t k_iCallback = 3405;
  uint32_t m_unAppID;
  PublishedFileId_t m_nPublishedFileId;
};

// One workshop item's details, its fields in the order of the item keys.
inline constexpr size_t kSteamTitleBytes = 129;
inline constexpr size_t kSteamDescriptionBytes = 8000;
inline constexpr size_t kSteamTagsBytes = 1025;
inline constexpr size_t kSteamUrlBytes = 256;
struct SteamUGCDetails_t {
  PublishedFileId_t m_nPublishedFileId;
  int32_t m_eResult;
  int32_t m_eFileType;
  uint32_t m_nCreatorAppID;
  uint32_t m_nConsumerAppID;
  char m_rgchTitle[kSteamTitleBytes];
  char m_rgchDescription[kSteamDescriptionBytes];
  uint64_t m_ulSteamIDOwner;
  uint32_t m_rtimeCreated;
  uint32_t m_rtimeUpdated;
  uint32_t m_rtimeAddedToUserList;
  int32_t m_eVisibility;
  uint8_t m_bBanned;
  uint8_t m_bAcceptedForUse;
  uint8_t m_bTagsTruncated;
  char m_rgchTags[kSteamTagsBytes];
  UGCHandle_t m_hFile;
  UGCHandle_t m_hPreviewFile;
  char m_pchFileName[kSteamFileNameBytes];
  int32_t m_nFileSize;
  int32_t m_nPreviewFileSize;
  char m_rgchURL[kSteamUrlBytes];
  uint32_t m_unVotesUp;
  uint32_t m_unVotesDown;
  float m_flScore;
  uint32_t m_unNumChildren;
};
struct SteamUGCQueryCompleted_t {
  static constexpr int32_t k_iCallback = 3401;
  UGCQueryHandle_t m_handle;
  int32_t m_eResult;
  uint32_t m_unNumResultsReturned;
  uint32_t m_unTotalMatchingResults;
  uint8_t m_bCachedData;
};
struct SteamUGCRequestUGCDetailsResult_t {
  static constexpr int32_t k_iCallback = 3402;
  SteamUGCDetails_t m_details;
  uint8_t m_bCachedData;
};
struct CreateItemResult_t {
  static constexpr int32_t k_iCallback = 3403;
  int32_t m_eResult;
  PublishedFileId_t m_nPublishedFileId;
  uint8_t m_bUserNeedsToAcceptWorkshopLegalAgreement;
};
struct SubmitItemUpdateResult_t {
  static constexpr int32_t k_iCallback = 3404;
  int32_t m_eResult;
  uint8_t m_bUserNeedsToAcceptWorkshopLegalAgreement;
};
struct GameOverlayActivated_t {
  static constexpr int32_t k_iCallback = 331;
  uint8_t m_bActive;
};
struct ScreenshotRequested_t {
  static constexpr int32_t k_iCallback = 2302;
};

// A list of texts handed to the library (tags).
struct SteamParamStringArray_t {
  const char** m_ppStrings;
  int32_t m_nNumStrings;
};

// Item state bits of GetItemState.
enum EItemState : uint32_t {
  k_EItemStateSubscribed = 1,
  k_EItemStateLegacyItem = 2,
  k_EItemStateInstalled = 4,
  k_EItemStateNeedsUpdate = 8,
  k_EItemStateDownloading = 16,
  k_EItemStateDownloadPending = 32,
};

// ---------------------------------------------------------------------------
// Interfaces. Each lists its operations in the order the library's tables
// hold them.

#define STEAM_INTERFACE(name)              \
 protected:                                \
  ~name() = default;                       \
                                           \
 public:                                   \
  name() = default;                        \
  name(const name&) = delete;              \
  name& operator=(const name&) = delete;

class ISteamUser {
  STEAM_INTERFACE(ISteamUser)
  virtual bool BLoggedOn() = 0;
  virtual uint64_t GetSteamID() = 0;
};

class ISteamFriends {
  STEAM_INTERFACE(ISteamFriends)
  virtual const char* GetFriendPersonaName(uint64_t user) = 0;
  virtual void ActivateGameOverlay(const char* dialog) = 0;
  virtual void ActivateGameOverlayToWebPage(const char* url) = 0;
  virtual void ActivateGameOverlayToUser(const char* dialog, uint64_t user) = 0;
  virtual void ActivateGameOverlayToStore(uint32_t appId, int32_t flag) = 0;
  virtual const char* GetPersonaName() = 0;
  // True when the library must fetch the name first.
  virtual bool RequestUserInformation(uint64_t user, bool nameOnly) = 0;
};

class ISteamUtils {
  STEAM_INTERFACE(ISteamUtils)
  virtual uint32_t GetAppID() = 0;
  virtual bool IsOverlayEnabled() = 0;
};

class ISteamUserStats {
  STEAM_INTERFACE(ISteamUserStats)
  virtual bool SetAchievement(const char* name) = 0;
  virtual bool GetAchievement(const char* name, bool* achieved) = 0;
  virtual bool ClearAchievement(const char* name) = 0;
  virtual bool SetStat(const char* name, int32_t value) = 0;
  virtual bool SetStat(const char* name, float value) = 0;
  virtual bool UpdateAvgRateStat(const char* name, float count, double duration) = 0;
  virtual bool GetStat(const char* name, int32_t* value) = 0;
  virtual bool GetStat(const char* name, float* value) = 0;
  virtual bool ResetAllStats(bool achievementsToo) = 0;
  virtual bool RequestCurrentStats() = 0;
  virtual bool StoreStats() = 0;
  virtual SteamAPICall_t FindLeaderboard(const char* name) = 0;
  virtual SteamAPICall_t FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) = 0;
  // method 1 keeps the best score, 2 forces the update.
  virtual SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int32_t method, int32_t score,
                                                const int32_t* details, int32_t count) = 0;
  virtual SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int32_t kind, int32_t start,
                                                    int32_t end) = 0;
  virtual bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int32_t index,
                                             LeaderboardEntry_t* entry, int32_t* details, int32_t maxDetails) = 0;
  virtual const char* GetLeaderboardName(SteamLeaderboard_t board) = 0;
};

class ISteamApps {
  STEAM_INTERFACE(ISteamApps)
  virtual const char* GetCurrentGameLanguage() = 0;
  virtual const char* GetAvailableGameLanguages() = 0;
};

class ISteamRemoteStorage {
  STEAM_INTERFACE(ISteamRemoteStorage)
  virtual bool IsCloudEnabledForApp() = 0;
  virtual bool IsCloudEnabledForAccount() = 0;
  virtual bool GetQuota(int32_t* total, int32_t* available) = 0;
  virtual bool FileExists(const char* name) = 0;
  virtual int32_t GetFileSize(const char* name) = 0;
  virtual bool FilePersisted(const char* name) = 0;
  virtual bool FileDelete(const char* name) = 0;
  virtual bool FileForget(const char* name) = 0;
  virtual bool FileWrite(const char* name, const void* data, int32_t size) = 0;
  virtual bool SetSyncPlatforms(const char* name, uint32_t platforms) = 0;
  virtual int32_t FileRead(const char* name, void* data, int32_t size) = 0;
  virtual SteamAPICall_t FileShare(const char* name) = 0;
  virtual SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, uint32_t appId,
                                             const char* title, const char* description, int32_t visibility,
                                             const SteamParamStringArray_t* tags, int32_t fileType) = 0;
  virtual SteamAPICall_t UGCDownloadToLocation(UGCHandle_t content, const char* path, uint32_t priority) = 0;
};

class ISteamScreenshots {
  STEAM_INTERFACE(ISteamScreenshots)
  virtual ScreenshotHandle AddScreenshotToLibrary(const char* file, const char* thumbnail, int32_t width,
                                                  int32_t height) = 0;
  virtual void HookScreenshots(bool hook) = 0;
};

class ISteamUGC {
  STEAM_INTERFACE(ISteamUGC)
  virtual SteamAPICall_t CreateItem(uint32_t appId, int32_t fileType) = 0;
  virtual UGCUpdateHandle_t StartItemUpdate(uint32_t appId, PublishedFileId_t item) = 0;
  virtual bool SetItemTitle(UGCUpdateHandle_t update, const char* title) = 0;
  virtual bool SetItemDescription(UGCUpdateHandle_t update, const char* description) = 0;
  virtual bool SetItemVisibility(UGCUpdateHandle_t update, int32_t visibility) = 0;
  virtual bool SetItemTags(UGCUpdateHandle_t update, const SteamParamStringArray_t* tags) = 0;
  virtual bool SetItemContent(UGCUpdateHandle_t update, const char* folder) = 0;
  virtual bool SetItemPreview(UGCUpdateHandle_t update, const char* file) = 0;
  virtual SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t update, const char* note) = 0;
  virtual int32_t GetItemUpdateProgress(UGCUpdateHandle_t update, uint64_t* processed, uint64_t* total) = 0;
  virtual SteamAPICall_t SubscribeItem(PublishedFileId_t item) = 0;
  virtual SteamAPICall_t UnsubscribeItem(PublishedFileId_t item) = 0;
  virtual uint32_t GetNumSubscribedItems() = 0;
  virtual uint32_t GetSubscribedItems(PublishedFileId_t* items, uint32_t maxItems) = 0;
  virtual uint32_t GetItemState(PublishedFileId_t item) = 0;
  // The folder text is cut to `folderSize` bytes with its terminator.
  virtual bool GetItemInstallInfo(PublishedFileId_t item, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                                  uint32_t* timestamp) = 0;
  virtual bool GetItemDownloadInfo(PublishedFileId_t item, uint64_t* downloaded, uint64_t* total) = 0;
  virtual SteamAPICall_t RequestUGCDetails(PublishedFileId_t item, uint32_t maxAgeSeconds) = 0;
  virtual UGCQueryHandle_t CreateQueryUserUGCRequest(uint32_t account, int32_t list, int32_t match, int32_t sort,
                                                     uint32_t creatorApp, uint32_t consumerApp, uint32_t page) = 0;
  virtual UGCQueryHandle_t CreateQueryAllUGCRequest(int32_t queryType, int32_t match, uint32_t creatorApp,
                                                    uint32_t consumerApp, uint32_t page) = 0;
  virtual bool SetCloudFileNameFilter(UGCQueryHandle_t query, const char* name) = 0;
  virtual bool SetMatchAnyTag(UGCQueryHandle_t query, bool any) = 0;
  virtual bool SetSearchText(UGCQueryHandle_t query, const char* text) = 0;
  virtual bool SetRankedByTrendDays(UGCQueryHandle_t query, uint32_t days) = 0;
  virtual bool AddRequiredTag(UGCQueryHandle_t query, const char* tag) = 0;
  virtual bool AddExcludedTag(UGCQueryHandle_t query, const char* tag) = 0;
  virtual bool SetReturnLongDescription(UGCQueryHandle_t query, bool on) = 0;
  virtual bool SetReturnTotalOnly(UGCQueryHandle_t query, bool on) = 0;
  virtual bool SetAllowCachedResponse(UGCQueryHandle_t query, uint32_t maxAgeSeconds) = 0;
  virtual SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) = 0;
  virtual bool GetQueryUGCResult(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details) = 0;
  virtual bool ReleaseQueryUGCRequest(UGCQueryHandle_t query) = 0;
};

// The twenty interfaces the client hands out, in the order they are taken,
// each with its version string and the slot it fills in the interface
// context (SteamInterfaces below). Utils is taken with the pipe alone.
#define STEAM_CLIENT_INTERFACES(X)                                         \
  X(User, "SteamUser018", 0)                                               \
  X(Friends, "SteamFriends015", 1)                                         \
  X(Utils, "SteamUtils007", 2)                                             \
  X(Matchmaking, "SteamMatchMaking009", 3)                                 \
  X(MatchmakingServers, "SteamMatchMakingServers002", 6)                   \
  X(UserStats, "STEAMUSERSTATS_INTERFACE_VERSION011", 4)                   \
  X(Apps, "STEAMAPPS_INTERFACE_VERSION007", 5)                             \
  X(Networking, "SteamNetworking005", 7)                                   \
  X(RemoteStorage, "STEAMREMOTESTORAGE_INTERFACE_VERSION013", 8)           \
  X(Screenshots, "STEAMSCREENSHOTS_INTERFACE_VERSION002", 9)               \
  X(HTTP, "STEAMHTTP_INTERFACE_VERSION002", 10)                            \
  X(UnifiedMessages, "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001", 11)      \
  X(Controller, "SteamController003", 12)                                  \
  X(UGC, "STEAMUGC_INTERFACE_VERSION007", 13)                              \
  X(AppList, "STEAMAPPLIST_INTERFACE_VERSION001", 14)                      \
  X(Music, "STEAMMUSIC_INTERFACE_VERSION001", 15)                          \
  X(MusicRemote, "STEAMMUSICREMOTE_INTERFACE_VERSION001", 16)              \
  X(HTMLSurface, "STEAMHTMLSURFACE_INTERFACE_VERSION_003", 17)             \
  X(Inventory, "STEAMINVENTORY_INTERFACE_V001", 18)                        \
  X(Video, "STEAMVIDEO_INTERFACE_V001", 19)

using SteamWarningHook = void (*)(int32_t severity, const char* text);

// The client object: one getter per interface, in the order above, each
// answering null for a version it refuses; then the warning hook.
class ISteamClient {
  STEAM_INTERFACE(ISteamClient)
  virtual void* GetISteamUser(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamFriends(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamUtils(HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamMatchmaking(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamMatchmakingServers(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamUserStats(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamApps(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamNetworking(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamRemoteStorage(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamScreenshots(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamHTTP(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamUnifiedMessages(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamController(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamUGC(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamAppList(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamMusic(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamMusicRemote(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamHTMLSurface(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamInventory(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamVideo(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void SetWarningMessageHook(SteamWarningHook hook) = 0;
};

#undef STEAM_INTERFACE

// The interface context: twenty pointers, null until taken. The runner
// calls the eight typed ones.
struct SteamInterfaces {
  void* slots[20] = {};
  ISteamUser* User() const { return static_cast<ISteamUser*>(slots[0]); }
  ISteamFriends* Friends() const { return static_cast<ISteamFriends*>(slots[1]); }
  ISteamUtils* Utils() const { return static_cast<ISteamUtils*>(slots[2]); }
  ISteamUserStats* UserStats() const { return static_cast<ISteamUserStats*>(slots[4]); }
  ISteamApps* Apps() const { return static_cast<ISteamApps*>(slots[5]); }
  ISteamRemoteStorage* RemoteStorage() const { return static_cast<ISteamRemoteStorage*>(slots[8]); }
  ISteamScreenshots* Screenshots() const { return static_cast<ISteamScreenshots*>(slots[9]); }
  ISteamUGC* UGC() const { return static_cast<ISteamUGC*>(slots[13]); }
};

// ---------------------------------------------------------------------------
// Callback objects. The library keeps a pointer to each registered object
// and calls the three operations below, in this slot order; it may read the
// flags and the callback id. Nothing of the library's follows these three
// slots, so a derived class may add its own virtual operations after them.

class CCallbackBase {
 public:
  static constexpr uint8_t k_ECallbackFlagsRegistered = 1;
  static constexpr uint8_t k_ECallbackFlagsGameServer = 2;

  CCallbackBase() = default;
  CCallbackBase(const CCallbackBase&) = delete;
  CCallbackBase& operator=(const CCallbackBase&) = delete;

  // A call's result: the record, the I/O-failure flag and the call's handle.
  virtual void Run(void* record, bool ioFailure, SteamAPICall_t call) = 0;
  // A broadcast notification.
  virtual void Run(void* record) = 0;
  virtual int GetCallbackSizeBytes() = 0;
  // Ours, after the library's three: objects are freed through their base.
  virtual ~CCallbackBase() = default;

  uint8_t m_nCallbackFlags = 0;
  int32_t m_iCallback = 0;
};

// The layouts the library relies on.
static_assert(sizeof(CCallbackBase) == 16, "table, flags, callback id");
static_assert(offsetof(LeaderboardFindResult_t, m_hSteamLeaderboard) == 8);
static_assert(sizeof(LeaderboardEntry_t) == 32);
static_assert(offsetof(SteamUGCDetails_t, m_rgchTitle) == 24);
static_assert(sizeof(SteamParamStringArray_t) == 16);

// ---------------------------------------------------------------------------
// Entry points, looked up by name in this order; every one is required.

#define STEAM_ENTRY_POINTS(X)                                                \
  X(SteamAPI_Init, bool, (void))                                             \
  X(SteamAPI_InitSafe, bool, (void))                                         \
  X(SteamClient, ISteamClient*, (void))                                      \
  X(SteamAPI_RunCallbacks, void, (void))                                     \
  X(SteamAPI_Shutdown, void, (void))                                         \
  X(SteamAPI_GetHSteamUser, HSteamUser, (void))                              \
  X(SteamAPI_GetHSteamPipe, HSteamPipe, (void))                              \
  X(SteamAPI_RegisterCallback, void, (CCallbackBase * callback, int32_t id)) \
  X(SteamAPI_UnregisterCallback, void, (CCallbackBase * callback))           \
  X(SteamAPI_RegisterCallResult, void, (CCallbackBase * callback, SteamAPICall_t call)) \
  X(SteamAPI_UnregisterCallResult, void, (CCallbackBase * callback, SteamAPICall_t call))

// The loaded library's entry points.
struct SteamEntryPoints {
#define STEAM_ENTRY_POINTER(name, result, params) result(*name) params = nullptr;
  STEAM_ENTRY_POINTS(STEAM_ENTRY_POINTER)
#undef STEAM_ENTRY_POINTER
};

// The library, opened and bound; `handle` is the dynamic linker's.
struct SteamLibrary {
  void* handle = nullptr;
  SteamEntryPoints api;
  SteamLibrary() = default;
  SteamLibrary(const SteamLibrary&) = delete;
  SteamLibrary& operator=(const SteamLibrary&) = delete;
  ~SteamLibrary();  // closes the handle
};

// Loads the library from `path` (a file name the dynamic linker searches
// for, or a path) and looks up every entry point: null with `failure`
// naming why, each failure logged.
std::unique_ptr<SteamLibrary> Steam_LoadLibrary(const char* path, const char** failure);
