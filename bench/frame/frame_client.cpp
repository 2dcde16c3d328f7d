// The whole client (the runner with the game's units) on the game's own
// container, timed frame by frame: after a warm-up it measures a run of
// frames and prints one line of key=value fields, as the reference programs
// do, then ends the run.
//
//   vesk_frame_client [--frames N] [--warmup N] [--wait naps|spin|none]
//                     [--headless WxH] [--log-in NAME PASSWORD]
//                     [--keep-frame PATH] [--report-every N]
//                     [--report-crowd N]
//                     [-- RUNNER ARGUMENTS...]
//
// The frames are paced by the frame's own wait ("naps", the default: the
// timing layer's), by the reference wait that spins through the whole sleep
// margin ("spin"), or not at all ("none"). --headless runs on the dummy
// window of a WxH screen, drawing into the recording device (which keeps a
// frame file when $VESK_RECORDING_FRAME_FILE asks it to). The fields: the
// room, the frame rate paced at, the wall time per frame, the CPU time per
// frame of the process, its main thread, the render and present threads and
// the driver's rasteriser threads, the frame starts' lateness against their
// due times (mean, median, 99th percentile, worst), the resident memory at
// the end, and at its peak, in MiB, and the first view's angle at the end
// (a view that tilts draws its room otherwise).
//
// --log-in plays the login screen as a player would (the name and password
// in the fields, the Play button pressed every few seconds until the world
// room stands), and the warm-up then counts from the world's first frame.
// --keep-frame keeps the first frame measured as a frame file, when the
// client draws into the recording device. --report-every N prints the
// resident memory every N frames measured, with the heap in use (the
// allocator's count), the surfaces alive and the render targets kept for
// reuse, and the textures with a device copy ("memory frame=N run_ms=R
// rss_mib=M file_mib=P heap_mib=H free_mib=F surfaces=S spare_targets=T
// device_textures=D device_mib=B"; R is the time since the program started,
// as a heap profiler's clock counts it, P the resident pages of files and
// shared memory, F the memory the allocator holds free). --report-crowd N
// prints every N frames in the world where the view stands in the room and
// how many of the local player, the other players and the monsters stand
// in it, with the places of the first four of each ("crowd frame=N
// view=X,Y,W,H player=1 player_in_view=1 player_at=X,Y others=P
// others_in_view=V others_at=X,Y;X,Y... monsters=M monsters_in_view=W
// monsters_at=..."), so a benchmark can tell that the crowd it measures is
// on the screen.
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/program/calls.h"
#include "core/program/variables.h"
#include "core/value.h"
#include "graphics/device.h"
#include "graphics/device_recording.h"
#include "graphics/frame_capture.h"
#include "graphics/texture.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "runner/frame.h"
#include "runner/process_entry.h"
#include "runner/runner_state.h"
#include "scene/camera.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

int g_frames = 300, g_warmup = 90;
void (*g_wait)(int64_t) = Timing_Wait;
int g_frame = 0;
const char* g_logInName = nullptr;
const char* g_logInPassword = nullptr;
const char* g_keptFrame = nullptr;
int g_loginFrames = 0;  // frames on the way to the world
int g_reportEvery = 0;
int g_reportCrowd = 0;
double g_startedMs = 0;  // the monotonic clock at main's start

double NowMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double ProcessCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// CPU time so far of the process's threads whose names start with `prefix`.
double ThreadsCpuMs(const std::string& prefix) {
  double total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name.rfind(prefix, 0) != 0) continue;
    uint64_t runNs = 0;
    if (std::ifstream(task.path() / "schedstat") >> runNs) total += double(runNs) / 1e6;
  }
  return total;
}

double StatusMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) / 1024.0;
  return 0;
}

// The wait as it was a spin through the sleep margin: the reference the
// frame's own wait is measured beside.
void SpinThroughMargin(int64_t us) {
  if (us < 1) return;
  const double end = NowMs(CLOCK_MONOTONIC) + double(us) / 1e3;
  const int64_t ms = (us - Timing_GetSleepMargin() * 1000) / 1000;
  if (ms > 0) {
    timespec t{time_t(ms / 1000), long(ms % 1000) * 1000000};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &t, nullptr);
  }
  void (*pump)() = Timing_Ports().messagePump;
  while (NowMs(CLOCK_MONOTONIC) < end)
    if (pump) pump();
}

void NoWait(int64_t) {}

// A view's camera, null when it has none (the view's own fields stand).
const CCamera* CameraOf(const RoomView& view) {
  return view.camera >= 0 ? Camera_Manager().GetCamera(view.camera) : nullptr;
}

// The first view's angle in degrees.
double ViewAngle() {
  const CRoom* room = Room_Current();
  if (room == nullptr) return 0;
  const CCamera* camera = CameraOf(room->views[0]);
  return camera != nullptr ? camera->angle : room->views[0].angle;
}

struct Start {
  double wall, process, main, render, present, raster;
} g_start;
std::vector<double> g_lateUs;

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

void Report() {
  const double wall = NowMs(CLOCK_MONOTONIC) - g_start.wall;
  const double n = g_frames;
  double lateSum = 0;
  for (double l : g_lateUs) lateSum += l;
  const int32_t room = Runner_CurrentRoom();
  const char* name = room >= 0 ? Room_Name(room) : nullptr;
  std::printf(
      "client room=%s fps=%d frames=%d mean_ms=%.3f process_cpu_ms=%.3f main_cpu_ms=%.3f render_cpu_ms=%.3f"
      " present_cpu_ms=%.3f raster_cpu_ms=%.3f late_mean_us=%.1f late_p50_us=%.1f late_p99_us=%.1f"
      " late_max_us=%.1f rss_mib=%.1f rss_peak_mib=%.1f view_angle=%g\n",
      name != nullptr ? name : "none", Runner_TargetFrameRate(), g_frames, wall / n,
      (ProcessCpuMs() - g_start.process) / n, (NowMs(CLOCK_THREAD_CPUTIME_ID) - g_start.main) / n,
      (ThreadsCpuMs("vesk-render") - g_start.render) / n, (ThreadsCpuMs("vesk-present") - g_start.present) / n,
      (ThreadsCpuMs("llvmpipe-") - g_start.raster) / n, g_lateUs.empty() ? 0 : lateSum / double(g_lateUs.size()),
      Quantile(g_lateUs, 0.5), Quantile(g_lateUs, 0.99), Quantile(g_lateUs, 1.0), StatusMiB("VmRSS:"),
      StatusMiB("VmHWM:"), ViewAngle());
  std::fflush(stdout);
}

bool InRoom(const char* name) {
  const int32_t room = Runner_CurrentRoom();
  return room >= 0 && std::strcmp(Room_Name(room), name) == 0;
}

void SetGlobalText(const char* variable, const char* text) {
  RValue value = RValue_MakeUndefined();
  RValue_InitString(&value, text);
  Variable_SetGlobal(Code_Variable_Find(variable), ARRAY_INDEX_NONE, &value);
  RValue_Destruct(&value);
}

// The Play button's press, as its own left-press event: the name and
// password are in the login fields' globals.
void PressPlay() {
  const int32_t button = Object_Find("obj_option_action");
  int32_t perform = 0;
  if (button < 0 || !Callable_Resolve("event_perform", &perform)) return;
  CInstanceIterator it;
  it.Begin(button, nullptr, nullptr, false);
  CInstance* self = it.Current();
  if (self == nullptr) return;
  SetGlobalText("character", g_logInName);
  SetGlobalText("password", g_logInPassword);
  RValue args[2] = {RValue_MakeReal(6), RValue_MakeReal(4)};
  RValue* pointers[3] = {&args[0], &args[1], nullptr};
  RValue result = RValue_MakeUndefined();
  Callable_Call(self, self, result, 2, perform, pointers);
  RValue_Destruct(&result);
}

// The frame measured first kept as a frame file, from the next present on.
void KeepFrame() {
  auto* recording = dynamic_cast<GR_RecordingDevice*>(GR_D3D_Device());
  if (recording != nullptr) recording->CaptureFrames(std::make_unique<GR_FrameCapture>(g_keptFrame, 1));
}

// The textures with a device copy, as " device_textures=N device_mib=M"
// (32-bit pixels of their device sizes) and a line's end.
void PrintDeviceTextures() {
  int32_t count = 0;
  double bytes = 0;
  for (int32_t id = 0; id < GR_Texture_Count(); ++id) {
    const TextureSlot* slot = GR_Texture_GetSlot(id);
    if (slot == nullptr || slot->texture == nullptr || slot->texture->device == 0) continue;
    ++count;
    bytes += 4.0 * slot->texture->width * slot->texture->height;
  }
  std::printf(" device_textures=%d device_mib=%.1f\n", count, bytes / (1 << 20));
}

// The first view's rectangle in the room: its camera's when it has one.
void ViewRectangle(float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0;
  const CRoom* room = Room_Current();
  if (room == nullptr) return;
  const RoomView& view = room->views[0];
  const CCamera* camera = CameraOf(view);
  if (camera != nullptr) {
    out[0] = camera->viewX, out[1] = camera->viewY, out[2] = camera->viewWidth, out[3] = camera->viewHeight;
  } else {
    out[0] = view.xview, out[1] = view.yview, out[2] = view.wview, out[3] = view.hview;
  }
}

// The instances of `objectName`: how many, how many stand in the view, and
// the places of the first few (" name=N in_view=V at=X,Y;X,Y...").
void PrintInstances(const char* label, const char* objectName, const float view[4]) {
  const int32_t object = Object_Find(objectName);
  int count = 0, inView = 0;
  std::string places;
  if (object >= 0) {
    CInstanceIterator it;
    for (it.Begin(object, nullptr, nullptr, false); it.Current() != nullptr; it.Advance()) {
      const CInstance* instance = it.Current();
      ++count;
      if (instance->x >= view[0] && instance->x < view[0] + view[2] && instance->y >= view[1] &&
          instance->y < view[1] + view[3])
        ++inView;
      if (count <= 4)
        places += (count > 1 ? ";" : "") + std::to_string(int(instance->x)) + "," + std::to_string(int(instance->y));
    }
  }
  std::printf(" %s=%d %s_in_view=%d %s_at=%s", label, count, label, inView, label,
              places.empty() ? "-" : places.c_str());
}

void ReportCrowd(int frame) {
  float view[4];
  ViewRectangle(view);
  std::printf("crowd frame=%d view=%.0f,%.0f,%.0f,%.0f", frame, view[0], view[1], view[2], view[3]);
  PrintInstances("player", "obj_player", view);
  PrintInstances("others", "obj_player_dummy", view);
  PrintInstances("monsters", "obj_monster", view);
  std::printf("\n");
  std::fflush(stdout);
}

// Each frame starts at its wait: time it, count, and end the run after the
// frames measured.
void AtFrame(int64_t us) {
  if (g_logInName != nullptr && g_frame == 0 && !InRoom("rm_world")) {
    // The login: a press every three seconds (the first after the
    // connection had time to stand) until the world room stands.
    if (++g_loginFrames % 90 == 60) PressPlay();
    g_wait(us);
    return;
  }
  if (g_frame == g_warmup && g_keptFrame != nullptr) KeepFrame();
  if (g_frame == g_warmup) {
    g_start = Start{NowMs(CLOCK_MONOTONIC),         ProcessCpuMs(),
                    NowMs(CLOCK_THREAD_CPUTIME_ID), ThreadsCpuMs("vesk-render"),
                    ThreadsCpuMs("vesk-present"),   ThreadsCpuMs("llvmpipe-")};
  }
  const double due = NowMs(CLOCK_MONOTONIC) + double(us) / 1e3;
  g_wait(us);
  if (g_frame >= g_warmup && g_wait != NoWait) g_lateUs.push_back((NowMs(CLOCK_MONOTONIC) - due) * 1e3);
  if (g_reportEvery > 0 && g_frame > g_warmup && (g_frame - g_warmup) % g_reportEvery == 0) {
    const struct mallinfo2 heap = mallinfo2();
    std::printf(
        "memory frame=%d run_ms=%.0f rss_mib=%.1f file_mib=%.1f heap_mib=%.1f free_mib=%.1f surfaces=%d"
        " spare_targets=%d",
        g_frame - g_warmup, NowMs(CLOCK_MONOTONIC) - g_startedMs, StatusMiB("VmRSS:"),
        StatusMiB("RssFile:") + StatusMiB("RssShmem:"), double(heap.uordblks + heap.hblkhd) / (1 << 20),
        double(heap.fordblks) / (1 << 20), GR_Surface_Count(), GR_SpareTargets_Count());
    PrintDeviceTextures();
    std::fflush(stdout);
  }
  if (g_reportCrowd > 0 && g_frame % g_reportCrowd == 0) ReportCrowd(g_frame);
  if (g_frame == g_warmup + g_frames) {
    g_lateUs.pop_back();  // the last frame's wait is not measured's
    Report();
    Runner_State().runState = 0;
  }
  ++g_frame;
}

}  // namespace

int main(int argc, char** argv) {
  g_startedMs = NowMs(CLOCK_MONOTONIC);
  std::vector<const char*> runnerArgs = {argv[0], "-game", VESK_GAME_CONTAINER};
  int headlessWidth = 0, headlessHeight = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) g_frames = std::max(1, std::atoi(argv[++i]));
    else if (a == "--warmup" && i + 1 < argc) g_warmup = std::max(0, std::atoi(argv[++i]));
    else if (a == "--wait" && i + 1 < argc) {
      const std::string w = argv[++i];
      g_wait = w == "spin" ? SpinThroughMargin : w == "none" ? NoWait : Timing_Wait;
    } else if (a == "--headless" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &headlessWidth, &headlessHeight) != 2) return 2;
    } else if (a == "--log-in" && i + 2 < argc) {
      g_logInName = argv[++i];
      g_logInPassword = argv[++i];
    } else if (a == "--report-every" && i + 1 < argc) {
      g_reportEvery = std::max(0, std::atoi(argv[++i]));
    } else if (a == "--report-crowd" && i + 1 < argc) {
      g_reportCrowd = std::max(0, std::atoi(argv[++i]));
    } else if (a == "--keep-frame" && i + 1 < argc) {
      g_keptFrame = argv[++i];
    } else if (a == "--") {
      // The runner's arguments; a "-game" among them replaces the built one.
      for (int k = i + 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "-game") == 0) runnerArgs.resize(1);
        runnerArgs.push_back(argv[k]);
      }
      break;
    } else {
      std::fprintf(stderr, "vesk_frame_client: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (headlessWidth > 0 && headlessHeight > 0) {
    setenv("VESK_WINDOW", "dummy", 1);
    Window_Dummy_SetScreen(headlessWidth, headlessHeight, 0);
  } else {
    setenv("VESK_WINDOW", "sdl", 0);
  }
  Frame_Services().wait = AtFrame;
  const int code = Runner_Main(int(runnerArgs.size()), runnerArgs.data());
  return g_frame > g_warmup + g_frames ? 0 : (code != 0 ? code : 1);
}
