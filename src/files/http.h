// HTTP requests on worker threads through libcurl, with certificate checks
// on. At most kHttpWorkersPerServer transfers run at once to one server
// (scheme, host and port), and at most kHttpWorkersMost in all; further
// requests wait (statuses 8 POST, 9 GET, 10 general) and start oldest first
// as their server allows, so requests to a slow server never hold back those
// to another. A finished worker marks its request complete (7); the
// asynchronous-request pass turns it into an HTTP event.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kHttpWorkersPerServer = 8;
inline constexpr int kHttpWorkersMost = 32;

// How long a transfer may go on: it fails (status -1, HTTP status 0) when
// less than one byte a second arrives for `stalledSeconds` (default 60), or
// when it has not finished after `totalSeconds` (default 600).
struct HttpTimeouts {
  int32_t stalledSeconds = 60;
  int32_t totalSeconds = 600;
};
void Http_SetTimeouts(const HttpTimeouts& timeouts);

// Largest response body kept; a longer one fails the request (default 256 MiB).
void Http_SetResponseLimit(int64_t bytes);
// Certificate authorities to trust in place of the system's (tests); null
// restores the system's.
void Http_SetCaFile(const char* path);
// The URL a transfer fetches: an "http://" URL whose port is 443 goes over
// TLS ("https://", the port kept); any other URL as it stands.
std::string Http_TransferUrl(const char* url);
// Stops the workers: running transfers are aborted and the threads joined;
// waiting requests stay unstarted. Safe to call more than once.
void Http_Shutdown();
