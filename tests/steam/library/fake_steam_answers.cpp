// The fake's answers: a small world of statistics, leaderboards, cloud files
// and workshop items, its records built at their published offsets.
#include "fake_steam_answers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Item state bits of GetItemState.
constexpr uint32_t kItemSubscribed = 1;
constexpr uint32_t kItemInstalled = 4;

steam_abi::SteamUGCDetails_t DetailsOf(const FakeItem& item) {
  steam_abi::SteamUGCDetails_t d;
  d.m_nPublishedFileId(item.publishedFileId)
      .m_eResult(item.result)
      .m_eFileType(item.fileType)
      .m_nCreatorAppID(item.creatorAppId)
      .m_nConsumerAppID(item.consumerAppId)
      .m_rgchTitle(item.title)
      .m_rgchDescription(item.description)
      .m_ulSteamIDOwner(item.owner)
      .m_rtimeCreated(item.timeCreated)
      .m_rtimeUpdated(item.timeUpdated)
      .m_rtimeAddedToUserList(item.timeAddedToUserList)
      .m_eVisibility(item.visibility)
      .m_bBanned(item.banned)
      .m_bAcceptedForUse(item.acceptedForUse)
      .m_bTagsTruncated(item.tagsTruncated)
      .m_rgchTags(item.tags)
      .m_hFile(item.file)
      .m_hPreviewFile(item.previewFile)
      .m_pchFileName(item.fileName)
      .m_nFileSize(item.fileSize)
      .m_nPreviewFileSize(item.previewFileSize)
      .m_rgchURL(item.url)
      .m_unVotesUp(item.votesUp)
      .m_unVotesDown(item.votesDown)
      .m_flScore(item.score)
      .m_unNumChildren(item.numChildren);
  return d;
}

}  // namespace

void FakeSteam::Populate() {
  boards["kills"] = 901;
  personaNames[steamId] = "Ann \"the\" Bold";
  personaNames[0x22] = "Bo";
  entries = {FakeEntry{steamId, 1, 300, 2, 0}, FakeEntry{0x22, 2, 120, 0, 0}};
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
  Broadcast(steam_abi::ScreenshotRequested_t{});  // the player asks for one at once
}

std::string FakeSteam::BoardName(uint64_t board) const {
  for (const auto& [name, handle] : boards) {
    if (handle == board) return name;
  }
  return "";
}

// Pages count from 1; a page past the end has no results.
std::vector<const FakeItem*> FakeSteam::QueryPage(uint64_t query) {
  std::vector<const FakeItem*> items;
  if (!queries.count(query)) return items;
  const uint32_t page = queryPages[query];
  const size_t first = size_t(page > 0 ? page - 1 : 0) * pageSize;
  for (size_t at = first; at < workshop.size() && at < first + pageSize; ++at) items.push_back(&workshop[at]);
  return items;
}

// ---------------------------------------------------------------------------
// Friends

const char* FakeFriends::GetFriendPersonaName(uint64_t user) {
  auto it = steam.personaNames.find(user);
  return it != steam.personaNames.end() ? it->second.c_str() : "";
}

void FakeFriends::ActivateGameOverlay(const char*) {
  steam.Broadcast(steam_abi::GameOverlayActivated_t{}.m_bActive(1));
}

bool FakeFriends::RequestUserInformation(uint64_t user, bool) { return steam.personaNames.count(user) == 0; }

// ---------------------------------------------------------------------------
// Statistics

bool FakeUserStats::RequestCurrentStats() {
  steam.Broadcast(steam_abi::UserStatsReceived_t{}.m_nGameID(steam.appId).m_eResult(1).m_steamIDUser(steam.steamId));
  return true;
}
bool FakeUserStats::GetStat(const char* name, int32_t* value) {
  auto it = steam.stats.find(name);
  if (it == steam.stats.end()) return false;
  *value = it->second;
  return true;
}
bool FakeUserStats::GetStat(const char* name, float* value) {
  auto it = steam.floatStats.find(name);
  if (it == steam.floatStats.end()) return false;
  *value = it->second;
  return true;
}
bool FakeUserStats::SetStat(const char* name, int32_t value) {
  steam.stats[name] = value;
  return true;
}
bool FakeUserStats::SetStat(const char* name, float value) {
  steam.floatStats[name] = value;
  return true;
}
bool FakeUserStats::UpdateAvgRateStat(const char* name, float count, double duration) {
  steam.floatStats[name] = duration > 0 ? float(count / duration) : 0.0f;
  return true;
}
bool FakeUserStats::GetAchievement(const char* name, bool* achieved) {
  auto it = steam.stats.find(std::string("ach:") + name);
  if (it == steam.stats.end()) return false;
  *achieved = it->second != 0;
  return true;
}
bool FakeUserStats::SetAchievement(const char* name) {
  steam.stats[std::string("ach:") + name] = 1;
  return true;
}
bool FakeUserStats::ClearAchievement(const char* name) {
  steam.stats[std::string("ach:") + name] = 0;
  return true;
}
bool FakeUserStats::StoreStats() {
  ++steam.storeCalls;
  return steam.statsAccepted;
}
bool FakeUserStats::ResetAllStats(bool achievementsToo) {
  steam.floatStats.clear();
  for (auto it = steam.stats.begin(); it != steam.stats.end();) {
    const bool achievement = it->first.rfind("ach:", 0) == 0;
    it = achievement && !achievementsToo ? std::next(it) : steam.stats.erase(it);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Leaderboards

uint64_t FakeUserStats::FindLeaderboard(const char* name) {
  if (steam.ioFailingFinds.erase(name)) return steam.Answer(steam_abi::LeaderboardFindResult_t{}, true);
  auto it = steam.boards.find(name);
  const bool found = it != steam.boards.end();
  return steam.Answer(
      steam_abi::LeaderboardFindResult_t{}.m_hSteamLeaderboard(found ? it->second : 0).m_bLeaderboardFound(found));
}

uint64_t FakeUserStats::FindOrCreateLeaderboard(const char* name, int32_t, int32_t) {
  if (!steam.boards.count(name)) steam.boards[name] = 900 + steam.boards.size();
  return steam.Answer(
      steam_abi::LeaderboardFindResult_t{}.m_hSteamLeaderboard(steam.boards[name]).m_bLeaderboardFound(1));
}

// A score above 100 changes the board; the new rank is 1, the old 2.
uint64_t FakeUserStats::UploadLeaderboardScore(uint64_t board, int32_t, int32_t score, const int32_t* details,
                                               int32_t count) {
  steam.lastUploadDetails.assign(details, details + (details != nullptr && count > 0 ? count : 0));
  return steam.Answer(steam_abi::LeaderboardScoreUploaded_t{}
                          .m_bSuccess(1)
                          .m_hSteamLeaderboard(board)
                          .m_nScore(score)
                          .m_bScoreChanged(score > 100)
                          .m_nGlobalRankNew(1)
                          .m_nGlobalRankPrevious(2));
}

uint64_t FakeUserStats::DownloadLeaderboardEntries(uint64_t board, int32_t, int32_t, int32_t) {
  return steam.Answer(
      steam_abi::LeaderboardScoresDownloaded_t{}.m_hSteamLeaderboard(board).m_hSteamLeaderboardEntries(55).m_cEntryCount(
          steam.reportedEntryCount.value_or(int32_t(steam.entries.size()))));
}

bool FakeUserStats::GetDownloadedLeaderboardEntry(uint64_t, int32_t index, void* entry, int32_t* details,
                                                  int32_t maxDetails) {
  if (index < 0 || size_t(index) >= steam.entries.size()) return false;
  const FakeEntry& e = steam.entries[size_t(index)];
  steam_abi::LeaderboardEntry_t{}
      .m_steamIDUser(e.user)
      .m_nGlobalRank(e.rank)
      .m_nScore(e.score)
      .m_cDetails(e.details)
      .m_hUGC(e.ugc)
      .To(entry);
  if (size_t(index) < steam.entryDetails.size()) {
    const std::vector<int32_t>& values = steam.entryDetails[size_t(index)];
    for (size_t i = 0; i < values.size() && int32_t(i) < maxDetails; ++i) details[i] = values[i];
  }
  return true;
}

const char* FakeUserStats::GetLeaderboardName(uint64_t board) {
  boardName = steam.BoardName(board);
  return boardName.c_str();
}

// ---------------------------------------------------------------------------
// Cloud files

bool FakeRemoteStorage::GetQuota(int32_t* total, int32_t* available) {
  int32_t used = 0;
  for (const auto& [name, bytes] : steam.cloud) used += int32_t(bytes.size());
  *total = steam.quota;
  *available = steam.quota - used;
  return true;
}
int32_t FakeRemoteStorage::GetFileSize(const char* name) {
  auto it = steam.cloud.find(name);
  return it != steam.cloud.end() ? int32_t(it->second.size()) : 0;
}
bool FakeRemoteStorage::FileWrite(const char* name, const void* data, int32_t size) {
  if (size < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  steam.cloud[name].assign(bytes, bytes + size);
  return true;
}
int32_t FakeRemoteStorage::FileRead(const char* name, void* data, int32_t size) {
  auto it = steam.cloud.find(name);
  if (it == steam.cloud.end()) return 0;
  const int32_t n = std::min(size, int32_t(it->second.size()));
  std::memcpy(data, it->second.data(), size_t(n));
  return n;
}
uint64_t FakeRemoteStorage::FileShare(const char* name) {
  return steam.Answer(steam_abi::RemoteStorageFileShareResult_t{}.m_eResult(1).m_hFile(31).m_rgchFilename(name));
}
uint64_t FakeRemoteStorage::PublishWorkshopFile(const char*, const char*, uint32_t, const char*, const char*, int32_t,
                                                void*, int32_t) {
  return steam.Answer(steam_abi::RemoteStoragePublishFileResult_t{}.m_eResult(1).m_nPublishedFileId(778));
}
uint64_t FakeRemoteStorage::UGCDownloadToLocation(uint64_t content, const char*, uint32_t) {
  return steam.Answer(steam_abi::RemoteStorageDownloadUGCResult_t{}
                          .m_eResult(1)
                          .m_hFile(content)
                          .m_nAppID(steam.appId)
                          .m_nSizeInBytes(10)
                          .m_pchFileName("remote.bin")
                          .m_ulSteamIDOwner(steam.steamId));
}

// ---------------------------------------------------------------------------
// Workshop

uint64_t FakeUgc::CreateItem(uint32_t, int32_t) {
  return steam.Answer(
      steam_abi::CreateItemResult_t{}.m_eResult(1).m_nPublishedFileId(777).m_bUserNeedsToAcceptWorkshopLegalAgreement(
          true));
}

uint64_t FakeUgc::SubmitItemUpdate(uint64_t, const char*) {
  return steam.Answer(
      steam_abi::SubmitItemUpdateResult_t{}.m_eResult(1).m_bUserNeedsToAcceptWorkshopLegalAgreement(true), true);
}

int32_t FakeUgc::GetItemUpdateProgress(uint64_t, uint64_t* processed, uint64_t* total) {
  *processed = 3000000000ull;
  *total = 6000000000ull;
  return 3;
}

// A subscription is announced to every game, and its item installed.
uint64_t FakeUgc::SubscribeItem(uint64_t item) {
  const uint64_t call =
      steam.Answer(steam_abi::RemoteStorageSubscribePublishedFileResult_t{}.m_eResult(1).m_nPublishedFileId(item));
  steam.subscribed.push_back(item);
  steam.installed[item] = "/workshop/content/" + std::to_string(steam.appId) + "/" + std::to_string(item);
  steam.Broadcast(steam_abi::RemoteStoragePublishedFileSubscribed_t{}.m_nPublishedFileId(item).m_nAppID(steam.appId));
  steam.Broadcast(steam_abi::ItemInstalled_t{}.m_unAppID(steam.appId).m_nPublishedFileId(item));
  return call;
}
uint64_t FakeUgc::UnsubscribeItem(uint64_t item) {
  const uint64_t call =
      steam.Answer(steam_abi::RemoteStorageUnsubscribePublishedFileResult_t{}.m_eResult(1).m_nPublishedFileId(item));
  steam.Broadcast(steam_abi::RemoteStoragePublishedFileUnsubscribed_t{}.m_nPublishedFileId(item).m_nAppID(steam.appId));
  return call;
}

uint32_t FakeUgc::GetSubscribedItems(uint64_t* items, uint32_t maxItems) {
  const uint32_t count = std::min(maxItems, uint32_t(steam.subscribed.size()));
  std::copy_n(steam.subscribed.begin(), count, items);
  return count;
}

uint32_t FakeUgc::GetItemState(uint64_t item) {
  uint32_t state = 0;
  if (std::find(steam.subscribed.begin(), steam.subscribed.end(), item) != steam.subscribed.end()) {
    state |= kItemSubscribed;
  }
  if (steam.installed.count(item)) state |= kItemInstalled;
  return state;
}

bool FakeUgc::GetItemInstallInfo(uint64_t item, uint64_t* size, char* folder, uint32_t folderSize,
                                 uint32_t* timestamp) {
  auto it = steam.installed.find(item);
  if (it == steam.installed.end()) return false;
  *size = 4096;
  *timestamp = 0;
  std::snprintf(folder, folderSize, "%s", it->second.c_str());
  return true;
}

// Subscribed items are downloaded: all their bytes are there.
bool FakeUgc::GetItemDownloadInfo(uint64_t item, uint64_t* downloaded, uint64_t* total) {
  if (!(GetItemState(item) & kItemSubscribed)) return false;
  *downloaded = *total = 4096;
  return true;
}

uint64_t FakeUgc::RequestUGCDetails(uint64_t item, uint32_t) {
  auto record = std::make_unique<steam_abi::SteamUGCRequestUGCDetailsResult_t>();
  record->m_bCachedData(true);
  record->m_details(steam_abi::SteamUGCDetails_t{}.m_eResult(9));  // not found
  for (const FakeItem& candidate : steam.workshop) {
    if (candidate.publishedFileId == item) record->m_details(DetailsOf(candidate));
  }
  return steam.Answer(*record);
}

uint64_t FakeUgc::CreateQueryAllUGCRequest(int32_t type, int32_t match, uint32_t creator, uint32_t consumer,
                                           uint32_t page) {
  const uint64_t query = steam.nextQuery++;
  steam.queries[query] = "all " + std::to_string(type) + " " + std::to_string(match) + " " + std::to_string(creator) +
                         " " + std::to_string(consumer) + " page " + std::to_string(page);
  steam.queryPages[query] = page;
  return query;
}

uint64_t FakeUgc::CreateQueryUserUGCRequest(uint32_t account, int32_t list, int32_t match, int32_t sort,
                                            uint32_t creator, uint32_t consumer, uint32_t page) {
  const uint64_t query = steam.nextQuery++;
  steam.queries[query] = "user " + std::to_string(account) + " " + std::to_string(list) + " " + std::to_string(match) +
                         " " + std::to_string(sort) + " " + std::to_string(creator) + " " + std::to_string(consumer) +
                         " page " + std::to_string(page);
  steam.queryPages[query] = page;
  return query;
}

uint64_t FakeUgc::SendQueryUGCRequest(uint64_t query) {
  steam_abi::SteamUGCQueryCompleted_t record;
  record.m_handle(query);
  if (!steam.queries.count(query)) return steam.Answer(record.m_eResult(9));
  const size_t count = steam.QueryPage(query).size();
  return steam.Answer(record.m_eResult(1)
                          .m_unNumResultsReturned(uint32_t(count))
                          .m_unTotalMatchingResults(uint32_t(steam.workshop.size())));
}

bool FakeUgc::GetQueryUGCResult(uint64_t query, uint32_t index, void* details) {
  const std::vector<const FakeItem*> page = steam.QueryPage(query);
  if (index >= page.size()) return false;
  DetailsOf(*page[index]).To(details);
  return true;
}
