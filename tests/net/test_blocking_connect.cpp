// The blocking connect (non-blocking mode off, as at start): network_connect
// and network_connect_raw return the connection's result themselves, with
// the handshake done, and post no connect event; every wait is bounded.
// The bounds checked are those of the waits, far above what the calls take.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "net_fixture.h"

namespace nettest {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr const char* kGreetingFirstHalf = "4b443a56616e747265";
constexpr const char* kGreetingSecondHalf = "2d436f6e6e65637400";

class BlockingConnect : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    ASSERT_FALSE(Network_NonBlocking()) << "blocking is the mode at start";
  }
  int32_t NewSocket() { return int32_t(Call("network_create_socket", {R(SOCKET_TCP)})); }
  double Connect(const char* builtin, int32_t id, int port) { return Call(builtin, {R(id), S("127.0.0.1"), R(port)}); }
};

TEST_F(BlockingConnect, TheConnectReturnsOnceTheHandshakeIsDone) {
  // The greeting comes in two pieces: the wait goes on until it is whole.
  Peer peer(std::string(R"([{"op":"accept"},{"op":"greet","hex":")") + kGreetingFirstHalf +
            R"("},{"op":"pause","ms":50},{"op":"greet","hex":")" + kGreetingSecondHalf +
            R"("},{"op":"expect_answer"},{"op":"confirm"},)"
            R"({"op":"send","payloads":["ab"]},{"op":"expect","count":1},{"op":"close"}])");
  ASSERT_GT(peer.port(), 0);
  const int32_t id = NewSocket();
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(Connect("network_connect", id, peer.port()), 0) << Log();
  // As soon as the confirmation is there, never at the end of a wait.
  EXPECT_LT(SecondsSince(start), 4.0) << Log();
  EXPECT_TRUE(Events().empty()) << "a blocking connect posts no connect event";
  EXPECT_NE(Log().find("Socket Connected.\n"), std::string::npos) << Log();
  // Connected: the poll reads it from the next frame on, and it sends.
  ASSERT_TRUE(PollUntil([] { return CountOfType(3) == 1; })) << Log();
  EXPECT_EQ(Events()[0].bytes, "ab");
  const int32_t reply = BufferOf("cd");
  EXPECT_EQ(Call("network_send_packet", {R(id), R(reply), R(2)}), 14);
  const std::string out = peer.Finish();
  EXPECT_NE(out.find("answer ok\nframe " + Hex("cd")), std::string::npos) << out;
}

TEST_F(BlockingConnect, ARawConnectReturnsConnectedWithoutAHandshake) {
  Peer peer(R"([{"op":"accept"},{"op":"expect_raw","size":3},{"op":"close"}])");
  ASSERT_GT(peer.port(), 0);
  const int32_t id = NewSocket();
  EXPECT_EQ(Connect("network_connect_raw", id, peer.port()), 0) << Log();
  EXPECT_TRUE(Events().empty());
  const int32_t bytes = BufferOf("xyz");
  EXPECT_EQ(Call("network_send_raw", {R(id), R(bytes), R(3)}), 3);
  EXPECT_NE(peer.Finish().find("raw " + Hex("xyz")), std::string::npos);
}

// A server of this program answers the handshake while the connect waits
// for it: the connect serves the program's servers as it waits.
TEST_F(BlockingConnect, AServerOfThisProgramAnswersWhileTheConnectWaits) {
  const int port = Loopback_FreePort();
  const int32_t server = int32_t(Call("network_create_server", {R(SOCKET_TCP), R(port), R(4)}));
  ASSERT_GE(server, 0);
  const int32_t id = NewSocket();
  EXPECT_EQ(Connect("network_connect", id, port), 0) << Log();
  ASSERT_EQ(Events().size(), 1u) << Log();
  EXPECT_EQ(Events()[0].type, 1);  // the server's connect event, from inside the wait
  EXPECT_EQ(Events()[0].id, server);
}

TEST_F(BlockingConnect, AClosedPortFailsAtOnce) {
  for (const char* builtin : {"network_connect", "network_connect_raw"}) {
    SCOPED_TRACE(builtin);
    const int32_t id = NewSocket();
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(Connect(builtin, id, Loopback_FreePort()), -1);
    EXPECT_LT(SecondsSince(start), 2.0);
    EXPECT_TRUE(Events().empty());
    EXPECT_LT(Network_SocketOf(id)->handle, 0);
  }
  EXPECT_NE(Log().find("Connection refused"), std::string::npos) << Log();
}

// A listener whose queue is full drops the connect's opening: the connect
// waits the connect time-out, then fails.
TEST_F(BlockingConnect, AnUnansweredConnectFailsAfterTheConnectTimeOut) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof sa;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &length), 0);
  std::vector<int> fillers;
  for (int i = 0; i < 2; ++i) {
    fillers.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
    connect(fillers.back(), reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  }
  usleep(100 * 1000);  // the first filler takes the queue's one place
  Call("network_set_config", {R(0), R(300)});
  const int32_t id = NewSocket();
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(Connect("network_connect", id, ntohs(sa.sin_port)), -1);
  const double waited = SecondsSince(start);
  EXPECT_GE(waited, 0.29);
  EXPECT_LT(waited, 3.0);
  EXPECT_NE(Log().find("Socket timeout connecting\n"), std::string::npos) << Log();
  EXPECT_TRUE(Events().empty());
  for (int fd : fillers) close(fd);
  close(listener);
}

// A server that takes the connection and never greets holds the connect
// for the handshake's wait (five seconds), no longer.
TEST_F(BlockingConnect, AServerThatNeverGreetsIsGivenUpAfterTheHandshakesWait) {
  Peer silent(R"([{"op":"accept"},{"op":"wait_close"}])");
  ASSERT_GT(silent.port(), 0);
  const int32_t id = NewSocket();
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(Connect("network_connect", id, silent.port()), -1);
  const double waited = SecondsSince(start);
  EXPECT_GE(waited, 4.9);
  EXPECT_LT(waited, 15.0);
  EXPECT_NE(Log().find("handshake wait1 time_expired"), std::string::npos) << Log();
  EXPECT_NE(silent.Finish().find("closed"), std::string::npos);
}

}  // namespace
}  // namespace nettest
