// Dispatch of the game server's messages through the whole client: the
// runner on the game's own container, a message mix raised on the client
// object's networking event as the network poll raises it (a buffer of its
// own and the poll's map), each message framed, checked against its layout
// and handled by the game's units.
//
// The reference, in the same run: the same messages taken by plain C++ (the
// id, the size, every field read with its bounds checked before anything is
// applied, each value kept by name in a hash map as the game keeps its
// variables, inventory entries split into their slots, item rows into a
// table of texts). The ratio is what the game's units pay for running on
// the runner's values, variables and builtins rather than on C++'s own.
//
// Beside it, the splitting messages and the split alone by the letters of
// their texts (one-byte, accented, damaged), to set one against another.
//
//   vesk_bench_game [--benchmark_repetitions=5 ...]
//
// Runs headless (dummy window, null audio, the fake clock of the frame loop).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "audio/audio.h"
#include "core/program.h"
#include "core/value.h"
#include "runner/frame.h"
#include "runner/process_entry.h"
#include "runner/runner_state.h"
#include "support/logged_in_client.h"
#include "support/network_event.h"
#include "text/words.h"
#include "world/instance.h"

namespace {

// ---------------------------------------------------------------------------
// The message mix: mostly vitals and pings, as in play; some messages the
// client drops; a few larger ones (an item row, an inventory snapshot).

class Bytes {
 public:
  explicit Bytes(int id) { out_.push_back(uint8_t(id)); }
  Bytes& u8(uint32_t v) { return Number(v, 1); }
  Bytes& u16(uint32_t v) { return Number(v, 2); }
  Bytes& u32(uint32_t v) { return Number(v, 4); }
  Bytes& str(const std::string& s) {
    for (const char c : s) out_.push_back(uint8_t(c));
    out_.push_back(0);
    return *this;
  }
  std::vector<uint8_t> done() const { return out_; }

 private:
  Bytes& Number(uint32_t v, int width) {
    for (int i = 0; i < width; ++i) out_.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  std::vector<uint8_t> out_;
};

std::vector<std::vector<uint8_t>> Mix() {
  std::vector<std::vector<uint8_t>> mix;
  for (int i = 0; i < 6; ++i) mix.push_back(Bytes(5).u16(900 - i).u16(80).u16(1000).u16(100).done());
  for (int i = 0; i < 2; ++i) mix.push_back(Bytes(55).done());
  mix.push_back(Bytes(44).str("not handled").done());
  mix.push_back(Bytes(10).u32(7).done());
  mix.push_back(Bytes(13).str("Ann").str("gated while not in the world").done());
  mix.push_back(Bytes(63).str("spr_sword:1:1;spr_potion:1:2;spr_bomb:1:3;").done());
  mix.push_back(Bytes(64).str("claim1~spr_hat~1|claim2~spr_cape~1|").done());
  mix.push_back(Bytes(151).u8(2).done());
  Bytes row(4);
  row.u16(1);
  for (int c = 0; c < 35; ++c) row.str(c == 1 ? "spr_sword" : "field" + std::to_string(c));
  mix.push_back(row.done());
  mix.push_back(
      Bytes(3).str("spr_a:3:1:901:1;spr_b:1:2:902:0;spr_c:7:1:903:0;").u16(500).u16(250).u32(9000).u8(3).done());
  return mix;
}

// ---------------------------------------------------------------------------
// Through the client

CInstance* g_client = nullptr;
CInstance* g_player = nullptr;

double Number(CInstance* instance, const char* name) {
  RValue value = RValue_MakeUndefined();
  Variable_GetOnInstance(instance, Code_Variable_Find(name), ARRAY_INDEX_NONE, &value);
  const double number = value.Kind() == VALUE_REAL ? value.real : -1;
  RValue_Destruct(&value);
  return number;
}

void MakeTheClient() {
  const testing_support::LoggedInClient made = testing_support::MakeLoggedInClient(false);
  g_client = made.client;
  g_player = made.player;
}

void BM_ServerMessages_ThroughTheClient(benchmark::State& state) {
  const auto mix = Mix();
  testing_support::NetworkDataEvent event;
  event.socket = 1;
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(testing_support::RaiseNetworkData(g_client, mix[next], event));
    next = next + 1 == mix.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
  // The handlers ran: the vitals and an item row arrived.
  if (state.iterations() >= int64_t(mix.size()) && !(Number(g_player, "hp") >= 895 && Number(g_client, "geti") == 1))
    state.SkipWithError("the messages were not handled");
}

// The floor of the same road: one message the client does not handle (the
// poll's buffer and map, the event, the frame's reads and counters, the
// buffer deleted).
void BM_ServerMessages_Unhandled(benchmark::State& state) {
  const std::vector<uint8_t> unhandled = Bytes(44).str("not handled").done();
  testing_support::NetworkDataEvent event;
  event.socket = 1;
  for (auto _ : state) benchmark::DoNotOptimize(testing_support::RaiseNetworkData(g_client, unhandled, event));
  state.SetItemsProcessed(state.iterations());
}

// One message of the mix at a time (its index the argument), to see where
// the mix's time goes.
void BM_ServerMessages_OneOfTheMix(benchmark::State& state) {
  const std::vector<uint8_t> message = Mix()[size_t(state.range(0))];
  testing_support::NetworkDataEvent event;
  event.socket = 1;
  for (auto _ : state) benchmark::DoNotOptimize(testing_support::RaiseNetworkData(g_client, message, event));
  state.SetLabel("id " + std::to_string(message[0]));
  state.SetItemsProcessed(state.iterations());
}

// ---------------------------------------------------------------------------
// Splits by the letters of their texts: the mix's two splitting messages
// with more entries, the hotbar (Fields of Fields, 10 entries) and the
// inventory snapshot (get_word of get_word, 24 entries), their keys in
// one-byte letters, in accented ones (two- and three-byte characters), or
// accented with one damaged character (a four-byte sequence, which reads as
// a three-byte character and a stray byte) in the first key: each way a
// text is split. Then the split alone, Fields of Fields over 400 inventory
// entries in each kind of letters.

constexpr const char* kLetterNames[] = {"one-byte", "accented", "damaged"};

std::string KeyOfLetters(int entry, int letters) {
  static constexpr const char* kOneByte[] = {"spr_sword", "spr_potion", "spr_water_bomb", "spr_shield"};
  static constexpr const char* kAccented[] = {"spr_\u00e9p\u00e9e", "spr_poci\u00f3n", "spr_bombe_\u00e0_eau",
                                              "spr_\u76fe_\u00dfchild"};
  std::string key = (letters == 0 ? kOneByte : kAccented)[entry % 4];
  if (letters == 2 && entry == 0) key = "\U0001F5E1" + key;
  return key + std::to_string(entry);
}

// "key:count:slot;" with slots 1 to 10 (the hotbar's), or
// "key:count:slot:unique:locked;" with slots 1 and 2 (the mix's inventory).
std::string ListOfLetters(int entries, int letters, bool inventory) {
  std::string list;
  for (int e = 0; e < entries; ++e) {
    list += KeyOfLetters(e, letters) + ":" + std::to_string(e % 7 + 1) + ":";
    list += inventory ? std::to_string(e % 2 + 1) + ":" + std::to_string(900 + e) + ":" + std::to_string(e % 2)
                      : std::to_string(e % 10 + 1);
    list += ";";
  }
  return list;
}

std::vector<uint8_t> SplitMessage(bool inventory, int letters) {
  if (!inventory) return Bytes(63).str(ListOfLetters(10, letters, false)).done();
  return Bytes(3).str(ListOfLetters(24, letters, true)).u16(500).u16(250).u32(9000).u8(3).done();
}

// range(0): the hotbar (0) or the inventory snapshot (1); range(1): the
// letters.
void BM_ServerMessages_SplitOfLetters(benchmark::State& state) {
  const std::vector<uint8_t> message = SplitMessage(state.range(0) == 1, int(state.range(1)));
  testing_support::NetworkDataEvent event;
  event.socket = 1;
  for (auto _ : state) benchmark::DoNotOptimize(testing_support::RaiseNetworkData(g_client, message, event));
  state.SetLabel(std::string(state.range(0) == 1 ? "inventory, " : "hotbar, ") + kLetterNames[state.range(1)]);
  state.SetItemsProcessed(state.iterations());
}

// range(0): the letters.
void BM_ServerMessages_SplitAlone(benchmark::State& state) {
  const std::string text = ListOfLetters(400, int(state.range(0)), true);
  const game::Value list = text;
  for (auto _ : state) {
    const game::Fields records(list, game::kSemicolon);
    for (int n = 1; n <= 400; ++n) {
      const game::Fields fields(records(n), game::kColon);
      benchmark::DoNotOptimize(fields(1));
    }
  }
  state.SetLabel(kLetterNames[state.range(0)]);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// ---------------------------------------------------------------------------
// The reference: plain C++

class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool Number(int width, double* v) {
    if (bytes_.size() - at_ < size_t(width)) return false;
    uint32_t n = 0;
    for (int i = 0; i < width; ++i) n |= uint32_t(bytes_[at_ + size_t(i)]) << (8 * i);
    at_ += size_t(width);
    *v = n;
    return true;
  }
  bool Text(std::string* s) {
    const auto* begin = bytes_.data() + at_;
    const void* zero = std::memchr(begin, 0, bytes_.size() - at_);
    if (zero == nullptr) return false;
    s->assign(reinterpret_cast<const char*>(begin), static_cast<const uint8_t*>(zero) - begin);
    at_ += s->size() + 1;
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 1;
};

class PlainClient {
 public:
  void Take(const std::vector<uint8_t>& bytes) {
    Set("timesincelast", 0.0);
    if (bytes.empty()) return;
    const int id = bytes[0];
    Add("howmanyevents", 1);
    Add("_packet_count", 1);
    Reader in(bytes);
    switch (id) {
      case 5: {
        double v[4];
        for (double& x : v)
          if (!in.Number(2, &x)) return;
        Set("re1", v[0]), Set("re2", v[1]), Set("re3", v[2]), Set("re4", v[3]);
        player_["hp"] = v[0], player_["nrg"] = v[1], player_["hpmax"] = v[2], player_["nrgmax"] = v[3];
        return;
      }
      case 55:
        Set("auto_pong", Number("online") - Number("ping"));
        Set("auto_pingr", Number("auto_pong") * 33);
        return;
      case 63: {
        std::string s;
        if (!in.Text(&s)) return;
        Set("hbar", s);
        player_["ready"] = 1;
        return;
      }
      case 64: {
        std::string s;
        if (!in.Text(&s)) return;
        Set("_current_claims", s);
        return;
      }
      case 151: {
        double v = 0;
        if (in.Number(1, &v)) Set("defoption", v);
        return;
      }
      case 4: return ItemRows(in);
      case 3: return Inventory(in);
      default: return;  // not handled
    }
  }

 private:
  using Variable = std::variant<double, std::string>;

  void Set(const std::string& name, Variable v) { vars_[name] = std::move(v); }
  void Add(const std::string& name, double d) { Set(name, Number(name) + d); }
  double Number(const std::string& name) {
    const auto it = vars_.find(name);
    return it != vars_.end() && std::holds_alternative<double>(it->second) ? std::get<double>(it->second) : 0;
  }

  void ItemRows(Reader& in) {
    double n = 0;
    if (!in.Number(2, &n)) return;
    std::vector<std::vector<std::string>> rows(size_t(n), std::vector<std::string>(36));
    for (auto& row : rows) {
      for (int c = 0; c < 35; ++c)
        if (!in.Text(&row[size_t(c < 31 ? c : c + 1)])) return;
    }
    if (items_.size() < rows.size()) items_.resize(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) items_[r] = std::move(rows[r]);
    Set("geti", n);
  }

  void Inventory(Reader& in) {
    std::string list;
    double maxima[4];
    if (!in.Text(&list) || !in.Number(2, &maxima[0]) || !in.Number(2, &maxima[1]) || !in.Number(4, &maxima[2]) ||
        !in.Number(1, &maxima[3]))
      return;
    size_t start = 0;
    for (size_t end; (end = list.find(';', start)) != std::string::npos; start = end + 1) {
      std::vector<std::string> fields;
      for (size_t a = start, b; a <= end; a = b + 1) {
        b = std::min(list.find(':', a), end);
        fields.push_back(list.substr(a, b - a));
      }
      if (fields.size() < 5) continue;
      const double slot = std::atof(fields[2].c_str());
      if (!(slot >= 1 && slot < 3)) continue;  // element 0 is no slot of the tab
      slots_[size_t(slot)] = {fields[0], std::atof(fields[1].c_str()), std::atof(fields[4].c_str())};
    }
    player_["hpmax"] = maxima[0], player_["nrgmax"] = maxima[1], player_["xpmax"] = maxima[2];
    player_["statpoints"] = maxima[3];
  }

  struct Slot {
    std::string sprite;
    double count = 0, locked = 0;
  };
  std::unordered_map<std::string, Variable> vars_;
  std::unordered_map<std::string, double> player_;
  std::vector<std::vector<std::string>> items_;
  Slot slots_[3];
};

void BM_ServerMessages_PlainCpp(benchmark::State& state) {
  const auto mix = Mix();
  PlainClient client;
  size_t next = 0;
  for (auto _ : state) {
    client.Take(mix[next]);
    benchmark::ClobberMemory();
    next = next + 1 == mix.size() ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_ServerMessages_ThroughTheClient);
BENCHMARK(BM_ServerMessages_Unhandled);
BENCHMARK(BM_ServerMessages_OneOfTheMix)->DenseRange(0, int(Mix().size()) - 1);
BENCHMARK(BM_ServerMessages_PlainCpp);
BENCHMARK(BM_ServerMessages_SplitOfLetters)->ArgsProduct({{0, 1}, {0, 1, 2}});
BENCHMARK(BM_ServerMessages_SplitAlone)->DenseRange(0, 2);

// ---------------------------------------------------------------------------
// The benchmarks run inside the client, at the start of its first frame.

uint64_t g_clock = 1000000;

void AtFrameStart(int64_t wait) {
  g_clock += uint64_t(wait);
  MakeTheClient();
  benchmark::RunSpecifiedBenchmarks();
  Runner_State().runState = 0;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  setenv("VESK_WINDOW", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  AudioOutput_Select(AudioOutputKind::Null);
  Frame_Services().now = [] { return g_clock; };
  Frame_Services().wait = AtFrameStart;
  const char* runnerArgs[] = {argv[0], "-game", VESK_GAME_CONTAINER};
  const int code = Runner_Main(3, runnerArgs);
  benchmark::Shutdown();
  return code;
}
