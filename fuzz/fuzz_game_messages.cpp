// The game's server messages through the client's real networking event:
// the runner on the game's own container, logged in as a player is: the
// messages the local game server sends a returning character that logs in
// (recorded from the server at build time, fuzz/record_login.py: items in
// every tab, a circle, parcels waiting, a second player and the merchant it
// set up) go to the login screen and then to the world's client object, in
// the server's order, over the frames the room change takes; then each
// input is a short run of messages (fuzz/message_runs.h), each handed on as
// the network poll hands one on (its own buffer, the poll's map) and
// followed by the frame it arrived in (the room's step, its events, the
// frame's end, on the fake clock). The world lives on from input to input,
// as a session does: what ends by itself ends, and a run of inputs is a
// session's traffic, a message a frame. A session the inputs end (a room
// change to the login screen, a time-out, the game's end) is logged into
// again, as a player would. Each message is applied as outside input
// (game::ApplyOutsideInput), as the game's dispatch applies it: a runtime
// error it raises drops it and is no crash; each distinct one is written
// once to standard error ("dropped: ..."), for the findings.
// Crashes are the sanitizers' reports, aborts and time-outs, and a game
// ended by a runtime error (a fatal error in a frame's events, which no
// message may cause): it aborts with the error's report. Nothing leaves the
// process: the game's network is the target's own (fuzz/in_process_network.h).
//
// With VESK_FUZZ_HEAP_EVERY=N the target writes the heap's bytes in use to
// standard error each time N more inputs have run ("heap: <inputs> inputs,
// <bytes> bytes in use"): run over the same files given twice and four times
// (libFuzzer runs files given by name once each, in their order, keeping
// nothing of them), it tells growth the client keeps from libFuzzer's own.
//
//   fuzz_game_messages [libFuzzer options] CORPUS...
//   fuzz_game_messages --write-seeds DIR [N]   a run of one valid message for every handled id
//
// A seed's message is made from the id's layout by the game's own walk
// (support/message_seeds.h): its texts are one byte, or N bytes of words to
// time long texts (run the target on the files).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "core/diagnostics.h"
#include "fuzz_support.h"
#include "game_face.h"
#include "in_process_network.h"
#include "message_runs.h"
#include "runner/display.h"
#include "runner/frame.h"
#include "runner/process_entry.h"
#include "runner/runner_state.h"
#include "support/heap_bytes.h"
#include "support/logged_in_client.h"
#include "support/message_seeds.h"
#include "support/network_event.h"
#include "world/instance/script_access.h"
#include "world/room/run_state.h"
#include "world/unit_world.h"

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const uint8_t* data, size_t size));

namespace {

int WriteSeeds(const char* folder, size_t textBytes) {
  mkdir(folder, 0755);
  int written = 0;
  for (int id = 0; id < 256; ++id) {
    const std::vector<uint8_t> message = testing_support::MessageOfLayout(id, textBytes);
    if (message.empty()) continue;
    const std::vector<uint8_t> seed = fuzz::WriteRun({message});
    const std::string path = std::string(folder) + "/message-" + std::to_string(id);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 1;
    std::fwrite(seed.data(), 1, seed.size(), f);
    std::fclose(f);
    ++written;
  }
  std::printf("%d seeds in %s\n", written, folder);
  return written > 0 ? 0 : 1;
}

CInstance* g_client = nullptr;
int32_t g_clientId = -1;
double g_socket = -1;
std::set<std::string> g_droppedSeen;

// Only the lines of messages dropped for an error, each once.
void KeepDroppedLine(const char* line) {
  if (std::strstr(line, "; the message is dropped") == nullptr) return;
  if (g_droppedSeen.insert(line).second) std::fprintf(stderr, "dropped: %s", line);
}

// One server message as the poll hands it on, from the game server's socket.
void Deliver(CInstance* to, std::span<const uint8_t> message) {
  testing_support::NetworkDataEvent event;
  event.socket = g_socket;
  testing_support::RaiseNetworkData(to, message, event);
}

int g_argc = 0;
char** g_argv = nullptr;
uint64_t g_clock = 1000000;

// The server's messages of a login, each a u32 little-endian length and
// the payload; none when the recording is cut short.
std::vector<std::vector<uint8_t>> ReadRecordedLogin(const char* path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::vector<uint8_t>> messages;
  for (size_t at = 0; at < bytes.size();) {
    if (bytes.size() - at < 4) return {};
    const size_t length = size_t(bytes[at]) | size_t(bytes[at + 1]) << 8 | size_t(bytes[at + 2]) << 16 |
                          size_t(bytes[at + 3]) << 24;
    at += 4;
    if (length == 0 || length > bytes.size() - at) return {};
    messages.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at + length));
    at += length;
  }
  return messages;
}

// The login under way: the messages not yet delivered, and the frames it
// has taken.
std::vector<std::vector<uint8_t>> g_login;
size_t g_loginNext = 0;
int g_loginFrames = 0;
constexpr int kMostLoginFrames = 600;
constexpr uint8_t kSessionStart = 220;

bool g_fuzzing = false;  // set once the player first stands in the world

// A login again after an input ended the session fails as that input's
// crash, which the fuzzer keeps.
[[noreturn]] void LoginFailed(const char* why) {
  std::fprintf(stderr, "fuzz_game_messages: the login failed: %s\n", why);
  std::fflush(stderr);
  if (g_fuzzing) std::abort();
  _exit(1);
}

// One frame of the login; true once the player stands in the world. The
// login screen takes the replies up to the session start, which sends it
// to the world room; the world's client object takes the rest, and the
// player's first step there counts it as connected.
bool LoginStep() {
  if (++g_loginFrames > kMostLoginFrames) LoginFailed("the player never stood in the world");
  CInstance* client = testing_support::FindInstanceOf("obj_client");
  if (client == nullptr) {
    CInstance* screen = testing_support::FindInstanceOf("obj_welcome_control");
    if (screen == nullptr || g_loginNext > 0) return false;
    // The socket the login screen made for the game server (no server
    // answers it here: the recorded replies stand in for one).
    g_socket = testing_support::GlobalNumberByName("client");
    while (g_loginNext < g_login.size()) {
      const std::vector<uint8_t>& message = g_login[g_loginNext++];
      Deliver(screen, message);
      if (message[0] == kSessionStart) break;
    }
    return false;
  }
  if (g_loginNext < g_login.size()) {
    while (g_loginNext < g_login.size()) Deliver(client, g_login[g_loginNext++]);
    return false;
  }
  // The player's first step in the world opens the connection to the
  // messages that wait for it.
  if (testing_support::GlobalNumberByName("connected") != 1) return false;
  g_client = client;
  g_clientId = client->id;
  return true;
}

// A text the login stored: an instance's variable, or a global for none.
std::string StoredText(CInstance* instance, const char* name) {
  RValue value = RValue_MakeUndefined();
  if (instance != nullptr) {
    Variable_GetOnInstance(instance, Code_Variable_Find(name), ARRAY_INDEX_NONE, &value);
  } else {
    Variable_GetGlobal(Code_Variable_Find(name), ARRAY_INDEX_NONE, &value);
  }
  const char* text = value.IsString() ? RValue_StringText(&value) : nullptr;
  std::string stored = text != nullptr ? text : "";
  RValue_Destruct(&value);
  return stored;
}

// The recording is of a character that played before: the world it built
// holds its items, its circle and its waiting parcels, or the windows that
// show them would be fuzzed empty, and a merchant, or the messages that
// move the world's fallers would move none.
void CheckTheReturningCharactersWorld() {
  const struct {
    CInstance* on;
    const char* variable;
    const char* holds;
  } kept[] = {{nullptr, "data_two", "spr_rapier"},
              {nullptr, "data_thirteen", "spr_bdr_1"},
              {nullptr, "data_twelve", "Friend:1;"},
              {g_client, "_current_claims", "For the road"}};
  for (const auto& k : kept) {
    if (StoredText(k.on, k.variable).find(k.holds) == std::string::npos) {
      LoginFailed((std::string(k.variable) + " does not hold " + k.holds).c_str());
    }
  }
  // The friend's merchant, which the server's settings make fall.
  if (testing_support::FindInstanceOf("obj_merchant") == nullptr) LoginFailed("no merchant stands in the world");
}

// One frame of the session as the main loop runs it.
void RunFrame() {
  Runner_Frame();
  Runner_ProcessMessages();
}

// Whether the player still stands in the session: the game runs, no login
// screen has come up and a client object lives (the one the messages went
// to, or the one the world room made again when the server sent the player
// there).
bool TheSessionStands() {
  if (Runner_State().runState != 1 || testing_support::FindInstanceOf("obj_welcome_control") != nullptr) return false;
  if (Instance_Find(g_clientId) == g_client) return true;
  g_client = testing_support::FindInstanceOf("obj_client");
  if (g_client == nullptr) return false;
  g_clientId = g_client->id;
  return true;
}

// A session the inputs ended (the game went back to its welcome room, or
// ended) is logged into again from the same recording, in a game started
// over as the player would start the client again.
void LogInAgainIfTheSessionEnded(const std::string& what) {
  if (TheSessionStands()) return;
  RunnerState& state = Runner_State();
  std::fprintf(stderr, "the session ended after %s%s; logging in again\n", what.c_str(),
               state.runState == 1 ? "" : " (the game ended)");
  World_PendingRoom() = PENDING_RESTART_GAME;
  state.runState = 1;
  g_client = nullptr;
  g_loginNext = 0;
  g_loginFrames = 0;
  do RunFrame();
  while (!LoginStep());
}

// The heap in use every N-th input, N from VESK_FUZZ_HEAP_EVERY (none: 0).
void ReportTheHeap() {
  static const long every = [] {
    const char* n = std::getenv("VESK_FUZZ_HEAP_EVERY");
    return n != nullptr ? std::atol(n) : 0;
  }();
  static long inputs = 0;
  if (every > 0 && inputs++ % every == 0)
    std::fprintf(stderr, "heap: %ld inputs, %zu bytes in use\n", inputs - 1, HeapBytesInUse());
}

// A game that a runtime error ended (a fatal error raised in a frame's
// events, outside any message's handler) is a finding: no message may end
// the game so. The report is the error's.
void FailIfAnErrorEndedTheGame(const std::string& what) {
  const ErrorState& errors = Error_State();
  if (!errors.stopping) return;
  const char* report = errors.lastText != nullptr && errors.lastText->text != nullptr ? errors.lastText->text : "";
  std::fprintf(stderr, "fuzz_game_messages: a runtime error ended the game after %s:\n%s\n", what.c_str(), report);
  std::fflush(stderr);
  std::abort();
}

// One message as the poll hands it on (none for an empty record), then the
// frame it arrived in.
void OneMessage(std::span<const uint8_t> message) {
  const std::string what = message.empty() ? "a frame without a message" : "message " + std::to_string(message[0]);
  try {
    if (!message.empty()) game::ApplyOutsideInput(what.c_str(), [&] { Deliver(g_client, message); });
    RunFrame();
    FailIfAnErrorEndedTheGame(what);
    LogInAgainIfTheSessionEnded(what);
    FailIfAnErrorEndedTheGame(what + " and the login after it");
  } catch (const fuzz::ExitRequested&) {
    // The process was asked to end: the game would end here, by a fatal
    // error or by its own end.
    FailIfAnErrorEndedTheGame(what);
    std::fprintf(stderr, "%s ended the game\n", what.c_str());
    std::abort();
  }
}

// One input: its run of messages, each with its frame.
int OneRun(const uint8_t* data, size_t size) {
  ReportTheHeap();
  for (const fuzz::Record& message : fuzz::ReadRun({data, size})) OneMessage(message);
  return 0;
}

// Each frame of the login, then the fuzzer takes over (and ends the process
// when it is done).
void AtFrameStart(int64_t wait) {
  g_clock += uint64_t(wait);
  if (g_fuzzing) return;  // the inputs run their frames themselves
  if (g_login.empty()) {
    g_login = ReadRecordedLogin(VESK_FUZZ_LOGIN);
    if (g_login.empty()) LoginFailed("no whole recording in " VESK_FUZZ_LOGIN);
    Console_Settings().remoteSink = KeepDroppedLine;
    Console_EnableDebugOutput(true);
  }
  if (!LoginStep()) return;
  // The server's own login is well formed: a message of it dropped for an
  // error is a fault of the client, found before any fuzzing.
  if (!g_droppedSeen.empty()) LoginFailed("a message of the server's login was dropped");
  CheckTheReturningCharactersWorld();
  fuzz::SetSeedWorld(g_login);
  g_fuzzing = true;
  // libFuzzer leaves by exit() from inside the frame: the process leaves
  // there with its status, the world standing (its static objects would
  // otherwise be torn down in no order the world allows).
  on_exit(
      [](int status, void*) {
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(status);
      },
      nullptr);
  std::exit(LLVMFuzzerRunDriver(&g_argc, &g_argv, OneRun));
}

// Runs once the load has bound the game's names, the builtins registered
// and no room begun: the game's network is the target's own from its
// first socket on.
const game::LoadCheck kInProcessNetwork{[] {
  fuzz::UseTheInProcessNetwork();
  return true;
}};

}  // namespace

// libFuzzer's mutations of an input, run by run (fuzz/message_runs.h).
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  return fuzz::MutateRun(data, size, maxSize, seed);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data1, size_t size1, const uint8_t* data2, size_t size2,
                                            uint8_t* out, size_t maxOutSize, unsigned int seed) {
  return fuzz::CrossRuns({data1, size1}, {data2, size2}, out, maxOutSize, seed);
}

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--write-seeds") == 0)
    return WriteSeeds(argv[2], argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 1);
  g_argc = argc;
  g_argv = argv;
  setenv("VESK_WINDOW", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("VESK_DIALOG", "headless", 0);
  AudioOutput_Select(AudioOutputKind::Null);
  Process_SetExitHandler([](int) { throw fuzz::ExitRequested{}; });
  Frame_Services().now = [] { return g_clock; };
  Frame_Services().wait = AtFrameStart;
  // The version check is the game's only web request of a login: skipped,
  // as the game's own option skips it.
  const char* runnerArgs[] = {argv[0], "-game", VESK_GAME_CONTAINER, "skip_http_version_check"};
  return Runner_Main(int(std::size(runnerArgs)), runnerArgs);
}
