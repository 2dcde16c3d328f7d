// Game code that, inside a networking event, destroys the socket being read
// or deletes the event's buffer: the poll goes on safely.
#include <atomic>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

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
  Peer client(R"([{"op":"connect","port":)" + std::to_string(port) +
              R"(},{"op":"send_raw","hex":"ee"},{"op":"wait_close"}])");
  ASSERT_TRUE(PollUntil([] { return CountOfType(3) == 1; })) << Log();
  EXPECT_FALSE(Network_Slot(server)->inUse);
  const int32_t clientId = Events()[0].socket;
  EXPECT_EQ(Events()[1].id, clientId);
  EXPECT_EQ(Events()[1].bytes, "ee");
  Call("network_destroy", {R(clientId)});
  EXPECT_NE(client.Finish().find("closed"), std::string::npos);
}

// The events' one map is the net's own: a game that destroys it (and may
// make a map of its own that takes its id), or a restart that clears every
// structure (after which a map of the new game can hold its old id), gets a
// fresh one, and the game's map is never emptied.
TEST_F(Reentry, TheEventMapIsNeverAMapOfTheGame) {
  const int32_t first = Network_EventMap();
  DS_MapInsertReal(first, "type", 1);
  EXPECT_EQ(Network_EventMap(), first);  // emptied for the next event
  EXPECT_EQ(DS_GetMap(first)->Size(), 0);
  DS_DestroyMapId(first);
  const int32_t second = Network_EventMap();
  EXPECT_NE(DS_GetMap(second), nullptr);
  DS_DestroyMapId(second);
  const int32_t mine = DS_MapCreate();
  ASSERT_EQ(mine, second);  // the lowest free id
  DS_MapInsertReal(mine, "kept", 1);
  EXPECT_NE(Network_DataEventMap(3, 5, 7, 12, "10.0.0.2", 6510), mine);
  EXPECT_EQ(DS_GetMap(mine)->Size(), 1);
  DS_DestroyAll();
  const int32_t games = DS_MapCreate();
  DS_MapInsertReal(games, "kept", 1);
  const int32_t third = Network_EventMap();
  EXPECT_NE(third, games);
  EXPECT_EQ(DS_GetMap(games)->Size(), 1);
}

// A reader of the poll's map that asks for its six pairs in the poll's order
// by the poll's own keys (the game's networking event) takes them straight
// from the entries the refill left: whatever another instance's networking
// event did to the map first, it reads what a find by each key's text reads.
TEST_F(Reentry, TheEventMapReadInThePollsOrderIsWhatEachFindGives) {
  const char* const kTexts[] = {"type", "id", "buffer", "size", "ip", "port"};
  // clang-format off
  const std::function<void(int32_t)> kChanges[] = {
      [](int32_t) {},
      [](int32_t m) { Call("ds_map_replace", {R(m), S("id"), R(9)}); },
      [](int32_t m) { Call("ds_map_set", {R(m), S("buffer"), S("a text")}); },
      [](int32_t m) { Call("ds_map_set_pre", {R(m), S("size"), R(40)}); },
      [](int32_t m) { Call("ds_map_set_post", {R(m), S("ip"), S("10.0.0.9")}); },
      [](int32_t m) { Call("ds_map_add", {R(m), S("other"), R(1)}); },
      [](int32_t m) { Call("ds_map_delete", {R(m), S("buffer")}); },
      [](int32_t m) { Call("ds_map_delete", {R(m), S("type")}), Call("ds_map_add", {R(m), S("type"), R(2)}); },
      [](int32_t m) { Call("ds_map_clear", {R(m)}); },
      [](int32_t m) { Call("ds_map_replace_list", {R(m), S("port"), R(Call("ds_list_create", {}))}); },
      [](int32_t m) { Call("ds_map_add_map", {R(m), S("nested"), R(Call("ds_map_create", {}))}); },
      [](int32_t m) {
        const double other = Call("ds_map_create", {});
        Call("ds_map_add", {R(other), S("size"), R(3)});
        Call("ds_map_copy", {R(m), R(other)});
      },
      [](int32_t m) { Call("ds_map_read", {R(m), S(CallBuiltin("ds_map_write", {R(m)}).Text())}); },
      [](int32_t m) { DS_GetMap(m)->Find(Value("size").get())->value = RValue_MakeReal(77); },
      [](int32_t m) { Call("ds_map_destroy", {R(m)}), Call("ds_map_create", {}); },
      [](int32_t m) { Call("ds_map_destroy", {R(m)}), Call("ds_map_create", {}), Network_DataEventMap(3, 6, 8, 2, "x", 1); },
      [](int32_t) { Network_EventMap(); },
      [](int32_t) { Network_DataEventMap(3, 6, 8, 2, "10.0.0.3", 1); },
  };
  // clang-format on
  const RValue* keys[std::size(kTexts)];
  for (size_t k = 0; k < std::size(kTexts); ++k) keys[k] = RValue_SharedText(kTexts[k]);
  for (size_t c = 0; c < std::size(kChanges); ++c) {
    const int32_t map = Network_DataEventMap(3, 5, 7, 12, "10.0.0.2", 6510);
    if (c == 0) {
      RValue read[std::size(kTexts)] = {};
      DS_MapFindValues(Value(map).get(), int32_t(std::size(keys)), keys, read);
      const Value poll[] = {R(3), R(5), R(7), R(12), S("10.0.0.2"), R(6510)};
      for (size_t k = 0; k < std::size(kTexts); ++k) EXPECT_EQ(Value(read[k]), poll[k]) << kTexts[k];
      for (RValue& r : read) RValue_FreeToUndefined(&r);
    }
    kChanges[c](map);
    // In the poll's order, and in another (which no refill's order stands for).
    for (const bool reversed : {false, true}) {
      const RValue* asked[std::size(kTexts)];
      for (size_t k = 0; k < std::size(kTexts); ++k) asked[k] = keys[reversed ? std::size(kTexts) - 1 - k : k];
      RValue read[std::size(kTexts)] = {};
      DS_MapFindValues(Value(map).get(), int32_t(std::size(asked)), asked, read);
      for (size_t k = 0; k < std::size(kTexts); ++k) {
        const Value byText = CallBuiltin("ds_map_find_value", {R(map), S(RValue_StringText(asked[k]))});
        EXPECT_EQ(Value(read[k]), byText) << "change " << c << ", " << RValue_StringText(asked[k]);
        EXPECT_EQ(read[k].kind, byText.Kind()) << "change " << c << ", " << RValue_StringText(asked[k]);
        RValue_FreeToUndefined(&read[k]);
      }
    }
    DS_DestroyAll();
    Error_ResetState();
  }
}

// The poll's own keys asked of another map, or of the poll's in another
// order, right after a refill (nothing has taken the structures' lock since)
// find what that map holds under their texts.
TEST_F(Reentry, ThePollsKeysAskedOfAnotherMapFindThatMapsValues) {
  const RValue* keys[] = {RValue_SharedText("type"), RValue_SharedText("id")};
  const int32_t games = DS_MapCreate();
  DS_MapInsertReal(games, "type", 40);
  DS_MapInsertReal(games, "id", 41);
  const struct {
    bool games, reversed;
    double type, id;
  } kCases[] = {{true, false, 40, 41}, {false, true, 3, 5}, {false, false, 3, 5}};
  for (const auto& c : kCases) {
    const int32_t map = Network_DataEventMap(3, 5, 7, 12, "10.0.0.2", 6510);
    ASSERT_NE(map, games);
    const double asking = c.games ? games : map;
    const RValue* asked[] = {keys[c.reversed ? 1 : 0], keys[c.reversed ? 0 : 1]};
    RValue read[2] = {};
    DS_MapFindValues(Value(asking).get(), 2, asked, read);
    EXPECT_EQ(read[c.reversed ? 1 : 0].real, c.type) << asking;
    EXPECT_EQ(read[c.reversed ? 0 : 1].real, c.id) << asking;
  }
}

// The map is refilled for each event only when its thread takes the
// structures' lock: whatever reads it first finds the last event's pairs,
// however many events came since it last looked.
TEST_F(Reentry, EveryReaderOfTheEventMapFindsTheLastEventsPairs) {
  const struct {
    const char* reader;
    std::function<Value(int32_t map, const char* key)> find;
  } kReaders[] = {
      {"ds_map_find_value",
       [](int32_t map, const char* key) {
         return CallBuiltin("ds_map_find_value", {R(map), S(key)});
       }},
      {"the map's entries",
       [](int32_t map, const char* key) {
         const CDS_MapEntry* entry = DS_GetMap(map)->Find(Value(key).get());
         return entry != nullptr ? Value(entry->value) : Value();
       }},
  };
  for (const auto& reader : kReaders) {
    for (const int events : {1, 2, 5}) {
      int32_t map = -1;
      for (int e = 1; e <= events; ++e)
        map = Network_DataEventMap(3, 5, 7 + e, 12 * e, e % 2 ? "10.0.0.2" : "10.0.0.3", 6510);
      EXPECT_EQ(reader.find(map, "buffer"), R(7 + events)) << reader.reader << ", " << events;
      EXPECT_EQ(reader.find(map, "size"), R(12 * events)) << reader.reader << ", " << events;
      EXPECT_EQ(reader.find(map, "ip"), S(events % 2 ? "10.0.0.2" : "10.0.0.3")) << reader.reader << ", " << events;
      EXPECT_EQ(CallBuiltin("ds_map_size", {R(map)}), R(6)) << reader.reader << ", " << events;
      DS_DestroyAll();
    }
  }
}

// Events put and read while another thread takes the structures' lock over
// and over for maps of its own, as the HTTP worker and the audio threads
// do: their takings leave the events' refills to this thread, whose reads
// of the pairs without the lock would otherwise meet the worker copying
// the same texts (ThreadSanitizer sees it).
TEST_F(Reentry, EventsPutAndReadWhileAnotherThreadTakesTheLock) {
  const RValue* keys[] = {RValue_SharedText("type"), RValue_SharedText("id"), RValue_SharedText("buffer"),
                          RValue_SharedText("size"), RValue_SharedText("ip"), RValue_SharedText("port")};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    const DS_MapPair pairs[] = {{"url", 0, "http://localhost/"}, {"status", 200, nullptr}};
    while (!done.load()) DS_MapDestroy(DS_MapCreateFromPairs(2, pairs));
  });
  int wrong = 0;
  int32_t map = -1;
  for (int e = 1; e <= 2000; ++e) {
    const char* ip = e % 2 ? "10.0.0.2" : "10.0.0.3";
    map = Network_DataEventMap(3, 5, 7, e, ip, 6510);
    RValue read[std::size(keys)] = {};
    DS_MapFindValues(Value(map).get(), int32_t(std::size(keys)), keys, read);
    if (Value(read[3]) != R(e) || Value(read[4]) != S(ip)) ++wrong;
    for (RValue& r : read) RValue_FreeToUndefined(&r);
  }
  done.store(true);
  worker.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(CallBuiltin("ds_map_find_value", {R(map), S("size")}), R(2000));
  EXPECT_EQ(CallBuiltin("ds_map_find_value", {R(map), S("ip")}), S("10.0.0.3"));
}

// An event put by a thread that then ends: its pairs go with the thread, and
// the map still finds them after a later thread has taken its memory.
TEST_F(Reentry, TheLastEventOfAThreadThatEndedStaysInTheMap) {
  int32_t map = -1;
  std::thread([&] { map = Network_DataEventMap(3, 5, 9, 40, "10.0.0.4", 6510); }).join();
  std::thread([] {}).join();
  EXPECT_EQ(CallBuiltin("ds_map_find_value", {R(map), S("size")}), R(40));
  EXPECT_EQ(CallBuiltin("ds_map_find_value", {R(map), S("ip")}), S("10.0.0.4"));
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
