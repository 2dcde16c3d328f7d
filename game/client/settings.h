// The settings a player may change: where the client finds the game server
// and the game's web site. They are read from the "Endpoints" section of
// "options.ini" (the save area's copy when there is one, else the file
// beside the game); a key that is missing or empty keeps its default
// (client/data/endpoints.h).
//
//   [Endpoints]
//   ServerHost=vesk.example.org      ; the game server's host name
//   ServerAddress=203.0.113.7        ; its address, used with "skip_dns"
//   ServerPort=6510
//   DeveloperMachine=                ; a computer name (COMPUTERNAME) that
//   DeveloperServer=192.168.1.20     ;   connects to this test server instead
//   WebHost=https://vesk.example.org ; the version check and the web site
//   ClientDownload=https://vesk.example.org/downloads/client/VeskClient.exe
#pragma once

#include <string>

namespace game {

struct Endpoints {
  std::string server_host;
  std::string server_address;
  int server_port = 0;
  // Empty: no computer name is the developer machine's.
  std::string developer_machine;
  std::string developer_server;
  // Scheme and host, without a "/" at the end: "https://vesk.example.org".
  std::string web_host;
  std::string client_download;
};

// The settings as the file holds them now.
Endpoints ReadEndpoints();

}  // namespace game
