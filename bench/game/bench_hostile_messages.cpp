// What a hostile server's large messages cost the client, through the whole
// client on the game's own container (run by bench_server_messages.cpp's
// main, inside the client):
//
// - every handled id with a text, one message each whose texts hold 1 MiB
//   and then 4 MiB of words, each raised on the networking event and then
//   the client's GUI drawn (the chat log), as the frame it arrives in would:
//   the counters are the worst message's milliseconds and its id, and the
//   sum over all ids, for each size, on the wall clock and in this thread's
//   processor time (the figure to compare on a busy machine), and the page
//   faults the frames took; linear is a 4 MiB sum about 4 times the 1 MiB
//   sum;
// - 100,000 chat notices of 1 KiB, a poll's worth (1,000, about 1 MiB) per
//   frame with the GUI drawn: the worst frame and the heap the log holds
//   after them over what it held before (mallinfo2);
// - PLAYER_SPAWN, the costliest, with 1 MiB and 4 MiB texts, fifteen times
//   each: its middle and worst frame;
// - CIRCLE_ERROR, whose handler counts the spaces of its one text, with a
//   4 MiB text, 31 times: its middle frame;
// - the local player's name of 262,144 characters drawn with its labels, a
//   frame a round, beside the same player named "Tester".
//
// The reference, in the same run: the same 1 MiB texts taken by plain C++
// (each copied out of the message and cut into 50-character pieces).
#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "game_instances.h"
#include "graphics/device.h"
#include "graphics/pipeline.h"
#include "support/logged_in_client.h"
#include "support/message_seeds.h"
#include "support/network_event.h"
#include "systems/messages.h"
#include "world/events.h"

namespace {

constexpr size_t kMiB = 1 << 20;

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void ShowTheFrame() {
  GR_Batch_Flush();
  GR_D3D_Device()->Present();
}

CInstance* Client() { return FirstOf("obj_client"); }

// Flushes a message's bytes out of every cache level, as bytes received over
// earlier frames would be by the time the last of them arrives.
void LeaveTheCaches(int32_t buffer) {
  const IBuffer* b = Buffer_GetFromIndex(buffer);
  const auto* bytes = static_cast<const uint8_t*>(b->GetData());
  for (size_t at = 0; at < size_t(b->m_Size); at += 64) _mm_clflush(bytes + at);
  _mm_mfence();
}

// One message raised and the client's GUI drawn; its milliseconds. The
// message's buffer is filled before the clock starts: the poll hands a large
// message on in the very block it was received into over the frames before
// (src/net/framing.cpp, NetSocket::Deliver), so the frame it arrives in
// neither makes nor fills one, and finds its bytes in memory rather than in
// the caches (a small message just filled would have them there and a large
// one not, and the figures of 1 MiB and 4 MiB would not compare).
// The processor time this thread has had (page faults' included), in
// milliseconds: on a machine shared with other work, the frames' own cost.
double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The page faults this thread has taken.
double ThreadFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return double(usage.ru_minflt + usage.ru_majflt);
}

struct FrameCost {
  double ms = 0;      // wall clock
  double cpuMs = 0;   // this thread's processor time
  double faults = 0;  // page faults taken
};

FrameCost OneFrame(CInstance* client, const std::vector<uint8_t>& message) {
  testing_support::NetworkDataEvent event;
  event.socket = 1;
  const int32_t buffer = testing_support::MessageBuffer(message);
  LeaveTheCaches(buffer);
  const double faultsBefore = ThreadFaults();
  const double cpuStart = ThreadMilliseconds();
  const auto start = std::chrono::steady_clock::now();
  testing_support::RaiseNetworkDataOn(client, buffer, int32_t(message.size()), event);
  Instance_PerformEvent(client, client, EVENT_DRAW, DRAW_GUI);
  const FrameCost cost{Milliseconds(std::chrono::steady_clock::now() - start), ThreadMilliseconds() - cpuStart,
                       ThreadFaults() - faultsBefore};
  ShowTheFrame();
  return cost;
}

// The ids whose message has a text.
std::vector<int> IdsWithTexts() {
  std::vector<int> ids;
  for (int id = 1; id < 256; ++id) {
    if (testing_support::MessageOfLayout(id, 2).size() > testing_support::MessageOfLayout(id, 1).size())
      ids.push_back(id);
  }
  return ids;
}

void BM_HostileMessages_EveryIdWithALongText(benchmark::State& state) {
  testing_support::SetGlobalByName("connected", RValue_MakeReal(1));
  // The world room's physics world, which arrivals, balloons and merchants
  // make bodies in: without it their handlers stop at their first body.
  testing_support::GivePhysicsToTheRoom();
  CInstance* const client = Client();
  const size_t bytes = size_t(state.range(0)) * kMiB;
  const std::vector<int> ids = IdsWithTexts();
  double worst = 0, sum = 0, cpuSum = 0, faults = 0;
  int worstId = 0;
  for (auto _ : state) {
    for (const int id : ids) {
      const std::vector<uint8_t> message = testing_support::MessageOfLayout(id, bytes);
      const auto [ms, cpuMs, frameFaults] = OneFrame(client, message);
      sum += ms;
      cpuSum += cpuMs;
      faults += frameFaults;
      if (ms > worst) worst = ms, worstId = id;
      if (ms > 20) std::fprintf(stderr, "  message %d with %zu MiB texts: %.1f ms\n", id, bytes / kMiB, ms);
    }
  }
  state.counters["worst_ms"] = worst;
  state.counters["worst_id"] = worstId;
  state.counters["sum_ms"] = sum / double(state.iterations());
  state.counters["sum_cpu_ms"] = cpuSum / double(state.iterations());
  state.counters["ids"] = double(ids.size());
  state.counters["page_faults"] = faults / double(state.iterations());
}

// One id's message with texts of the benchmark's MiB, again and again: its
// middle and worst frame, and the middle of this thread's processor time.
void TheSameMessageAgain(benchmark::State& state, int id) {
  testing_support::SetGlobalByName("connected", RValue_MakeReal(1));
  testing_support::GivePhysicsToTheRoom();
  CInstance* const client = Client();
  const std::vector<uint8_t> message = testing_support::MessageOfLayout(id, size_t(state.range(0)) * kMiB);
  std::vector<double> frames, cpu;
  for (auto _ : state) {
    const FrameCost cost = OneFrame(client, message);
    frames.push_back(cost.ms);
    cpu.push_back(cost.cpuMs);
  }
  std::sort(frames.begin(), frames.end());
  std::sort(cpu.begin(), cpu.end());
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["worst_ms"] = frames.back();
  state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
}

// The costliest of them, PLAYER_SPAWN (about 25 texts), alone and again.
void BM_HostileMessages_PlayerSpawnWithLongTexts(benchmark::State& state) {
  TheSameMessageAgain(state, game::from_server::PLAYER_SPAWN);
}

// A handler that counts in the text it read (CIRCLE_ERROR: a text with a
// space in it is not shown): what reading the text again costs.
void BM_HostileMessages_CircleErrorWithALongText(benchmark::State& state) {
  TheSameMessageAgain(state, game::from_server::CIRCLE_ERROR);
}

void BM_HostileMessages_LongTextsInPlainCpp(benchmark::State& state) {
  const std::vector<int> ids = IdsWithTexts();
  std::vector<std::vector<uint8_t>> messages;
  for (const int id : ids) messages.push_back(testing_support::MessageOfLayout(id, kMiB));
  for (auto _ : state) {
    for (const auto& message : messages) {
      const char* text = reinterpret_cast<const char*>(message.data() + 1);
      const std::string whole(text, strnlen(text, message.size() - 1));
      std::vector<std::string> pieces;
      for (size_t at = 0; at < whole.size(); at += 50) pieces.push_back(whole.substr(at, 50));
      benchmark::DoNotOptimize(pieces.data());
    }
  }
  state.counters["ids"] = double(ids.size());
}

void BM_HostileMessages_HundredThousandChatLines(benchmark::State& state) {
  CInstance* const client = Client();
  std::string line(1023, 'w');
  for (size_t i = 7; i < line.size(); i += 8) line[i] = ' ';
  std::vector<uint8_t> notice{uint8_t(game::from_server::CHAT_NOTICE)};
  notice.insert(notice.end(), line.begin(), line.end());
  notice.push_back(0);
  testing_support::NetworkDataEvent event;
  event.socket = 1;
  double worstFrame = 0, grown = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    for (int frame = 0; frame < 100; ++frame) {
      const auto start = std::chrono::steady_clock::now();
      for (int n = 0; n < 1000; ++n) testing_support::RaiseNetworkData(client, notice, event);
      Instance_PerformEvent(client, client, EVENT_DRAW, DRAW_GUI);
      worstFrame = std::max(worstFrame, Milliseconds(std::chrono::steady_clock::now() - start));
      ShowTheFrame();
    }
    grown = (double(mallinfo2().uordblks) - double(before)) / double(kMiB);
  }
  state.counters["worst_frame_ms"] = worstFrame;
  state.counters["heap_grown_MiB"] = grown;
}

// The local player drawn with its labels, named `name`, one frame a round.
void DrawTheNamedPlayer(benchmark::State& state, const std::string& name) {
  testing_support::GivePhysicsToTheRoom();
  CInstance* const player = FirstOf("obj_player");
  SetText(player, "character", name.c_str());
  SetText(player, "circle", name.c_str());
  SetText(player, "title", name.c_str());
  Set(player, "showtags", RValue_MakeReal(1));
  Set(player, "sprite_index", RValue_MakeReal(Sprite_Find("spr_character_idle")));
  double worst = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Instance_PerformEvent(player, player, EVENT_DRAW, 0);
    worst = std::max(worst, Milliseconds(std::chrono::steady_clock::now() - start));
    state.PauseTiming();
    ShowTheFrame();
    state.ResumeTiming();
  }
  state.counters["worst_frame_ms"] = worst;
  SetText(player, "character", "Tester");
  SetText(player, "circle", "--");
  SetText(player, "title", "-1");
}

void BM_HostileMessages_NameOf262144Characters(benchmark::State& state) {
  std::string name(262144, 'n');
  for (size_t i = 0; i < name.size(); ++i) name[i] = char('a' + i % 26);
  DrawTheNamedPlayer(state, name);
}

void BM_HostileMessages_NameOfSixCharacters(benchmark::State& state) { DrawTheNamedPlayer(state, "Tester"); }

BENCHMARK(BM_HostileMessages_EveryIdWithALongText)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileMessages_PlayerSpawnWithLongTexts)->Arg(1)->Arg(4)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileMessages_CircleErrorWithALongText)->Arg(4)->Iterations(31)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileMessages_LongTextsInPlainCpp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileMessages_HundredThousandChatLines)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostileMessages_NameOf262144Characters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostileMessages_NameOfSixCharacters)->Unit(benchmark::kMicrosecond);

}  // namespace
