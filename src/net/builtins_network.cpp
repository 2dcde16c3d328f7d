// The network builtins: sockets and servers by table id, connects, the send
// variants, name resolution and the settings.
#include <algorithm>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "net/net.h"
#include "net_internal.h"

namespace {

// ---------------------------------------------------------------------------
// Creating sockets and servers

// -1 until a socket exists.
int32_t CreateSocket(int32_t kind, bool bound, int32_t port) {
  if (kind == SOCKET_BLUETOOTH) RuntimeWarning("Error: Bluetooth not yet implemented");
  const int32_t id = Network_AllocSocket();
  if (id < 0) {
    RuntimeWarning("Cannot allocate any more sockets");
    return -1;
  }
  auto* socket = new NetSocket(kind);
  SocketSlot* slot = Network_Slot(id);
  slot->socket = socket;
  socket->id = id;
  socket->receiveBuffer.Reallocate(kCreatedReceiveSize, 0);
  if (!bound) {
    if (Kind_IsDatagram(kind) && !socket->CreateOsSocket()) {
      Network_Destroy(id);
      return -1;
    }
    return id;
  }
  if (!socket->CreateOsSocket() || (kind != SOCKET_KIND3 && socket->Bind(port) != 0)) {
    Network_Destroy(id);
    return -1;
  }
  return id;
}

void F_network_create_socket(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, CreateSocket(Arg_Int32(args, 0), false, 0));
}

void F_network_create_socket_ext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, CreateSocket(Arg_Int32(args, 0), true, Arg_Int32(args, 1)));
}

// Below this many clients (the handle set holds the listening socket too).
constexpr int32_t kClientLimit = 1015;

int32_t CreateServer(int32_t kind, int32_t port, int32_t maxClients, bool raw) {
  if (maxClients >= kClientLimit) {
    RuntimeWarning("Maximum number of clients for server must be less than %d on this platform", kClientLimit - 1);
    return -1;
  }
  if (maxClients < 1) {
    RuntimeWarning("Maximum number of clients for server cannot be less than 1");
    return -1;
  }
  if (kind == SOCKET_BLUETOOTH) RuntimeWarning("Error: Bluetooth not yet implemented");
  const int32_t id = Network_AllocSocket();
  if (id < 0) {
    RuntimeWarning("Cannot allocate anymore sockets");
    return -1;
  }
  auto* server = new NetServer(raw);
  SocketSlot* slot = Network_Slot(id);
  slot->server = server;
  if (server->Init(kind, port, maxClients, false) != 0) {
    Network_Destroy(id);
    return -1;
  }
  server->SetId(id);
  return id;
}

void F_network_create_server(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, CreateServer(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2), false));
}

void F_network_create_server_raw(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, CreateServer(Arg_Int32(args, 0), Arg_Int32(args, 1), Arg_Int32(args, 2), true));
}

// ---------------------------------------------------------------------------
// Connecting

void Connect(RValue& result, RValue* args, bool handshake) {
  const int32_t id = Arg_Int32(args, 0);
  const SocketSlot* slot = Network_Slot(id);
  if (slot == nullptr || slot->socket == nullptr) {
    RuntimeWarning("Illegal socket index");
    return;
  }
  const char* host = ArgText(args, 1);
  ResultReal(result, slot->socket->Connect(host, Arg_Int32(args, 2), handshake));
}

void F_network_connect(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(result, -1);
  if (argc != 3) {
    RuntimeWarning("Illegal argument count");
    return;
  }
  Connect(result, args, true);
}

void F_network_connect_raw(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  Connect(result, args, false);
}

// ---------------------------------------------------------------------------
// Sending

// The socket (or a server's listening socket) and the first `size` bytes of
// the buffer, clipped to its length; false leaves the result -1.
struct Outgoing {
  NetSocket* socket = nullptr;
  const uint8_t* bytes = nullptr;
  int32_t size = 0;
};
bool Gather(RValue* args, int socketArg, int bufferArg, int sizeArg, Outgoing* out, bool reportBuffer = false) {
  out->socket = Network_SocketOf(Arg_Int32(args, socketArg));
  IBuffer* buffer = Buffer_GetFromIndex(Arg_Int32(args, bufferArg));
  if (buffer == nullptr && reportBuffer) RuntimeWarning("Illegal Buffer ID");
  if (out->socket == nullptr || buffer == nullptr) return false;
  const int32_t size = Arg_Int32(args, sizeArg);
  if (size < 0) return false;
  out->bytes = buffer->GetData();
  out->size = std::min(size, buffer->m_Size);
  return true;
}

void F_network_send_packet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  Outgoing out;
  if (Gather(args, 0, 1, 2, &out)) ResultReal(result, out.socket->SendFramed(out.bytes, out.size));
}

void F_network_send_raw(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  Outgoing out;
  if (Gather(args, 0, 1, 2, &out)) ResultReal(result, out.socket->Send(out.bytes, out.size));
}

void F_network_send_broadcast(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  Outgoing out;
  if (!Gather(args, 0, 2, 3, &out, true)) return;
  const int32_t r = out.socket->SendBroadcast(Arg_Int32(args, 1), out.bytes, out.size);
  ResultReal(result, r < 0 ? r : out.size);
}

void SendUdp(RValue& result, RValue* args, bool framed) {
  ResultReal(result, -1);
  Outgoing out;
  if (!Gather(args, 0, 3, 4, &out)) return;
  const int32_t id = Arg_Int32(args, 0);
  const char* host = ArgText(args, 1);
  const int32_t port = Arg_Int32(args, 2);
  const SocketSlot* slot = Network_Slot(id);
  if (framed && slot->socket != nullptr && slot->socket->reliable) {
    ResultReal(result, Rely_SendReliable(id, host, port, out.bytes, out.size));
    return;
  }
  ResultReal(result, out.socket->SendTo(host, port, out.bytes, out.size, framed));
}

void F_network_send_udp(RValue& result, CInstance*, CInstance*, int, RValue* args) { SendUdp(result, args, true); }
void F_network_send_udp_raw(RValue& result, CInstance*, CInstance*, int, RValue* args) { SendUdp(result, args, false); }

// ---------------------------------------------------------------------------
// The rest

void F_network_resolve(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  in_addr address{};
  ResultText(result, Network_ResolveAddress(ArgText(args, 0), &address) ? Network_AddressText(address).c_str() : "");
}

void F_network_destroy(RValue&, CInstance*, CInstance*, int, RValue* args) { Network_Destroy(Arg_Int32(args, 0)); }

void F_network_set_timeout(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, 0);
  NetSocket* socket = Network_SocketOf(Arg_Int32(args, 0));
  if (socket != nullptr) ResultReal(result, socket->SetTimeouts(Arg_Int32(args, 1), Arg_Int32(args, 2)));
}

void F_network_set_config(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, 0);
  const int32_t option = Arg_Int32(args, 0);
  if (option == 0) {
    Network_ConnectTimeoutMs() = Arg_Int32(args, 1);
    return;
  }
  if (option == 1) {
    Network_NonBlocking() = Arg_Bool(args, 1);
    return;
  }
  if (option < 2 || option > 4) {
    RuntimeWarning("network_set_config : unknown parameter");
    ResultReal(result, -1);
    return;
  }
  // Options 2-4 act on a slot's own socket only, never a server's.
  const SocketSlot* slot = Network_Slot(Arg_Int32(args, 1));
  if (slot == nullptr || !slot->inUse || slot->socket == nullptr) return;
  if (option == 2) slot->socket->reliable = true;
  if (option == 3) slot->socket->reliable = false;
  if (option == 4) ResultReal(result, slot->socket->SetAbortiveClose());
}

const BuiltinSpec kNetworkBuiltins[] = {
    {"network_create_socket", F_network_create_socket, 1},
    {"network_create_socket_ext", F_network_create_socket_ext, 2},
    {"network_create_server", F_network_create_server, 3},
    {"network_create_server_raw", F_network_create_server_raw, 3},
    {"network_connect", F_network_connect, 3},
    {"network_connect_raw", F_network_connect_raw, 3},
    {"network_send_packet", F_network_send_packet, 3},
    {"network_send_raw", F_network_send_raw, 3},
    {"network_send_broadcast", F_network_send_broadcast, 4},
    {"network_send_udp", F_network_send_udp, 5},
    {"network_send_udp_raw", F_network_send_udp_raw, 5},
    {"network_resolve", F_network_resolve, 1},
    {"network_destroy", F_network_destroy, 1},
    {"network_set_timeout", F_network_set_timeout, 3},
    {"network_set_config", F_network_set_config, 2},
};

}  // namespace

void InitNetworkingFunctions() {
  Network_ClearTable();
  Builtin_RegisterTable(kNetworkBuiltins);
}
