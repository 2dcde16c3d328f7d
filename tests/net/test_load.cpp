// Networking under load: a burst of connects, peers sending large messages
// without pause, and peers that never read. The frame loop's poll stays
// short and the memory held for all connections together stays bounded.
#include <fcntl.h>
#include <poll.h>

#include <atomic>
#include <thread>

#include "net_fixture.h"
#include "support/loopback.h"

namespace nettest {
namespace {

using testing_support::Loopback_Connect;
using testing_support::Loopback_SendAll;

// A framed message of `size` payload bytes, byte i being i % 251.
std::vector<uint8_t> Frame(size_t size) {
  std::vector<uint8_t> frame(kFrameHeaderSize + size);
  WriteU32(frame.data(), kFrameMagic);
  WriteU32(frame.data() + 4, kFrameHeaderSize);
  WriteU32(frame.data() + 8, uint32_t(size));
  for (size_t i = 0; i < size; ++i) frame[kFrameHeaderSize + i] = uint8_t(i % 251);
  return frame;
}

std::string FramePayloadHex(size_t size) {
  const std::vector<uint8_t> frame = Frame(size);
  return Hex(frame.data() + kFrameHeaderSize, size);
}

class Load : public NetTest {
 protected:
  void TearDown() override {
    Network_Budget() = NetworkBudget{};
    NetTest::TearDown();
  }
  // The receive buffers every accepted client holds.
  static uint64_t ClientBuffers(int32_t server) {
    uint64_t total = 0;
    for (const NetSocket* c : Network_Slot(server)->server->clients) total += c->receiveBuffer.size();
    return total;
  }
};

// Sixty-four clients connect at once: the next poll takes every one of them
// (a listen backlog of 5 and one accept a frame once left most waiting for
// the system's retry, a second later).
TEST_F(Load, ABurstOfConnectsIsTakenByOnePoll) {
  constexpr int kClients = 64;
  const int port = Loopback_FreePort();
  ASSERT_GE(Call("network_create_server_raw", {R(SOCKET_TCP), R(port), R(kClients + 1)}), 0);
  std::vector<pollfd> clients;
  for (int i = 0; i < kClients; ++i) {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(uint16_t(port));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    clients.push_back({s, POLLOUT, 0});
  }
  // Loopback connects complete at once when the listener has room for them.
  for (int waited = 0; waited < 200; ++waited) {
    int connected = 0;
    poll(clients.data(), clients.size(), 10);
    for (const pollfd& c : clients) connected += (c.revents & POLLOUT) != 0;
    if (connected == kClients) break;
  }
  Network_Poll();
  EXPECT_EQ(CountOfType(1), size_t(kClients)) << Log();
  for (const pollfd& c : clients) close(c.fd);
}

// A peer sends a 4 MiB message as fast as it can: each poll reads at most
// a bounded slice of it (one poll once read 60 MiB messages whole, for
// seconds), and the message still arrives whole.
TEST_F(Load, APollReadsABoundedSliceOfABulkSender) {
  constexpr size_t kSize = 4u << 20;
  const int port = Loopback_FreePort();
  const int32_t server = int32_t(Call("network_create_server_raw", {R(SOCKET_TCP), R(port), R(4)}));
  ASSERT_GE(server, 0);
  std::thread sender([port] {
    const int s = Loopback_Connect(port);
    const std::vector<uint8_t> frame = Frame(kSize);
    Loopback_SendAll(s, frame.data(), frame.size());
    char byte;
    recv(s, &byte, 1, 0);  // until the test ends the connection
    close(s);
  });
  ASSERT_TRUE(PollUntil([] { return CountOfType(1) == 1; })) << Log();
  NetSocket* client = Network_Slot(Events()[0].socket)->socket;
  size_t polls = 0, widest = 0;
  int32_t before = client->received;
  const uint8_t* underWay = nullptr;  // the buffer the message is read into
  for (int frame = 0; frame < 20000 && CountOfType(3) == 0; ++frame) {
    Network_Poll();
    ++polls;
    if (CountOfType(3) == 0) {
      widest = std::max(widest, size_t(std::max(0, client->received - before)));
      before = client->received;
      if (client->receiveBuffer.size() > size_t(kCreatedReceiveSize)) underWay = client->receiveBuffer.data();
    }
    usleep(200);
  }
  ASSERT_EQ(CountOfType(3), 1u) << Log();
  EXPECT_LE(widest, kReceiveSlice);
  EXPECT_GE(polls, kSize / kReceiveSlice);
  EXPECT_EQ(size_t(Events().back().size), kSize);
  EXPECT_TRUE(Events().back().bytes == FramePayloadHex(kSize));
  // The game's buffer is the memory the message was read into, not a copy of
  // it (copying 60 MiB once made the poll completing such a message stall).
  EXPECT_EQ(Events().back().data, underWay + kFrameHeaderSize);
  // The message handed on, the client's buffer is back to its first size.
  EXPECT_LE(client->receiveBuffer.size(), size_t(kCreatedReceiveSize));
  EXPECT_EQ(Network_HeldForMessages(), 0u);
  Network_Destroy(Events()[0].socket);
  sender.join();
}

// Messages under way take their size from a budget shared by every
// connection before their buffers grow; one that does not fit waits (its
// bytes stay with the system) until another has been handed on. Each peer
// could once make the client hold 64 MiB, and 1,014 peers may connect.
TEST_F(Load, MessagesUnderWayShareOneBudget) {
  constexpr size_t kSize = 2u << 20;
  constexpr int kPeers = 3;
  Network_Budget().messages = 5u << 20;  // two messages at a time
  const int port = Loopback_FreePort();
  const int32_t server = int32_t(Call("network_create_server_raw", {R(SOCKET_TCP), R(port), R(8)}));
  ASSERT_GE(server, 0);
  std::vector<std::thread> senders;
  for (int i = 0; i < kPeers; ++i) {
    senders.emplace_back([port] {
      const int s = Loopback_Connect(port);
      const std::vector<uint8_t> frame = Frame(kSize);
      Loopback_SendAll(s, frame.data(), frame.size());
      char byte;
      recv(s, &byte, 1, 0);
      close(s);
    });
  }
  uint64_t most = 0, mostBuffers = 0;
  ASSERT_TRUE(PollUntil([&] {
    most = std::max(most, Network_HeldForMessages());
    mostBuffers = std::max(mostBuffers, ClientBuffers(server));
    return CountOfType(3) == size_t(kPeers);
  })) << Log();
  EXPECT_LE(most, Network_Budget().messages);
  EXPECT_LE(mostBuffers, Network_Budget().messages + kPeers * uint64_t(kCreatedReceiveSize));
  for (const NetEvent& e : Events()) {
    if (e.type != 3) continue;
    EXPECT_EQ(size_t(e.size), kSize);
    EXPECT_TRUE(e.bytes == FramePayloadHex(kSize));
  }
  EXPECT_EQ(Network_HeldForMessages(), 0u);
  EXPECT_LE(ClientBuffers(server), kPeers * uint64_t(kCreatedReceiveSize));
  for (const NetEvent& e : Events())
    if (e.type == 1) Network_Destroy(e.socket);
  for (std::thread& t : senders) t.join();
}

// A peer that never reads: what the game sends waits in the outbox until the
// outboxes' budget is spent; then sends fail, as past one socket's limit.
TEST_F(Load, UnsentBytesOfEveryConnectionShareOneBudget) {
  Network_Budget().outboxes = 1u << 20;
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  const int port = Loopback_FreePort();
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(port));
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  listen(listener, 4);
  Call("network_set_config", {R(1), B(true)});  // the connect's result comes as an event
  const int32_t id = int32_t(Call("network_create_socket", {R(SOCKET_TCP)}));
  ASSERT_EQ(Call("network_connect_raw", {R(id), S("127.0.0.1"), R(port)}), 0);
  ASSERT_TRUE(PollUntil([] { return !Events().empty(); }));
  const int peer = accept(listener, nullptr, nullptr);  // never reads
  const int32_t packet = BufferOf(std::string(256 << 10, 'x'));
  bool refused = false;
  for (int i = 0; i < 100 && !refused; ++i) {
    refused = Call("network_send_raw", {R(id), R(packet), R(256 << 10)}) < 0;
    EXPECT_LE(Network_HeldInOutboxes(), Network_Budget().outboxes);
  }
  EXPECT_TRUE(refused);
  Network_Destroy(id);
  Network_Poll();
  EXPECT_EQ(Network_HeldInOutboxes(), 0u);
  close(peer);
  close(listener);
}

// Eight peers declare a message of nearly the largest frame, send a part of
// it and stall. They hold at most a fair share of the budget each, always
// leaving one more share free: a ninth peer's 1 MiB message arrives while
// they stall (four such peers once held the whole budget for good). A
// message that gets nothing more for ten seconds closes its connection only.
TEST_F(Load, PeersThatStallInsideLargeMessagesHoldBackNoOneElse) {
  constexpr int kStallers = 8;
  // Frames of 64 MiB - 1 with their headers: four of them once fitted the
  // budget, and held all of it.
  constexpr uint32_t kDeclared = kMaxFramePayload - 1 - kFrameHeaderSize;
  const int port = Loopback_FreePort();
  const int32_t server = int32_t(Call("network_create_server_raw", {R(SOCKET_TCP), R(port), R(kStallers + 2)}));
  ASSERT_GE(server, 0);
  std::vector<std::thread> peers;
  std::atomic<int> partsSent{0};
  for (int i = 0; i < kStallers; ++i) {
    peers.emplace_back([port, &partsSent] {
      const int s = Loopback_Connect(port);
      std::vector<uint8_t> part = Frame(256u << 10);
      WriteU32(part.data() + 8, kDeclared);
      Loopback_SendAll(s, part.data(), part.size());
      partsSent.fetch_add(1);
      char byte;
      recv(s, &byte, 1, 0);  // until the test ends the connection
      close(s);
    });
  }
  // Every staller's part is read or waits for budget; the clock stands still.
  // How many hold budget depends on whose part came first, so every part is
  // sent before the holders are counted.
  const uint64_t holderSize = uint64_t(kDeclared) + kFrameHeaderSize;
  ASSERT_TRUE(PollUntil(
      [&] {
        return partsSent.load() == kStallers && CountOfType(1) == size_t(kStallers) &&
               Network_HeldForMessages() >= holderSize;
      },
      0))
      << Log();
  for (int i = 0; i < 50; ++i) Network_Poll();
  const uint64_t held = Network_HeldForMessages();
  EXPECT_EQ(held % holderSize, 0u);
  EXPECT_LE(held + Network_Budget().messages / (held / holderSize + 1), Network_Budget().messages);

  peers.emplace_back([port] {
    const int s = Loopback_Connect(port);
    const std::vector<uint8_t> frame = Frame(1u << 20);
    Loopback_SendAll(s, frame.data(), frame.size());
    char byte;
    recv(s, &byte, 1, 0);
    close(s);
  });
  ASSERT_TRUE(PollUntil([] { return CountOfType(3) == 1; }, 0)) << Log();
  EXPECT_EQ(CountOfType(2), 0u) << "no one was closed for it";
  const NetEvent arrived = Events().back();
  EXPECT_EQ(arrived.size, 1 << 20);
  EXPECT_TRUE(arrived.bytes == FramePayloadHex(1u << 20));

  // Nine seconds with nothing more: still open. Past ten: the peers whose
  // messages held budget are closed, the ninth peer is not.
  FakeNow() += 9'000'000;
  Network_Poll();
  EXPECT_EQ(CountOfType(2), 0u);
  FakeNow() += 1'000'001;
  Network_Poll();
  EXPECT_EQ(CountOfType(2), held / holderSize) << Log();
  for (const NetEvent& e : Events()) {
    if (e.type == 2) {
      EXPECT_NE(e.socket, arrived.id);
    }
  }
  EXPECT_NE(Log().find("sent no more of its message for 10 s; connection closed"), std::string::npos);
  for (const NetEvent& e : Events())
    if (e.type == 1) Network_Destroy(e.socket);
  Network_Destroy(server);
  Network_Poll();
  for (std::thread& t : peers) t.join();
}

}  // namespace
}  // namespace nettest
