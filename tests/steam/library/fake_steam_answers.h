// The fake's answers, one class per interface. A slot of the generated
// tables answers through the operation of its published name and signature
// (types by their ABI class: enums int32_t, user ids uint64_t, records as
// their bytes); a slot whose operation is not here answers 0, and every
// call is logged either way.
#pragma once

#include <cstdint>
#include <string>

#include "fake_steam.h"

struct FakeAnswers {
  explicit FakeAnswers(FakeSteam& fake) : steam(fake) {}
  FakeSteam& steam;
};

struct FakeClient : FakeAnswers {
  using FakeAnswers::FakeAnswers;
#define FAKE_CLIENT_GETTER(name) void* GetISteam##name(int32_t user, int32_t pipe, const char* version);
  FAKE_CLIENT_GETTER(User)
  FAKE_CLIENT_GETTER(Friends)
  FAKE_CLIENT_GETTER(Matchmaking)
  FAKE_CLIENT_GETTER(MatchmakingServers)
  FAKE_CLIENT_GETTER(UserStats)
  FAKE_CLIENT_GETTER(Apps)
  FAKE_CLIENT_GETTER(Networking)
  FAKE_CLIENT_GETTER(RemoteStorage)
  FAKE_CLIENT_GETTER(Screenshots)
  FAKE_CLIENT_GETTER(HTTP)
  FAKE_CLIENT_GETTER(UnifiedMessages)
  FAKE_CLIENT_GETTER(Controller)
  FAKE_CLIENT_GETTER(UGC)
  FAKE_CLIENT_GETTER(AppList)
  FAKE_CLIENT_GETTER(Music)
  FAKE_CLIENT_GETTER(MusicRemote)
  FAKE_CLIENT_GETTER(HTMLSurface)
  FAKE_CLIENT_GETTER(Inventory)
  FAKE_CLIENT_GETTER(Video)
#undef FAKE_CLIENT_GETTER
  void* GetISteamUtils(int32_t pipe, const char* version);
  void SetWarningMessageHook(steam_abi::WarningHook hook);

 private:
  void* Give(int index, bool handlesRight, const char* version);
};

struct FakeUser : FakeAnswers {
  using FakeAnswers::FakeAnswers;
  bool BLoggedOn() { return steam.loggedOn; }
  uint64_t GetSteamID() { return steam.steamId; }
};

struct FakeFriends : FakeAnswers {
  using FakeAnswers::FakeAnswers;
  const char* GetPersonaName() { return "Tester"; }
  const char* GetFriendPersonaName(uint64_t user);
  void ActivateGameOverlay(const char* dialog);  // the overlay opens
  bool RequestUserInformation(uint64_t user, bool nameOnly);
};

struct FakeUtils : FakeAnswers {
  using FakeAnswers::FakeAnswers;
  uint32_t GetAppID() { return steam.appId; }
  bool IsOverlayEnabled() { return true; }
};

struct FakeApps : FakeAnswers {
  using FakeAnswers::FakeAnswers;
  const char* GetCurrentGameLanguage() { return "english"; }
  const char* GetAvailableGameLanguages() { return "english,german"; }
};

struct FakeUserStats : FakeAnswers {
  using FakeAnswers::FakeAnswers;
  bool RequestCurrentStats();
  bool GetStat(const char* name, int32_t* value);
  bool GetStat(const char* name, float* value);
  bool SetStat(const char* name, int32_t value);
  bool SetStat(const char* name, float value);
  bool UpdateAvgRateStat(const char* name, float count, double duration);
  bool GetAchievement(const char* name, bool* achieved);
  bool SetAchievement(const char* name);
  bool ClearAchievement(const char* name);
  bool StoreStats();
  bool ResetAllStats(bool achievementsToo);
  uint64_t FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display);
  uint64_t FindLeaderboard(const char* name);
  const char* GetLeaderboardName(uint64_t board);
  uint64_t DownloadLeaderboardEntries(uint64_t board, int32_t kind, int32_t start, int32_t end);
  bool GetDownloadedLeaderboardEntry(uint64_t entries, int32_t index, void* entry, int32_t* details,
                                     int32_t maxDetails);
  uint64_t UploadLeaderboardScore(uint64_t board, int32_t method, int32_t score, const int32_t* details, int32_t count);

  std::string boardName;  // GetLeaderboardName's answer, kept until the next call
};

struct FakeRemoteStorage : FakeAnswers {
  using FakeAnswers::FakeAnswers;
  bool FileWrite(const char* name, const void* data, int32_t size);
  int32_t FileRead(const char* name, void* data, int32_t size);
  bool FileForget(const char*) { return true; }
  bool FileDelete(const char* name) { return steam.cloud.erase(name) != 0; }
  uint64_t FileShare(const char* name);
  bool SetSyncPlatforms(const char*, int32_t) { return true; }
  bool FileExists(const char* name) { return steam.cloud.count(name) != 0; }
  bool FilePersisted(const char* name) { return FileExists(name); }
  int32_t GetFileSize(const char* name);
  bool GetQuota(int32_t* total, int32_t* available);
  bool IsCloudEnabledForAccount() { return true; }
  bool IsCloudEnabledForApp() { return true; }
  uint64_t PublishWorkshopFile(const char* file, const char* preview, uint32_t app, const char* title,
                               const char* description, int32_t visibility, void* tags, int32_t fileType);
  uint64_t UGCDownloadToLocation(uint64_t content, const char* path, uint32_t priority);
};

struct FakeScreenshots : FakeAnswers {
  using FakeAnswers::FakeAnswers;
  uint32_t AddScreenshotToLibrary(const char*, const char*, int32_t, int32_t) { return 77; }
};

struct FakeUgc : FakeAnswers {
  using FakeAnswers::FakeAnswers;
  uint64_t CreateQueryUserUGCRequest(uint32_t account, int32_t list, int32_t match, int32_t sort, uint32_t creator,
                                     uint32_t consumer, uint32_t page);
  uint64_t CreateQueryAllUGCRequest(int32_t type, int32_t match, uint32_t creator, uint32_t consumer, uint32_t page);
  uint64_t SendQueryUGCRequest(uint64_t query);
  bool GetQueryUGCResult(uint64_t query, uint32_t index, void* details);
  bool ReleaseQueryUGCRequest(uint64_t query) { return steam.queries.erase(query) != 0; }
  bool AddRequiredTag(uint64_t query, const char*) { return Live(query); }
  bool AddExcludedTag(uint64_t query, const char*) { return Live(query); }
  bool SetReturnLongDescription(uint64_t query, bool) { return Live(query); }
  bool SetReturnTotalOnly(uint64_t query, bool) { return Live(query); }
  bool SetAllowCachedResponse(uint64_t query, uint32_t) { return Live(query); }
  bool SetCloudFileNameFilter(uint64_t query, const char*) { return Live(query); }
  bool SetMatchAnyTag(uint64_t query, bool) { return Live(query); }
  bool SetSearchText(uint64_t query, const char*) { return Live(query); }
  bool SetRankedByTrendDays(uint64_t query, uint32_t) { return Live(query); }
  uint64_t RequestUGCDetails(uint64_t item, uint32_t maxAge);
  uint64_t CreateItem(uint32_t app, int32_t type);
  uint64_t StartItemUpdate(uint32_t, uint64_t item) { return 0x40000000ull + item; }
  bool SetItemTitle(uint64_t, const char*) { return true; }
  bool SetItemDescription(uint64_t, const char*) { return true; }
  bool SetItemVisibility(uint64_t, int32_t) { return true; }
  bool SetItemTags(uint64_t, const void*) { return true; }
  bool SetItemContent(uint64_t, const char*) { return true; }
  bool SetItemPreview(uint64_t, const char*) { return true; }
  // Every update submitted fails on the way.
  uint64_t SubmitItemUpdate(uint64_t update, const char* note);
  int32_t GetItemUpdateProgress(uint64_t update, uint64_t* processed, uint64_t* total);
  uint64_t SubscribeItem(uint64_t item);
  uint64_t UnsubscribeItem(uint64_t item);
  uint32_t GetNumSubscribedItems() { return uint32_t(steam.subscribed.size()); }
  uint32_t GetSubscribedItems(uint64_t* items, uint32_t maxItems);
  uint32_t GetItemState(uint64_t item);
  bool GetItemInstallInfo(uint64_t item, uint64_t* size, char* folder, uint32_t folderSize, uint32_t* timestamp);
  bool GetItemDownloadInfo(uint64_t item, uint64_t* downloaded, uint64_t* total);

 private:
  bool Live(uint64_t query) const { return steam.queries.count(query) != 0; }
};
