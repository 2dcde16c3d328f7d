// The networking tests' fixture: the scripted peer in its own process, the
// networking events as the game would see them, the debug console's lines,
// and a fake clock.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "ds/async.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "net/net.h"
#include "net/net_internal.h"
#include "platform/timing.h"
#include "support/builtin_call.h"
#include "support/loopback.h"
#include "support/script_value.h"
#include "support/scripted_peer.h"
#include "world/room_fixture.h"

namespace nettest {

using testing_support::Peer;

inline std::string Hex(const uint8_t* p, size_t n) {
  static const char* kDigits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}
inline std::string Hex(const std::string& bytes) {
  return Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// One networking event as the game saw it during the dispatch.
struct NetEvent {
  int type = 0;
  int id = -1;
  int socket = -1;
  int size = -1;
  int succeeded = -1;
  int port = -1;
  int otherPort = -1;
  int buffer = -1;
  std::string ip;
  std::string bytes;              // hex of the event buffer's bytes
  const uint8_t* data = nullptr;  // where the event buffer's bytes were
};

inline std::vector<NetEvent>& Events() {
  static std::vector<NetEvent> events;
  return events;
}
inline std::string& Log() {
  static std::string log;
  return log;
}

inline void RecordEvent(int32_t mapId) {
  CDS_Map* map = DS_GetMap(mapId);
  ASSERT_NE(map, nullptr);
  NetEvent e;
  const auto real = [map](const char* key) {
    Value k = S(key);
    CDS_MapEntry* entry = map->Find(k.get());
    return entry != nullptr ? int(RValue_ToReal(&entry->value)) : -1;
  };
  e.type = real("type");
  e.id = real("id");
  e.socket = real("socket");
  e.size = real("size");
  e.succeeded = real("succeeded");
  e.port = real("port");
  e.otherPort = real("other_port");
  e.buffer = real("buffer");
  Value ipKey = S("ip");
  if (CDS_MapEntry* entry = map->Find(ipKey.get())) e.ip = RValue_StringText(&entry->value);
  if (e.type == 3) {
    IBuffer* buffer = Buffer_GetFromIndex(e.buffer);
    EXPECT_NE(buffer, nullptr);
    if (buffer != nullptr) {
      EXPECT_EQ(buffer->m_Size, e.size);
      e.bytes = Hex(buffer->GetData(), size_t(buffer->m_Size));
      e.data = buffer->GetData();
    }
  }
  Events().push_back(e);
}

inline uint64_t& FakeNow() {
  static uint64_t now = 1000000;
  return now;
}

using testing_support::Loopback_FreePort;

// What the game's networking event does with the event's map: by default it
// records the event; a test may have it do more.
using NetReaction = void (*)(int32_t mapId);
inline NetReaction& Reaction() {
  static NetReaction reaction = RecordEvent;
  return reaction;
}

// A room with one instance whose networking event runs the reaction: the
// network's events reach it through the world's dispatcher, as the game's do.
class NetTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    static bool registered = false;
    if (!registered) {
      InitBufferFunctions();
      InitDataStructureFunctions();
      InitNetworkingFunctions();
      registered = true;
    }
    static const TimingSource kFake{[] { return FakeNow(); }, [](int64_t) {}};
    Timing_SetSource(&kFake);
    Error_ResetState();
    Error_State().showDialog = false;  // reports are kept, and (non-fatal) the test goes on
    Events().clear();
    Log().clear();
    Console_Settings().headless = true;
    Console_Settings().remoteSink = [](const char* text) { Log() += text; };
    Console_EnableDebugOutput(true);
    Reaction() = RecordEvent;
    AddObject(0, "obj_client");
    On(0, EVENT_OTHER, OTHER_ASYNC_NETWORKING, [](CInstance*) { Reaction()(Async_Load()); });
    AddRoom(0, {{0, {0, 0}}});
    Start({0});
    trace.clear();
  }
  void TearDown() override {
    Network_Shutdown();
    // The process-wide settings go back to those at start.
    Network_NonBlocking() = false;
    Network_ConnectTimeoutMs() = 50000;
    Reaction() = RecordEvent;
    Console_Settings().remoteSink = nullptr;
    Console_EnableDebugOutput(false);
    Timing_SetSource(nullptr);
    Buffer_FreeAll();
    DS_DestroyAll();
    Error_ResetState();
    RoomTest::TearDown();
  }

  // Polls (the clock moving `stepUs` a frame) until `done` or a generous
  // number of frames; never a timed check, only a guard against hanging.
  template <typename Done>
  bool PollUntil(Done done, uint64_t stepUs = 1000) {
    for (int frame = 0; frame < 20000; ++frame) {
      Network_Poll();
      if (done()) return true;
      FakeNow() += stepUs;
      usleep(500);
    }
    return false;
  }
  static size_t CountOfType(int type) {
    size_t n = 0;
    for (const NetEvent& e : Events()) n += e.type == type;
    return n;
  }

  // A buffer holding `bytes`; its id.
  static int32_t BufferOf(const std::string& bytes) {
    const int32_t id = Buffer_Create(int32_t(bytes.size()), buffer_fixed, 1);
    if (!bytes.empty()) std::memcpy(Buffer_GetFromIndex(id)->GetData(), bytes.data(), bytes.size());
    return id;
  }
  static double Call(const char* name, const std::vector<Value>& args) { return CallBuiltin(name, args).Real(); }
  // A client socket connected (with the handshake unless raw) to the peer
  // in non-blocking mode; its id once the connect result came.
  int32_t ConnectTo(const Peer& peer, bool raw = false) {
    Network_NonBlocking() = true;
    const int32_t id = int32_t(Call("network_create_socket", {R(SOCKET_TCP)}));
    EXPECT_EQ(Call(raw ? "network_connect_raw" : "network_connect", {R(id), S("127.0.0.1"), R(peer.port())}), 0);
    EXPECT_TRUE(PollUntil([] { return !Events().empty(); }));
    return id;
  }
};

}  // namespace nettest
