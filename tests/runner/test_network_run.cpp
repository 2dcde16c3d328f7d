// The whole client on a written game file talks to the scripted game-server
// peer on loopback: the connect, the handshake, the server's messages as
// networking events in the game's own object, and the game's answer.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "one_object_game.h"
#include "support/game_file.h"
#include "support/loopback.h"
#include "support/scripted_peer.h"

namespace {

using namespace testing_support;

std::string NetGame() {
  return R"({
    "header": {"bytecode_version": 15, "game_name": "vesk_net", "display_name": "Vesk net",
               "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "objects": [{"name": "obj_net",
                 "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_net_Create_0"},
                            {"type": 7, "subtype": 68, "code": "qel_Object_obj_net_Other_68"}]}],
    "rooms": [{"name": "rm_net", "speed": 60,
               "instances": [{"x": 0, "y": 0, "object": "obj_net", "id": 100001}]}]
  })";
}

std::string Hex(const std::string& bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string s;
  for (unsigned char c : bytes) {
    s += kDigits[c >> 4];
    s += kDigits[c & 15];
  }
  return s;
}

// The client's "net ..." lines.
std::vector<std::string> NetLines(const std::string& output) {
  std::istringstream in(output);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("net ", 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST(NetworkRun, TheClientReceivesTheServersFramesAsNetworkingEventsAndAnswers) {
  // Ten frames one byte at a time, then three in one segment.
  std::vector<std::string> payloads;
  for (int i = 0; i < 13; ++i) payloads.push_back(std::string(size_t(i * 5), char('A' + i)));
  const auto hexList = [&payloads](int from, int to) {
    std::string json;
    for (int i = from; i < to; ++i) json += (i > from ? ",\"" : "\"") + Hex(payloads[i]) + "\"";
    return json;
  };
  const std::string bytewise = hexList(0, 10), segment = hexList(10, 13);
  Peer peer(R"([{"op":"accept"},{"op":"greet"},{"op":"expect_answer"},{"op":"confirm"},)"
            R"({"op":"send","split":"byte","payloads":[)" +
            bytewise +
            R"(]},)"
            R"({"op":"send","split":"segment","payloads":[)" +
            segment +
            R"(]},)"
            R"({"op":"expect","count":1},{"op":"close"}])");
  ASSERT_GT(peer.port(), 0);

  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(NetGame(), game));
  // The frame count is high because frames run unpaced; the wall-clock bound
  // ends the run should the peer give up before the client hears everything.
  const RunResult run = testing_support::Run("VESK_TEST_PEER_PORT=" + std::to_string(peer.port()) +
                                             " timeout -s KILL 300 " + Quote(VESK_TEST_CLIENT) +
                                             " --frames 1000000 -headless -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;

  std::vector<std::string> expected = {"net 4 1 0 "};
  for (const std::string& p : payloads) expected.push_back("net 3 -1 " + std::to_string(p.size()) + " " + Hex(p));
  expected.push_back("net sent 15");
  EXPECT_EQ(NetLines(run.output), expected) << run.output;
  const std::string out = peer.Finish();
  EXPECT_NE(out.find("answer ok\nframe a0a1a2\ndone"), std::string::npos) << out;
  EXPECT_EQ(run.output.find("ERROR: AddressSanitizer"), std::string::npos) << run.output;
}

// With non-blocking mode off (as at start) the game's connect returns the
// connection's result itself: 0 once the loopback server has answered the
// handshake, -1 at once for a port where nothing listens; no connect event
// follows.
TEST(NetworkRun, ABlockingConnectReturnsItsResultWithinItsWait) {
  Peer peer(R"([{"op":"accept"},{"op":"greet"},{"op":"expect_answer"},{"op":"confirm"},{"op":"wait_close"}])");
  ASSERT_GT(peer.port(), 0);
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(
      BuildGameFile(OneObjectGame("obj_dialer", "", {{0, 0, "Create"}, {3, 0, "Step"}, {7, 68, "Other"}}), game));
  const RunResult run = testing_support::Run("VESK_TEST_PEER_PORT=" + std::to_string(peer.port()) +
                                             " VESK_TEST_CLOSED_PORT=" + std::to_string(Loopback_FreePort()) +
                                             " timeout -s KILL 120 " + Quote(VESK_TEST_CLIENT) +
                                             " --frames 5 -headless -noerrors -game " + Quote(game));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::istringstream lines(run.output);
  std::vector<std::string> dials;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("dial ", 0) == 0) dials.push_back(line);
  ASSERT_EQ(dials.size(), 3u) << run.output;
  // Each wait's bound: a loaded machine takes far less than the handshake's
  // five seconds a reply; a refused port answers at once.
  const auto expectDial = [](const std::string& line, const std::string& what, int result, long long bound) {
    std::istringstream words(line.substr(5 + what.size()));
    int got = 0;
    long long ms = -1;
    words >> got >> ms;
    EXPECT_EQ(line.rfind("dial " + what + " ", 0), 0u) << line;
    EXPECT_EQ(got, result) << line;
    EXPECT_GE(ms, 0) << line;
    EXPECT_LT(ms, bound) << line;
  };
  expectDial(dials[0], "server", 0, 4000);
  expectDial(dials[1], "closed", -1, 2000);
  expectDial(dials[2], "closed raw", -1, 2000);
  EXPECT_EQ(run.output.find("dial event"), std::string::npos) << run.output;
  EXPECT_NE(peer.Finish().find("answer ok"), std::string::npos);
}

}  // namespace
