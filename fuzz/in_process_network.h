// The dispatch fuzz target's network, inside its own process: the game's
// sockets, its connection to the game server and its web requests never
// reach the machine's network, so nothing that answers on a port of the
// machine (a local server, another run's bound port) changes a run. The
// game's socket builtins are bound anew: a socket is a number, the
// connection to the server succeeds at once (the recorded replies stand in
// for the server's), whatever is sent goes nowhere and counts as sent, and
// a web request or a page to open is refused (-1) before it leaves. The
// target delivers the server's messages into the networking event itself.
#pragma once

#include "core/builtins.h"
#include "core/game_api.h"

namespace fuzz {

namespace in_process_network {

inline double g_nextSocket = 0;

inline void NewSocket(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultReal(result, g_nextSocket++); }
inline void Connected(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultReal(result, 0); }
// The size, every send's last argument, as if all of it went out.
inline void SentWhole(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(result, argc >= 1 ? Arg_Real(args, argc - 1) : 0);
}
inline void Nothing(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultReal(result, 0); }
inline void Refused(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultReal(result, -1); }

}  // namespace in_process_network

// Binds the stand-ins; the builtins must be registered (a load check runs
// late enough, and before the first room makes its sockets).
inline void UseTheInProcessNetwork() {
  using namespace in_process_network;
  g_nextSocket = 0;
  for (const char* name :
       {"network_create_socket", "network_create_socket_ext", "network_create_server", "network_create_server_raw"})
    Builtin_Rebind(name, NewSocket);
  for (const char* name : {"network_connect", "network_connect_raw"}) Builtin_Rebind(name, Connected);
  for (const char* name : {"network_send_packet", "network_send_raw", "network_send_udp", "network_send_udp_raw",
                           "network_send_broadcast"})
    Builtin_Rebind(name, SentWhole);
  Builtin_Rebind("network_destroy", Nothing);
  for (const char* name :
       {"http_get", "http_get_file", "http_post_string", "http_request", "url_open", "url_open_ext", "url_open_full"})
    Builtin_Rebind(name, Refused);
}

}  // namespace fuzz
