// The runner's TCP framing and the client half of the handshake, against the
// scripted peer on loopback.
#include <string>
#include <vector>

#include "net_fixture.h"

namespace nettest {
namespace {

std::string Pattern(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char((i * 31 + size_t(seed) * 7) & 0xFF);
  return s;
}

std::string JsonList(const std::vector<std::string>& payloads) {
  std::string json = "[";
  for (size_t i = 0; i < payloads.size(); ++i) json += (i ? ",\"" : "\"") + Hex(payloads[i]) + "\"";
  return json + "]";
}

class Framing : public NetTest {};

TEST_F(Framing, HandshakeThenFramesSplitAtEveryByteAndManyInOneSegmentArriveExactly) {
  // Ten frames sent one byte at a time (an empty one among them), then three
  // in one segment, the last larger than the receive buffer.
  std::vector<std::string> bytewise;
  for (int i = 0; i < 10; ++i) bytewise.push_back(Pattern(i == 4 ? 0 : size_t(i * 7 + 1), i));
  const std::vector<std::string> segment = {Pattern(3, 20), "", Pattern(200000, 21)};
  Peer peer(R"([{"op":"accept"},{"op":"greet"},{"op":"expect_answer"},{"op":"confirm"},)"
            R"({"op":"send","split":"byte","payloads":)" +
            JsonList(bytewise) +
            R"(},)"
            R"({"op":"send","split":"segment","payloads":)" +
            JsonList(segment) +
            R"(},)"
            R"({"op":"expect","count":1},{"op":"close"}])");
  ASSERT_GT(peer.port(), 0);
  Call("network_set_config", {R(1), B(true)});
  const int32_t id = ConnectTo(peer);
  ASSERT_FALSE(Events().empty()) << Log();
  EXPECT_EQ(Events()[0].type, 4);
  EXPECT_EQ(Events()[0].succeeded, 1);
  EXPECT_EQ(Events()[0].id, id);
  EXPECT_EQ(Events()[0].socket, id);
  EXPECT_EQ(Events()[0].ip, "127.0.0.1");
  EXPECT_EQ(Events()[0].port, peer.port());

  ASSERT_TRUE(PollUntil([] { return Events().size() == 14; })) << Log();
  std::vector<std::string> sent = bytewise;
  sent.insert(sent.end(), segment.begin(), segment.end());
  for (size_t i = 0; i < sent.size(); ++i) {
    const NetEvent& e = Events()[i + 1];
    SCOPED_TRACE(i);
    EXPECT_EQ(e.type, 3);
    EXPECT_EQ(e.id, id);
    EXPECT_EQ(e.size, int(sent[i].size()));
    EXPECT_EQ(e.bytes, Hex(sent[i]));
    EXPECT_EQ(e.ip, "127.0.0.1");
    EXPECT_EQ(e.port, peer.port());
  }
  // A data event's buffer lives only while the event runs.
  EXPECT_EQ(Buffer_GetFromIndex(Events()[1].buffer), nullptr);

  // A reply leaves behind the same header, in one piece.
  const int32_t reply = BufferOf("0123456789");
  EXPECT_EQ(Call("network_send_packet", {R(id), R(reply), R(10)}), 22);
  const std::string out = peer.Finish();
  EXPECT_NE(out.find("answer ok"), std::string::npos) << out;
  EXPECT_NE(out.find("frame " + Hex("0123456789")), std::string::npos) << out;
  EXPECT_NE(Log().find("Socket Connected.\n"), std::string::npos);
}

struct FaultCase {
  const char* label;
  const char* script;
  bool connects;        // the connect result reports success
  const char* message;  // in the debug console
};

const FaultCase kFaults[] = {
    {"wrong greeting", R"([{"op":"accept"},{"op":"greet","text":"KD:Someone-Else"},{"op":"wait_close"}])", false,
     "handshake wait1 wrong greeting"},
    {"refusal", R"([{"op":"accept"},{"op":"bye"}])", false, "handshake wait1 wrong greeting"},
    {"4 GB header",
     R"([{"op":"accept"},{"op":"greet"},{"op":"expect_answer"},{"op":"confirm"},)"
     R"({"op":"send_header","length":4294967295},{"op":"wait_close"}])",
     true, "announces 4294967295 bytes, more than the limit"},
    {"header just above the limit",
     R"([{"op":"accept"},{"op":"greet"},{"op":"expect_answer"},{"op":"confirm"},)"
     R"({"op":"send_header","length":67108865},{"op":"wait_close"}])",
     true, "more than the limit"},
    {"close inside a frame",
     R"([{"op":"accept"},{"op":"greet"},{"op":"expect_answer"},{"op":"confirm"},)"
     R"({"op":"send_partial","hex":"00112233445566778899","keep":17},{"op":"close"}])",
     true, "ended inside a message; 17 bytes dropped"},
};

TEST_F(Framing, FaultsEndTheConnectionWithTheirMessageAndTheGameGoesOn) {
  Call("network_set_config", {R(1), B(true)});
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.label);
    Events().clear();
    Log().clear();
    Peer peer(c.script);
    ASSERT_GT(peer.port(), 0);
    const int32_t id = ConnectTo(peer);
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events()[0].type, 4);
    EXPECT_EQ(Events()[0].succeeded, c.connects ? 1 : 0);
    // The connection ends: the handle closes, nothing is delivered, and the
    // memory held stays at the socket's own buffer.
    ASSERT_TRUE(PollUntil([&] { return Network_SocketOf(id)->handle < 0; })) << Log();
    for (int i = 0; i < 20; ++i) Network_Poll();
    EXPECT_EQ(CountOfType(3), 0u);
    EXPECT_LE(Network_SocketOf(id)->receiveBuffer.size(), size_t(kCreatedReceiveSize));
    EXPECT_NE(Log().find(c.message), std::string::npos) << Log();
    const int32_t buffer = BufferOf("x");
    EXPECT_EQ(Call("network_send_packet", {R(id), R(buffer), R(1)}), -1);
    Call("network_destroy", {R(id)});
    EXPECT_NE(peer.Finish().find("done"), std::string::npos);
  }
}

TEST_F(Framing, ConnectTimeOutAndRefusedPortReportFailure) {
  Call("network_set_config", {R(1), B(true)});
  // Nothing listens on the port: refused at once.
  const int32_t refused = int32_t(Call("network_create_socket", {R(SOCKET_TCP)}));
  EXPECT_EQ(Call("network_connect", {R(refused), S("127.0.0.1"), R(Loopback_FreePort())}), 0);
  ASSERT_TRUE(PollUntil([] { return !Events().empty(); }));
  EXPECT_EQ(Events()[0].succeeded, 0);

  // A server that accepts but never greets: the handshake gives up after the
  // connect time-out on the (fake) frame clock.
  Events().clear();
  Peer silent(R"([{"op":"accept"},{"op":"wait_close"}])");
  Call("network_set_config", {R(0), R(2000)});
  const int32_t id = int32_t(Call("network_create_socket", {R(SOCKET_TCP)}));
  EXPECT_EQ(Call("network_connect", {R(id), S("localhost"), R(silent.port())}), 0);
  ASSERT_TRUE(PollUntil([] { return !Events().empty(); }, 100000));
  EXPECT_EQ(Events()[0].succeeded, 0);
  EXPECT_NE(Log().find("handshake wait1 time_expired"), std::string::npos) << Log();
  Call("network_set_config", {R(0), R(50000)});
}

TEST_F(Framing, RawSocketsSendAndReceiveExactlyTheBuffersBytes) {
  // Bytes that are no header are delivered as they came; a reply with
  // network_send_raw carries no header.
  const std::string raw = "\x01\x02hello raw\xff";
  Peer peer(R"([{"op":"accept"},{"op":"send_raw","hex":")" + Hex(raw) +
            R"("},{"op":"expect_raw","size":9},{"op":"close"}])");
  const int32_t id = ConnectTo(peer, true);
  ASSERT_EQ(Events()[0].succeeded, 1);
  ASSERT_TRUE(PollUntil([] { return Events().size() == 2; })) << Log();
  EXPECT_EQ(Events()[1].bytes, Hex(raw));
  const int32_t buffer = BufferOf("\xde\xc0\xad\xde-tail");
  // A size beyond the buffer is clipped to it.
  EXPECT_EQ(Call("network_send_raw", {R(id), R(buffer), R(100)}), 9);
  const std::string out = peer.Finish();
  EXPECT_NE(out.find("raw " + Hex("\xde\xc0\xad\xde-tail")), std::string::npos) << out;
}

// The one networking map, refilled for every event: each event's map holds
// that event's own sender, whether it is the last event's again or another.
TEST_F(Framing, EachDataEventsMapHoldsItsOwnSendersAddress) {
  Events().clear();
  const char* senders[] = {"127.0.0.1", "127.0.0.1", "10.0.0.2", "", "127.0.0.1", "10.0.0.2"};
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
  for (int n = 0; n < int(std::size(senders)); ++n) {
    const int32_t buffer = Buffer_CreateCopy(bytes, n);
    RecordEvent(Network_DataEventMap(3, 5, buffer, n, senders[n], 6510 + n));
    Buffer_Free(buffer);
    EXPECT_EQ(Events().back().ip, senders[n]) << n;
    EXPECT_EQ(Events().back().port, 6510 + n) << n;
    EXPECT_EQ(Events().back().size, n) << n;
  }
}

}  // namespace
}  // namespace nettest
