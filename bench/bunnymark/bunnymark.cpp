// The bunnymark: the whole client on a game made by our container writer,
// N bunnies (32 x 32 sprites) moving and bouncing in a 1280 x 720 room,
// vertical sync off, 600 frames timed after 60 of warm-up. Run it under
// xvfb-run beside the reference programs of the shared anchors:
//
//   xvfb-run -a -s "-screen 0 1280x720x24" vesk_bunnymark 10000 draw [clip] [nosurface] [colour] [-multivb|-novb]
//
// "clip" draws through a 1 x 1 scissor: everything is submitted, almost
// nothing rasterised. "nosurface" turns the application surface off in the
// room's creation code: the room is drawn straight into the window.
// "colour" shows the room's colour: the room is cleared every frame, as the
// C program clears its window (with 0 bunnies, the empty frame). Prints
// one line of key=value fields, as the reference programs do, with the CPU
// time per frame of the main thread, the render thread and the driver's
// rasteriser threads.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/game_api.h"
#include "core/program.h"
#include "graphics/device.h"
#include "graphics/graphics_setup.h"
#include "graphics/pipeline.h"
#include "runner/display.h"
#include "runner/frame.h"
#include "runner/process_entry.h"
#include "runner/runner_state.h"

namespace {

constexpr int kWarmUp = 60, kFrames = 600;
int g_count = 10000;
bool g_clip = false;
bool g_surfaceOff = false;
bool g_roomColour = false;
int g_frame = 0;
std::chrono::steady_clock::time_point g_start;
double g_startCpu = 0, g_startRenderCpu = 0;
double g_meanMs = 0;

// CPU time of the main thread: less disturbed than the wall clock on a
// shared machine, and without the rasteriser's threads.
double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// CPU time so far of the process's threads named `prefix`...: the render
// thread ("vesk-render") and the driver's rasteriser threads ("llvmpipe-");
// with their count and how often they slept (each wait for work or a fence).
struct ThreadsUse {
  double cpuMs = 0;
  int threads = 0;
  uint64_t sleeps = 0;
};
ThreadsUse ThreadsOf(const std::string& prefix) {
  ThreadsUse use;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name.rfind(prefix, 0) != 0) continue;
    uint64_t runNs = 0;
    if (std::ifstream(task.path() / "schedstat") >> runNs) use.cpuMs += double(runNs) / 1e6;
    ++use.threads;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) use.sleeps += std::stoull(line.substr(24));
  }
  return use;
}
double ThreadsCpuMs(const std::string& prefix) { return ThreadsOf(prefix).cpuMs; }
ThreadsUse g_startRaster;

std::string CodeEntries() {
  const CompiledGameInfo* info = GameUnits_Info();
  std::string json = "[";
  for (int32_t i = 0; i < info->unitCount; ++i) {
    json += (i ? ", " : "") + std::string("{\"name\": \"") + info->units[i].name + "\"}";
  }
  return json + "]";
}

std::string Game() {
  return R"({"header": {"bytecode_version": 15, "game_name": "bunnymark", "display_name": "bunnymark",
               "window_width": 1280, "window_height": 720},
    "code": )" +
         CodeEntries() + R"(,
    "textures": [{"png": {"width": 32, "height": 32, "rgba": [255, 128, 128, 255]}}],
    "texture_pages": [{"width": 32, "height": 32, "target_width": 32, "target_height": 32,
                       "bound_width": 32, "bound_height": 32, "page": 0}],
    "sprites": [{"name": "spr_bunny", "width": 32, "height": 32, "frames": [0]}],
    "objects": [{"name": "obj_bunny", "sprite": 0,
                 "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_bunny_Create_0"},
                            {"type": 3, "subtype": 0, "code": "qel_Object_obj_bunny_Step_0"}]}],
    "rooms": [{"name": "rm_bunnies", "width": 1280, "height": 720, "speed": 60, "colour": 1710618,
               "show_colour": )" +
         std::string(g_roomColour ? "true" : "false") + R"(,
               "creation_code": "qel_Room_rm_bunnies_Create"}]})";
}

// The reference enables its scissor once, before its loop, so its clear of
// each frame is clipped too. Ours is enabled once too, before the first
// frame: the device keeps a scissor a tool set on its context, clips its
// clears to it, and the scissor clips the draws.
void ClipOnce() {
  GR_RunWithDeviceContext(GR_D3D_Device(), [] {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
  });
}

// With $VESK_PERF_CONTROL naming the control fifo of `perf record
// --control fifo:...` (started with -D -1), perf samples the timed frames only.
void PerfControl(const char* command) {
  if (const char* fifo = std::getenv("VESK_PERF_CONTROL")) std::ofstream(fifo) << command << '\n';
}

// Each frame starts at its wait: count, time, stop.
void AtFrame(int64_t) {
  if (g_frame == 0 && g_clip) ClipOnce();
  if (g_frame == kWarmUp) {
    g_start = std::chrono::steady_clock::now();
    g_startCpu = ThreadCpuMs();
    g_startRenderCpu = ThreadsCpuMs("vesk-render");
    g_startRaster = ThreadsOf("llvmpipe-");
    PerfControl("enable");
  }
  if (g_frame == kWarmUp + kFrames) {
    PerfControl("disable");
    g_meanMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start).count() / kFrames;
    const ThreadsUse raster = ThreadsOf("llvmpipe-");
    std::printf(
        "vesk mode=draw%s%s%s n=%d frames=%d mean_ms=%.3f fps=%.1f main_cpu_ms=%.3f render_cpu_ms=%.3f raster_cpu_ms=%.3f"
        " raster_sleeps=%.2f\n",
        g_clip ? "+clip" : "", g_surfaceOff ? "+nosurface" : "", g_roomColour ? "+colour" : "", g_count, kFrames,
        g_meanMs, 1000 / g_meanMs, (ThreadCpuMs() - g_startCpu) / kFrames,
        (ThreadsCpuMs("vesk-render") - g_startRenderCpu) / kFrames, (raster.cpuMs - g_startRaster.cpuMs) / kFrames,
        double(raster.sleeps - g_startRaster.sleeps) / double(std::max(raster.threads, 1)) / kFrames);
    std::fflush(stdout);
    Runner_State().runState = 0;
  }
  ++g_frame;
}

}  // namespace

int Bunnymark_Count() { return g_count; }
bool Bunnymark_SurfaceOff() { return g_surfaceOff; }

int main(int argc, char** argv) {
  if (argc > 1) g_count = std::atoi(argv[1]);
  for (int i = 2; i < argc; ++i) {
    g_clip = g_clip || std::strcmp(argv[i], "clip") == 0;
    g_surfaceOff = g_surfaceOff || std::strcmp(argv[i], "nosurface") == 0;
    g_roomColour = g_roomColour || std::strcmp(argv[i], "colour") == 0;
  }
  // Per process: helpers may run bunnymarks side by side.
  const std::string base = "/tmp/vesk_bunnymark_" + std::to_string(getpid());
  const std::string spec = base + ".json", game = base + ".win";
  std::ofstream(spec) << Game();
  const std::string write = "PYTHONPATH='" VESK_TOOLS_DIR "' python3 -m containerwriter " + spec + " " + game;
  if (std::system(write.c_str()) != 0) {
    std::fprintf(stderr, "the container writer failed\n");
    return 1;
  }
  Frame_Services().wait = AtFrame;
  // Options of the runner ("-multivb", "-novb") pass through.
  std::vector<const char*> runnerArgs = {argv[0], "-game", game.c_str()};
  for (int i = 2; i < argc; ++i)
    if (argv[i][0] == '-') runnerArgs.push_back(argv[i]);
  setenv("VESK_WINDOW", "sdl", 0);
  const int code = Runner_Main(int(runnerArgs.size()), runnerArgs.data());
  std::remove(spec.c_str());
  std::remove(game.c_str());
  return g_meanMs > 0 ? 0 : (code != 0 ? code : 1);
}
