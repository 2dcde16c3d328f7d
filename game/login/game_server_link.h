// The login screen's connection to the game server, on the global `client`.
// A connection that cannot be made (refused, no answer, no greeting) is said
// on the screen, "Cannot reach the game server at HOST:PORT.", and made
// again at the next press of the action button, so a server started after
// the client is still reached. One the server closed while the screen sent
// nothing (it closes a connection that has not logged in for a while) is
// made again by the press itself, before its request goes out.
//
// A press's request is kept in mind until the server answers it. One that
// could not be written, or was written to a connection whose close is seen
// before any answer (the server's close crossed it), is sent once more on a
// new connection, so that no press is lost; one the server answered is never
// sent again, and no request goes twice to one connection by this.
#pragma once

#include <cstdint>

namespace game {

// The login screen's requests, each answered by the server's result.
enum class LoginRequest : uint8_t { kNone, kRegister, kLogin };

// Connects to the server the settings name: the developer machine's test
// server, the fixed address with "skip_dns", else the host name. Whether
// the connection is up. A request awaiting its answer on the old connection
// is forgotten.
bool ConnectToGameServer();

// Before a request of the login screen: whether the connection is up,
// connecting again first when the last attempt failed or the connection
// has closed since.
bool GameServerReachable();

// After a press's request was handed to the connection: it awaits its
// answer.
void RequestWentOut(LoginRequest request);

// On the server's answer to a register or a login request.
void RequestAnswered();

// Once a frame, after the presses: the request to send again now, the
// connection having been made anew for it, when the one awaiting its answer
// was lost; kNone otherwise. The connection is looked at from the frame
// after the request's, once the network poll has read any end of it. A
// request is sent again once at most; one given up (the connection cannot
// be made again, or a write failed on a connection still open) is said as
// an unreached server when a write of it failed, and the next press mends.
LoginRequest RequestToSendAgain();

}  // namespace game
