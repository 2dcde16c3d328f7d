// UDP sockets, plain and reliable, against the scripted peer on loopback; the
// frame clock is fake, so resends and acknowledgement lists come when the
// test moves it.
#include <chrono>
#include <future>
#include <set>
#include <string>

#include "net_fixture.h"

namespace nettest {
namespace {

class Udp : public NetTest {
 protected:
  // A UDP socket that has said hello to the peer, so the peer knows it.
  int32_t SocketKnownTo(const Peer& peer, bool reliable) {
    const int32_t id = int32_t(Call("network_create_socket", {R(SOCKET_UDP)}));
    if (reliable) Call("network_set_config", {R(2), R(id)});
    const int32_t hello = BufferOf("hello");
    EXPECT_EQ(Call("network_send_udp_raw", {R(id), S("127.0.0.1"), R(peer.port()), R(hello), R(5)}), 5);
    return id;
  }
  // Polls, moving the clock `stepUs` a frame, until the peer has ended.
  std::string PollUntilPeerEnds(Peer& peer, uint64_t stepUs) {
    auto output = std::async(std::launch::async, [&peer] { return peer.Finish(); });
    PollUntil([&] { return output.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, stepUs);
    return output.get();
  }
};

TEST_F(Udp, PlainDatagramsCarryExactlyTheirBytesAndTheSenderIsReported) {
  Peer peer(R"([{"op":"udp_hello"},{"op":"udp_expect","count":2},)"
            R"({"op":"udp_send","payloads":["0a0b0c",""]},{"op":"udp_send","framed":false,"payloads":["ff01"]}])");
  const int32_t id = SocketKnownTo(peer, false);
  const int32_t buffer = BufferOf("abc");
  EXPECT_EQ(Call("network_send_udp", {R(id), S("127.0.0.1"), R(peer.port()), R(buffer), R(3)}), 15);
  EXPECT_EQ(Call("network_send_udp_raw", {R(id), S("localhost"), R(peer.port()), R(buffer), R(2)}), 2);
  EXPECT_EQ(Call("network_send_udp", {R(id), S("no.such.host.invalid"), R(peer.port()), R(buffer), R(3)}), -1);
  ASSERT_TRUE(PollUntil([] { return Events().size() == 3; })) << Log();
  const std::string out = peer.Finish();
  EXPECT_NE(out.find("hello " + Hex("hello")), std::string::npos) << out;
  EXPECT_NE(out.find("datagram dec0adde0c00000003000000616263\n"), std::string::npos) << out;
  EXPECT_NE(out.find("datagram 6162\n"), std::string::npos) << out;
  // Framed datagrams lose their header; an unframed one arrives whole.
  const char* expected[] = {"0a0b0c", "", "ff01"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Events()[i].type, 3);
    EXPECT_EQ(Events()[i].id, id);
    EXPECT_EQ(Events()[i].bytes, expected[i]);
    EXPECT_EQ(Events()[i].ip, "127.0.0.1");
    EXPECT_EQ(Events()[i].port, peer.port());
  }
}

TEST_F(Udp, ReliableDatagramsFromALossyPeerAreDeliveredOnce) {
  // Two datagrams arrive twice, two only after an acknowledgement list shows
  // them missing.
  Peer peer(R"([{"op":"udp_hello"},{"op":"udp_send_reliable","duplicate":[1,3],"drop":[2,4],)"
            R"("payloads":["00","11","22","33","44","55"]}])");
  SocketKnownTo(peer, true);
  const std::string out = PollUntilPeerEnds(peer, 200000);
  EXPECT_NE(out.find("acked all"), std::string::npos) << out << Log();
  ASSERT_EQ(CountOfType(3), 6u) << Log();
  std::multiset<std::string> got;
  for (const NetEvent& e : Events()) got.insert(e.bytes);
  EXPECT_EQ(got, (std::multiset<std::string>{"00", "11", "22", "33", "44", "55"}));
  // What came in the first burst came in order; the late two after it.
  EXPECT_EQ(Events()[0].bytes, "00");
  EXPECT_EQ(Events()[1].bytes, "11");
  EXPECT_EQ(Events()[2].bytes, "33");
  EXPECT_EQ(Events()[3].bytes, "55");
  EXPECT_NE(Log().find("Already received packet"), std::string::npos) << Log();
}

TEST_F(Udp, ReliableSendsAreResentUntilThePeerHasThemAll) {
  Peer peer(R"([{"op":"udp_hello"},{"op":"udp_receive_reliable","count":5,"drop":[1,3]}])");
  const int32_t id = SocketKnownTo(peer, true);
  const char* payloads[] = {"p0", "p1", "p2", "p3", "p4"};
  for (const char* p : payloads) {
    const int32_t buffer = BufferOf(p);
    EXPECT_EQ(Call("network_send_udp", {R(id), S("127.0.0.1"), R(peer.port()), R(buffer), R(2)}), 2);
  }
  const std::string out = PollUntilPeerEnds(peer, 500000);
  for (const char* p : payloads) {
    const std::string line = "rely " + Hex(p) + "\n";
    const size_t first = out.find(line);
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(line, first + 1), std::string::npos) << out;
  }
  // The peer's acknowledgement lists are taken in, never delivered.
  EXPECT_EQ(CountOfType(3), 0u);
}

TEST_F(Udp, AReliableSocketDropsPlainFramedDatagramsWithTheChecksumMessage) {
  Peer peer(R"([{"op":"udp_hello"},{"op":"udp_send","payloads":["0102"]}])");
  SocketKnownTo(peer, true);
  EXPECT_NE(PollUntilPeerEnds(peer, 1000).find("done"), std::string::npos);
  ASSERT_TRUE(PollUntil([] { return Log().find("does not match, discarding!") != std::string::npos; })) << Log();
  EXPECT_EQ(CountOfType(3), 0u);
}

}  // namespace
}  // namespace nettest
