#include "fake_steam.h"

#include <algorithm>
#include <cstring>

namespace {
std::unique_ptr<FakeSteam> g_next;
}

FakeSteam*& Fake() {
  static FakeSteam* fake = nullptr;
  return fake;
}

std::unique_ptr<SteamLibrary> LoadFakeSteam(const char** failure) {
  if (!g_next) g_next = std::make_unique<FakeSteam>();
  (void)failure;
  Fake() = g_next.get();
  return std::move(g_next);
}

void FakeSteam::RunCallbacks() {
  // What came due, in the order it was scheduled; results scheduled while
  // these run wait for the next run.
  std::vector<Due> ready;
  auto split = std::stable_partition(due_.begin(), due_.end(), [this](const Due& d) { return d.at > now; });
  ready.assign(split, due_.end());
  due_.erase(split, due_.end());
  for (const Due& d : ready) {
    if (d.call == 0) {
      std::vector<SteamCallbackBase*> targets;
      for (auto [it, end] = callbacks_.equal_range(d.id); it != end; ++it) targets.push_back(it->second);
      for (SteamCallbackBase* target : targets) target->Run(d.record.get());
      continue;
    }
    auto it = results_.find(d.call);
    if (it == results_.end()) continue;
    SteamCallbackBase* target = it->second;
    results_.erase(it);
    target->Run(d.record.get(), d.ioFailure, d.call);
  }
}

void FakeSteam::UnregisterCallback(SteamCallbackBase* callback) {
  for (auto it = callbacks_.begin(); it != callbacks_.end();) {
    it = it->second == callback ? callbacks_.erase(it) : std::next(it);
  }
}

bool FakeSteam::TakeInterfaces(SteamInterfaces* api) {
  // The order the client hands them out in; the runner keeps eight of the twenty.
  const int32_t positions[] = {0, 1, 2, 5, 6, 8, 9, 13};
  void* given[] = {static_cast<SteamUserApi*>(this),          static_cast<SteamFriendsApi*>(this),
                   static_cast<SteamUtilsApi*>(this),         static_cast<SteamUserStatsApi*>(this),
                   static_cast<SteamAppsApi*>(this),          static_cast<SteamRemoteStorageApi*>(this),
                   static_cast<SteamScreenshotsApi*>(this),   static_cast<SteamUGCApi*>(this)};
  for (int i = 0; i < 8; ++i) {
    if (positions[i] >= interfacesGiven) break;
    switch (i) {
      case 0: api->user = static_cast<SteamUserApi*>(given[i]); break;
      case 1: api->friends = static_cast<SteamFriendsApi*>(given[i]); break;
      case 2: api->utils = static_cast<SteamUtilsApi*>(given[i]); break;
      case 3: api->userStats = static_cast<SteamUserStatsApi*>(given[i]); break;
      case 4: api->apps = static_cast<SteamAppsApi*>(given[i]); break;
      case 5: api->remoteStorage = static_cast<SteamRemoteStorageApi*>(given[i]); break;
      case 6: api->screenshots = static_cast<SteamScreenshotsApi*>(given[i]); break;
      case 7: api->ugc = static_cast<SteamUGCApi*>(given[i]); break;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Statistics and leaderboards

bool FakeSteam::RequestCurrentStats() {
  calls.push_back("RequestCurrentStats");
  Schedule(0, UserStatsReceived{appId, 1}, false, delay);
  return true;
}
bool FakeSteam::SetAchievement(const char* name) {
  stats[std::string("ach:") + name] = 1;
  return true;
}
bool FakeSteam::SetStat(const char* name, int32_t value) {
  stats[name] = value;
  return true;
}
bool FakeSteam::GetStat(const char* name, int32_t* value) {
  auto it = stats.find(name);
  if (it == stats.end()) return false;
  *value = it->second;
  return true;
}

SteamCall FakeSteam::FindLeaderboard(const char* name) {
  calls.push_back(std::string("FindLeaderboard ") + name);
  if (ioFailingFinds.erase(name)) return Answer(LeaderboardFindResult{}, true);
  auto it = boards.find(name);
  return Answer(LeaderboardFindResult{it != boards.end() ? it->second : 0, it != boards.end()});
}

SteamCall FakeSteam::FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) {
  calls.push_back(std::string("FindOrCreateLeaderboard ") + name + " " + std::to_string(sort) + " " +
                  std::to_string(display));
  if (!boards.count(name)) boards[name] = 900 + boards.size();
  return Answer(LeaderboardFindResult{boards[name], true});
}

SteamCall FakeSteam::UploadLeaderboardScore(uint64_t board, int32_t method, int32_t score, const int32_t* details,
                                            int32_t count) {
  std::string line = "Upload " + GetLeaderboardName(board) + " method " + std::to_string(method) + " score " +
                     std::to_string(score) + " details " + std::to_string(count);
  for (int32_t i = 0; i < count; ++i) line += " " + std::to_string(details[i]);
  calls.push_back(line);
  return Answer(LeaderboardScoreUploaded{true, board, score, score > 100});
}

SteamCall FakeSteam::DownloadLeaderboardEntries(uint64_t board, int32_t kind, int32_t start, int32_t end) {
  calls.push_back("Download " + GetLeaderboardName(board) + " kind " + std::to_string(kind) + " " +
                  std::to_string(start) + ".." + std::to_string(end));
  return Answer(LeaderboardScoresDownloaded{board, 55, reportedEntryCount.value_or(int32_t(entries.size()))});
}

bool FakeSteam::GetDownloadedLeaderboardEntry(uint64_t, int32_t index, LeaderboardEntry* entry, int32_t* details,
                                              int32_t max) {
  if (index < 0 || size_t(index) >= entries.size()) return false;
  *entry = entries[size_t(index)];
  if (size_t(index) < entryDetails.size()) {
    const std::vector<int32_t>& values = entryDetails[size_t(index)];
    for (size_t i = 0; i < values.size() && int32_t(i) < max; ++i) details[i] = values[i];
  }
  return true;
}

std::string FakeSteam::GetLeaderboardName(uint64_t board) {
  for (const auto& [name, handle] : boards) {
    if (handle == board) return name;
  }
  return "";
}

// ---------------------------------------------------------------------------
// Cloud files

bool FakeSteam::FileWrite(const char* name, const void* data, int32_t size) {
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
SteamCall FakeSteam::FileShare(const char* name) {
  calls.push_back(std::string("FileShare ") + name);
  return Answer(FileShareResult{1, 0});
}
SteamCall FakeSteam::PublishWorkshopFile(const char* file, const char* preview, uint32_t app, const char* title,
                                         const char*, int32_t, int32_t) {
  calls.push_back(std::string("Publish ") + file + " " + preview + " " + std::to_string(app) + " " + title);
  return Answer(PublishFileResult{1, 42});
}

// ---------------------------------------------------------------------------
// Workshop

uint64_t FakeSteam::CreateQueryAllUGCRequest(int32_t type, int32_t match, uint32_t creator, uint32_t consumer,
                                             uint32_t page) {
  const uint64_t query = nextQuery_++;
  queries[query] = "all " + std::to_string(type) + " " + std::to_string(match) + " " + std::to_string(creator) + " " +
                   std::to_string(consumer) + " page " + std::to_string(page);
  queryPages_[query] = page;
  return query;
}

uint64_t FakeSteam::CreateQueryUserUGCRequest(uint32_t account, int32_t list, int32_t match, int32_t sort,
                                              uint32_t creator, uint32_t consumer, uint32_t page) {
  const uint64_t query = nextQuery_++;
  queries[query] = "user " + std::to_string(account) + " " + std::to_string(list) + " " + std::to_string(match) +
                   " " + std::to_string(sort) + " " + std::to_string(creator) + " " + std::to_string(consumer) +
                   " page " + std::to_string(page);
  queryPages_[query] = page;
  return query;
}

// Pages count from 1; a page past the end has no results.
SteamCall FakeSteam::SendQueryUGCRequest(uint64_t query) {
  if (!queries.count(query)) return Answer(UGCQueryCompleted{query, 9, 0, 0, false});
  const uint32_t page = queryPages_[query];
  const size_t first = size_t(page > 0 ? page - 1 : 0) * pageSize;
  const size_t count = first < workshop.size() ? std::min<size_t>(pageSize, workshop.size() - first) : 0;
  return Answer(UGCQueryCompleted{query, 1, uint32_t(count), uint32_t(workshop.size()), false});
}

bool FakeSteam::GetQueryUGCResult(uint64_t query, uint32_t index, UGCDetails* details) {
  if (!queries.count(query)) return false;
  const size_t at = size_t(queryPages_[query] - 1) * pageSize + index;
  if (at >= workshop.size()) return false;
  *details = workshop[at];
  return true;
}

SteamCall FakeSteam::SubscribeItem(uint64_t item) { return Answer(SubscribeItemResult{1, item}); }

bool FakeSteam::GetItemInstallInfo(uint64_t item, uint64_t* size, char* folder, uint32_t folderSize,
                                   uint32_t* timestamp) {
  auto it = installed.find(item);
  if (it == installed.end()) return false;
  *size = 4096;
  *timestamp = 0;
  std::snprintf(folder, folderSize, "%s", it->second.c_str());
  return true;
}
