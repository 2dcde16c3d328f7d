// The game's server messages through the client's real networking event:
// the runner on the game's own container, the client object made as after
// a login (tests/support/logged_in_client.h) in a room with a physics world,
// each input one message as the network poll hands it on (its own buffer,
// the poll's map). The world lives on from input to input, as a session
// does. Each message is applied as outside input (game::ApplyOutsideInput),
// as the game's dispatch applies it: a runtime error it raises drops it and
// is no crash; each distinct one is written once to standard error
// ("dropped: ..."), for the findings. Crashes are the sanitizers' reports,
// aborts and time-outs.
//
//   fuzz_game_messages [libFuzzer options] CORPUS...
//   fuzz_game_messages --write-seeds DIR [N]   one valid message of every handled id
//
// A seed is made from the id's layout by the game's own walk: a number that
// is short gets zero bytes (a count of none), a text that has no end gets
// "x" (or N bytes of words, to time long texts: run the target on the files)
// and its zero byte, until the walk finds the message whole.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "core/diagnostics.h"
#include "fuzz_support.h"
#include "game_face.h"
#include "runner/frame.h"
#include "runner/process_entry.h"
#include "runner/runner_state.h"
#include "support/logged_in_client.h"
#include "support/network_event.h"
#include "world/unit_world.h"

extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const uint8_t* data, size_t size));

namespace {

// One valid message of id `id` whose texts have `textBytes` bytes, or empty
// when the id has no handler.
std::vector<uint8_t> SeedOf(int id, size_t textBytes) {
  const game::ServerMessage& message = game::server_message(id);
  if (message.handler == nullptr || message.layout == nullptr) return {};
  std::vector<uint8_t> bytes{uint8_t(id)};
  for (;;) {
    game::LayoutWalk walk(bytes, 1);
    const game::LayoutFit fit = walk.Sequence(message.layout);
    if (fit == game::LayoutFit::Whole) return bytes;
    if (fit == game::LayoutFit::Short) {
      bytes.push_back(0);
    } else if (fit == game::LayoutFit::Unended) {
      for (size_t i = 0; i < textBytes; ++i) bytes.push_back(i % 8 == 7 ? ' ' : uint8_t('a' + i % 8));
      bytes.push_back(0);
    } else {
      return {};
    }
  }
}

int WriteSeeds(const char* folder, size_t textBytes) {
  mkdir(folder, 0755);
  int written = 0;
  for (int id = 0; id < 256; ++id) {
    const std::vector<uint8_t> seed = SeedOf(id, textBytes);
    if (seed.empty()) continue;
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
std::set<std::string> g_droppedSeen;

// Only the lines of messages dropped for an error, each once.
void KeepDroppedLine(const char* line) {
  if (std::strstr(line, "; the message is dropped") == nullptr) return;
  if (g_droppedSeen.insert(line).second) std::fprintf(stderr, "dropped: %s", line);
}

int OneMessage(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  testing_support::NetworkDataEvent event;
  event.socket = 1;
  const std::string what = "message " + std::to_string(data[0]);
  try {
    game::ApplyOutsideInput(what.c_str(), [&] { testing_support::RaiseNetworkData(g_client, {data, size}, event); });
  } catch (const fuzz::ExitRequested&) {
    // The process was asked to end: the game would end here.
    std::fprintf(stderr, "%s ended the game\n", what.c_str());
    std::abort();
  }
  return 0;
}


int g_argc = 0;
char** g_argv = nullptr;
uint64_t g_clock = 1000000;

// The first frame: the session is logged in, then the fuzzer takes over
// (and ends the process when it is done).
void AtFrameStart(int64_t wait) {
  g_clock += uint64_t(wait);
  testing_support::GivePhysicsToTheRoom();
  g_client = testing_support::MakeLoggedInClient(true).client;
  Console_Settings().remoteSink = KeepDroppedLine;
  Console_EnableDebugOutput(true);
  // libFuzzer leaves by exit() from inside the frame: the process leaves
  // there with its status, the world standing (its static objects would
  // otherwise be torn down in no order the world allows).
  on_exit([](int status, void*) {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
  }, nullptr);
  std::exit(LLVMFuzzerRunDriver(&g_argc, &g_argv, OneMessage));
}

}  // namespace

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
  const char* runnerArgs[] = {argv[0], "-game", VESK_GAME_CONTAINER};
  return Runner_Main(3, runnerArgs);
}
