// The interfaces of the store's library the runner calls, each declared
// whole from its first slot to the last one the runner uses, in the order
// the library's Linux build lays its table out (g++ and clang give each
// virtual operation the next slot in declaration order; overloads too, so
// the int32 GetStat comes before the float one). Operations the runner
// never calls stand in their slots under their own names, unnamed
// parameters and all.
//
// These are binary interfaces: classes of pure virtual operations with no
// virtual destructor, so a table holds exactly the operations below. On
// Linux x86-64 a member call is an ordinary SysV call with the object first.
// Types travel by their ABI class and width: enums as int32_t, a user or
// group id (the library's 8-byte CSteamID) as uint64_t, in one register; an
// interface the client hands out as void *. A library object is never
// deleted through these classes: the library owns its interfaces.
#pragma once

#include <cstdint>

#include "steam_records.h"

using SteamWarningHook = void (*)(int32_t severity, const char* text);

#define STEAM_INTERFACE(name) \
 protected:                   \
  ~name() = default;          \
                              \
 public:                      \
  name() = default;           \
  name(const name&) = delete; \
  name& operator=(const name&) = delete;

// The client object ("SteamClient017"): pipes and users, then one getter
// per interface, each answering null for a version it refuses, and the
// warning hook.
class ISteamClient {
  STEAM_INTERFACE(ISteamClient)
  virtual HSteamPipe CreateSteamPipe() = 0;
  virtual bool BReleaseSteamPipe(HSteamPipe) = 0;
  virtual HSteamUser ConnectToGlobalUser(HSteamPipe) = 0;
  virtual HSteamUser CreateLocalUser(HSteamPipe*, int32_t) = 0;
  virtual void ReleaseUser(HSteamPipe, HSteamUser) = 0;
  virtual void* GetISteamUser(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamGameServer(HSteamUser, HSteamPipe, const char*) = 0;
  virtual void SetLocalIPBinding(uint32_t, uint16_t) = 0;
  virtual void* GetISteamFriends(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamUtils(HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamMatchmaking(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamMatchmakingServers(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamGenericInterface(HSteamUser, HSteamPipe, const char*) = 0;
  virtual void* GetISteamUserStats(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamGameServerStats(HSteamUser, HSteamPipe, const char*) = 0;
  virtual void* GetISteamApps(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamNetworking(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamRemoteStorage(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamScreenshots(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void RunFrame() = 0;
  virtual uint32_t GetIPCCallCount() = 0;
  virtual void SetWarningMessageHook(SteamWarningHook hook) = 0;
  virtual bool BShutdownIfAllPipesClosed() = 0;
  virtual void* GetISteamHTTP(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamUnifiedMessages(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamController(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamUGC(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamAppList(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamMusic(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamMusicRemote(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamHTMLSurface(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  // The library's in-process helpers (function pointers).
  virtual void Set_SteamAPI_CPostAPIResultInProcess(void*) = 0;
  virtual void Remove_SteamAPI_CPostAPIResultInProcess(void*) = 0;
  virtual void Set_SteamAPI_CCheckCallbackRegisteredInProcess(void*) = 0;
  virtual void* GetISteamInventory(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
  virtual void* GetISteamVideo(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
};

// "SteamUser018", up to its third slot.
class ISteamUser {
  STEAM_INTERFACE(ISteamUser)
  virtual HSteamUser GetHSteamUser() = 0;
  virtual bool BLoggedOn() = 0;
  virtual uint64_t GetSteamID() = 0;
};

// "SteamFriends015", up to RequestUserInformation.
class ISteamFriends {
  STEAM_INTERFACE(ISteamFriends)
  virtual const char* GetPersonaName() = 0;
  virtual SteamAPICall_t SetPersonaName(const char*) = 0;
  virtual int32_t GetPersonaState() = 0;
  virtual int32_t GetFriendCount(int32_t) = 0;
  virtual uint64_t GetFriendByIndex(int32_t, int32_t) = 0;
  virtual int32_t GetFriendRelationship(uint64_t) = 0;
  virtual int32_t GetFriendPersonaState(uint64_t) = 0;
  virtual const char* GetFriendPersonaName(uint64_t user) = 0;
  virtual bool GetFriendGamePlayed(uint64_t, void*) = 0;
  virtual const char* GetFriendPersonaNameHistory(uint64_t, int32_t) = 0;
  virtual int32_t GetFriendSteamLevel(uint64_t) = 0;
  virtual const char* GetPlayerNickname(uint64_t) = 0;
  virtual int32_t GetFriendsGroupCount() = 0;
  virtual int16_t GetFriendsGroupIDByIndex(int32_t) = 0;
  virtual const char* GetFriendsGroupName(int16_t) = 0;
  virtual int32_t GetFriendsGroupMembersCount(int16_t) = 0;
  virtual void GetFriendsGroupMembersList(int16_t, uint64_t*, int32_t) = 0;
  virtual bool HasFriend(uint64_t, int32_t) = 0;
  virtual int32_t GetClanCount() = 0;
  virtual uint64_t GetClanByIndex(int32_t) = 0;
  virtual const char* GetClanName(uint64_t) = 0;
  virtual const char* GetClanTag(uint64_t) = 0;
  virtual bool GetClanActivityCounts(uint64_t, int32_t*, int32_t*, int32_t*) = 0;
  virtual SteamAPICall_t DownloadClanActivityCounts(uint64_t*, int32_t) = 0;
  virtual int32_t GetFriendCountFromSource(uint64_t) = 0;
  virtual uint64_t GetFriendFromSourceByIndex(uint64_t, int32_t) = 0;
  virtual bool IsUserInSource(uint64_t, uint64_t) = 0;
  virtual void SetInGameVoiceSpeaking(uint64_t, bool) = 0;
  virtual void ActivateGameOverlay(const char* dialog) = 0;
  virtual void ActivateGameOverlayToUser(const char* dialog, uint64_t user) = 0;
  virtual void ActivateGameOverlayToWebPage(const char* url) = 0;
  virtual void ActivateGameOverlayToStore(AppId_t appId, int32_t flag) = 0;
  virtual void SetPlayedWith(uint64_t) = 0;
  virtual void ActivateGameOverlayInviteDialog(uint64_t) = 0;
  virtual int32_t GetSmallFriendAvatar(uint64_t) = 0;
  virtual int32_t GetMediumFriendAvatar(uint64_t) = 0;
  virtual int32_t GetLargeFriendAvatar(uint64_t) = 0;
  // True when the library must fetch the name first.
  virtual bool RequestUserInformation(uint64_t user, bool nameOnly) = 0;
};

// "SteamUtils007", up to IsOverlayEnabled.
class ISteamUtils {
  STEAM_INTERFACE(ISteamUtils)
  virtual uint32_t GetSecondsSinceAppActive() = 0;
  virtual uint32_t GetSecondsSinceComputerActive() = 0;
  virtual int32_t GetConnectedUniverse() = 0;
  virtual uint32_t GetServerRealTime() = 0;
  virtual const char* GetIPCountry() = 0;
  virtual bool GetImageSize(int32_t, uint32_t*, uint32_t*) = 0;
  virtual bool GetImageRGBA(int32_t, uint8_t*, int32_t) = 0;
  virtual bool GetCSERIPPort(uint32_t*, uint16_t*) = 0;
  virtual uint8_t GetCurrentBatteryPower() = 0;
  virtual uint32_t GetAppID() = 0;
  virtual void SetOverlayNotificationPosition(int32_t) = 0;
  virtual bool IsAPICallCompleted(SteamAPICall_t, bool*) = 0;
  virtual int32_t GetAPICallFailureReason(SteamAPICall_t) = 0;
  virtual bool GetAPICallResult(SteamAPICall_t, void*, int32_t, int32_t, bool*) = 0;
  virtual void RunFrame() = 0;
  virtual uint32_t GetIPCCallCount() = 0;
  virtual void SetWarningMessageHook(SteamWarningHook) = 0;
  virtual bool IsOverlayEnabled() = 0;
};

// "STEAMUSERSTATS_INTERFACE_VERSION011", up to UploadLeaderboardScore.
class ISteamUserStats {
  STEAM_INTERFACE(ISteamUserStats)
  virtual bool RequestCurrentStats() = 0;
  virtual bool GetStat(const char* name, int32_t* value) = 0;
  virtual bool GetStat(const char* name, float* value) = 0;
  virtual bool SetStat(const char* name, int32_t value) = 0;
  virtual bool SetStat(const char* name, float value) = 0;
  virtual bool UpdateAvgRateStat(const char* name, float count, double duration) = 0;
  virtual bool GetAchievement(const char* name, bool* achieved) = 0;
  virtual bool SetAchievement(const char* name) = 0;
  virtual bool ClearAchievement(const char* name) = 0;
  virtual bool GetAchievementAndUnlockTime(const char*, bool*, uint32_t*) = 0;
  virtual bool StoreStats() = 0;
  virtual int32_t GetAchievementIcon(const char*) = 0;
  virtual const char* GetAchievementDisplayAttribute(const char*, const char*) = 0;
  virtual bool IndicateAchievementProgress(const char*, uint32_t, uint32_t) = 0;
  virtual uint32_t GetNumAchievements() = 0;
  virtual const char* GetAchievementName(uint32_t) = 0;
  virtual SteamAPICall_t RequestUserStats(uint64_t) = 0;
  virtual bool GetUserStat(uint64_t, const char*, int32_t*) = 0;
  virtual bool GetUserStat(uint64_t, const char*, float*) = 0;
  virtual bool GetUserAchievement(uint64_t, const char*, bool*) = 0;
  virtual bool GetUserAchievementAndUnlockTime(uint64_t, const char*, bool*, uint32_t*) = 0;
  virtual bool ResetAllStats(bool achievementsToo) = 0;
  virtual SteamAPICall_t FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) = 0;
  virtual SteamAPICall_t FindLeaderboard(const char* name) = 0;
  virtual const char* GetLeaderboardName(SteamLeaderboard_t board) = 0;
  virtual int32_t GetLeaderboardEntryCount(SteamLeaderboard_t) = 0;
  virtual int32_t GetLeaderboardSortMethod(SteamLeaderboard_t) = 0;
  virtual int32_t GetLeaderboardDisplayType(SteamLeaderboard_t) = 0;
  virtual SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, int32_t kind, int32_t start,
                                                    int32_t end) = 0;
  virtual SteamAPICall_t DownloadLeaderboardEntriesForUsers(SteamLeaderboard_t, uint64_t*, int32_t) = 0;
  virtual bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int32_t index,
                                             LeaderboardEntry_t* entry, int32_t* details, int32_t maxDetails) = 0;
  // method 1 keeps the best score, 2 forces the update.
  virtual SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, int32_t method, int32_t score,
                                                const int32_t* details, int32_t count) = 0;
};

// "STEAMAPPS_INTERFACE_VERSION007", up to its languages.
class ISteamApps {
  STEAM_INTERFACE(ISteamApps)
  virtual bool BIsSubscribed() = 0;
  virtual bool BIsLowViolence() = 0;
  virtual bool BIsCybercafe() = 0;
  virtual bool BIsVACBanned() = 0;
  virtual const char* GetCurrentGameLanguage() = 0;
  virtual const char* GetAvailableGameLanguages() = 0;
};

// "STEAMREMOTESTORAGE_INTERFACE_VERSION013", whole.
class ISteamRemoteStorage {
  STEAM_INTERFACE(ISteamRemoteStorage)
  virtual bool FileWrite(const char* name, const void* data, int32_t size) = 0;
  virtual int32_t FileRead(const char* name, void* data, int32_t size) = 0;
  virtual SteamAPICall_t FileWriteAsync(const char*, const void*, uint32_t) = 0;
  virtual SteamAPICall_t FileReadAsync(const char*, uint32_t, uint32_t) = 0;
  virtual bool FileReadAsyncComplete(SteamAPICall_t, void*, uint32_t) = 0;
  virtual bool FileForget(const char* name) = 0;
  virtual bool FileDelete(const char* name) = 0;
  virtual SteamAPICall_t FileShare(const char* name) = 0;
  // `platforms` is a bit set; all bits set is every platform.
  virtual bool SetSyncPlatforms(const char* name, int32_t platforms) = 0;
  virtual UGCFileWriteStreamHandle_t FileWriteStreamOpen(const char*) = 0;
  virtual bool FileWriteStreamWriteChunk(UGCFileWriteStreamHandle_t, const void*, int32_t) = 0;
  virtual bool FileWriteStreamClose(UGCFileWriteStreamHandle_t) = 0;
  virtual bool FileWriteStreamCancel(UGCFileWriteStreamHandle_t) = 0;
  virtual bool FileExists(const char* name) = 0;
  virtual bool FilePersisted(const char* name) = 0;
  virtual int32_t GetFileSize(const char* name) = 0;
  virtual int64_t GetFileTimestamp(const char*) = 0;
  virtual int32_t GetSyncPlatforms(const char*) = 0;
  virtual int32_t GetFileCount() = 0;
  virtual const char* GetFileNameAndSize(int32_t, int32_t*) = 0;
  virtual bool GetQuota(int32_t* total, int32_t* available) = 0;
  virtual bool IsCloudEnabledForAccount() = 0;
  virtual bool IsCloudEnabledForApp() = 0;
  virtual void SetCloudEnabledForApp(bool) = 0;
  virtual SteamAPICall_t UGCDownload(UGCHandle_t, uint32_t) = 0;
  virtual bool GetUGCDownloadProgress(UGCHandle_t, int32_t*, int32_t*) = 0;
  virtual bool GetUGCDetails(UGCHandle_t, AppId_t*, char**, int32_t*, uint64_t*) = 0;
  virtual int32_t UGCRead(UGCHandle_t, void*, int32_t, uint32_t, int32_t) = 0;
  virtual int32_t GetCachedUGCCount() = 0;
  virtual UGCHandle_t GetCachedUGCHandle(int32_t) = 0;
  virtual SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, AppId_t appId, const char* title,
                                             const char* description, int32_t visibility, SteamParamStringArray_t* tags,
                                             int32_t fileType) = 0;
  virtual PublishedFileUpdateHandle_t CreatePublishedFileUpdateRequest(PublishedFileId_t) = 0;
  virtual bool UpdatePublishedFileFile(PublishedFileUpdateHandle_t, const char*) = 0;
  virtual bool UpdatePublishedFilePreviewFile(PublishedFileUpdateHandle_t, const char*) = 0;
  virtual bool UpdatePublishedFileTitle(PublishedFileUpdateHandle_t, const char*) = 0;
  virtual bool UpdatePublishedFileDescription(PublishedFileUpdateHandle_t, const char*) = 0;
  virtual bool UpdatePublishedFileVisibility(PublishedFileUpdateHandle_t, int32_t) = 0;
  virtual bool UpdatePublishedFileTags(PublishedFileUpdateHandle_t, SteamParamStringArray_t*) = 0;
  virtual SteamAPICall_t CommitPublishedFileUpdate(PublishedFileUpdateHandle_t) = 0;
  virtual SteamAPICall_t GetPublishedFileDetails(PublishedFileId_t, uint32_t) = 0;
  virtual SteamAPICall_t DeletePublishedFile(PublishedFileId_t) = 0;
  virtual SteamAPICall_t EnumerateUserPublishedFiles(uint32_t) = 0;
  virtual SteamAPICall_t SubscribePublishedFile(PublishedFileId_t) = 0;
  virtual SteamAPICall_t EnumerateUserSubscribedFiles(uint32_t) = 0;
  virtual SteamAPICall_t UnsubscribePublishedFile(PublishedFileId_t) = 0;
  virtual bool UpdatePublishedFileSetChangeDescription(PublishedFileUpdateHandle_t, const char*) = 0;
  virtual SteamAPICall_t GetPublishedItemVoteDetails(PublishedFileId_t) = 0;
  virtual SteamAPICall_t UpdateUserPublishedItemVote(PublishedFileId_t, bool) = 0;
  virtual SteamAPICall_t GetUserPublishedItemVoteDetails(PublishedFileId_t) = 0;
  virtual SteamAPICall_t EnumerateUserSharedWorkshopFiles(uint64_t, uint32_t, SteamParamStringArray_t*,
                                                          SteamParamStringArray_t*) = 0;
  virtual SteamAPICall_t PublishVideo(int32_t, const char*, const char*, const char*, AppId_t, const char*, const char*,
                                      int32_t, SteamParamStringArray_t*) = 0;
  virtual SteamAPICall_t SetUserPublishedFileAction(PublishedFileId_t, int32_t) = 0;
  virtual SteamAPICall_t EnumeratePublishedFilesByUserAction(int32_t, uint32_t) = 0;
  virtual SteamAPICall_t EnumeratePublishedWorkshopFiles(int32_t, uint32_t, uint32_t, uint32_t,
                                                         SteamParamStringArray_t*, SteamParamStringArray_t*) = 0;
  virtual SteamAPICall_t UGCDownloadToLocation(UGCHandle_t content, const char* path, uint32_t priority) = 0;
};

// "STEAMSCREENSHOTS_INTERFACE_VERSION002", up to HookScreenshots.
class ISteamScreenshots {
  STEAM_INTERFACE(ISteamScreenshots)
  virtual ScreenshotHandle WriteScreenshot(void*, uint32_t, int32_t, int32_t) = 0;
  virtual ScreenshotHandle AddScreenshotToLibrary(const char* file, const char* thumbnail, int32_t width,
                                                  int32_t height) = 0;
  virtual void TriggerScreenshot() = 0;
  virtual void HookScreenshots(bool hook) = 0;
};

// "STEAMUGC_INTERFACE_VERSION007", up to GetItemDownloadInfo.
class ISteamUGC {
  STEAM_INTERFACE(ISteamUGC)
  virtual UGCQueryHandle_t CreateQueryUserUGCRequest(AccountID_t account, int32_t list, int32_t match, int32_t sort,
                                                     AppId_t creatorApp, AppId_t consumerApp, uint32_t page) = 0;
  virtual UGCQueryHandle_t CreateQueryAllUGCRequest(int32_t queryType, int32_t match, AppId_t creatorApp,
                                                    AppId_t consumerApp, uint32_t page) = 0;
  virtual UGCQueryHandle_t CreateQueryUGCDetailsRequest(PublishedFileId_t*, uint32_t) = 0;
  virtual SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) = 0;
  virtual bool GetQueryUGCResult(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details) = 0;
  virtual bool GetQueryUGCPreviewURL(UGCQueryHandle_t, uint32_t, char*, uint32_t) = 0;
  virtual bool GetQueryUGCMetadata(UGCQueryHandle_t, uint32_t, char*, uint32_t) = 0;
  virtual bool GetQueryUGCChildren(UGCQueryHandle_t, uint32_t, PublishedFileId_t*, uint32_t) = 0;
  virtual bool GetQueryUGCStatistic(UGCQueryHandle_t, uint32_t, int32_t, uint32_t*) = 0;
  virtual uint32_t GetQueryUGCNumAdditionalPreviews(UGCQueryHandle_t, uint32_t) = 0;
  virtual bool GetQueryUGCAdditionalPreview(UGCQueryHandle_t, uint32_t, uint32_t, char*, uint32_t, bool*) = 0;
  virtual uint32_t GetQueryUGCNumKeyValueTags(UGCQueryHandle_t, uint32_t) = 0;
  virtual bool GetQueryUGCKeyValueTag(UGCQueryHandle_t, uint32_t, uint32_t, char*, uint32_t, char*, uint32_t) = 0;
  virtual bool ReleaseQueryUGCRequest(UGCQueryHandle_t query) = 0;
  virtual bool AddRequiredTag(UGCQueryHandle_t query, const char* tag) = 0;
  virtual bool AddExcludedTag(UGCQueryHandle_t query, const char* tag) = 0;
  virtual bool SetReturnKeyValueTags(UGCQueryHandle_t, bool) = 0;
  virtual bool SetReturnLongDescription(UGCQueryHandle_t query, bool on) = 0;
  virtual bool SetReturnMetadata(UGCQueryHandle_t, bool) = 0;
  virtual bool SetReturnChildren(UGCQueryHandle_t, bool) = 0;
  virtual bool SetReturnAdditionalPreviews(UGCQueryHandle_t, bool) = 0;
  virtual bool SetReturnTotalOnly(UGCQueryHandle_t query, bool on) = 0;
  virtual bool SetLanguage(UGCQueryHandle_t, const char*) = 0;
  virtual bool SetAllowCachedResponse(UGCQueryHandle_t query, uint32_t maxAgeSeconds) = 0;
  virtual bool SetCloudFileNameFilter(UGCQueryHandle_t query, const char* name) = 0;
  virtual bool SetMatchAnyTag(UGCQueryHandle_t query, bool any) = 0;
  virtual bool SetSearchText(UGCQueryHandle_t query, const char* text) = 0;
  virtual bool SetRankedByTrendDays(UGCQueryHandle_t query, uint32_t days) = 0;
  virtual bool AddRequiredKeyValueTag(UGCQueryHandle_t, const char*, const char*) = 0;
  virtual SteamAPICall_t RequestUGCDetails(PublishedFileId_t item, uint32_t maxAgeSeconds) = 0;
  virtual SteamAPICall_t CreateItem(AppId_t appId, int32_t fileType) = 0;
  virtual UGCUpdateHandle_t StartItemUpdate(AppId_t appId, PublishedFileId_t item) = 0;
  virtual bool SetItemTitle(UGCUpdateHandle_t update, const char* title) = 0;
  virtual bool SetItemDescription(UGCUpdateHandle_t update, const char* description) = 0;
  virtual bool SetItemUpdateLanguage(UGCUpdateHandle_t, const char*) = 0;
  virtual bool SetItemMetadata(UGCUpdateHandle_t, const char*) = 0;
  virtual bool SetItemVisibility(UGCUpdateHandle_t update, int32_t visibility) = 0;
  virtual bool SetItemTags(UGCUpdateHandle_t update, const SteamParamStringArray_t* tags) = 0;
  virtual bool SetItemContent(UGCUpdateHandle_t update, const char* folder) = 0;
  virtual bool SetItemPreview(UGCUpdateHandle_t update, const char* file) = 0;
  virtual bool RemoveItemKeyValueTags(UGCUpdateHandle_t, const char*) = 0;
  virtual bool AddItemKeyValueTag(UGCUpdateHandle_t, const char*, const char*) = 0;
  virtual SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t update, const char* note) = 0;
  virtual int32_t GetItemUpdateProgress(UGCUpdateHandle_t update, uint64_t* processed, uint64_t* total) = 0;
  virtual SteamAPICall_t SetUserItemVote(PublishedFileId_t, bool) = 0;
  virtual SteamAPICall_t GetUserItemVote(PublishedFileId_t) = 0;
  virtual SteamAPICall_t AddItemToFavorites(AppId_t, PublishedFileId_t) = 0;
  virtual SteamAPICall_t RemoveItemFromFavorites(AppId_t, PublishedFileId_t) = 0;
  virtual SteamAPICall_t SubscribeItem(PublishedFileId_t item) = 0;
  virtual SteamAPICall_t UnsubscribeItem(PublishedFileId_t item) = 0;
  virtual uint32_t GetNumSubscribedItems() = 0;
  virtual uint32_t GetSubscribedItems(PublishedFileId_t* items, uint32_t maxItems) = 0;
  virtual uint32_t GetItemState(PublishedFileId_t item) = 0;
  // The folder text is cut to `folderSize` bytes with its terminator.
  virtual bool GetItemInstallInfo(PublishedFileId_t item, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                                  uint32_t* timestamp) = 0;
  virtual bool GetItemDownloadInfo(PublishedFileId_t item, uint64_t* downloaded, uint64_t* total) = 0;
};

#undef STEAM_INTERFACE

// The twenty interfaces the client hands out, in the order they are taken,
// each with its version string and the slot it fills in the interface
// context (SteamInterfaces below). Utils is taken with the pipe alone.
#define STEAM_CLIENT_INTERFACES(X)                                    \
  X(User, "SteamUser018", 0)                                          \
  X(Friends, "SteamFriends015", 1)                                    \
  X(Utils, "SteamUtils007", 2)                                        \
  X(Matchmaking, "SteamMatchMaking009", 3)                            \
  X(MatchmakingServers, "SteamMatchMakingServers002", 6)              \
  X(UserStats, "STEAMUSERSTATS_INTERFACE_VERSION011", 4)              \
  X(Apps, "STEAMAPPS_INTERFACE_VERSION007", 5)                        \
  X(Networking, "SteamNetworking005", 7)                              \
  X(RemoteStorage, "STEAMREMOTESTORAGE_INTERFACE_VERSION013", 8)      \
  X(Screenshots, "STEAMSCREENSHOTS_INTERFACE_VERSION002", 9)          \
  X(HTTP, "STEAMHTTP_INTERFACE_VERSION002", 10)                       \
  X(UnifiedMessages, "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001", 11) \
  X(Controller, "SteamController003", 12)                             \
  X(UGC, "STEAMUGC_INTERFACE_VERSION007", 13)                         \
  X(AppList, "STEAMAPPLIST_INTERFACE_VERSION001", 14)                 \
  X(Music, "STEAMMUSIC_INTERFACE_VERSION001", 15)                     \
  X(MusicRemote, "STEAMMUSICREMOTE_INTERFACE_VERSION001", 16)         \
  X(HTMLSurface, "STEAMHTMLSURFACE_INTERFACE_VERSION_003", 17)        \
  X(Inventory, "STEAMINVENTORY_INTERFACE_V001", 18)                   \
  X(Video, "STEAMVIDEO_INTERFACE_V001", 19)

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
