// HTTP requests: the builtins, the request records, the worker threads and
// the completions that turn results into event maps.
#include "http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/save_path.h"
#include "ds/async.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "files/files.h"
#include "files_internal.h"

using namespace files_detail;

namespace {

constexpr int32_t kInitialCapacity = 131072;

enum class HttpKind { Get, Post, Request };

struct HttpRequest final : AsyncRequest {
  HttpRequest(const char* url, AsyncCompleteFunc done, void* user, AsyncCleanupFunc cleanup = nullptr)
      : AsyncRequest(url, kInitialCapacity, done, cleanup, user, false) {}
  HttpKind kind = HttpKind::Get;
  std::string method;
  std::string headers;
  std::string body;
  std::string error;    // the transfer's failure text, empty on success
  std::string server;   // scheme, host and port: what the per-server limit counts
  bool failed = false;  // no complete response
  int32_t bufferId = -1;
  AsyncCompleteFunc ownerComplete = nullptr;  // LoadSave_HttpGet's caller
};

struct HttpState {
  std::mutex lock;
  std::condition_variable wake;
  std::deque<HttpRequest*> waiting;    // oldest first
  std::map<std::string, int> running;  // transfers under way, by server
  std::vector<std::thread> workers;
  int idle = 0;
  bool stopping = false;
  std::atomic<bool> abort{false};
  int64_t limit = int64_t(256) << 20;
  HttpTimeouts timeouts;
  std::string caFile;
  bool reportErrors = false;
  // An exit without Http_Shutdown still stops and joins the workers.
  ~HttpState() { Http_Shutdown(); }
};
HttpState& State() {
  static HttpState s;
  return s;
}

void SetStatus(HttpRequest* r, int32_t status) {
  HTTP_Lock();
  r->status = status;
  HTTP_Unlock();
}

// ---------------------------------------------------------------------------
// Transfers (worker threads)

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* text = static_cast<std::string*>(user);
  const size_t n = size * count;
  // A new status line starts a new response (after a redirect or a 100).
  if (n >= 5 && std::memcmp(data, "HTTP/", 5) == 0) text->clear();
  text->append(data, n);
  return n;
}

struct Transfer {
  HttpRequest* request;
  CURL* curl;
  bool receiving = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  HttpRequest* r = t->request;
  const size_t n = size * count;
  HttpState& s = State();
  HTTP_Lock();
  const int64_t total = int64_t(r->bytesReceived) + int64_t(n);
  if (total > s.limit || total >= INT32_MAX) {
    HTTP_Unlock();
    r->error = "response larger than the limit";
    return 0;  // aborts the transfer
  }
  if (!t->receiving) {
    t->receiving = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0 &&
        length < INT32_MAX)
      r->contentLength = int32_t(length);
    r->status = HTTP_STATUS_RECEIVING;
  }
  if (total + 1 > r->dataCapacity) {
    int64_t grown = std::max<int64_t>(int64_t(r->dataCapacity) * 3 / 2, total + 1);
    // The declared length is not trusted: the body grows with what arrives.
    grown = std::min<int64_t>(grown, INT32_MAX);
    r->data = static_cast<uint8_t*>(MEM_REALLOC(r->data, size_t(grown)));
    r->dataCapacity = int32_t(grown);
  }
  std::memcpy(r->data + r->bytesReceived, data, n);
  r->bytesReceived = int32_t(total);
  HTTP_Unlock();
  return n;
}

int OnProgress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return State().abort.load() ? 1 : 0; }

}  // namespace

std::string Http_TransferUrl(const char* url) {
  std::string result = url != nullptr ? url : "";
  if (result.compare(0, 7, "http://") != 0) return result;
  CURLU* parts = curl_url();
  if (parts == nullptr) return result;
  char* port = nullptr;
  char* secured = nullptr;
  if (curl_url_set(parts, CURLUPART_URL, url, 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_PORT, &port, 0) == CURLUE_OK && std::strcmp(port, "443") == 0 &&
      curl_url_set(parts, CURLUPART_SCHEME, "https", 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_URL, &secured, 0) == CURLUE_OK) {
    result = secured;
  }
  curl_free(port);
  curl_free(secured);
  curl_url_cleanup(parts);
  return result;
}

namespace {

void Perform(HttpRequest* r) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    r->failed = true;
    r->error = "curl_easy_init failed";
    r->httpStatus = 0;
    return;
  }
  char errorText[CURL_ERROR_SIZE] = {};
  std::string headerText;
  Transfer transfer{r, curl};
  curl_slist* headers = nullptr;
  const std::string url = Http_TransferUrl(r->url);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
  // A server that stalls or never answers must not keep a worker for ever.
  HttpTimeouts timeouts;
  {
    std::lock_guard<std::mutex> hold(State().lock);
    timeouts = State().timeouts;
  }
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(timeouts.stalledSeconds));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(timeouts.totalSeconds));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Korvidane HTTP");
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headerText);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  {
    std::lock_guard<std::mutex> hold(State().lock);
    if (!State().caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, State().caFile.c_str());
  }
  headers = curl_slist_append(headers, "Cache-Control: no-cache");
  switch (r->kind) {
    case HttpKind::Get: curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L); break;
    case HttpKind::Post:
      headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r->body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r->body.size()));
      break;
    case HttpKind::Request: {
      size_t at = 0;
      while (at < r->headers.size()) {
        size_t end = r->headers.find("\r\n", at);
        if (end == std::string::npos) end = r->headers.size();
        const std::string line = r->headers.substr(at, end - at);
        // curl sends the body's own length.
        if (!line.empty() && strncasecmp(line.c_str(), "Content-Length:", 15) != 0)
          headers = curl_slist_append(headers, line.c_str());
        at = end + 2;
      }
      if (r->method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
      } else if (r->method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
      } else {
        if (!r->body.empty() || r->method == "POST" || r->method == "PUT") {
          curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r->body.data());
          curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r->body.size()));
        }
        if (r->method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r->method.c_str());
      }
      break;
    }
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  SetStatus(r, r->kind == HttpKind::Request && r->method == "POST" ? HTTP_STATUS_SENT_2 : HTTP_STATUS_SENT);
  const CURLcode code = curl_easy_perform(curl);
  long responseCode = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode);
  HTTP_Lock();
  // 0 when no response came; a transfer that timed out is a failed request.
  r->httpStatus = code == CURLE_OPERATION_TIMEDOUT ? 0 : int32_t(responseCode);
  HTTP_Unlock();
  if (code != CURLE_OK) {
    r->failed = true;
    if (r->error.empty()) r->error = errorText[0] != 0 ? errorText : curl_easy_strerror(code);
  }
  if (responseCode != 0) HTTP_ParseResponseHeaders(r, headerText.c_str());
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
}

// Scheme, host and port of a URL (the URL itself when it does not parse).
std::string ServerOf(const std::string& url) {
  CURLU* parts = curl_url();
  if (parts == nullptr) return url;
  std::string server = url;
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  if (curl_url_set(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    server = std::string(scheme) + "://" + host + ":" + port;
  }
  curl_free(scheme);
  curl_free(host);
  curl_free(port);
  curl_url_cleanup(parts);
  return server;
}

// Transfers under way to `server` (under the lock).
int RunningTo(const HttpState& s, const std::string& server) {
  const auto it = s.running.find(server);
  return it != s.running.end() ? it->second : 0;
}

// The oldest waiting request whose server is below its limit (under the lock).
std::deque<HttpRequest*>::iterator NextToStart(HttpState& s) {
  return std::find_if(s.waiting.begin(), s.waiting.end(),
                      [&](const HttpRequest* r) { return RunningTo(s, r->server) < kHttpWorkersPerServer; });
}

// How many waiting requests could start now, each server's limit kept.
int StartableCount(const HttpState& s) {
  std::map<std::string, int> running = s.running;
  int count = 0;
  for (const HttpRequest* r : s.waiting)
    if (running[r->server]++ < kHttpWorkersPerServer) ++count;
  return count;
}

void WorkerLoop() {
  HttpState& s = State();
  for (;;) {
    HttpRequest* r = nullptr;
    {
      std::unique_lock<std::mutex> hold(s.lock);
      ++s.idle;
      s.wake.wait(hold, [&] { return s.stopping || NextToStart(s) != s.waiting.end(); });
      --s.idle;
      if (s.stopping) return;
      const auto next = NextToStart(s);
      r = *next;
      s.waiting.erase(next);
      ++s.running[r->server];
    }
    SetStatus(r, HTTP_STATUS_CREATED);
    const std::string server = r->server;
    Perform(r);
    {
      std::lock_guard<std::mutex> hold(s.lock);
      if (--s.running[server] == 0) s.running.erase(server);
    }
    // A request that waited for this server's limit may start now.
    s.wake.notify_one();
    SetStatus(r, HTTP_STATUS_COMPLETE);  // the worker's last touch of the request
  }
}

// Queues a made request; returns its id.
int32_t Start(HttpRequest* r) {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  HttpState& s = State();
  const int32_t id = r->id;
  SetStatus(r, r->kind == HttpKind::Post  ? HTTP_STATUS_WAITING_POST
               : r->kind == HttpKind::Get ? HTTP_STATUS_WAITING_GET
                                          : HTTP_STATUS_WAITING_REQUEST);
  r->server = ServerOf(Http_TransferUrl(r->url));
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.stopping) return id;  // never started; it stays waiting
  s.waiting.push_back(r);
  // A worker more when a request could start and no worker is free for it:
  // requests to a slow server never hold back those to another.
  if (s.idle < StartableCount(s) && int(s.workers.size()) < kHttpWorkersMost) s.workers.emplace_back(WorkerLoop);
  s.wake.notify_one();
  return id;
}

// ---------------------------------------------------------------------------
// Completions (main thread, inside the asynchronous-request pass)

void LogError(HttpRequest* r) {
  if (State().reportErrors && !r->error.empty()) DebugConsole()->Output("HttpError:%s\n", r->error.c_str());
}

// The received bytes as a text (up to a first zero byte).
std::string ReceivedText(const HttpRequest* r) {
  if (r->data == nullptr || r->bytesReceived <= 0) return {};
  const char* p = reinterpret_cast<const char*>(r->data);
  return std::string(p, strnlen(p, size_t(r->bytesReceived)));
}

double ResultStatus(const HttpRequest* r, bool ok) { return (!r->failed && ok) ? 0.0 : -1.0; }

int32_t MakeMap(HttpRequest* r, const char* resultText, double resultReal, double status) {
  const DS_MapPair pairs[] = {
      {"id", double(r->id), nullptr},
      {"url", 0, r->url != nullptr ? r->url : ""},
      {"result", resultReal, resultText},
      {"http_status", double(r->httpStatus), nullptr},
      {"response_headers", double(r->headerMapId), nullptr},
      {"status", status, nullptr},
      {"contentLength", double(r->contentLength), nullptr},
      {"sizeDownloaded", double(r->bytesReceived), nullptr},
  };
  return DS_MapCreateFromPairs(int32_t(sizeof pairs / sizeof pairs[0]), pairs);
}

int32_t Http_OnStringResult(AsyncRequest* context, void*, int32_t* mapId) {
  auto* r = static_cast<HttpRequest*>(context);
  LogError(r);
  const std::string text = ReceivedText(r);
  *mapId = MakeMap(r, text.c_str(), 0, ResultStatus(r, r->bytesReceived > 0));
  return ASYNC_HTTP;
}

int32_t Http_OnBufferResult(AsyncRequest* context, void*, int32_t* mapId) {
  auto* r = static_cast<HttpRequest*>(context);
  LogError(r);
  double position = 0;
  // The buffer is looked up now: it may have gone since the request started.
  if (IBuffer* b = Buffer_GetFromIndex(r->bufferId)) {
    position = b->m_Position;
    if (r->bytesReceived > 0) {
      const int32_t end = Buffer_CopyMemoryToBuffer(b, r->data, r->bytesReceived, 0, r->bytesReceived, b->m_Position,
                                                    true, false, false);
      if (end >= 0) b->m_Position = end;
      position = b->m_Position;
    }
  }
  *mapId = MakeMap(r, nullptr, position, ResultStatus(r, r->bytesReceived > 0));
  return ASYNC_HTTP;
}

int32_t Http_OnFileResult(AsyncRequest* context, void* user, int32_t* mapId) {
  auto* r = static_cast<HttpRequest*>(context);
  LogError(r);
  char* path = static_cast<char*>(user);
  const bool written = !r->failed && path != nullptr &&
                       LoadSave_WriteSaveFile(path, r->data, size_t(std::max(0, r->bytesReceived)));
  *mapId = MakeMap(r, path != nullptr ? path : "", 0, written ? 0.0 : -1.0);
  MEM_FREE(path);
  r->userData = nullptr;
  return ASYNC_HTTP;
}

// The completion of a GET that another module started: the failure is
// logged as for the HTTP builtins, then the owner reads the context.
int32_t Http_OnOwnerResult(AsyncRequest* context, void* user, int32_t* mapId) {
  auto* r = static_cast<HttpRequest*>(context);
  LogError(r);
  if (r->failed && r->httpStatus == 200) r->httpStatus = 0;  // an incomplete body is no answer
  return r->ownerComplete(context, user, mapId);
}

// ---------------------------------------------------------------------------
// Builtins

bool UrlAccepted(const char* url) {
  State().reportErrors = true;
  return url != nullptr && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

}  // namespace

int32_t LoadSave_HttpGet(const char* url, AsyncCompleteFunc complete, AsyncCleanupFunc cleanup, void* userData) {
  State().reportErrors = true;
  auto* r = new HttpRequest(url, Http_OnOwnerResult, userData, cleanup);
  r->ownerComplete = complete;
  return Start(r);
}

namespace {

// No event: the response is dropped with the request.
int32_t Http_OnDiscardedResult(AsyncRequest*, void*, int32_t*) { return 0; }

void F_HttpGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  const char* url = Arg_String(args, 0);
  if (!UrlAccepted(url)) return;
  auto* r = new HttpRequest(url, Http_OnStringResult, nullptr);
  ResultReal(result, Start(r));
}

void F_HttpGetFile(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  const char* url = Arg_String(args, 0);
  if (!UrlAccepted(url)) return;
  char path[kPathSize];
  if (!LoadSave_MapSavePath(path, sizeof path, ArgText(args, 1))) return;
  File_CreateParentDirectory(path);
  auto* r = new HttpRequest(url, Http_OnFileResult, VM_StringCopy(path));
  ResultReal(result, Start(r));
}

void F_HttpPostString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  ResultReal(result, -1);
  const char* url = Arg_String(args, 0);
  if (!UrlAccepted(url)) return;
  auto* r = new HttpRequest(url, Http_OnStringResult, nullptr);
  r->kind = HttpKind::Post;
  r->body = ArgText(args, 1);
  ResultReal(result, Start(r));
}

// One "name: value\r\n" line per string entry; `length` gets the number at the
// start of "Content-Length", else -1.
std::string Http_BuildHeaders(int32_t mapId, int32_t* length) {
  std::string text;
  *length = -1;
  DSLockGuard hold;
  CDS_Map* map = DS_MapTable().Get(mapId);
  if (map == nullptr) return text;
  map->ForEach([&](const CDS_MapEntry* e) {
    if (e->key.Kind() != VALUE_STRING || e->value.Kind() != VALUE_STRING) return;
    const char* k = RValue_StringText(&e->key);
    const char* v = RValue_StringText(&e->value);
    if (k == nullptr || v == nullptr) return;
    // A line break inside a name or value would forge further headers.
    if (std::strpbrk(k, "\r\n") != nullptr || std::strpbrk(v, "\r\n") != nullptr) return;
    text += std::string(k) + ": " + v + "\r\n";
    if (std::strcmp(k, "Content-Length") == 0) *length = int32_t(std::strtol(v, nullptr, 10));
  });
  return text;
}

void F_HttpRequest(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(result, -1);
  const char* url = Arg_String(args, 0);
  if (!UrlAccepted(url)) return;
  const std::string method = ArgText(args, 1);
  int32_t length = -1;
  const std::string headers = Http_BuildHeaders(Arg_Int32(args, 2), &length);
  HttpRequest* r = nullptr;
  const char* bodyText = StringArg(args, argc, 3);
  if (bodyText != nullptr && *bodyText != 0) {
    r = new HttpRequest(url, Http_OnStringResult, nullptr);
    r->body = bodyText;
  } else {
    const int32_t bufferId = bodyText != nullptr ? -1 : Arg_Int32(args, 3);
    IBuffer* b = Buffer_GetFromIndex(bufferId);
    if (b != nullptr && b->m_Position != 0) {
      r = new HttpRequest(url, Http_OnStringResult, nullptr);
      // The buffer's bytes from its start: the given length, cut to the buffer.
      int32_t n = length >= 0 ? length : b->m_Position;
      n = std::min(n, b->m_Size);
      r->body.assign(reinterpret_cast<const char*>(b->m_Data), size_t(std::max(0, n)));
    } else {
      r = new HttpRequest(url, Http_OnBufferResult, nullptr);
      r->bufferId = bufferId;
    }
  }
  r->kind = HttpKind::Request;
  r->method = method;
  r->headers = headers;
  ResultReal(result, Start(r));
}

}  // namespace

int32_t LoadSave_HttpGetDropped(const char* url) {
  if (url == nullptr || (std::strncmp(url, "http://", 7) != 0 && std::strncmp(url, "https://", 8) != 0)) return -1;
  return Start(new HttpRequest(url, Http_OnDiscardedResult, nullptr));
}

void Http_SetResponseLimit(int64_t bytes) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().limit = bytes;
}

void Http_SetTimeouts(const HttpTimeouts& timeouts) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().timeouts = timeouts;
}

void Http_SetCaFile(const char* path) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().caFile = path != nullptr ? path : "";
}

void Http_Shutdown() {
  HttpState& s = State();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.stopping = true;
    s.abort = true;
    s.waiting.clear();
    workers.swap(s.workers);
  }
  s.wake.notify_all();
  for (std::thread& t : workers) t.join();
  std::lock_guard<std::mutex> hold(s.lock);
  // Later requests may start workers again (tests run several rounds).
  s.stopping = false;
  s.abort = false;
  s.idle = 0;
}

namespace files_detail {

void ShutDownHttp() { Http_Shutdown(); }

void RegisterHttpBuiltins() {
  static const BuiltinSpec kHttpBuiltins[] = {
      {"http_get", F_HttpGet, 1, false},
      {"http_get_file", F_HttpGetFile, 2, false},
      {"http_post_string", F_HttpPostString, 2, false},
      {"http_request", F_HttpRequest, 4, false},
  };
  Builtin_RegisterTable(kHttpBuiltins);
}

}  // namespace files_detail
