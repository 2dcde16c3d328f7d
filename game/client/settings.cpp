#include "client/settings.h"

#include "client/data/endpoints.h"
#include "systems/builtins.h"

namespace game {

namespace {

constexpr char kFile[] = "options.ini";
constexpr char kSection[] = "Endpoints";

std::string Read(const char* key, const char* fallback) {
  const Value text = ini_read_string(kSection, key, "");
  return text.IsString() && *text.Text() != '\0' ? text.Text() : fallback;
}

}  // namespace

Endpoints ReadEndpoints() {
  namespace defaults = endpoint_defaults;
  ini_open(kFile);
  Endpoints e;
  e.server_host = Read("ServerHost", defaults::kServerHost);
  e.server_address = Read("ServerAddress", defaults::kServerAddress);
  const double port = ini_read_real(kSection, "ServerPort", defaults::kServerPort).Real();
  e.server_port = port >= 1 && port <= 65535 ? int(port) : defaults::kServerPort;
  e.developer_machine = Read("DeveloperMachine", defaults::kDeveloperMachine);
  e.developer_server = Read("DeveloperServer", defaults::kDeveloperServer);
  e.web_host = Read("WebHost", defaults::kWebHost);
  while (!e.web_host.empty() && e.web_host.back() == '/') e.web_host.pop_back();
  e.client_download = Read("ClientDownload", (e.web_host + defaults::kClientDownloadPath).c_str());
  ini_close();
  return e;
}

}  // namespace game
