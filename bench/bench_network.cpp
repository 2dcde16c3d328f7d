// 64-byte framed messages over loopback: through the network builtins, the
// poll and the networking event, against a plain C++ client on raw sockets
// with the same 12-byte header. Both talk to the same echo server thread.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "net/net.h"
#include "net/net_internal.h"
#include "one_event_world.h"

namespace {

constexpr int kPayload = 64;
constexpr int kFrame = kPayload + 12;
constexpr int kBatch = 64;

// Echoes every byte back on one accepted connection until it closes.
class EchoServer {
 public:
  EchoServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t length = sizeof sa;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&sa), &length);
    port_ = ntohs(sa.sin_port);
    listen(listener_, 1);
    thread_ = std::thread([this] {
      const int c = accept(listener_, nullptr, nullptr);
      const int on = 1;
      setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      char buffer[65536];
      for (;;) {
        const ssize_t n = recv(c, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        for (ssize_t sent = 0; sent < n;) {
          const ssize_t s = send(c, buffer + sent, size_t(n - sent), MSG_NOSIGNAL);
          if (s <= 0) break;
          sent += s;
        }
      }
      close(c);
    });
  }
  ~EchoServer() {
    thread_.join();
    close(listener_);
  }
  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// ---------------------------------------------------------------------------
// Through the builtins

int g_received = 0;
// The game's networking event, which counts what it is given.
void CountReceived(CInstance*, CInstance*) { ++g_received; }
const CompiledUnitEntry kReceivedUnit{"qel_Object_obj_bench_Other_68", CountReceived, nullptr};

BuiltinFunction Resolve(const char* name) {
  BuiltinFunction fn = nullptr;
  Builtin_GetEntry(Builtin_Find(name), nullptr, &fn, nullptr, nullptr);
  return fn;
}

// By name, as the game's code slots are resolved once at load.
void CallBuiltin(const char* name, RValue& result, std::vector<RValue> args) {
  Resolve(name)(result, nullptr, nullptr, int(args.size()), args.data());
}

struct BuiltinClient {
  // The networking events reach this world's one instance.
  const OneEventWorld world{EVENT_OTHER, OTHER_ASYNC_NETWORKING, &kReceivedUnit, 1};
  BuiltinClient(int port) {
    static bool registered = false;
    if (!registered) {
      InitBufferFunctions();
      InitDataStructureFunctions();
      InitNetworkingFunctions();
      registered = true;
    }
    Error_State().suppressed = true;
    RValue r = RValue_MakeUndefined();
    CallBuiltin("network_create_socket", r, {RValue_MakeReal(0)});
    socket = r;
    RValue host;
    RValue_CreateString(&host, "127.0.0.1");
    CallBuiltin("network_connect_raw", r, {socket, host, RValue_MakeReal(port)});
    RValue_Destruct(&host);
    g_received = 0;
    while (g_received == 0) Network_Poll();  // the connect result
    buffer = RValue_MakeReal(Buffer_Create(kPayload, buffer_fixed, 1));
    sendPacket = Resolve("network_send_packet");
  }
  ~BuiltinClient() {
    Network_Shutdown();
    Buffer_FreeAll();
    DS_DestroyAll();
  }
  void Send() {
    RValue r = RValue_MakeUndefined();
    RValue args[3] = {socket, buffer, RValue_MakeReal(kPayload)};
    sendPacket(r, nullptr, nullptr, 3, args);
  }
  void ReceiveUntil(int count) {
    // As the plain client does, wait until bytes are there, then take them
    // in (in a game, the wait is the rest of the frame).
    const int handle = Network_SocketOf(int32_t(socket.real))->handle;
    while (g_received < count) {
      pollfd p{handle, POLLIN, 0};
      poll(&p, 1, -1);
      Network_Poll();
    }
  }
  RValue socket;
  RValue buffer;
  BuiltinFunction sendPacket = nullptr;
};

void BM_NetFramedThroughputBuiltins(benchmark::State& state) {
  EchoServer echo;
  BuiltinClient client(echo.port());
  for (auto _ : state) {
    g_received = 0;
    for (int i = 0; i < kBatch; ++i) client.Send();
    client.ReceiveUntil(kBatch);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_NetFramedThroughputBuiltins)->UseRealTime();

void BM_NetRoundTripBuiltins(benchmark::State& state) {
  EchoServer echo;
  BuiltinClient client(echo.port());
  for (auto _ : state) {
    g_received = 0;
    client.Send();
    client.ReceiveUntil(1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NetRoundTripBuiltins)->UseRealTime();

// ---------------------------------------------------------------------------
// A plain C++ client: the same frames on a raw non-blocking socket

struct PlainClient {
  explicit PlainClient(int port) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(uint16_t(port));
    connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    std::memset(frame, 0xAB, sizeof frame);
    const uint32_t header[3] = {0xDEADC0DEu, 12, kPayload};
    std::memcpy(frame, header, sizeof header);
  }
  ~PlainClient() { close(fd); }
  void Send() { send(fd, frame, sizeof frame, MSG_NOSIGNAL); }
  // Reads until `count` whole frames came back, cutting them by their header.
  void ReceiveFrames(int count) {
    int frames = 0;
    while (frames < count) {
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, -1);
      const ssize_t n = recv(fd, in + held, sizeof in - size_t(held), 0);
      if (n <= 0) return;
      held += int(n);
      int at = 0;
      while (held - at >= 12) {
        uint32_t length;
        std::memcpy(&length, in + at + 8, 4);
        if (held - at < int(12 + length)) break;
        at += int(12 + length);
        ++frames;
      }
      std::memmove(in, in + at, size_t(held - at));
      held -= at;
    }
  }
  int fd = -1;
  uint8_t frame[kFrame];
  uint8_t in[65536];
  int held = 0;
};

void BM_NetFramedThroughputPlain(benchmark::State& state) {
  EchoServer echo;
  PlainClient client(echo.port());
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) client.Send();
    client.ReceiveFrames(kBatch);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_NetFramedThroughputPlain)->UseRealTime();

void BM_NetRoundTripPlain(benchmark::State& state) {
  EchoServer echo;
  PlainClient client(echo.port());
  for (auto _ : state) {
    client.Send();
    client.ReceiveFrames(1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NetRoundTripPlain)->UseRealTime();

}  // namespace
