// The login screen's connection to the game server, on the global `client`.
// A connection that cannot be made (refused, no answer, no greeting) is said
// on the screen, "Cannot reach the game server at HOST:PORT.", and made
// again at the next press of the action button, so a server started after
// the client is still reached. One the server closed while the screen sent
// nothing (it closes a connection that has not logged in for a while) is
// made again by the press itself, before its request goes out.
#pragma once

namespace game {

// Connects to the server the settings name: the developer machine's test
// server, the fixed address with "skip_dns", else the host name. Whether
// the connection is up.
bool ConnectToGameServer();

// Before a request of the login screen: whether the connection is up,
// connecting again first when the last attempt failed or the connection
// has closed since.
bool GameServerReachable();

// After a request of the login screen: a request that did not go out means
// the connection is gone, which is said and mended at the next press.
void CheckRequestWentOut();

}  // namespace game
