// Game code that, inside a networking event, destroys the socket being read
// or deletes the event's buffer: the poll goes on safely.
#include <string>

#include "net_fixture.h"

namespace nettest {
namespace {

class Reentry : public NetTest {};

void DestroyOnFirstData(int32_t map) {
  RecordEvent(map);
  const NetEvent& e = Events().back();
  if (e.type == 3) CallBuiltin("network_destroy", {R(e.id)});
}

void DeleteTheBuffer(int32_t map) {
  RecordEvent(map);
  const NetEvent& e = Events().back();
  if (e.type == 3) {
    CallBuiltin("buffer_delete", {R(e.buffer)});
    // A buffer of the game's own takes the id at once.
    Buffer_Create(4, buffer_fixed, 1);
  }
}

TEST_F(Reentry, DestroyingTheSocketInsideItsDataEventStopsItsReading) {
  Peer peer(R"([{"op":"accept"},{"op":"greet"},{"op":"expect_answer"},{"op":"confirm"},)"
            R"({"op":"send","split":"segment","payloads":["01","02","03"]},{"op":"wait_close"}])");
  Reaction() = DestroyOnFirstData;
  const int32_t id = ConnectTo(peer);
  ASSERT_TRUE(PollUntil([] { return CountOfType(3) > 0; })) << Log();
  for (int i = 0; i < 10; ++i) Network_Poll();
  EXPECT_EQ(CountOfType(3), 1u);
  EXPECT_FALSE(Network_Slot(id)->inUse);
  EXPECT_NE(peer.Finish().find("closed"), std::string::npos);
}

TEST_F(Reentry, TheGameDeletingTheEventBufferKeepsItsNextBuffer) {
  Peer peer(R"([{"op":"accept"},{"op":"greet"},{"op":"expect_answer"},{"op":"confirm"},)"
            R"({"op":"send","split":"segment","payloads":["0a0b"]},{"op":"close"}])");
  Reaction() = DeleteTheBuffer;
  ConnectTo(peer);
  ASSERT_TRUE(PollUntil([] { return CountOfType(3) == 1; })) << Log();
  EXPECT_EQ(Events().back().bytes, "0a0b");
  IBuffer* mine = Buffer_GetFromIndex(Events().back().buffer);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->m_Size, 4);
}

TEST_F(Reentry, DestroyingTheServerInsideItsConnectEventLeavesTheClient) {
  const int port = Loopback_FreePort();
  const int32_t server = int32_t(Call("network_create_server_raw", {R(SOCKET_TCP), R(port), R(4)}));
  Reaction() = [](int32_t map) {
    RecordEvent(map);
    if (Events().back().type == 1) CallBuiltin("network_destroy", {R(Events().back().id)});
  };
  Peer client(R"([{"op":"connect","port":)" + std::to_string(port) + R"(},{"op":"send_raw","hex":"ee"},{"op":"wait_close"}])");
  ASSERT_TRUE(PollUntil([] { return CountOfType(3) == 1; })) << Log();
  EXPECT_FALSE(Network_Slot(server)->inUse);
  const int32_t clientId = Events()[0].socket;
  EXPECT_EQ(Events()[1].id, clientId);
  EXPECT_EQ(Events()[1].bytes, "ee");
  Call("network_destroy", {R(clientId)});
  EXPECT_NE(client.Finish().find("closed"), std::string::npos);
}

// The events' one map is the net's own: a game that destroys it, or a restart
// that clears every structure (after which a map of the new game can hold its
// old id), gets a fresh one, and the game's map is never emptied.
TEST_F(Reentry, TheEventMapIsNeverAMapOfTheGame) {
  const int32_t first = Network_EventMap();
  DS_MapInsertReal(first, "type", 1);
  EXPECT_EQ(Network_EventMap(), first);  // emptied for the next event
  EXPECT_EQ(DS_GetMap(first)->Size(), 0);
  DS_DestroyMapId(first);
  const int32_t second = Network_EventMap();
  EXPECT_NE(DS_GetMap(second), nullptr);
  DS_DestroyAll();
  const int32_t games = DS_MapCreate();
  DS_MapInsertReal(games, "kept", 1);
  const int32_t third = Network_EventMap();
  EXPECT_NE(third, games);
  EXPECT_EQ(DS_GetMap(games)->Size(), 1);
}

TEST_F(Reentry, TheNetworkDumpShowsOffsetsBytesAndLetters) {
  const uint8_t bytes[18] = {'A', 'b', '0', ' ', 0xff, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 'z', '!'};
  Network_HexDump("RCV : ", bytes, 18);
  EXPECT_EQ(Log(),
            "RCV : 00000000 ::  41 62 30 20 ff 00 01 02 03 04 05 06 07 08 09 0a\t A b 0 . . . . . . . . . . . . .\n"
            "00000010 ::  7a 21\t z .\n");
}

}  // namespace
}  // namespace nettest
