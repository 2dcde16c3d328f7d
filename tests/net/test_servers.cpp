// Socket servers and the socket table: accepting, the server half of the
// handshake, refusals, disconnects, and the table's limit.
#include <string>

#include "core/builtins.h"
#include "net_fixture.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"

namespace nettest {
namespace {

class Servers : public NetTest {
 protected:
  int32_t CreateServer(const char* builtin, int port, int maxClients) {
    return int32_t(Call(builtin, {R(SOCKET_TCP), R(port), R(maxClients)}));
  }
};

TEST_F(Servers, HandshakeConnectsAClientWhoseDataAndDisconnectReachTheGame) {
  const int port = Loopback_FreePort();
  const int32_t server = CreateServer("network_create_server", port, 4);
  ASSERT_GE(server, 0);
  Peer client(R"([{"op":"connect","port":)" + std::to_string(port) +
              R"(},{"op":"expect_greeting"},{"op":"answer"},{"op":"expect_confirm"},)"
              R"({"op":"send","split":"byte","payloads":["c0ffee"]},{"op":"expect","count":1},{"op":"close"}])");
  ASSERT_TRUE(PollUntil([] { return CountOfType(3) == 1; })) << Log() << client.Finish();
  // Connected only after the answer, then the data.
  ASSERT_EQ(Events().size(), 2u);
  const NetEvent connected = Events()[0];
  EXPECT_EQ(connected.type, 1);
  EXPECT_EQ(connected.id, server);
  EXPECT_NE(connected.socket, server);
  EXPECT_EQ(connected.port, port);
  EXPECT_GT(connected.otherPort, 0);
  EXPECT_EQ(connected.ip, "127.0.0.1");
  EXPECT_EQ(Events()[1].id, connected.socket);
  EXPECT_EQ(Events()[1].bytes, "c0ffee");
  EXPECT_EQ(Events()[1].port, port);

  // The game answers through the client's id; the peer then leaves.
  const int32_t reply = BufferOf("ok");
  EXPECT_EQ(Call("network_send_packet", {R(connected.socket), R(reply), R(2)}), 14);
  ASSERT_TRUE(PollUntil([] { return CountOfType(2) == 1; })) << Log();
  const NetEvent& gone = Events().back();
  EXPECT_EQ(gone.type, 2);
  EXPECT_EQ(gone.id, server);
  EXPECT_EQ(gone.socket, connected.socket);
  EXPECT_EQ(gone.otherPort, connected.otherPort);
  EXPECT_EQ(gone.ip, "127.0.0.1");
  EXPECT_FALSE(Network_Slot(connected.socket)->inUse);
  const std::string out = client.Finish();
  EXPECT_NE(out.find("greeting ok\nconfirm ok\n"), std::string::npos) << out;
  EXPECT_NE(out.find("frame " + Hex("ok")), std::string::npos) << out;
}

TEST_F(Servers, RawServerConnectsAtOnceAndAWrongAnswerIsDroppedSilently) {
  const int rawPort = Loopback_FreePort();
  const int32_t raw = CreateServer("network_create_server_raw", rawPort, 2);
  Peer rawClient(R"([{"op":"connect","port":)" + std::to_string(rawPort) +
                 R"(},{"op":"send_raw","hex":"0102"},{"op":"wait_close"}])");
  ASSERT_TRUE(PollUntil([] { return CountOfType(3) == 1; })) << Log();
  EXPECT_EQ(Events()[0].type, 1);
  EXPECT_EQ(Events()[0].id, raw);
  EXPECT_EQ(Events()[1].bytes, "0102");
  Call("network_destroy", {R(Events()[0].socket)});
  EXPECT_NE(rawClient.Finish().find("closed"), std::string::npos);

  Events().clear();
  const int port = Loopback_FreePort();
  CreateServer("network_create_server", port, 2);
  Peer liar(R"([{"op":"connect","port":)" + std::to_string(port) +
            R"(},{"op":"expect_greeting"},{"op":"answer","words":[1,2,16,0]},{"op":"wait_close"}])");
  ASSERT_TRUE(PollUntil([] { return Log().find("ERROR: login failed\n") != std::string::npos; })) << Log();
  EXPECT_NE(liar.Finish().find("closed"), std::string::npos);
  for (int i = 0; i < 10; ++i) Network_Poll();
  EXPECT_TRUE(Events().empty());
}

TEST_F(Servers, AFullServerRefusesWithByeAndTheFirstClientKeepsWorking) {
  const int port = Loopback_FreePort();
  ASSERT_GE(CreateServer("network_create_server", port, 1), 0);
  Peer first(R"([{"op":"connect","port":)" + std::to_string(port) +
             R"(},{"op":"expect_greeting"},{"op":"answer"},{"op":"expect_confirm"},)"
             R"({"op":"expect","count":1},{"op":"send","payloads":["aa"]},{"op":"wait_close"}])");
  ASSERT_TRUE(PollUntil([] { return CountOfType(1) == 1; })) << Log();
  const int32_t firstId = Events()[0].socket;
  Peer second(R"([{"op":"connect","port":)" + std::to_string(port) + R"(},{"op":"expect_raw","size":6}])");
  ASSERT_TRUE(PollUntil([] { return Log().find("Client Refused: 127.0.0.1\n") != std::string::npos; })) << Log();
  EXPECT_NE(second.Finish().find("raw " + Hex("KD:BYE")), std::string::npos) << Log();
  const int32_t buffer = BufferOf("hi");
  EXPECT_EQ(Call("network_send_packet", {R(firstId), R(buffer), R(2)}), 14);
  ASSERT_TRUE(PollUntil([] { return CountOfType(3) == 1; })) << Log();
  EXPECT_EQ(Events().back().bytes, "aa");
  // Destroying the server leaves its client an ordinary socket.
  Call("network_destroy", {R(Events()[0].id)});
  EXPECT_TRUE(Network_Slot(firstId)->inUse);
  EXPECT_FALSE(Network_Slot(firstId)->accepted);
  Call("network_destroy", {R(firstId)});
  EXPECT_NE(first.Finish().find("closed"), std::string::npos);
}

TEST_F(Servers, ClientAnnouncingAHugeFrameIsDisconnected) {
  const int port = Loopback_FreePort();
  CreateServer("network_create_server", port, 2);
  Peer client(R"([{"op":"connect","port":)" + std::to_string(port) +
              R"(},{"op":"expect_greeting"},{"op":"answer"},{"op":"expect_confirm"},)"
              R"({"op":"send_header","length":4294967295},{"op":"wait_close"}])");
  ASSERT_TRUE(PollUntil([] { return CountOfType(2) == 1; })) << Log();
  EXPECT_EQ(CountOfType(3), 0u);
  EXPECT_NE(Log().find("more than the limit"), std::string::npos) << Log();
  EXPECT_NE(client.Finish().find("closed"), std::string::npos);
}

TEST_F(Servers, TheTableHoldsATousandAndTwentyFourSockets) {
  for (int i = 0; i < kSocketTableSize; ++i) ASSERT_EQ(Call("network_create_socket", {R(SOCKET_TCP)}), i);
  EXPECT_EQ(Call("network_create_socket", {R(SOCKET_TCP)}), -1);
  EXPECT_NE(ErrorCapture::LastReport().find("Cannot allocate any more sockets"), std::string::npos)
      << ErrorCapture::LastReport();
  EXPECT_EQ(Call("network_create_server", {R(SOCKET_TCP), R(Loopback_FreePort()), R(2)}), -1);
  Call("network_destroy", {R(700)});
  Call("network_destroy", {R(5)});
  EXPECT_EQ(Call("network_create_socket", {R(SOCKET_TCP)}), 5);
  EXPECT_EQ(Call("network_create_socket", {R(SOCKET_TCP)}), 700);
}

TEST_F(Servers, CreationRefusesBadClientCountsAndKindsWithoutTransport) {
  struct Case {
    int kind, maxClients;
    const char* message;
  };
  const Case cases[] = {{SOCKET_TCP, 1015, "must be less than 1014 on this platform"},
                        {SOCKET_TCP, 0, "cannot be less than 1"},
                        {SOCKET_KIND3, 4, ""},
                        {SOCKET_BLUETOOTH, 4, "Bluetooth not yet implemented"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxClients);
    Error_ResetState();
    Error_State().showDialog = false;
    EXPECT_EQ(Call("network_create_server", {R(c.kind), R(Loopback_FreePort()), R(c.maxClients)}), -1);
    EXPECT_NE(ErrorCapture::LastReport().find(c.message), std::string::npos) << ErrorCapture::LastReport();
  }
  EXPECT_NE(Log().find("Error: Can't open main server socket\n"), std::string::npos);
  // Nothing of them stays in the table.
  EXPECT_EQ(Call("network_create_socket", {R(SOCKET_TCP)}), 0);
}

TEST_F(Servers, BuiltinsAreRegisteredInOrderAndTheSmallOnesAnswer) {
  static const char* const kNames[] = {
      "network_create_socket",  "network_create_socket_ext", "network_create_server", "network_create_server_raw",
      "network_connect",        "network_connect_raw",       "network_send_packet",   "network_send_raw",
      "network_send_broadcast", "network_send_udp",          "network_send_udp_raw",  "network_resolve",
      "network_destroy",        "network_set_timeout",       "network_set_config"};
  ExpectRegisteredInOrder(kNames);
  EXPECT_EQ(CallBuiltin("network_resolve", {S("localhost")}).Text(), "127.0.0.1");
  EXPECT_EQ(CallBuiltin("network_resolve", {S("10.1.2.3")}).Text(), "10.1.2.3");
  EXPECT_EQ(Call("network_set_config", {R(5), R(0)}), -1);
  EXPECT_NE(ErrorCapture::LastReport().find("network_set_config : unknown parameter"), std::string::npos);
  // Reliable mode on a server's id changes nothing.
  const int32_t server =
      int32_t(Call("network_create_server", {R(SOCKET_UDP), R(Loopback_FreePort(SOCK_DGRAM)), R(2)}));
  ASSERT_GE(server, 0);
  Call("network_set_config", {R(2), R(server)});
  EXPECT_FALSE(Network_SocketOf(server)->reliable);
  EXPECT_EQ(Call("network_connect", {R(server), S("127.0.0.1")}), -1);
  EXPECT_NE(ErrorCapture::LastReport().find("Illegal argument count"), std::string::npos);
  EXPECT_EQ(Call("network_connect", {R(2000), S("127.0.0.1"), R(1)}), -1);
  EXPECT_NE(ErrorCapture::LastReport().find("Illegal socket index"), std::string::npos);
  EXPECT_EQ(Call("network_send_packet", {R(server), R(12345), R(1)}), -1);
}

}  // namespace
}  // namespace nettest
