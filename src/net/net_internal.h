// Inside the networking area: the socket object, the server, the socket
// table, the wire format of the runner's protocol and the event posting.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

#include "receive_storage.h"

class NetServer;

// ---------------------------------------------------------------------------
// Wire format (all words little-endian)

inline constexpr uint32_t kFrameMagic = 0xDEADC0DEu;
inline constexpr uint32_t kFrameHeaderSize = 12;
// The first eight bytes of a framed message's header, as they stand on the wire.
inline constexpr uint8_t kFramePrefix[8] = {0xDE, 0xC0, 0xAD, 0xDE, 12, 0, 0, 0};
inline constexpr uint32_t kDebuggerMagic = 0xBE11C0DEu;
inline constexpr uint32_t kDebuggerHeaderSize = 44;
// Frames announcing more payload than this close their connection: a peer
// cannot make the runner reserve memory it never sends.
inline constexpr uint32_t kMaxFramePayload = 64u << 20;

// The connect handshake: the server greets, the client answers with its two
// words and the answer's length (16: a fourth word, zero, completes it), the
// server confirms with its two words and the confirmation's length (12). Fixed values of the protocol, the same in
// every client and server of the system.
inline constexpr char kGreeting[] = "KD:Vantre-Connect";  // sent with its terminating zero
inline constexpr int32_t kGreetingSize = 18;
inline constexpr char kRefusal[] = "KD:BYE";  // sent without a terminator
inline constexpr int32_t kRefusalSize = 6;
inline constexpr uint32_t kAnswerWordA = 0xCAFEBABEu;
inline constexpr uint32_t kAnswerWordB = 0xDEADB00Bu;
inline constexpr uint32_t kAnswerSize = 16;
inline constexpr uint32_t kConfirmWordC = 0xDEAFBEADu;
inline constexpr uint32_t kConfirmWordD = 0xF00DBEEBu;
inline constexpr uint32_t kConfirmSize = 12;

inline uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void WriteU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// ---------------------------------------------------------------------------
// Socket kinds and states

enum SocketKind : int32_t { SOCKET_TCP = 0, SOCKET_UDP = 1, SOCKET_BLUETOOTH = 2, SOCKET_KIND3 = 3, SOCKET_KIND4 = 4 };
inline bool Kind_IsDatagram(int32_t kind) { return kind == SOCKET_UDP || kind == SOCKET_KIND4; }

enum SocketState : int32_t { STATE_IDLE = 0, STATE_AWAITING_ANSWER = 1, STATE_CONNECTED = 2, STATE_CLOSED = 3 };

inline constexpr int32_t kSocketTableSize = 1024;
inline constexpr int32_t kAcceptedReceiveSize = 4096;
inline constexpr int32_t kCreatedReceiveSize = 65536;
// Stream bytes the kernel could not take yet wait in the socket's outbox; a
// send that would grow it beyond this fails instead.
inline constexpr size_t kMaxOutbox = 64u << 20;

// What a poll reads from one stream socket at most: a peer sending without
// pause cannot hold the frame loop, whatever the size of its messages.
inline constexpr size_t kReceiveSlice = 1u << 20;

// A message under way whose peer sends nothing more for this long closes
// the connection (a server's client), so that it gives back what it holds.
inline constexpr uint64_t kMessageStallUs = 10'000'000;

// Memory every connection together may hold beyond its own first buffer
// (kCreatedReceiveSize): messages under way that are larger, and stream bytes
// waiting in outboxes. A message under way takes its whole size from the
// budget before its buffer grows past the first, at most a fair share of it
// (ReserveMessage); while the budget cannot give it, its bytes wait in the
// kernel (the peer is slowed down, nothing is lost) until a message that
// holds budget has been handed on or its stalled connection closed. A send whose
// bytes would pass the outboxes' budget fails as one past kMaxOutbox does.
struct NetworkBudget {
  uint64_t messages = uint64_t(256) << 20;
  uint64_t outboxes = uint64_t(256) << 20;
};
NetworkBudget& Network_Budget();
// What is held now against each budget.
uint64_t Network_HeldForMessages();
uint64_t Network_HeldInOutboxes();

// One handle of the game's networking. A table socket, a server's listening
// socket, or a client a server accepted.
class NetSocket {
 public:
  explicit NetSocket(int32_t kind, int handle = -1);
  ~NetSocket();
  NetSocket(const NetSocket&) = delete;
  NetSocket& operator=(const NetSocket&) = delete;

  bool CreateOsSocket();
  // Listening sockets: the handle with its options; -1 for kinds without one.
  int32_t Init();
  int32_t SetTimeouts(int32_t receiveMs, int32_t sendMs);
  int32_t SetAbortiveClose();
  // On every interface, or on `address` when given (a dotted IPv4 address or
  // "localhost").
  int32_t Bind(int32_t port, const char* address = nullptr);
  int32_t Listen(int32_t backlog);
  void Close();
  void ReadPeerAddress();
  // A part of a message is held and nothing came for kMessageStallUs.
  bool MessageStalled(uint64_t now) const;

  // Connects; with `handshake` the runner's handshake follows once the
  // connection is made. In non-blocking mode 0 once started (the poll
  // finishes it and posts the result), else 0 once connected (and greeted);
  // -1 when it failed.
  int32_t Connect(const char* host, int32_t port, bool handshake);
  // Every frame: the connect and handshake under way; posts their result.
  void PollConnect(bool writable);

  // The bytes unchanged; send's result (-1 on failure).
  int32_t Send(const uint8_t* bytes, int32_t n);
  // Header and payload in one send; n + 12 or -1.
  int32_t SendFramed(const uint8_t* payload, int32_t n);
  // One datagram to host:port, with the frame header when `framed`: its
  // size, -1 unresolved host, -2 failed send, -3 short send.
  int32_t SendTo(const char* host, int32_t port, const uint8_t* bytes, int32_t n, bool framed);
  int32_t SendBroadcast(int32_t port, const uint8_t* bytes, int32_t n);

  // Reads every message that has arrived and hands each on (to the server's
  // message handler for its clients, else as a data event). False when the
  // peer has closed the connection or broke the framing; the caller ends it.
  bool ReceiveStream(NetServer* server);
  // Stream bytes waiting in the outbox, sent as far as the kernel takes
  // them; false when the connection failed.
  bool Flush();
  // Every datagram waiting, each delivered (through reliable UDP when on).
  void ReceiveDatagrams();
  // One message as a data event with a buffer of its payload.
  void Deliver(const uint8_t* bytes, int32_t n);

  int handle = -1;
  int broadcastHandle = -1;
  int32_t kind = SOCKET_TCP;
  int32_t state = STATE_IDLE;
  bool debugger = false;
  bool connecting = false;
  bool handshakeNeeded = false;
  bool handshaking = false;
  bool reliable = false;
  int32_t handshakeStep = 0;
  uint64_t handshakeStart = 0;
  int32_t handshakePeeked = 0;  // bytes the last handshake step saw waiting
  uint64_t connectStart = 0;
  ReceiveStorage receiveBuffer;
  std::vector<uint8_t> sendBuffer;
  std::vector<uint8_t> outbox;  // queued stream bytes, sent from outboxSent on
  size_t outboxSent = 0;
  int32_t id = -1;
  std::string address;
  int32_t port = 0;
  int32_t otherPort = 0;
  int32_t receiveTimeout = 120;
  int32_t sendTimeout = 120;
  // Stream bytes held at the start of the receive buffer, not yet handed on.
  int32_t received = 0;
  // Taken from the messages' budget for the message under way (0: none).
  uint64_t reservedForMessage = 0;
  // When the last stream bytes came (Timing_Time), or the wait for budget
  // last found more of them waiting.
  uint64_t lastArrival = 0;
  // The largest message this socket takes; a larger one closes it.
  uint32_t maxMessage = kMaxFramePayload;

 private:
  // 0 failed, 1 going on, 2 done. `now` is in microseconds of the caller's
  // clock; `limit` the longest wait of each waiting state.
  int32_t HandshakeStep(uint64_t now, uint64_t limit);
  // Blocking mode (blocking_connect.cpp): waits for the connect under way,
  // then runs the handshake; 0 connected, -1 failed.
  int32_t FinishConnect(bool handshake);
  // Until the bytes ready on the handle differ from what the last handshake
  // step saw, the peer closes or the wait ends at `deadline` (steady
  // microseconds), serving the table's servers meanwhile.
  void AwaitHandshakeBytes(uint64_t deadline);
  // Takes `size` bytes for the message under way from the budget (false when
  // the budget cannot give them now); gives them back.
  bool ReserveMessage(uint64_t size);
  void ReleaseMessage();
  // Back to the first buffer once no large message is under way.
  void ShrinkReceiveBuffer();
  void FailConnect();
  // The error a connect under way ended with (SO_ERROR); 0 when none.
  int ConnectError() const;
  // Header and payload, one after the other in the send buffer.
  const uint8_t* FrameInSendBuffer(const uint8_t* payload, int32_t n);
  void HandOn(NetServer* server, const uint8_t* bytes, int32_t n);
};

// ---------------------------------------------------------------------------
// Servers

class NetServer {
 public:
  explicit NetServer(bool raw);
  ~NetServer();
  NetServer(const NetServer&) = delete;
  NetServer& operator=(const NetServer&) = delete;

  // `bindAddress` null listens on every interface.
  int32_t Init(int32_t kind, int32_t port, int32_t maxClients, bool debugger, const char* bindAddress = nullptr);
  void SetId(int32_t id);
  // `readable` answers whether a handle had input in this frame's poll.
  void Poll(const std::vector<int>& readable);
  bool RemoveClient(NetSocket* socket);
  void OnMessage(NetSocket* client, const uint8_t* bytes, int32_t n);
  // Handles this server wants polled (listening socket first).
  void CollectHandles(std::vector<int>& out) const;

  NetSocket* listening = nullptr;
  std::vector<NetSocket*> clients;  // accepted clients, in order of acceptance
  std::vector<uint8_t> buffer;      // datagram receive buffer of UDP servers
  int32_t id = -1;
  bool raw = false;
  int32_t kind = SOCKET_TCP;
  int32_t maxClients = 1014;
  int32_t clientCount = 0;

 private:
  void PollStream(const std::vector<int>& readable);
  void PollDatagrams();
  void Accept();
  // Ends a client: out of the set, closed, its slot freed, and the
  // disconnect event when it had connected.
  void DropClient(NetSocket* client);
};

// ---------------------------------------------------------------------------
// The remote debugger's server (debug_server.cpp): its clients take no table
// slot and post no networking events; the server hands them over here.

// A debugger client answered the handshake.
void DebugServer_ClientAnswered(NetSocket* client);
void DebugServer_ClientMessage(NetSocket* client, const uint8_t* bytes, int32_t n);
// The client is gone (closed by its peer or by the link); it is deleted here.
void DebugServer_ClientGone(NetSocket* client);

// ---------------------------------------------------------------------------
// The socket table

struct SocketSlot {
  bool inUse = false;
  bool accepted = false;
  NetSocket* socket = nullptr;
  NetServer* server = nullptr;
};

SocketSlot* Network_Slot(int32_t id);  // null outside 0-1023
// One poll of the table's servers alone, with no wait: what a blocking
// handshake does while it waits, since its peer may be a server of this
// program. Sockets destroyed meanwhile are deleted at the next poll.
void Network_ServeServers();
// The slot's socket, or its server's listening socket; null when neither.
NetSocket* Network_SocketOf(int32_t id);
int32_t Network_AllocSocket();
int32_t Network_FreeSocketOf(NetSocket* socket);
void Network_Destroy(int32_t id);
void Network_ClearTable();

// Process-wide settings of network_set_config.
int32_t& Network_ConnectTimeoutMs();
bool& Network_NonBlocking();
bool Network_DebugDump();

// IPv4 address of a host ("localhost" is 127.0.0.1 without a lookup).
bool Network_ResolveAddress(const char* host, in_addr* out);
std::string Network_AddressText(const in_addr& address);
void Network_LogSocketError(int error);
void Network_HexDump(const char* label, const uint8_t* bytes, int32_t n);

// ---------------------------------------------------------------------------
// The networking event

void Network_PostConnectEvent(int32_t type, int32_t serverId, int32_t socketId, int32_t port, int32_t otherPort,
                              const std::string& ip);
void Network_PostConnectResult(int32_t socketId, bool succeeded, const std::string& ip, int32_t port);
void Network_PostDataEvent(int32_t socketId, int32_t bufferId, int32_t size, const std::string& ip, int32_t port);

// ---------------------------------------------------------------------------
// Reliable UDP

int32_t Rely_SendReliable(int32_t socketId, const char* host, int32_t port, const uint8_t* bytes, int32_t n);
// Where the payload starts inside the datagram, or -1 when nothing is to be
// delivered.
int32_t Rely_Filter(int32_t socketId, const uint8_t* bytes, int32_t n, const std::string& address, int32_t port);
void Rely_Service();
void Rely_Reset();
