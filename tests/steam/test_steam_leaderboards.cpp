// Leaderboards on the fake library: requests wait for their board's find
// and go out newest first, score details come from a buffer, and results
// reach the game as Steam events with the keys scripts read.
#include <cstring>

#include "data/buffer.h"
#include "data/buffer_table.h"
#include "steam_fixture.h"

namespace {

using namespace steam_test;

class SteamLeaderboards : public SteamTest {};

const std::string kBoardFindCall = "ISteamUserStats::FindLeaderboard(";
const std::string kScoreUploadCall = "ISteamUserStats::UploadLeaderboardScore(";
const std::string kScoresDownloadCall = "ISteamUserStats::DownloadLeaderboardEntries(";

// The calls the fake saw that start with `prefix`, in order.
std::vector<std::string> CallsStartingWith(const FakeSteam& fake, const std::string& prefix) {
  std::vector<std::string> calls;
  for (const std::string& call : fake.calls) {
    if (call.rfind(prefix, 0) == 0) calls.push_back(call);
  }
  return calls;
}

TEST_F(SteamLeaderboards, RequestsBeforeTheFindAreSentNewestFirstAfterOneFind) {
  FakeSteam& fake = Start();
  fake.boards["kills"] = 77;
  EXPECT_EQ(CallBuiltinReal("steam_upload_score", {S("kills"), R(10)}), 1);
  EXPECT_EQ(CallBuiltinReal("steam_upload_score_ext", {S("kills"), R(250), B(true)}), 2);  // forced
  const double download = CallBuiltinReal("steam_download_scores", {S("kills"), R(1), R(10)});
  EXPECT_EQ(CallsStartingWith(fake, kBoardFindCall), std::vector<std::string>{kBoardFindCall + "\"kills\")"});
  EXPECT_TRUE(CallsStartingWith(fake, kScoreUploadCall).empty());

  Frame();  // the find returns: the queue goes out, newest first, every upload keeping the best
  EXPECT_EQ(CallsStartingWith(fake, kBoardFindCall).size(), 1u);
  EXPECT_EQ(CallsStartingWith(fake, kScoresDownloadCall),
            std::vector<std::string>{kScoresDownloadCall + "77, 0, 1, 10)"});
  EXPECT_EQ(
      CallsStartingWith(fake, kScoreUploadCall),
      (std::vector<std::string>{kScoreUploadCall + "77, 1, 250, null, 0)", kScoreUploadCall + "77, 1, 10, null, 0)"}));
  const size_t get =
      ConsoleText().find("Sending queued LB get: kills, " + std::to_string(int(download)) + ", 0, 1, 10 \n");
  const size_t post250 = ConsoleText().find("Sending queued LB post: kills, 250 \n");
  const size_t post10 = ConsoleText().find("Sending queued LB post: kills, 10 \n");
  ASSERT_NE(get, std::string::npos) << ConsoleText();
  EXPECT_LT(get, post250);
  EXPECT_LT(post250, post10);

  Frame();  // the results
  std::vector<const Event*> uploads;
  for (const Event& event : Events()) {
    if (event["event_type"] == "leaderboard_upload") uploads.push_back(&event);
  }
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0]->keys, (std::map<std::string, std::string>{{"event_type", "leaderboard_upload"},
                                                                  {"lb_name", "kills"},
                                                                  {"success", "1"},
                                                                  {"updated", "1"},
                                                                  {"post_id", "2"},
                                                                  {"score", "250"}}));
  EXPECT_EQ((*uploads[1])["post_id"], "1");
  EXPECT_EQ((*uploads[1])["updated"], "0");
  EXPECT_EQ(uploads[0]->subtype, ASYNC_STEAM);
  EXPECT_TRUE(Logged("uploaded score 250 to lb kills - score was updated\n"));

  // The board is known now: a forced upload goes straight out as forced.
  EXPECT_EQ(CallBuiltinReal("steam_upload_score_ext", {S("kills"), R(5), B(true)}), 3);
  EXPECT_EQ(fake.calls.back(), kScoreUploadCall + "77, 2, 5, null, 0)");
}

TEST_F(SteamLeaderboards, ScoreDetailsComeFromTheBufferUpToItsPositionAndAtMost256Bytes) {
  FakeSteam& fake = Start();
  fake.boards["times"] = 5;
  CallBuiltinReal("steam_download_friends_scores", {S("times")});
  Frame();  // the board is found

  const int32_t big = Buffer_Create(512, buffer_grow, 1);
  uint8_t bytes[300];
  for (int i = 0; i < 300; ++i) bytes[i] = uint8_t(i);
  Buffer_GetFromIndex(big)->WriteRaw(bytes, 1, 300);
  EXPECT_EQ(CallBuiltinReal("steam_upload_score_buffer", {S("times"), R(7), R(big)}), 1);
  EXPECT_TRUE(Logged("steam_upload_score_buffer: requested upload of 300 bytes was truncated to max of 256 bytes\n"));
  std::vector<int32_t> first(64);
  std::memcpy(first.data(), bytes, 256);
  EXPECT_EQ(fake.calls.back(), kScoreUploadCall + "5, 1, 7, <const int32 *>, 64)");
  EXPECT_EQ(fake.lastUploadDetails, first);

  // Five bytes make two values, the last three bytes zero.
  const int32_t small = Buffer_Create(16, buffer_grow, 1);
  const uint8_t five[] = {1, 0, 0, 0, 2};
  Buffer_GetFromIndex(small)->WriteRaw(five, 1, 5);
  CallBuiltinReal("steam_upload_score_buffer_ext", {S("times"), R(8), R(small), B(false)});
  EXPECT_EQ(fake.calls.back(), kScoreUploadCall + "5, 1, 8, <const int32 *>, 2)");
  EXPECT_EQ(fake.lastUploadDetails, (std::vector<int32_t>{1, 2}));

  // A buffer that does not exist sends no details; the score still goes.
  CallBuiltinReal("steam_upload_score_buffer", {S("times"), R(9), R(4000)});
  EXPECT_TRUE(Logged("buffer index 4000 does not exist - no data will be uploaded\n"));
  EXPECT_EQ(fake.calls.back(), kScoreUploadCall + "5, 1, 9, null, 0)");
  Buffer_Free(big);
  Buffer_Free(small);
}

TEST_F(SteamLeaderboards, ADownloadsEventCarriesItsEntriesAsJsonText) {
  FakeSteam& fake = Start();
  fake.boards["kills"] = 77;
  fake.entries = {{11, 1, 900, 2, 0}, {12, 2, 800, 0, 0}};
  fake.entryDetails = {{1, 2}};
  fake.personaNames = {{11, "Ann \"the\" \\Ace"}, {12, "Bo"}};
  const double id = CallBuiltinReal("steam_download_scores_around_user", {S("kills"), R(-5), R(5)});
  Frame();
  EXPECT_EQ(CallsStartingWith(fake, kScoresDownloadCall).back(), kScoresDownloadCall + "77, 1, -5, 5)");
  Frame();
  const Event* event = LastEvent("leaderboard_download");
  ASSERT_NE(event, nullptr) << ConsoleText();
  EXPECT_EQ((*event)["id"], std::to_string(int(id)));
  EXPECT_EQ((*event)["status"], "0");
  EXPECT_EQ((*event)["lb_name"], "kills");
  EXPECT_EQ((*event)["num_entries"], "2");
  // Details {1, 2} as little-endian bytes 01 00 00 00 02 00 00 00.
  EXPECT_EQ((*event)["entries"],
            "{\n\"entries\": [\n"
            "{ \"name\":\"Ann \\\"the\\\" \\\\Ace\" , \"score\":900 , \"rank\":1, \"data\":\"AQAAAAIAAAA=\" },\n"
            "{ \"name\":\"Bo\" , \"score\":800 , \"rank\":2 }\n"
            "]}");
  EXPECT_TRUE(Logged("got scores for lb:kills 2 entries\n"));
}

TEST_F(SteamLeaderboards, EntryCountsAreHeldTo0To100) {
  FakeSteam& fake = Start();
  fake.boards["kills"] = 77;
  fake.entries.assign(150, FakeEntry{1, 1, 1, 0, 0});
  CallBuiltinReal("steam_download_scores", {S("kills"), R(1), R(150)});
  Frame();
  Frame();
  ASSERT_NE(LastEvent("leaderboard_download"), nullptr);
  EXPECT_EQ((*LastEvent("leaderboard_download"))["num_entries"], "100");

  fake.reportedEntryCount = -3;  // a negative count from the library reads as none
  CallBuiltinReal("steam_download_scores", {S("kills"), R(1), R(10)});
  Frame();
  EXPECT_EQ((*LastEvent("leaderboard_download"))["num_entries"], "0");
  EXPECT_EQ((*LastEvent("leaderboard_download"))["entries"], "{\n\"entries\": [\n]}");
}

// A board that does not exist: its waiting download reports failure, its
// waiting upload vanishes, and the name may be looked up again.
TEST_F(SteamLeaderboards, ABoardNeverFoundFailsItsDownloadsAndDropsItsUploads) {
  FakeSteam& fake = Start();
  EXPECT_EQ(CallBuiltinReal("steam_upload_score", {S("nosuch"), R(3)}), 1);
  const double id = CallBuiltinReal("steam_download_scores", {S("nosuch"), R(1), R(5)});
  Frame();
  EXPECT_TRUE(Logged("Failed to find leaderboard \"nosuch\"\n"));
  const Event* event = LastEvent("leaderboard_download");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->keys, (std::map<std::string, std::string>{{"event_type", "leaderboard_download"},
                                                             {"id", std::to_string(int(id))},
                                                             {"status", "-1"},
                                                             {"lb_name", "0"},
                                                             {"num_entries", "0"},
                                                             {"entries", "0"}}));
  Frame();
  EXPECT_EQ(LastEvent("leaderboard_upload"), nullptr);
  EXPECT_TRUE(CallsStartingWith(fake, kScoreUploadCall).empty());

  fake.boards["nosuch"] = 3;  // made since: the next upload finds it
  EXPECT_EQ(CallBuiltinReal("steam_upload_score", {S("nosuch"), R(4)}), 2);
  EXPECT_EQ(CallsStartingWith(fake, kBoardFindCall).size(), 2u);
  Frame();
  EXPECT_EQ(CallsStartingWith(fake, kScoreUploadCall),
            std::vector<std::string>{kScoreUploadCall + "3, 1, 4, null, 0)"});
}

TEST_F(SteamLeaderboards, AFindThatFailsOnTheWayIsAskedAgain) {
  FakeSteam& fake = Start();
  fake.boards["kills"] = 77;
  fake.ioFailingFinds.insert("kills");
  CallBuiltinReal("steam_upload_score", {S("kills"), R(1)});
  Frame();
  EXPECT_TRUE(Logged("IO Error finding leaderboard \"kills\" - retrying\n"));
  Frame();
  EXPECT_EQ(CallsStartingWith(fake, kBoardFindCall).size(), 2u);
  EXPECT_EQ(CallsStartingWith(fake, kScoreUploadCall).size(), 1u);
}

TEST_F(SteamLeaderboards, CreatingABoardAsksOnceAndNeedsALoggedOnUser) {
  FakeSteam& fake = Start();
  EXPECT_EQ(CallBuiltinReal("steam_create_leaderboard", {S("speed"), R(1), R(3)}), 1);
  EXPECT_EQ(CallBuiltinReal("steam_create_leaderboard", {S("speed"), R(1), R(3)}), 1);
  EXPECT_EQ(CallsStartingWith(fake, "ISteamUserStats::FindOrCreateLeaderboard("),
            std::vector<std::string>{"ISteamUserStats::FindOrCreateLeaderboard(\"speed\", 1, 3)"});
  Frame();
  EXPECT_TRUE(Logged("found leaderboard: speed\n"));

  fake.loggedOn = false;
  EXPECT_EQ(CallBuiltinReal("steam_create_leaderboard", {S("other"), R(0), R(0)}), 0);
  EXPECT_EQ(CallBuiltinReal("steam_upload_score", {S("speed"), R(1)}), -1);
  EXPECT_EQ(CallBuiltinReal("steam_download_scores", {S("speed"), R(1), R(2)}), -1);
  for (const char* line : {"Create leaderboard failed: must be logged on\n", "Upload score failed: must be logged on\n",
                           "Download scores failed: must be logged on\n"}) {
    EXPECT_TRUE(Logged(line)) << line;
  }
  fake.loggedOn = true;
  EXPECT_EQ(CallBuiltinReal("steam_upload_score", {S("speed"), R(1)}), 1);  // no post id was used
}

}  // namespace
