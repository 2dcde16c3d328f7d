// Networking: the game's sockets by table id, the runner's TCP framing and
// connect handshake, reliable UDP, socket servers, the network builtins and
// the networking event ("Other" 68 with its map in async_load).
//
// Everything runs on the main thread. Sockets are non-blocking POSIX sockets;
// the frame loop calls Network_Poll once per frame, which makes one `poll`
// over every open handle and turns what it finds into networking events.
#pragma once

#include <cstdint>

// The networking events go to the world's "Other" 68 of every instance,
// with async_load holding the networking map while it runs. They are raised
// at once, inside the poll (or inside the builtin that closed a socket).

// The one map every networking event fills again, emptied for the next event
// (made anew when the game destroyed it or every structure went); tests that
// raise the event as the poll does fill it too.
int32_t Network_EventMap();
// That map filled for a data event ("type", "id", "buffer", "size", "ip",
// "port"), as the poll fills it before the event runs.
int32_t Network_DataEventMap(int32_t type, double socket, int32_t buffer, int32_t size, const char* ip, int32_t port);

// Empties the socket table and registers the network builtins ("Networking..").
void InitNetworkingFunctions();

// The per-frame service: connects, handshakes, servers, received data and the
// reliable-UDP resends. Never waits.
void Network_Poll();

// Destroys every socket and server (shut-down).
void Network_Shutdown();

// "-networkdebug": every framed send and every delivered message is dumped
// on the debug console.
void Network_SetDebugDump(bool on);
