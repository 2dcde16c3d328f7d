// Where a client without settings looks for the game: this machine only. A
// player points the client at a real server in the "Endpoints" section of
// "options.ini" (README: "Play on a local server").
#pragma once

namespace game::endpoint_defaults {

inline constexpr char kServerHost[] = "localhost";     // the game server's host name
inline constexpr char kServerAddress[] = "127.0.0.1";  // its fixed address ("skip_dns")
inline constexpr char kDeveloperMachine[] = "";        // no machine uses the test server
inline constexpr char kDeveloperServer[] = "127.0.0.1";
inline constexpr int kServerPort = 6510;
inline constexpr char kWebHost[] = "https://localhost";
// The new client, on the web host unless the settings name another place.
inline constexpr char kClientDownloadPath[] = "/downloads/client/VeskClient.exe";

}  // namespace game::endpoint_defaults
