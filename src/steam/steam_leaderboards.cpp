// Leaderboards. The library names a board by a handle it gives out
// asynchronously for a name; uploads and downloads for a board whose handle
// has not come yet wait in a queue and are sent, newest first, when it does.
#include "steam_leaderboards.h"

#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "data/buffer_table.h"
#include "data/hash.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "steam_builtins.h"
#include "steam_callbacks.h"
#include "steam_service.h"

namespace {

constexpr size_t kNameBytes = 127;    // names are kept and compared on these
constexpr int32_t kMaxEntries = 100;  // entries kept of one download
constexpr int32_t kMaxDetails = 64;   // detail values of one score
constexpr int32_t kMaxDetailBytes = kMaxDetails * 4;

enum DownloadKind : int32_t { DOWNLOAD_GLOBAL = 0, DOWNLOAD_AROUND_USER = 1, DOWNLOAD_FRIENDS = 2 };

struct Board {
  uint64_t handle = 0;
  std::string name;
  bool found = false;
  bool createIssued = false;
};

// A download: its request context carries the entries to the asynchronous
// pass, which turns them into the event.
struct LeaderboardDownload final : AsyncRequest {
  LeaderboardDownload();
  int32_t resultCode = 0;
  std::string boardName;
  struct Entry {
    LeaderboardEntry_t entry;
    std::vector<int32_t> details;
  };
  std::vector<Entry> entries;
};

struct Pending {
  std::string name;
  bool upload = false;
  int32_t kind = DOWNLOAD_GLOBAL;
  int32_t score = 0;
  int32_t start = 0, end = 0;
  int32_t downloadId = -1;  // the download's request id
  int32_t postId = 0;
  std::vector<int32_t> details;
};

struct FindRequest {
  std::string name;
  bool create = false;
  int32_t sort = 0, display = 0;
  std::unique_ptr<CCallResult<LeaderboardFindResult_t>> result;
};

std::vector<Board> g_boards;
std::list<Pending> g_queue;  // newest first
std::list<FindRequest> g_finds;
int32_t g_nextPostId = 1;

std::string BoardName(const char* name) { return std::string(name).substr(0, kNameBytes); }

Board* FindBoard(const std::string& name) {
  for (Board& board : g_boards) {
    if (board.name == name) return &board;
  }
  return nullptr;
}

ISteamUserStats* Stats() { return Steam_Api().UserStats(); }

// ---------------------------------------------------------------------------
// Downloads

int32_t DownloadComplete(AsyncRequest* context, void*, int32_t* mapId);

LeaderboardDownload::LeaderboardDownload() : AsyncRequest(nullptr, 0, DownloadComplete, nullptr, nullptr, true) {}

// The live download of a request id (under the request-list lock).
LeaderboardDownload* LiveDownload(int32_t id) {
  for (AsyncRequest* context = Async_ListHead(); context != nullptr; context = context->next) {
    if (context->id == id && context->complete == DownloadComplete) return static_cast<LeaderboardDownload*>(context);
  }
  return nullptr;
}

void FinishDownload(int32_t id, int32_t resultCode, const LeaderboardScoresDownloaded_t* record) {
  HTTP_Lock();
  LeaderboardDownload* download = LiveDownload(id);
  if (download == nullptr) {
    HTTP_Unlock();
    DebugConsole()->Output("ERROR: failed to identify context for leaderboard download result\n");
    return;
  }
  download->resultCode = resultCode;
  if (record != nullptr) {
    download->boardName = Stats() ? Steam_Text(Stats()->GetLeaderboardName(record->m_hSteamLeaderboard)) : "";
    const int32_t reported = record->m_cEntryCount;
    const int32_t count = reported < kMaxEntries ? (reported > 0 ? reported : 0) : kMaxEntries;
    DebugConsole()->Output("got scores for lb:%s %d entries\n", download->boardName.c_str(), count);
    for (int32_t i = 0; i < count && Stats() != nullptr; ++i) {
      LeaderboardDownload::Entry entry{};
      entry.details.assign(kMaxDetails, 0);
      Stats()->GetDownloadedLeaderboardEntry(record->m_hSteamLeaderboardEntries, i, &entry.entry, entry.details.data(),
                                             kMaxDetails);
      const int32_t details = entry.entry.m_cDetails < kMaxDetails ? entry.entry.m_cDetails : kMaxDetails;
      entry.details.resize(details > 0 ? size_t(details) : 0);
      download->entries.push_back(std::move(entry));
    }
  }
  download->status = HTTP_STATUS_COMPLETE;
  HTTP_Unlock();
}

void SendDownload(uint64_t board, int32_t id, int32_t kind, int32_t start, int32_t end) {
  const SteamAPICall_t call = Stats()->DownloadLeaderboardEntries(board, kind, start, end);
  Steam_AwaitOnce<LeaderboardScoresDownloaded_t>(call, [id](const LeaderboardScoresDownloaded_t& record, bool io) {
    if (io) {
      DebugConsole()->Output("Download leaderboard scores: IO Failure\n");
      FinishDownload(id, -1, nullptr);
    } else {
      FinishDownload(id, 1, &record);
    }
  });
}

// Only '"' and '\' are escaped in the names of the entries text.
std::string Escaped(const std::string& name) {
  std::string text;
  for (char c : name) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text;
}

std::string EntriesText(const LeaderboardDownload& download) {
  std::string text = "{\n\"entries\": [\n";
  for (size_t i = 0; i < download.entries.size(); ++i) {
    const LeaderboardDownload::Entry& e = download.entries[i];
    ISteamFriends* friends = Steam_Api().Friends();
    const std::string name = Escaped(friends ? Steam_Text(friends->GetFriendPersonaName(e.entry.m_steamIDUser)) : "");
    std::string entry = "{ \"name\":\"" + name + "\" , \"score\":" + std::to_string(e.entry.m_nScore) +
                        " , \"rank\":" + std::to_string(e.entry.m_nGlobalRank);
    if (e.details.empty()) {
      entry += " }";
    } else {
      std::vector<char> data(4 * ((e.details.size() * 4 + 2) / 3) + 1);
      // Little-endian bytes, as the values lie in memory on this platform.
      Base64_Encode(e.details.data(), e.details.size() * 4, data.data());
      entry += ", \"data\":\"" + std::string(data.data()) + "\" }";
    }
    text += entry;
    text += i + 1 < download.entries.size() ? ",\n" : "\n";
  }
  return text + "]}";
}

int32_t DownloadComplete(AsyncRequest* context, void*, int32_t* mapId) {
  auto* download = static_cast<LeaderboardDownload*>(context);
  const int32_t map = DS_MapCreate();
  DS_MapAddString(map, "event_type", "leaderboard_download");
  DS_MapAddReal(map, "id", download->id);
  if (download->resultCode < 0) {
    DS_MapAddReal(map, "status", -1);
    DS_MapAddReal(map, "lb_name", 0);
    DS_MapAddReal(map, "num_entries", 0);
    DS_MapAddReal(map, "entries", 0);
  } else {
    DS_MapAddReal(map, "status", 0);
    DS_MapAddString(map, "lb_name", download->boardName.c_str());
    DS_MapAddReal(map, "num_entries", double(download->entries.size()));
    DS_MapAddString(map, "entries", EntriesText(*download).c_str());
  }
  *mapId = map;
  return ASYNC_STEAM;
}

// ---------------------------------------------------------------------------
// Uploads

void SendUpload(uint64_t board, int32_t method, int32_t score, const std::vector<int32_t>& details, int32_t postId) {
  const SteamAPICall_t call = Stats()->UploadLeaderboardScore(
      board, method, score, details.empty() ? nullptr : details.data(), int32_t(details.size()));
  Steam_AwaitOnce<LeaderboardScoreUploaded_t>(call, [postId](const LeaderboardScoreUploaded_t& record, bool io) {
    const std::string name = Stats() ? Steam_Text(Stats()->GetLeaderboardName(record.m_hSteamLeaderboard)) : "";
    bool success = false, updated = false;
    if (io) {
      DebugConsole()->Output("IO Error uploading score %d to \"%s\"\n", record.m_nScore, name.c_str());
    } else if (record.m_bSuccess) {
      success = true;
      updated = record.m_bScoreChanged != 0;
      DebugConsole()->Output(updated ? "uploaded score %d to lb %s - score was updated\n"
                                     : "uploaded score %d to lb %s - score was not updated\n",
                             record.m_nScore, name.c_str());
    } else {
      DebugConsole()->Output("Failed to upload score %d to \"%s\"\n", record.m_nScore, name.c_str());
    }
    const int32_t map = DS_MapCreate();
    DS_MapAddString(map, "event_type", "leaderboard_upload");
    DS_MapAddString(map, "lb_name", name.c_str());
    DS_MapAddReal(map, "success", success ? 1 : 0);
    DS_MapAddReal(map, "updated", updated ? 1 : 0);
    DS_MapAddReal(map, "post_id", postId);
    DS_MapAddReal(map, "score", record.m_nScore);
    Steam_PostEvent(map);
  });
}

// ---------------------------------------------------------------------------
// Finding boards

void OnFound(std::list<FindRequest>::iterator request, const LeaderboardFindResult_t& record, bool io);

void IssueFind(std::list<FindRequest>::iterator request) {
  const SteamAPICall_t call =
      request->create ? Stats()->FindOrCreateLeaderboard(request->name.c_str(), request->sort, request->display)
                      : Stats()->FindLeaderboard(request->name.c_str());
  if (call == 0) {
    g_finds.erase(request);
    return;
  }
  request->result->Arm(call);
}

void StartFind(const std::string& name, bool create, int32_t sort, int32_t display) {
  g_finds.push_back(FindRequest{name, create, sort, display, nullptr});
  auto request = std::prev(g_finds.end());
  request->result = std::make_unique<CCallResult<LeaderboardFindResult_t>>(
      [request](const LeaderboardFindResult_t& record, bool io) { OnFound(request, record, io); });
  IssueFind(request);
}

// Sends every queued request whose board is now found, newest first.
void SendQueue() {
  for (auto it = g_queue.begin(); it != g_queue.end();) {
    const Board* board = FindBoard(it->name);
    if (board == nullptr || !board->found) {
      ++it;
      continue;
    }
    const std::string name = Steam_Text(Stats()->GetLeaderboardName(board->handle));
    if (it->upload) {
      DebugConsole()->Output("Sending queued LB post: %s, %d \n", name.c_str(), it->score);
      SendUpload(board->handle, 1, it->score, it->details, it->postId);
    } else {
      DebugConsole()->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", name.c_str(), it->downloadId, it->kind,
                             it->start, it->end);
      SendDownload(board->handle, it->downloadId, it->kind, it->start, it->end);
    }
    it = g_queue.erase(it);
  }
}

// The board does not exist: its waiting downloads fail, its uploads vanish.
void DropBoard(const std::string& name) {
  for (auto it = g_queue.begin(); it != g_queue.end();) {
    if (it->name != name) {
      ++it;
      continue;
    }
    if (!it->upload) FinishDownload(it->downloadId, -1, nullptr);
    it = g_queue.erase(it);
  }
  // The last entry takes the dropped one's place.
  Board* board = FindBoard(name);
  if (board != &g_boards.back()) *board = std::move(g_boards.back());
  g_boards.pop_back();
}

void OnFound(std::list<FindRequest>::iterator request, const LeaderboardFindResult_t& record, bool io) {
  const std::string name = request->name;
  Board* board = FindBoard(name);
  if (board == nullptr) {
    DebugConsole()->Output("ERROR: failed to find entry for leaderboard: %s\n", name.c_str());
  } else if (io) {
    DebugConsole()->Output("IO Error finding leaderboard \"%s\" - retrying\n", name.c_str());
    IssueFind(request);
    return;
  } else if (record.m_bLeaderboardFound) {
    DebugConsole()->Output("found leaderboard: %s\n", name.c_str());
    board->handle = record.m_hSteamLeaderboard;
    board->found = true;
    SendQueue();
  } else {
    DebugConsole()->Output("Failed to find leaderboard \"%s\"\n", name.c_str());
    DropBoard(name);
  }
  g_finds.erase(request);  // the running call result goes last: nothing is touched after it
}

// The board's handle when it is known; otherwise a find starts for a name
// never seen, and the caller queues its request.
const Board* LookUp(const std::string& name) {
  if (const Board* board = FindBoard(name)) return board->found ? board : nullptr;
  g_boards.push_back(Board{0, name, false, false});
  StartFind(name, false, 0, 0);
  return nullptr;
}

// ---------------------------------------------------------------------------
// The builtins' shared work

// The detail values of a buffer: its bytes from the start to the position,
// at most 256, as 32-bit values.
std::vector<int32_t> Details(int32_t bufferId) {
  std::vector<int32_t> values;
  if (bufferId < 0) return values;
  IBuffer* buffer = Buffer_GetFromIndex(bufferId);
  if (buffer == nullptr) {
    DebugConsole()->Output("buffer index %d does not exist - no data will be uploaded\n", bufferId);
    return values;
  }
  int32_t bytes = buffer->m_Position;
  if (bytes < 1) return values;
  if (bytes > kMaxDetailBytes) {
    DebugConsole()->Output(
        "steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n", bytes);
    bytes = kMaxDetailBytes;
  }
  if (bytes > buffer->m_Size) bytes = buffer->m_Size;
  uint8_t block[kMaxDetailBytes] = {};
  std::memcpy(block, buffer->GetData(), size_t(bytes));
  values.resize(size_t((bytes + 3) / 4));
  std::memcpy(values.data(), block, values.size() * 4);
  return values;
}

void Upload(RValue& result, RValue* args, bool withBuffer, bool forceArgument) {
  const std::string name = BoardName(ArgText(args, 0));
  const int32_t score = Arg_Int32(args, 1);
  const int32_t bufferId = withBuffer ? Arg_Int32(args, 2) : -1;
  const bool force = forceArgument && Arg_Bool(args, withBuffer ? 3 : 2);
  if (!Steam_LoggedOn() || Stats() == nullptr) {
    DebugConsole()->Output("Upload score failed: must be logged on\n");
    return ResultReal(result, -1);
  }
  std::vector<int32_t> details = Details(bufferId);
  const int32_t postId = g_nextPostId++;
  if (const Board* board = LookUp(name)) {
    SendUpload(board->handle, force ? 2 : 1, score, details, postId);
  } else {
    g_queue.push_front(Pending{name, true, DOWNLOAD_GLOBAL, score, 0, 0, -1, postId, std::move(details)});
  }
  ResultReal(result, postId);
}

void Download(RValue& result, const char* boardName, int32_t kind, int32_t start, int32_t end) {
  const std::string name = BoardName(boardName);
  if (!Steam_LoggedOn() || Stats() == nullptr) {
    DebugConsole()->Output("Download scores failed: must be logged on\n");
    return ResultReal(result, -1);
  }
  const int32_t id = (new LeaderboardDownload())->id;
  if (const Board* board = LookUp(name)) {
    SendDownload(board->handle, id, kind, start, end);
  } else {
    g_queue.push_front(Pending{name, false, kind, 0, start, end, id, 0, {}});
  }
  ResultReal(result, id);
}

}  // namespace

void Leaderboards_Init() {
  g_nextPostId = 1;
  g_boards.clear();
  g_boards.reserve(64);
  g_queue.clear();
  g_finds.clear();
}

void Leaderboards_Shutdown() {
  g_boards.clear();
  // Waiting downloads end as failed, so the asynchronous pass frees them.
  for (const Pending& pending : g_queue) {
    if (!pending.upload) FinishDownload(pending.downloadId, -1, nullptr);
  }
  g_queue.clear();
  g_finds.clear();
}

STEAM_BUILTIN(steam_create_leaderboard) {
  const std::string name = BoardName(ArgText(args, 0));
  const int32_t sort = Arg_Int32(args, 1), display = Arg_Int32(args, 2);
  if (!Steam_LoggedOn() || Stats() == nullptr) {
    DebugConsole()->Output("Create leaderboard failed: must be logged on\n");
    return ResultReal(result, 0);
  }
  Board* board = FindBoard(name);
  if (board == nullptr) {
    g_boards.push_back(Board{0, name, false, false});
    board = &g_boards.back();
  }
  if (!board->found && !board->createIssued) {
    board->createIssued = true;
    StartFind(name, true, sort, display);
  }
  ResultReal(result, 1);
}

STEAM_BUILTIN(steam_upload_score) { Upload(result, args, false, false); }
STEAM_BUILTIN(steam_upload_score_ext) { Upload(result, args, false, true); }
STEAM_BUILTIN(steam_upload_score_buffer) { Upload(result, args, true, false); }
STEAM_BUILTIN(steam_upload_score_buffer_ext) { Upload(result, args, true, true); }

STEAM_BUILTIN(steam_download_scores) {
  Download(result, ArgText(args, 0), DOWNLOAD_GLOBAL, Arg_Int32(args, 1), Arg_Int32(args, 2));
}
STEAM_BUILTIN(steam_download_scores_around_user) {
  Download(result, ArgText(args, 0), DOWNLOAD_AROUND_USER, Arg_Int32(args, 1), Arg_Int32(args, 2));
}
STEAM_BUILTIN(steam_download_friends_scores) { Download(result, ArgText(args, 0), DOWNLOAD_FRIENDS, 0, 0); }
