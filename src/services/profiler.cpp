#include "services/profiler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "data/save_path.h"
#include "files/files.h"
#include "platform/timing.h"

namespace {

// clang-format off
constexpr const char* kPhaseNames[] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision", "HandleStep",
    "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists", "HandleAlarm", "HandleMouse",
    "HandleOther", "ParticleSystem_UpdateAll", "DrawRoom", "DrawTheRoom", "GraphicsFlush", "SpriteDraw",
    "SpriteDrawSimple", "SoundTick", "ProcessMessages", "Mainloop_Process", "RoomSpeedSync", "DoAStep",
    "RoundTrip", "ProfileCode", "TickDebugger", "Start_Frame", "End_Frame",
};
// clang-format on

constexpr const char* kOsNames[] = {
    "Win32", "MacOSX", "PSP",    "iOS",  "Android", "Symbian", "Linux", "WindowsPhone", "Tizen",       "Windows8Native",
    "WiiU",  "3DS",    "PSVita", "BB10", "PS4",     "XboxOne", "PS3",   "Xbox360",      "Windows UWP",
};
constexpr int32_t kOsType = 6;  // Linux

struct Node {
  uint32_t key = 0;  // category in the top 4 bits, id below
  uint64_t calls = 0;
  uint64_t total = 0;  // microseconds
  int32_t firstChild = -1;
  int32_t nextSibling = -1;
  uint32_t frameTime = 0;
};

struct OpenMarker {
  uint32_t key;
  int32_t node;
  uint64_t start;  // overhead-corrected
};

struct Profiler {
  uint64_t overhead = 0;
  std::vector<OpenMarker> stack;
  std::vector<Node> nodes;
  bool initialised = false, enabled = false, suspended = false, inFrame = false;
  bool captureMode = false, dumpMode = false;
  std::string dumpPath;
  uint64_t lastDump = 0;
  bool lastDumpStamped = false;
  int32_t interval = 0;
  int32_t frames = 0;
  uint64_t frameStart = 0;
  bool haveFrameStart = false;
  uint64_t totalFrame = 0, totalBetween = 0, stepStart = 0, totalStep = 0, lastStep = 0;
  int32_t current = 0;
  std::vector<uint32_t> capture;
  bool sampling = false;
  uint64_t previousOverhead = 0;
};

Profiler g_profiler;
ProfilerSources g_sources;

uint64_t Now() { return g_sources.now != nullptr ? g_sources.now() : Timing_Time(); }

uint32_t Key(int32_t category, int32_t id) { return uint32_t(category & 0xF) << 28 | (uint32_t(id) & 0x0FFFFFFF); }
int32_t CategoryOf(uint32_t key) { return int32_t(key >> 28); }
int32_t IdOf(uint32_t key) { return int32_t(key & 0x0FFFFFFF); }
uint32_t WireKey(uint32_t key) { return uint32_t(CategoryOf(key)) * 100000u + uint32_t(IdOf(key)); }

void ResetProfile(Profiler& p) {
  p.frames = 0;
  p.totalFrame = p.totalBetween = p.totalStep = p.lastStep = 0;
  p.stack.clear();
  p.nodes.clear();
  p.nodes.push_back(Node{});
  p.current = 0;
}

std::string NodeName(uint32_t key) {
  const int32_t category = CategoryOf(key), id = IdOf(key);
  if (category == PROFILE_PHASE) return std::string("[") + Profiler_PhaseName(id) + "]";
  if (category == PROFILE_SCRIPT) {
    return Script_Exists(id) ? Script_GetName(id) : "<?>";
  }
  if (category == PROFILE_BUILTIN && id < Builtin_Count()) {
    const char* name = nullptr;
    Builtin_GetEntry(id, &name, nullptr, nullptr, nullptr);
    if (name != nullptr) return name;
  }
  return "<?>";
}

// One report line: at most 1,022 characters, then a line end.
template <typename... Args>
void Line(std::string& out, const char* format, Args... args) {
  char text[1023];
  std::snprintf(text, sizeof text, format, args...);
  out += text;
  out += '\n';
}

void PutWord(std::vector<uint8_t>& out, uint32_t word) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(word >> (8 * i)));
}
void PutFloat(std::vector<uint8_t>& out, float value) {
  uint32_t word;
  std::memcpy(&word, &value, 4);
  PutWord(out, word);
}

}  // namespace

namespace {
// The call bridges sample with the profiler.
void SetSampling(bool on) {
  g_profiler.sampling = on;
  CallProfile_SetSampling(on);
}
}  // namespace

const char* Profiler_PhaseName(int32_t id) { return id >= 0 && id <= 26 ? kPhaseNames[id] : "<?>"; }
ProfilerSources& Profiler_Sources() { return g_sources; }
bool Profiler_Sampling() { return g_profiler.sampling; }
bool Profiler_DumpMode() { return g_profiler.dumpMode; }

void Profiler_Init(const char* path, int32_t interval, bool secondGeneration) {
  g_profiler = Profiler{};
  SetSampling(false);
  Profiler& p = g_profiler;
  p.initialised = true;
  p.captureMode = (path == nullptr || *path == 0) && !secondGeneration;
  if (p.captureMode) p.capture.reserve(32768);
  ResetProfile(p);
  p.interval = interval;
  if (path != nullptr && *path != 0) {
    p.dumpMode = p.enabled = true;
    p.dumpPath = path;
    // A bare name goes into the save area.
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr || slash == path) {
      char mapped[1024];
      if (LoadSave_MapSavePath(mapped, sizeof mapped, path)) p.dumpPath = mapped;
    }
  }
}

void Profiler_Enable(bool on) {
  g_profiler.enabled = on;
  if (!on) SetSampling(false);
}

void Profiler_Suspend(bool on) {
  g_profiler.suspended = on;
  if (on) SetSampling(false);
}

void Profiler_Begin(int32_t category, int32_t id) {
  Profiler& p = g_profiler;
  const uint64_t t0 = Now();
  const uint32_t key = Key(category, id);
  int32_t child = p.nodes[size_t(p.current)].firstChild, last = -1;
  while (child >= 0 && p.nodes[size_t(child)].key != key) {
    last = child;
    child = p.nodes[size_t(child)].nextSibling;
  }
  if (child < 0) {
    Node node;
    node.key = key;
    p.nodes.push_back(node);
    child = int32_t(p.nodes.size() - 1);
    if (last < 0) p.nodes[size_t(p.current)].firstChild = child;
    else p.nodes[size_t(last)].nextSibling = child;
  }
  p.current = child;
  p.stack.push_back({key, child, 0});
  const uint64_t t1 = Now();
  p.overhead += t1 - t0;
  p.stack.back().start = t1 - p.overhead;
}

void Profiler_End() {
  Profiler& p = g_profiler;
  const uint64_t a = Now();
  if (p.stack.empty()) return;
  const OpenMarker marker = p.stack.back();
  p.stack.pop_back();
  const uint32_t elapsed = uint32_t(a - p.overhead - marker.start);
  Node& node = p.nodes[size_t(marker.node)];
  node.calls += 1;
  node.total += elapsed;
  node.frameTime += elapsed;
  p.current = p.stack.empty() ? 0 : p.stack.back().node;
}

void Profiler_EndIfActive() {
  if (g_profiler.sampling) Profiler_End();
}

void Profiler_BeginFrame() {
  Profiler& p = g_profiler;
  if (!p.initialised) return;
  if (!p.enabled || p.suspended) {
    SetSampling(false);
    p.haveFrameStart = false;
    return;
  }
  SetSampling(true);
  p.inFrame = true;
  p.previousOverhead = p.overhead;
  p.overhead = 0;
  p.stack.clear();
  p.current = 0;
  const uint64_t now = Now();
  if (p.haveFrameStart) p.totalBetween += now - p.frameStart;
  p.frameStart = now;
  p.haveFrameStart = true;
}

void Profiler_BeginStep() {
  Profiler& p = g_profiler;
  p.stepStart = Now() - p.overhead;
  p.lastStep = 0;
  Profiler_Begin(PROFILE_PHASE, PHASE_DO_A_STEP);
}

void Profiler_EndStep() {
  Profiler& p = g_profiler;
  Profiler_End();
  const uint64_t step = Now() - p.overhead - p.stepStart;
  p.totalStep += step;
  p.lastStep = step;
}

void Profiler_EndFrame() {
  Profiler& p = g_profiler;
  p.inFrame = false;
  if (!p.sampling) return;
  p.frames += 1;
  const uint64_t now = Now();
  const uint64_t frameTime = now - p.overhead - p.frameStart;
  p.totalFrame += frameTime;
  if (p.captureMode) {
    p.capture.push_back(uint32_t(frameTime));
    p.capture.push_back(uint32_t(p.lastStep));
    p.capture.push_back(uint32_t(p.nodes.size()));
    if (p.nodes.size() > 1) {
      for (Node& node : p.nodes) {
        p.capture.push_back(WireKey(node.key));
        p.capture.push_back(node.frameTime);
        node.frameTime = 0;
        p.capture.push_back(uint32_t(node.firstChild & 0xFFFF) | uint32_t(node.nextSibling & 0xFFFF) << 16);
      }
    }
  }
  if (p.dumpMode && p.interval > 0) {
    if (!p.lastDumpStamped) {
      p.lastDump = now;
      p.lastDumpStamped = true;
    } else if (now - p.lastDump > uint64_t(p.interval) * 1000000u) {
      Profiler_Dump();
      p.lastDump = now;
    }
  }
}

std::string Profiler_Report() {
  const Profiler& p = g_profiler;
  std::string out;
  const std::string& game = Game_Settings().gamePath;
  Line(out, "%s (%s)\n", game.c_str(), kOsType >= 0 && kOsType <= 18 ? kOsNames[kOsType] : "?");
  const double frames = p.frames > 0 ? double(p.frames) : 1.0;  // no frame: the totals are 0
  Line(out, "%-30s %d", "Frame Count:", p.frames);
  Line(out, "%-30s %d", "Frame total ms:", int(p.totalFrame / 1000));
  Line(out, "%-30s %.2f", "Average frame time(ms):", double(p.totalFrame) / 1000.0 / frames);
  Line(out, "%-30s %.2f", "Average step time(ms):", double(p.totalStep) / 1000.0 / frames);
  out += '\n';
  Line(out, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
  // Nodes of the same key merge into one line; the largest total first.
  struct Merged {
    uint32_t key;
    uint64_t calls = 0, total = 0;
  };
  std::vector<Merged> merged;
  std::map<uint32_t, size_t> index;
  for (size_t i = 1; i < p.nodes.size(); ++i) {
    const Node& node = p.nodes[i];
    auto [it, added] = index.emplace(node.key, merged.size());
    if (added) merged.push_back({node.key});
    merged[it->second].calls += node.calls;
    merged[it->second].total += node.total;
  }
  std::stable_sort(merged.begin(), merged.end(), [](const Merged& a, const Merged& b) { return a.total > b.total; });
  for (const Merged& m : merged) {
    const double calls = m.calls > 0 ? double(m.calls) : 1.0;
    Line(out, "%-50s %-12.3f %-12.3f %.3f", NodeName(m.key).c_str(), double(m.total) / frames * 0.001,
         double(m.total) / calls * 0.001, double(m.calls) / frames);
  }
  return out;
}

bool Profiler_Dump() {
  const Profiler& p = g_profiler;
  DebugConsole()->Output("Dumping profile data to %s\n", p.dumpPath.c_str());
  File_CreateParentDirectory(p.dumpPath.c_str());
  FILE* f = std::fopen(p.dumpPath.c_str(), "w");
  if (f == nullptr) {
    DebugConsole()->Output("...FAILED to open file\n");
    return false;
  }
  const std::string report = Profiler_Report();
  std::fwrite(report.data(), 1, report.size(), f);
  std::fclose(f);
  return true;
}

std::vector<uint8_t> Profiler_WriteCapture() {
  Profiler& p = g_profiler;
  std::vector<uint8_t> out;
  if (p.frames == 0 || p.inFrame) {
    PutWord(out, 0);
    return out;
  }
  PutWord(out, uint32_t(p.frames));
  PutFloat(out, float(double(p.totalFrame) / 1000.0));
  PutFloat(out, float(double(p.totalStep) / 1000.0));
  PutFloat(out, float(double(p.totalBetween) / 1000.0));
  PutWord(out, uint32_t(p.nodes.size()));
  if (p.nodes.size() > 1) {
    for (const Node& node : p.nodes) {
      PutWord(out, WireKey(node.key));
      PutWord(out, uint32_t(node.calls));
      PutWord(out, uint32_t(node.total));
      PutWord(out, uint32_t(node.firstChild));
      PutWord(out, uint32_t(node.nextSibling));
    }
  }
  if (p.captureMode) {
    PutWord(out, 1);
    for (uint32_t word : p.capture) PutWord(out, word);
    p.capture.clear();
  } else {
    PutWord(out, 0);
  }
  ResetProfile(p);
  return out;
}

void Profiler_Shutdown() {
  Profiler& p = g_profiler;
  if (!p.initialised) return;
  if (p.dumpMode && !p.dumpPath.empty()) Profiler_Dump();
  g_profiler = Profiler{};
  SetSampling(false);
}
