// A scripted store library for the tests: its asynchronous calls answer
// with results the test scripts, each after a delay on a fake clock, and it
// keeps what it was asked (a call log) and what the game stored (cloud
// files, statistics) where the tests can read them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "steam/steam_library.h"

class FakeSteam final : public SteamLibrary,
                        public SteamUserApi,
                        public SteamFriendsApi,
                        public SteamUtilsApi,
                        public SteamUserStatsApi,
                        public SteamAppsApi,
                        public SteamRemoteStorageApi,
                        public SteamScreenshotsApi,
                        public SteamUGCApi {
 public:
  // ---- the script
  uint64_t now = 0;             // the fake clock, in milliseconds
  uint64_t delay = 10;          // every answer arrives this long after its call
  bool initSafe = true;
  bool loggedOn = true;
  uint32_t appId = 480;
  uint64_t steamId = 0x0110000100000007ull;
  int32_t interfacesGiven = 20;  // the client refuses the interfaces from this one on
  std::map<std::string, uint64_t> boards;  // leaderboards that exist, by name
  std::set<std::string> ioFailingFinds;    // a find of these fails once with an I/O error
  std::vector<LeaderboardEntry> entries;   // every download gets these
  std::vector<std::vector<int32_t>> entryDetails;
  std::map<uint64_t, std::string> personaNames;
  std::map<std::string, std::vector<char>> cloud;  // the cloud files
  std::vector<UGCDetails> workshop;                // every item a query may return
  uint32_t pageSize = 50;                          // query results per page
  std::map<uint64_t, std::string> installed;       // install folders of workshop items
  std::optional<int32_t> reportedEntryCount;       // a download's entry count, when not the entries'

  // ---- what was asked
  std::vector<std::string> calls;
  int32_t storeCalls = 0;
  std::map<uint64_t, std::string> queries;  // live query handles and how they were made

  // Moves the clock; RunCallbacks then delivers what came due.
  void Advance(uint64_t ms) { now += ms; }

  // A notification delivered at the next RunCallbacks.
  template <typename Record>
  void Broadcast(const Record& record) {
    Schedule<Record>(0, record, false, 0);
  }

  // ---- the library
  bool InitSafe() override { return initSafe; }
  void RunCallbacks() override;
  void Shutdown() override { calls.push_back("Shutdown"); }
  void RegisterCallback(SteamCallbackBase* callback, int32_t id) override { callbacks_.insert({id, callback}); }
  void UnregisterCallback(SteamCallbackBase* callback) override;
  void RegisterCallResult(SteamCallbackBase* callback, SteamCall call) override { results_[call] = callback; }
  void UnregisterCallResult(SteamCallbackBase*, SteamCall call) override { results_.erase(call); }
  bool TakeInterfaces(SteamInterfaces* api) override;
  void SetWarningMessageHook(void (*)(int32_t, const char*)) override {}
  size_t Registrations() const { return callbacks_.size() + results_.size(); }

  // ---- user, friends, utils, apps
  bool BLoggedOn() override { return loggedOn; }
  uint64_t GetSteamID() override { return steamId; }
  std::string GetPersonaName() override { return "Tester"; }
  std::string GetFriendPersonaName(uint64_t user) override {
    auto it = personaNames.find(user);
    return it != personaNames.end() ? it->second : "";
  }
  bool RequestUserInformation(uint64_t user, bool) override { return personaNames.count(user) == 0; }
  void ActivateGameOverlay(const char* dialog) override { calls.push_back(std::string("overlay ") + dialog); }
  uint32_t GetAppID() override { return appId; }
  std::string GetCurrentGameLanguage() override { return "english"; }

  // ---- statistics and leaderboards
  std::map<std::string, int32_t> stats;
  bool statsAccepted = true;
  bool RequestCurrentStats() override;
  bool SetAchievement(const char* name) override;
  bool SetStat(const char* name, int32_t value) override;
  bool GetStat(const char* name, int32_t* value) override;
  bool StoreStats() override {
    ++storeCalls;
    return statsAccepted;
  }
  SteamCall FindLeaderboard(const char* name) override;
  SteamCall FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) override;
  SteamCall UploadLeaderboardScore(uint64_t board, int32_t method, int32_t score, const int32_t* details,
                                   int32_t count) override;
  SteamCall DownloadLeaderboardEntries(uint64_t board, int32_t kind, int32_t start, int32_t end) override;
  bool GetDownloadedLeaderboardEntry(uint64_t, int32_t index, LeaderboardEntry* entry, int32_t* details,
                                     int32_t max) override;
  std::string GetLeaderboardName(uint64_t board) override;

  // ---- cloud files
  bool FileExists(const char* name) override { return cloud.count(name) != 0; }
  int32_t GetFileSize(const char* name) override {
    return FileExists(name) ? int32_t(cloud[name].size()) : 0;
  }
  bool FileDelete(const char* name) override { return cloud.erase(name) != 0; }
  bool FileForget(const char* name) override {
    calls.push_back(std::string("FileForget ") + name);
    return true;
  }
  bool FileWrite(const char* name, const void* data, int32_t size) override;
  bool SetSyncPlatforms(const char* name, uint32_t platforms) override;
  int32_t FileRead(const char* name, void* data, int32_t size) override;
  SteamCall FileShare(const char* name) override;
  SteamCall PublishWorkshopFile(const char* file, const char* preview, uint32_t app, const char* title,
                                const char* description, int32_t visibility, int32_t type) override;

  // ---- workshop
  uint64_t CreateQueryAllUGCRequest(int32_t type, int32_t match, uint32_t creator, uint32_t consumer,
                                    uint32_t page) override;
  uint64_t CreateQueryUserUGCRequest(uint32_t account, int32_t list, int32_t match, int32_t sort, uint32_t creator,
                                     uint32_t consumer, uint32_t page) override;
  SteamCall SendQueryUGCRequest(uint64_t query) override;
  bool GetQueryUGCResult(uint64_t query, uint32_t index, UGCDetails* details) override;
  bool ReleaseQueryUGCRequest(uint64_t query) override { return queries.erase(query) != 0; }
  SteamCall SubscribeItem(uint64_t item) override;
  SteamCall CreateItem(uint32_t app, int32_t type) override {
    calls.push_back("CreateItem " + std::to_string(app) + " " + std::to_string(type));
    return Answer(CreateItemResult{1, 777, true});
  }
  // Every update submitted fails on the way.
  SteamCall SubmitItemUpdate(uint64_t, const char*) override { return Answer(SubmitItemUpdateResult{1, true}, true); }
  SteamCall RequestUGCDetails(uint64_t item, uint32_t) override {
    UGCDetailsResult record;
    record.cached = true;
    record.details.result = 9;  // not found
    for (const UGCDetails& d : workshop) {
      if (d.publishedFileId == item) record.details = d;
    }
    return Answer(record);
  }
  bool SetItemTags(uint64_t update, const std::vector<std::string>& tags) override {
    std::string line = "SetItemTags " + std::to_string(update);
    for (const std::string& tag : tags) line += " " + tag;
    calls.push_back(line);
    return true;
  }
  SteamCall UGCDownloadToLocation(uint64_t content, const char* path, uint32_t priority) override {
    calls.push_back("UGCDownloadToLocation " + std::to_string(content) + " " + path + " " + std::to_string(priority));
    return Answer(DownloadUGCResult{1, content, "remote.bin"});
  }
  uint32_t GetItemState(uint64_t item) override { return installed.count(item) ? UGC_STATE_INSTALLED : 0; }
  bool GetItemInstallInfo(uint64_t item, uint64_t* size, char* folder, uint32_t folderSize,
                          uint32_t* timestamp) override;

 private:
  struct Due {
    uint64_t at;
    SteamCall call;  // 0: a notification
    int32_t id;
    bool ioFailure;
    std::shared_ptr<void> record;
  };
  template <typename Record>
  SteamCall Schedule(SteamCall call, const Record& record, bool ioFailure, uint64_t after) {
    due_.push_back({now + after, call, Record::kId, ioFailure, std::make_shared<Record>(record)});
    return call;
  }
  template <typename Record>
  SteamCall Answer(const Record& record, bool ioFailure = false) {
    return Schedule(nextCall_++, record, ioFailure, delay);
  }

  std::multimap<int32_t, SteamCallbackBase*> callbacks_;
  std::map<SteamCall, SteamCallbackBase*> results_;
  std::vector<Due> due_;
  SteamCall nextCall_ = 1000;
  uint64_t nextQuery_ = 7000;
  std::map<uint64_t, uint32_t> queryPages_;
};

// The library the service loads in the tests.
FakeSteam*& Fake();
std::unique_ptr<SteamLibrary> LoadFakeSteam(const char** failure);
