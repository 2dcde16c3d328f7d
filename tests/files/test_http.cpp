// HTTP requests against local servers (plain and TLS with a test CA): the
// completed requests the asynchronous pass delivers and the maps they carry.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>
#include <variant>

#include "core/value.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "ds/async.h"
#include "ds/containers.h"
#include "ds/ds.h"
#include "files/http.h"
#include "files_test_util.h"

extern char** environ;

namespace {

using Field = std::variant<double, std::string>;
using EventMap = std::map<std::string, Field>;

std::vector<EventMap> g_events;
std::map<std::string, std::string> g_lastHeaders;

void Record(int32_t subtype, int32_t mapId) {
  if (subtype != ASYNC_HTTP) return;
  CDS_Map* map = DS_GetMap(mapId);
  if (map == nullptr) return;
  EventMap e;
  map->ForEach([&](const CDS_MapEntry* entry) {
    const std::string key = RValue_StringText(&entry->key);
    if (entry->value.Kind() == VALUE_STRING) e[key] = std::string(RValue_StringText(&entry->value));
    else e[key] = entry->value.real;
  });
  if (e.count("http_status")) {  // a final event, not a progress report
    // While its event runs, the answer's header map is a map like any the
    // game made: the map builtins find it and the keys it holds.
    const double headerMap = std::get<double>(e["response_headers"]);
    e["headers_exist"] = CallBuiltin("ds_exists", {R(headerMap), R(DS_TYPE_MAP)}).Real();
    e["headers_hold_x_test"] = CallBuiltin("ds_map_exists", {R(headerMap), S("X-Test")}).Real();
    g_events.push_back(e);
    if (CDS_Map* headers = DS_GetMap(int32_t(headerMap))) {
      g_lastHeaders.clear();
      headers->ForEach(
          [&](const CDS_MapEntry* h) { g_lastHeaders[RValue_StringText(&h->key)] = RValue_StringText(&h->value); });
    }
  }
}

struct Server {
  pid_t pid = -1;
  int port = 0;
};

Server StartServer(const fs::path& work, const std::string& name, const std::vector<std::string>& tls = {}) {
  const std::string script = (fs::path(VESK_TESTS_DIR) / "files" / "http_server.py").string();
  const std::string portFile = (work / (name + ".port")).string();
  std::vector<std::string> argv{"python3", script, portFile, work.string()};
  argv.insert(argv.end(), tls.begin(), tls.end());
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  Server s;
  if (posix_spawnp(&s.pid, "python3", nullptr, nullptr, raw.data(), environ) != 0) return s;
  for (int i = 0; i < 1000 && !fs::exists(portFile); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  s.port = std::atoi(ReadAll(portFile).c_str());
  return s;
}

void StopServer(Server& s) {
  if (s.pid > 0) {
    kill(s.pid, SIGTERM);
    waitpid(s.pid, nullptr, 0);
  }
  s.pid = -1;
}

bool Sh(const std::string& command) { return std::system(command.c_str()) == 0; }

class HttpTest : public FilesTest {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/vesk_http_XXXXXX";
    work_ = mkdtemp(pattern);
    const std::string w = work_.string();
    // A test CA, a certificate for 127.0.0.1 and one for another host signed
    // by it, and a self-signed certificate for 127.0.0.1.
    const std::string q = " >/dev/null 2>&1";
    // clang-format off
    ok_ = Sh("cd " + w + " && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=VeskTestCA" + q) &&
          Sh("cd " + w + " && openssl req -newkey rsa:2048 -nodes -keyout srv.key -out srv.csr -subj /CN=127.0.0.1" + q) &&
          Sh("cd " + w + " && printf 'subjectAltName=IP:127.0.0.1\\n' > ip.ext && openssl x509 -req -in srv.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out srv.pem -days 2 -extfile ip.ext" + q) &&
          Sh("cd " + w + " && openssl req -newkey rsa:2048 -nodes -keyout wrong.key -out wrong.csr -subj /CN=wrong.example" + q) &&
          Sh("cd " + w + " && printf 'subjectAltName=DNS:wrong.example\\n' > dns.ext && openssl x509 -req -in wrong.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out wrong.pem -days 2 -extfile dns.ext" + q) &&
          Sh("cd " + w + " && openssl req -x509 -newkey rsa:2048 -nodes -keyout self.key -out self.pem -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1" + q);
    // clang-format on
    plain_ = StartServer(work_, "plain");
    tls_ = StartServer(work_, "tls", {w + "/srv.pem", w + "/srv.key"});
    wrongHost_ = StartServer(work_, "wrong", {w + "/wrong.pem", w + "/wrong.key"});
    selfSigned_ = StartServer(work_, "self", {w + "/self.pem", w + "/self.key"});
    Http_SetCaFile((work_ / "ca.pem").c_str());
    InitBufferFunctions();
    InitDataStructureFunctions();
  }
  static void TearDownTestSuite() {
    Http_Shutdown();
    Async_ProcessRequests(Record);
    Http_SetCaFile(nullptr);
    for (Server* s : {&plain_, &tls_, &wrongHost_, &selfSigned_}) StopServer(*s);
    std::error_code ec;
    fs::remove_all(work_, ec);
  }
  void SetUp() override {
    FilesTest::SetUp();
    ASSERT_TRUE(ok_) << "openssl could not make the test certificates";
    ASSERT_GT(plain_.port, 0);
    g_events.clear();
  }
  void TearDown() override {
    fs::remove(work_ / "release");
    fs::remove(work_ / "max_held");
    FilesTest::TearDown();
  }

  static std::string Url(const Server& s, const char* path, bool https = false) {
    return std::string(https ? "https" : "http") + "://127.0.0.1:" + std::to_string(s.port) + path;
  }

  // Runs the pass until `count` final events arrived (bounded).
  static void Deliver(size_t count) {
    for (int i = 0; i < 3000 && g_events.size() < count; ++i) {
      Async_ProcessRequests(Record);
      if (g_events.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(g_events.size(), count);
  }
  static const EventMap& EventOf(double id) {
    for (const EventMap& e : g_events)
      if (std::get<double>(e.at("id")) == id) return e;
    static const EventMap none;
    ADD_FAILURE() << "no event for request " << id;
    return none;
  }
  static double Num(const EventMap& e, const char* key) {
    auto it = e.find(key);
    return it != e.end() && std::holds_alternative<double>(it->second) ? std::get<double>(it->second) : -12345;
  }
  static std::string Str(const EventMap& e, const char* key) {
    auto it = e.find(key);
    return it != e.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                            : "<none>";
  }

  static inline fs::path work_;
  static inline bool ok_ = false;
  static inline Server plain_, tls_, wrongHost_, selfSigned_;
};

TEST_F(HttpTest, GetPostAndStatusMaps) {
  const double get = Call("http_get", {S(Url(plain_, "/hello"))}).Real();
  const double missing = Call("http_get", {S(Url(plain_, "/missing"))}).Real();
  const double post = Call("http_post_string", {S(Url(plain_, "/echo")), S("a=1&b=2")}).Real();
  EXPECT_EQ(missing, get + 1);
  Deliver(3);

  const EventMap& g = EventOf(get);
  for (const char* key :
       {"id", "url", "result", "http_status", "response_headers", "status", "contentLength", "sizeDownloaded"})
    EXPECT_TRUE(g.count(key)) << key;
  EXPECT_EQ(Str(g, "url"), Url(plain_, "/hello"));
  EXPECT_EQ(Str(g, "result"), "hello body");
  EXPECT_EQ(Num(g, "http_status"), 200);
  EXPECT_EQ(Num(g, "status"), 0);
  EXPECT_EQ(Num(g, "contentLength"), 10);
  EXPECT_EQ(Num(g, "sizeDownloaded"), 10);

  const EventMap& m = EventOf(missing);
  EXPECT_EQ(Num(m, "http_status"), 404);
  EXPECT_EQ(Str(m, "result"), "not here");

  EXPECT_EQ(Str(EventOf(post), "result"), "POST  a=1&b=2");
  EXPECT_EQ(g_lastHeaders.count("X-Test"), 1u);

  // The header maps were the scripts' own during the events, and went with
  // their requests once the events were handed out.
  for (const EventMap* e : {&g, &m}) {
    EXPECT_EQ(Num(*e, "headers_exist"), 1);
    EXPECT_EQ(Num(*e, "headers_hold_x_test"), 1);
    EXPECT_EQ(Call("ds_exists", {R(Num(*e, "response_headers")), R(DS_TYPE_MAP)}).Real(), 0);
  }
}

TEST_F(HttpTest, RequestWithHeadersAndBuffers) {
  const int32_t headers = DS_MapCreate();
  DS_MapAddString(headers, "X-Custom", "custom");
  DS_MapAddString(headers, "X-Evil", "a\r\nX-Injected: 1");
  const double text = Call("http_request", {S(Url(plain_, "/echo")), S("PUT"), R(headers), S("payload")}).Real();

  const int32_t body = Buffer_Create(16, buffer_grow, 1);
  IBuffer* b = Buffer_GetFromIndex(body);
  b->WriteRaw("raw!", 1, 4);
  const double fromBuffer = Call("http_request", {S(Url(plain_, "/echo")), S("POST"), R(headers), R(body)}).Real();

  const int32_t target = Buffer_Create(1, buffer_grow, 1);
  const double intoBuffer = Call("http_request", {S(Url(plain_, "/hello")), S("GET"), R(headers), R(target)}).Real();
  Deliver(3);
  EXPECT_EQ(Str(EventOf(text), "result"), "PUT custom payload");
  EXPECT_EQ(Str(EventOf(fromBuffer), "result"), "POST custom raw!");
  EXPECT_EQ(Num(EventOf(intoBuffer), "result"), 10);
  IBuffer* t = Buffer_GetFromIndex(target);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(t->m_Data), 10), "hello body");
  Buffer_Free(body);
  Buffer_Free(target);
  DS_MapDestroy(headers);
}

TEST_F(HttpTest, FailuresAndRefusals) {
  EXPECT_EQ(Call("http_get", {S("ftp://127.0.0.1/x")}).Real(), -1);
  EXPECT_EQ(Call("http_get", {S("HTTP://127.0.0.1/x")}).Real(), -1);
  // A port nobody listens on: take one, then close it.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  const double closed = Call("http_get", {S("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/")}).Real();
  const double wrong = Call("http_get", {S(Url(wrongHost_, "/hello", true))}).Real();
  const double self = Call("http_get", {S(Url(selfSigned_, "/hello", true))}).Real();
  const double good = Call("http_get", {S(Url(tls_, "/hello", true))}).Real();
  Http_SetResponseLimit(1000);
  const double big = Call("http_get", {S(Url(plain_, "/big"))}).Real();
  Deliver(5);
  Http_SetResponseLimit(int64_t(256) << 20);
  for (double id : {closed, wrong, self, big}) EXPECT_EQ(Num(EventOf(id), "status"), -1) << id;
  for (double id : {closed, wrong, self}) EXPECT_EQ(Num(EventOf(id), "http_status"), 0) << id;
  EXPECT_EQ(Num(EventOf(big), "http_status"), 200);  // the response came; its body was too long
  EXPECT_EQ(Num(EventOf(closed), "http_status"), 0);
  EXPECT_EQ(Num(EventOf(good), "status"), 0);
  EXPECT_EQ(Str(EventOf(good), "result"), "hello body");
}

// Eight requests to servers that stall after announcing 2,000,000,000 bytes
// or never answer take every worker; each fails once the stall limit passes,
// and a later request then completes. The announced length costs nothing.
TEST_F(HttpTest, StalledRequestsTimeOutAndFreeTheirWorkers) {
  Http_SetTimeouts({1, 3});
  const uint64_t before = MemoryManager_BytesInUse();
  std::vector<double> stalled;
  for (int i = 0; i < 4; ++i) stalled.push_back(Call("http_get", {S(Url(plain_, "/stall"))}).Real());
  for (int i = 0; i < 4; ++i) stalled.push_back(Call("http_get", {S(Url(plain_, "/silent"))}).Real());
  const double later = Call("http_get", {S(Url(plain_, "/hello"))}).Real();
  // Once a stalled body is arriving, its buffer holds what came, not what was announced.
  bool receiving = false;
  for (int i = 0; i < 1000 && !receiving; ++i) {
    HTTP_Lock();
    for (AsyncRequest* c = Async_ListHead(); c != nullptr; c = c->next)
      if (c->status == HTTP_STATUS_RECEIVING) receiving = true;
    HTTP_Unlock();
    if (!receiving) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(receiving);
  EXPECT_LT(MemoryManager_BytesInUse() - before, uint64_t(16) << 20);
  Deliver(9);
  Http_SetTimeouts({});
  WriteAll(work_ / "release", "go");
  for (double id : stalled) {
    EXPECT_EQ(Num(EventOf(id), "status"), -1) << id;
    EXPECT_EQ(Num(EventOf(id), "http_status"), 0) << id;
  }
  EXPECT_EQ(Num(EventOf(later), "status"), 0);
  EXPECT_EQ(Str(EventOf(later), "result"), "hello body");
}

TEST_F(HttpTest, NineRequestsFollowTheWorkerLimit) {
  std::vector<double> ids;
  for (int i = 0; i < 9; ++i) ids.push_back(Call("http_get", {S(Url(plain_, "/hold"))}).Real());
  for (int i = 0; i < 2000 && ReadAll(work_ / "max_held") != "8"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(ReadAll(work_ / "max_held"), "8");
  int waiting = 0;
  HTTP_Lock();
  for (AsyncRequest* c = Async_ListHead(); c != nullptr; c = c->next)
    if (c->status == HTTP_STATUS_WAITING_GET) ++waiting;
  HTTP_Unlock();
  EXPECT_EQ(waiting, 1);
  WriteAll(work_ / "release", "go");
  Deliver(9);
  EXPECT_EQ(ReadAll(work_ / "max_held"), "8");
  for (double id : ids) EXPECT_EQ(Str(EventOf(id), "result"), "held");
}

// Eight requests stalled at one server hold none of the workers another
// server's requests need: the ninth, to another server, completes at once
// (it once waited for the stall limit, a minute).
TEST_F(HttpTest, ASlowServerDoesNotHoldBackRequestsToAnother) {
  std::vector<double> stalled;
  for (int i = 0; i < 8; ++i) stalled.push_back(Call("http_get", {S(Url(plain_, "/silent"))}).Real());
  const double other = Call("http_get", {S(Url(tls_, "/hello", true))}).Real();
  // Bounded well below the stalls (the server ends them after 20 s).
  for (int i = 0; i < 500 && g_events.empty(); ++i) {
    Async_ProcessRequests(Record);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(g_events.size(), 1u);
  EXPECT_EQ(Num(EventOf(other), "status"), 0);
  EXPECT_EQ(Str(EventOf(other), "result"), "hello body");
  WriteAll(work_ / "release", "go");
  Deliver(9);
  for (double id : stalled) EXPECT_EQ(Num(EventOf(id), "status"), -1) << id;
}

TEST_F(HttpTest, FileDownloadAndShutdownInFlight) {
  const double file = Call("http_get_file", {S(Url(plain_, "/hello")), S("dl/hello.txt")}).Real();
  Deliver(1);
  EXPECT_EQ(Num(EventOf(file), "status"), 0);
  EXPECT_EQ(ReadAll(save_ / "dl/hello.txt"), "hello body");

  g_events.clear();
  const double held = Call("http_get", {S(Url(plain_, "/hold"))}).Real();
  for (int i = 0; i < 2000 && !fs::exists(work_ / "max_held"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Http_Shutdown();  // aborts the transfer and joins the workers
  Deliver(1);
  EXPECT_EQ(Num(EventOf(held), "status"), -1);
  WriteAll(work_ / "release", "go");
}

}  // namespace

namespace {

// An "http://" URL with port 443 is fetched over TLS; other URLs are fetched
// as given.
TEST(HttpUrl, PlainSchemeOnPort443UsesTls) {
  struct Case {
    const char* url;
    const char* fetched;
  };
  for (const Case& c : {Case{"http://example.test:443/a?b=1", "https://example.test:443/a?b=1"},
                        Case{"http://user:pw@example.test:443/", "https://user:pw@example.test:443/"},
                        Case{"http://example.test/a", "http://example.test/a"},
                        Case{"http://example.test:4430/a", "http://example.test:4430/a"},
                        Case{"http://example.test/path:443", "http://example.test/path:443"},
                        Case{"https://example.test:443/a", "https://example.test:443/a"},
                        Case{"https://example.test:80/a", "https://example.test:80/a"}}) {
    EXPECT_EQ(Http_TransferUrl(c.url), c.fetched) << c.url;
  }
}

}  // namespace
