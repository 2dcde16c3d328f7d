// A scripted store library for the tests, built as a shared object that
// exports the library's entry points and hands out its interfaces through
// the client object, as the store's own does. The service loads it by file
// name; the Steam tests also link it, to script it and to read what it was
// asked (a call log) and what the game stored (cloud files, statistics).
//
// Nothing here is the runner's: the interface objects' tables are made from
// the store's published slot tables (steam_abi_tables.h, generated), each
// slot logging its call under its published name; records are built and
// read at their published offsets (steam_abi_records.h, generated); and the
// runner's callback objects are run through the published slots of the
// callback base, their flags and id read at their published places.
//
// Asynchronous calls and broadcasts are answered at the next
// SteamAPI_RunCallbacks; answers that come due while it runs wait for the
// one after. Before delivering a record the fake checks that the callback
// object expects it (a call result's id, and every object's record size,
// read through the object's own table).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fake_steam_calls.h"
#include "steam_abi_records.h"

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

// One downloaded leaderboard entry as the tests write it.
struct FakeEntry {
  uint64_t user = 0;
  int32_t rank = 0;
  int32_t score = 0;
  int32_t details = 0;  // the entry's count of detail values
  uint64_t ugc = 0;
};

// Which of the callback base's two Run slots a delivery goes through: the
// one-argument Run (the record alone) or the three-argument one (the
// record, the I/O-failure flag and the call's handle, 0 for a broadcast).
enum class FakeRun { kRecordOnly, kWithCall };

class FakeSteam {
 public:
  using SteamAPICall = uint64_t;  // an asynchronous call's handle

  FakeSteam();
  ~FakeSteam();
  FakeSteam(const FakeSteam&) = delete;
  FakeSteam& operator=(const FakeSteam&) = delete;

  // ---- the script
  bool initSafe = true;
  bool loggedOn = true;
  uint32_t appId = 480;
  uint64_t steamId = 0x0110000100000007ull;
  int32_t interfacesGiven = 20;            // the client refuses the interfaces from this one on
  std::map<std::string, uint64_t> boards;  // leaderboards that exist, by name
  std::set<std::string> ioFailingFinds;    // a find of these fails once with an I/O error
  std::vector<FakeEntry> entries;          // every download gets these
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
  FakeRun broadcastRun = FakeRun::kRecordOnly;     // the slot notifications go through
  FakeRun resultRun = FakeRun::kWithCall;          // the slot call results go through

  // ---- what was asked and kept
  // Every call through an interface's table, as "<interface>::<operation>(<arguments>)"
  // with the operation's published name, and the entry point SteamAPI_Shutdown.
  std::vector<std::string> calls;
  int32_t initCalls = 0;  // SteamAPI_InitSafe
  int32_t storeCalls = 0;
  int32_t mismatches = 0;  // records a callback object did not expect
  std::map<std::string, int32_t> stats;
  std::map<std::string, float> floatStats;
  std::map<uint64_t, std::string> queries;  // live query handles and how they were made
  std::vector<int32_t> lastUploadDetails;   // the detail values of the last score upload
  steam_abi::WarningHook warningHook = nullptr;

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
  void RegisterCallback(void* callback, int32_t id);
  void UnregisterCallback(void* callback);
  void RegisterCallResult(void* callback, SteamAPICall call) { results_[call] = callback; }
  void UnregisterCallResult(void*, SteamAPICall call) { results_.erase(call); }
  static constexpr int32_t kUser = 7;
  static constexpr int32_t kPipe = 9;
  void* Client();

  // ---- what the answer classes share
  // A call result delivered at the next run of the callbacks; its handle.
  template <typename Record>
  SteamAPICall Answer(const Record& record, bool ioFailure = false) {
    return Schedule(nextCall_++, record, ioFailure);
  }
  std::string BoardName(uint64_t board) const;
  // The items of a query's page: none for a handle not live.
  std::vector<const FakeItem*> QueryPage(uint64_t query);
  // The interface object the client hands out `index`-th (in the order the
  // runner takes them), with the version it has.
  void* Interface(int index, const char** version);
  uint64_t nextQuery = 7000;
  std::map<uint64_t, uint32_t> queryPages;

 private:
  struct Due {
    SteamAPICall call;  // 0: a notification
    int32_t id;
    int32_t size;
    bool ioFailure;
    std::shared_ptr<void> holder;
    void* record;
  };
  template <typename Record>
  SteamAPICall Schedule(SteamAPICall call, const Record& record, bool ioFailure) {
    auto copy = std::make_shared<Record>(record);
    due_.push_back({call, Record::k_iCallback, int32_t(Record::kSize), ioFailure, copy, copy->bytes});
    return call;
  }
  bool Expects(void* target, const Due& due);
  void Deliver(void* target, const Due& due, FakeRun run);

  struct Objects;
  std::unique_ptr<Objects> objects_;
  std::multimap<int32_t, void*> callbacks_;
  std::map<SteamAPICall, void*> results_;
  std::vector<Due> due_;
  SteamAPICall nextCall_ = 1000;
};

// The library's current state: null until the service or a test made one.
FakeSteam* Fake();
// A fresh fake with nothing set up (each test starts from one).
FakeSteam& FakeSteam_Reset();
