// The remote debugger's server: it listens for one debugger, runs the
// runner's connect handshake, then asks for the access token before it hands
// any request on. The game never sees it: its sockets take no table slot and
// raise no networking events.
#pragma once

#include <cstdint>
#include <string>

struct DebugServerSettings {
  std::string address = "127.0.0.1";  // where it listens
  int32_t port = 0;
  // The secret a debugger presents first, as the payload of one frame of the
  // runner's own kind (0xDEADC0DE header). Never empty.
  std::string token;
  // The largest request taken; a larger one ends the link.
  uint32_t maxRequest = 1u << 20;
};

struct DebugServerHandlers {
  void (*connected)() = nullptr;  // a debugger presented the token
  // One whole request packet (its 16-byte header included). May end the
  // link (DebugServer_Drop).
  void (*request)(const uint8_t* packet, int32_t n) = nullptr;
  void (*disconnected)() = nullptr;  // the connected debugger left
};

// Opens the server; false (with the reason on the debug console) when it
// cannot listen or has no token.
bool DebugServer_Start(const DebugServerSettings& settings, const DebugServerHandlers& handlers);
bool DebugServer_Running();
// Accepts, handshakes, reads every request that has arrived and sends what
// waits to go. Never waits.
void DebugServer_Poll();
// Sends bytes to the connected debugger (queued when the kernel is full).
bool DebugServer_Send(const uint8_t* bytes, int32_t n);
// Ends the link to the debugger with a reason on the debug console; takes
// effect once the message being read is handled.
void DebugServer_Drop(const char* reason);
// Closes the server and its client.
void DebugServer_Stop();
