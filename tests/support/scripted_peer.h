// The scripted game-server peer (tests/net/peer/vesk_peer.py) in its own
// process, running one script on loopback.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace testing_support {

// The peer running `script` (a JSON list of steps); its port is known once
// it is made.
class Peer {
 public:
  explicit Peer(const std::string& script) {
    char path[] = "/tmp/vesk_peer_script_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return;
    script_ = path;
    FILE* f = fdopen(fd, "w");
    std::fwrite(script.data(), 1, script.size(), f);
    std::fclose(f);
    const std::string command = "python3 '" + std::string(VESK_TESTS_DIR) + "/net/peer/vesk_peer.py' @" + script_;
    pipe_ = popen(command.c_str(), "r");
    char line[256] = {};
    if (pipe_ != nullptr && std::fgets(line, sizeof line, pipe_) != nullptr) std::sscanf(line, "PORT %d", &port_);
  }
  ~Peer() { Finish(); }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  int port() const { return port_; }
  // Waits for the peer to end; everything it printed after its port line.
  const std::string& Finish() {
    if (pipe_ != nullptr) {
      char buffer[4096];
      while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe_)) output_.append(buffer, n);
      pclose(pipe_);
      pipe_ = nullptr;
      std::remove(script_.c_str());
    }
    return output_;
  }

 private:
  FILE* pipe_ = nullptr;
  std::string script_;
  int port_ = 0;
  std::string output_;
};

}  // namespace testing_support
