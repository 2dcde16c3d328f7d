#include "fake_steam.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

std::unique_ptr<FakeSteam> g_fake;

// The library's own state, made on first use: a populated world when no
// test made one first (a whole client loading the library by itself).
FakeSteam& Instance() {
  if (!g_fake) {
    g_fake = std::make_unique<FakeSteam>();
    g_fake->Populate();
  }
  return *g_fake;
}

std::string ArgText(const char* text) { return text != nullptr ? text : "(null)"; }
std::string ArgText(const std::string& text) { return text; }
std::string ArgText(bool flag) { return flag ? "1" : "0"; }
std::string ArgText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}
std::string ArgText(double value) { return ArgText(float(value)); }
template <typename Integer>
std::string ArgText(Integer value) {
  return std::to_string(value);
}

template <size_t N>
void Copy(char (&field)[N], const std::string& text) {
  std::snprintf(field, N, "%s", text.c_str());
}

// The library's answer for the interfaces it gives no fake of.
int g_unused;

}  // namespace

FakeSteam* Fake() { return g_fake.get(); }

FakeSteam& FakeSteam_Reset() {
  g_fake = std::make_unique<FakeSteam>();
  return *g_fake;
}

template <typename... Args>
bool FakeSteam::Log(const char* name, const Args&... args) {
  std::string line = name;
  ((line += " " + ArgText(args)), ...);
  calls.push_back(line);
  return true;
}

void FakeSteam::Populate() {
  boards["kills"] = 901;
  personaNames[steamId] = "Ann \"the\" Bold";
  personaNames[0x22] = "Bo";
  entries = {LeaderboardEntry_t{steamId, 1, 300, 2, 0}, LeaderboardEntry_t{0x22, 2, 120, 0, 0}};
  entryDetails = {{1, 2}, {}};
  cloud["notes.txt"] = {'h', 'i'};
  for (int i = 0; i < 3; ++i) {
    FakeItem item;
    item.publishedFileId = 5000 + uint64_t(i);
    item.title = "item " + std::to_string(i);
    item.owner = steamId;
    item.tags = "maps";
    workshop.push_back(item);
  }
  subscribed = {5000, 5001};
  installed[5000] = "/workshop/content/480/5000";
  Broadcast(ScreenshotRequested_t{});  // the player asks for one at once
}

// ---------------------------------------------------------------------------
// Entry points' work

bool FakeSteam::Expects(CCallbackBase* target, const Due& due) {
  if (target->m_iCallback == due.id && target->GetCallbackSizeBytes() == due.size) return true;
  ++mismatches;
  Log("mismatch", due.id, target->m_iCallback, target->GetCallbackSizeBytes());
  return false;
}

void FakeSteam::RunCallbacks() {
  std::vector<Due> ready;
  ready.swap(due_);
  for (const Due& due : ready) {
    if (due.call == 0) {
      std::vector<CCallbackBase*> targets;
      for (auto [it, end] = callbacks_.equal_range(due.id); it != end; ++it) targets.push_back(it->second);
      for (CCallbackBase* target : targets) {
        if (Expects(target, due)) target->Run(due.record.get());
      }
      continue;
    }
    auto it = results_.find(due.call);
    if (it == results_.end()) continue;
    CCallbackBase* target = it->second;
    results_.erase(it);
    if (Expects(target, due)) target->Run(due.record.get(), due.ioFailure, due.call);
  }
}

void FakeSteam::RegisterCallback(CCallbackBase* callback, int32_t id) { callbacks_.insert({id, callback}); }

void FakeSteam::UnregisterCallback(CCallbackBase* callback) {
  for (auto it = callbacks_.begin(); it != callbacks_.end();) {
    it = it->second == callback ? callbacks_.erase(it) : std::next(it);
  }
}

// ---------------------------------------------------------------------------
// The client object: an interface for its own version and handles only,
// until the client refuses the rest.

void* FakeSteam::Give(int index, const char* version, const char* expected, bool handlesRight, void* interface) {
  if (index >= interfacesGiven || version == nullptr || std::strcmp(version, expected) != 0 || !handlesRight) {
    Log("refused", ArgText(version));
    return nullptr;
  }
  return interface;
}

#define FAKE_GETTER(name, index, expected, given)                                          \
  void* FakeSteam::GetISteam##name(HSteamUser user, HSteamPipe pipe, const char* version) { \
    return Give(index, version, expected, user == kUser && pipe == kPipe, given);           \
  }
FAKE_GETTER(User, 0, "SteamUser018", static_cast<ISteamUser*>(this))
FAKE_GETTER(Friends, 1, "SteamFriends015", static_cast<ISteamFriends*>(this))
FAKE_GETTER(Matchmaking, 3, "SteamMatchMaking009", &g_unused)
FAKE_GETTER(MatchmakingServers, 4, "SteamMatchMakingServers002", &g_unused)
FAKE_GETTER(UserStats, 5, "STEAMUSERSTATS_INTERFACE_VERSION011", static_cast<ISteamUserStats*>(this))
FAKE_GETTER(Apps, 6, "STEAMAPPS_INTERFACE_VERSION007", static_cast<ISteamApps*>(this))
FAKE_GETTER(Networking, 7, "SteamNetworking005", &g_unused)
FAKE_GETTER(RemoteStorage, 8, "STEAMREMOTESTORAGE_INTERFACE_VERSION013", static_cast<ISteamRemoteStorage*>(this))
FAKE_GETTER(Screenshots, 9, "STEAMSCREENSHOTS_INTERFACE_VERSION002", static_cast<ISteamScreenshots*>(this))
FAKE_GETTER(HTTP, 10, "STEAMHTTP_INTERFACE_VERSION002", &g_unused)
FAKE_GETTER(UnifiedMessages, 11, "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001", &g_unused)
FAKE_GETTER(Controller, 12, "SteamController003", &g_unused)
FAKE_GETTER(UGC, 13, "STEAMUGC_INTERFACE_VERSION007", static_cast<ISteamUGC*>(this))
FAKE_GETTER(AppList, 14, "STEAMAPPLIST_INTERFACE_VERSION001", &g_unused)
FAKE_GETTER(Music, 15, "STEAMMUSIC_INTERFACE_VERSION001", &g_unused)
FAKE_GETTER(MusicRemote, 16, "STEAMMUSICREMOTE_INTERFACE_VERSION001", &g_unused)
FAKE_GETTER(HTMLSurface, 17, "STEAMHTMLSURFACE_INTERFACE_VERSION_003", &g_unused)
FAKE_GETTER(Inventory, 18, "STEAMINVENTORY_INTERFACE_V001", &g_unused)
FAKE_GETTER(Video, 19, "STEAMVIDEO_INTERFACE_V001", &g_unused)
#undef FAKE_GETTER

void* FakeSteam::GetISteamUtils(HSteamPipe pipe, const char* version) {
  return Give(2, version, "SteamUtils007", pipe == kPipe, static_cast<ISteamUtils*>(this));
}

// ---------------------------------------------------------------------------
// Friends

const char* FakeSteam::GetFriendPersonaName(uint64_t user) {
  auto it = personaNames.find(user);
  return it != personaNames.end() ? it->second.c_str() : "";
}

bool FakeSteam::RequestUserInformation(uint64_t user, bool nameOnly) {
  Log("RequestUserInformation", user, nameOnly);
  return personaNames.count(user) == 0;
}

// ---------------------------------------------------------------------------
// Statistics

bool FakeSteam::SetAchievement(const char* name) {
  Log("SetAchievement", name);
  stats[std::string("ach:") + name] = 1;
  return true;
}
bool FakeSteam::GetAchievement(const char* name, bool* achieved) {
  auto it = stats.find(std::string("ach:") + name);
  if (it == stats.end()) return false;
  *achieved = it->second != 0;
  return true;
}
bool FakeSteam::ClearAchievement(const char* name) {
  Log("ClearAchievement", name);
  stats[std::string("ach:") + name] = 0;
  return true;
}
bool FakeSteam::SetStat(const char* name, int32_t value) {
  Log("SetStat", name, value);
  stats[name] = value;
  return true;
}
bool FakeSteam::SetStat(const char* name, float value) {
  Log("SetStat", name, value);
  floatStats[name] = value;
  return true;
}
bool FakeSteam::UpdateAvgRateStat(const char* name, float count, double duration) {
  Log("UpdateAvgRateStat", name, count, duration);
  floatStats[name] = duration > 0 ? float(count / duration) : 0.0f;
  return true;
}
bool FakeSteam::GetStat(const char* name, int32_t* value) {
  auto it = stats.find(name);
  if (it == stats.end()) return false;
  *value = it->second;
  return true;
}
bool FakeSteam::GetStat(const char* name, float* value) {
  auto it = floatStats.find(name);
  if (it == floatStats.end()) return false;
  *value = it->second;
  return true;
}
bool FakeSteam::ResetAllStats(bool achievementsToo) {
  Log("ResetAllStats", achievementsToo);
  floatStats.clear();
  for (auto it = stats.begin(); it != stats.end();) {
    const bool achievement = it->first.rfind("ach:", 0) == 0;
    it = achievement && !achievementsToo ? std::next(it) : stats.erase(it);
  }
  return true;
}
bool FakeSteam::RequestCurrentStats() {
  Log("RequestCurrentStats");
  Schedule(0, UserStatsReceived_t{appId, 1}, false);
  return true;
}
bool FakeSteam::StoreStats() {
  Log("StoreStats");
  ++storeCalls;
  return statsAccepted;
}

// ---------------------------------------------------------------------------
// Leaderboards

std::string FakeSteam::BoardName(SteamLeaderboard_t board) const {
  for (const auto& [name, handle] : boards) {
    if (handle == board) return name;
  }
  return "";
}

SteamAPICall_t FakeSteam::FindLeaderboard(const char* name) {
  Log("FindLeaderboard", name);
  if (ioFailingFinds.erase(name)) return Answer(LeaderboardFindResult_t{}, true);
  auto it = boards.find(name);
  return Answer(LeaderboardFindResult_t{it != boards.end(), it != boards.end() ? it->second : 0});
}

SteamAPICall_t FakeSteam::FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) {
  Log("FindOrCreateLeaderboard", name, sort, display);
  if (!boards.count(name)) boards[name] = 900 + boards.size();
  return Answer(LeaderboardFindResult_t{true, boards[name]});
}

SteamAPICall_t FakeSteam::UploadLeaderboardScore(SteamLeaderboard_t board, int32_t method, int32_t score,
                                                 const int32_t* details, int32_t count) {
  std::string line = "Upload " + BoardName(board) + " method " + std::to_string(method) + " score " +
                     std::to_string(score) + " details " + std::to_string(count);
  for (int32_t i = 0; i < count; ++i) line += " " + std::to_string(details[i]);
  calls.push_back(line);
  return Answer(LeaderboardScoreUploaded_t{true, board, score, score > 100});
}

SteamAPICall_t FakeSteam::DownloadLeaderboardEntries(SteamLeaderboard_t board, int32_t kind, int32_t start,
                                                     int32_t end) {
  calls.push_back("Download " + BoardName(board) + " kind " + std::to_string(kind) + " " + std::to_string(start) +
                  ".." + std::to_string(end));
  return Answer(LeaderboardScoresDownloaded_t{board, 55, reportedEntryCount.value_or(int32_t(entries.size()))});
}

bool FakeSteam::GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t, int32_t index, LeaderboardEntry_t* entry,
                                              int32_t* details, int32_t maxDetails) {
  if (index < 0 || size_t(index) >= entries.size()) return false;
  *entry = entries[size_t(index)];
  if (size_t(index) < entryDetails.size()) {
    const std::vector<int32_t>& values = entryDetails[size_t(index)];
    for (size_t i = 0; i < values.size() && int32_t(i) < maxDetails; ++i) details[i] = values[i];
  }
  return true;
}

const char* FakeSteam::GetLeaderboardName(SteamLeaderboard_t board) {
  boardName_ = BoardName(board);
  return boardName_.c_str();
}

// ---------------------------------------------------------------------------
// Cloud files

bool FakeSteam::GetQuota(int32_t* total, int32_t* available) {
  int32_t used = 0;
  for (const auto& [name, bytes] : cloud) used += int32_t(bytes.size());
  *total = quota;
  *available = quota - used;
  return true;
}
int32_t FakeSteam::GetFileSize(const char* name) {
  auto it = cloud.find(name);
  return it != cloud.end() ? int32_t(it->second.size()) : 0;
}
bool FakeSteam::FileDelete(const char* name) {
  Log("FileDelete", name);
  return cloud.erase(name) != 0;
}
bool FakeSteam::FileForget(const char* name) { return Log("FileForget", name); }
bool FakeSteam::FileWrite(const char* name, const void* data, int32_t size) {
  Log("FileWrite", name, size);
  if (size < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  cloud[name].assign(bytes, bytes + size);
  return true;
}
bool FakeSteam::SetSyncPlatforms(const char* name, uint32_t platforms) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", platforms);
  calls.push_back(std::string("SetSyncPlatforms ") + name + " " + text);
  return true;
}
int32_t FakeSteam::FileRead(const char* name, void* data, int32_t size) {
  auto it = cloud.find(name);
  if (it == cloud.end()) return 0;
  const int32_t n = std::min(size, int32_t(it->second.size()));
  std::memcpy(data, it->second.data(), size_t(n));
  return n;
}
SteamAPICall_t FakeSteam::FileShare(const char* name) {
  Log("FileShare", name);
  return Answer(RemoteStorageFileShareResult_t{1});
}
SteamAPICall_t FakeSteam::PublishWorkshopFile(const char* file, const char* preview, uint32_t app, const char* title,
                                              const char*, int32_t, const SteamParamStringArray_t*, int32_t) {
  calls.push_back(std::string("Publish ") + file + " " + preview + " " + std::to_string(app) + " " + title);
  return Answer(RemoteStoragePublishFileResult_t{1});
}
SteamAPICall_t FakeSteam::UGCDownloadToLocation(UGCHandle_t content, const char* path, uint32_t priority) {
  Log("UGCDownloadToLocation", content, path, priority);
  RemoteStorageDownloadUGCResult_t record{1, content, {}};
  Copy(record.m_pchFileName, "remote.bin");
  return Answer(record);
}

// ---------------------------------------------------------------------------
// Screenshots

ScreenshotHandle FakeSteam::AddScreenshotToLibrary(const char* file, const char* thumbnail, int32_t width,
                                                   int32_t height) {
  Log("AddScreenshotToLibrary", file, thumbnail, width, height);
  return 77;
}

// ---------------------------------------------------------------------------
// Workshop

SteamAPICall_t FakeSteam::CreateItem(uint32_t app, int32_t type) {
  Log("CreateItem", app, type);
  return Answer(CreateItemResult_t{1, 777, true});
}

UGCUpdateHandle_t FakeSteam::StartItemUpdate(uint32_t app, PublishedFileId_t item) {
  Log("StartItemUpdate", app, item);
  return 0x40000000ull + item;
}

bool FakeSteam::SetItemTags(UGCUpdateHandle_t update, const SteamParamStringArray_t* tags) {
  std::string line = "SetItemTags " + std::to_string(update);
  for (int32_t i = 0; i < tags->m_nNumStrings; ++i) line += std::string(" ") + tags->m_ppStrings[i];
  calls.push_back(line);
  return true;
}

SteamAPICall_t FakeSteam::SubmitItemUpdate(UGCUpdateHandle_t update, const char* note) {
  Log("SubmitItemUpdate", update, note);
  return Answer(SubmitItemUpdateResult_t{1, true}, true);
}

int32_t FakeSteam::GetItemUpdateProgress(UGCUpdateHandle_t, uint64_t* processed, uint64_t* total) {
  *processed = 3000000000ull;
  *total = 6000000000ull;
  return 3;
}

// A subscription is announced to every game, and its item installed.
SteamAPICall_t FakeSteam::SubscribeItem(PublishedFileId_t item) {
  Log("SubscribeItem", item);
  const SteamAPICall_t call = Answer(RemoteStorageSubscribePublishedFileResult_t{1, item});
  subscribed.push_back(item);
  installed[item] = "/workshop/content/" + std::to_string(appId) + "/" + std::to_string(item);
  Broadcast(RemoteStoragePublishedFileSubscribed_t{item, appId});
  Broadcast(ItemInstalled_t{appId, item});
  return call;
}
SteamAPICall_t FakeSteam::UnsubscribeItem(PublishedFileId_t item) {
  Log("UnsubscribeItem", item);
  const SteamAPICall_t call = Answer(RemoteStorageUnsubscribePublishedFileResult_t{1, item});
  Broadcast(RemoteStoragePublishedFileUnsubscribed_t{item, appId});
  return call;
}

uint32_t FakeSteam::GetSubscribedItems(PublishedFileId_t* items, uint32_t maxItems) {
  const uint32_t count = std::min(maxItems, uint32_t(subscribed.size()));
  std::copy_n(subscribed.begin(), count, items);
  return count;
}

uint32_t FakeSteam::GetItemState(PublishedFileId_t item) {
  uint32_t state = 0;
  if (std::find(subscribed.begin(), subscribed.end(), item) != subscribed.end()) state |= k_EItemStateSubscribed;
  if (installed.count(item)) state |= k_EItemStateInstalled;
  return state;
}

bool FakeSteam::GetItemInstallInfo(PublishedFileId_t item, uint64_t* size, char* folder, uint32_t folderSize,
                                   uint32_t* timestamp) {
  auto it = installed.find(item);
  if (it == installed.end()) return false;
  *size = 4096;
  *timestamp = 0;
  std::snprintf(folder, folderSize, "%s", it->second.c_str());
  return true;
}

// Subscribed items are downloaded: all their bytes are there.
bool FakeSteam::GetItemDownloadInfo(PublishedFileId_t item, uint64_t* downloaded, uint64_t* total) {
  if (!(GetItemState(item) & k_EItemStateSubscribed)) return false;
  *downloaded = *total = 4096;
  return true;
}

SteamAPICall_t FakeSteam::RequestUGCDetails(PublishedFileId_t item, uint32_t maxAge) {
  Log("RequestUGCDetails", item, maxAge);
  auto record = std::make_unique<SteamUGCRequestUGCDetailsResult_t>();
  record->m_bCachedData = true;
  record->m_details.m_eResult = 9;  // not found
  for (const FakeItem& candidate : workshop) {
    if (candidate.publishedFileId == item) Fill(candidate, &record->m_details);
  }
  return Answer(*record);
}

UGCQueryHandle_t FakeSteam::CreateQueryAllUGCRequest(int32_t type, int32_t match, uint32_t creator, uint32_t consumer,
                                                     uint32_t page) {
  const uint64_t query = nextQuery_++;
  queries[query] = "all " + std::to_string(type) + " " + std::to_string(match) + " " + std::to_string(creator) + " " +
                   std::to_string(consumer) + " page " + std::to_string(page);
  Log("CreateQueryAllUGCRequest", type, match, creator, consumer, page);
  queryPages_[query] = page;
  return query;
}

UGCQueryHandle_t FakeSteam::CreateQueryUserUGCRequest(uint32_t account, int32_t list, int32_t match, int32_t sort,
                                                      uint32_t creator, uint32_t consumer, uint32_t page) {
  const uint64_t query = nextQuery_++;
  queries[query] = "user " + std::to_string(account) + " " + std::to_string(list) + " " + std::to_string(match) +
                   " " + std::to_string(sort) + " " + std::to_string(creator) + " " + std::to_string(consumer) +
                   " page " + std::to_string(page);
  Log("CreateQueryUserUGCRequest", account, list, match, sort, creator, consumer, page);
  queryPages_[query] = page;
  return query;
}

void FakeSteam::Fill(const FakeItem& item, SteamUGCDetails_t* details) {
  *details = SteamUGCDetails_t{};
  details->m_nPublishedFileId = item.publishedFileId;
  details->m_eResult = item.result;
  details->m_eFileType = item.fileType;
  details->m_nCreatorAppID = item.creatorAppId;
  details->m_nConsumerAppID = item.consumerAppId;
  Copy(details->m_rgchTitle, item.title);
  Copy(details->m_rgchDescription, item.description);
  details->m_ulSteamIDOwner = item.owner;
  details->m_rtimeCreated = item.timeCreated;
  details->m_rtimeUpdated = item.timeUpdated;
  details->m_rtimeAddedToUserList = item.timeAddedToUserList;
  details->m_eVisibility = item.visibility;
  details->m_bBanned = item.banned;
  details->m_bAcceptedForUse = item.acceptedForUse;
  details->m_bTagsTruncated = item.tagsTruncated;
  Copy(details->m_rgchTags, item.tags);
  details->m_hFile = item.file;
  details->m_hPreviewFile = item.previewFile;
  Copy(details->m_pchFileName, item.fileName);
  details->m_nFileSize = item.fileSize;
  details->m_nPreviewFileSize = item.previewFileSize;
  Copy(details->m_rgchURL, item.url);
  details->m_unVotesUp = item.votesUp;
  details->m_unVotesDown = item.votesDown;
  details->m_flScore = item.score;
  details->m_unNumChildren = item.numChildren;
}

// Pages count from 1; a page past the end has no results.
SteamAPICall_t FakeSteam::SendQueryUGCRequest(UGCQueryHandle_t query) {
  Log("SendQueryUGCRequest", query);
  if (!queries.count(query)) return Answer(SteamUGCQueryCompleted_t{query, 9, 0, 0, false});
  const uint32_t page = queryPages_[query];
  const size_t first = size_t(page > 0 ? page - 1 : 0) * pageSize;
  const size_t count = first < workshop.size() ? std::min<size_t>(pageSize, workshop.size() - first) : 0;
  return Answer(SteamUGCQueryCompleted_t{query, 1, uint32_t(count), uint32_t(workshop.size()), false});
}

bool FakeSteam::GetQueryUGCResult(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details) {
  if (!queries.count(query)) return false;
  const uint32_t page = queryPages_[query];
  const size_t at = size_t(page > 0 ? page - 1 : 0) * pageSize + index;
  if (at >= workshop.size()) return false;
  Fill(workshop[at], details);
  return true;
}

// ---------------------------------------------------------------------------
// The entry points, as the store's library exports them

extern "C" {

bool SteamAPI_Init() { return true; }
bool SteamAPI_InitSafe() {
  ++Instance().initCalls;
  return Instance().initSafe;
}
ISteamClient* SteamClient() { return &Instance(); }
void SteamAPI_RunCallbacks() { Instance().RunCallbacks(); }
// The call log goes to the file the environment names, for runs of a whole
// client.
void SteamAPI_Shutdown() {
  Instance().calls.push_back("Shutdown");
  if (const char* path = std::getenv("VESK_FAKE_STEAM_CALLS")) {
    std::ofstream log(path, std::ios::app);
    for (const std::string& call : Instance().calls) log << call << "\n";
  }
}
HSteamUser SteamAPI_GetHSteamUser() { return FakeSteam::kUser; }
HSteamPipe SteamAPI_GetHSteamPipe() { return FakeSteam::kPipe; }
void SteamAPI_RegisterCallback(CCallbackBase* callback, int32_t id) {
  Instance().RegisterCallback(callback, id);
}
void SteamAPI_UnregisterCallback(CCallbackBase* callback) {
  Instance().UnregisterCallback(callback);
}
void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call) {
  Instance().RegisterCallResult(callback, call);
}
void SteamAPI_UnregisterCallResult(CCallbackBase* callback,
                                                                          SteamAPICall_t call) {
  Instance().UnregisterCallResult(callback, call);
}
}
