#include "display.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/diagnostics.h"
#include "graphics/pipeline.h"
#include "graphics/device.h"
#include "graphics/display.h"
#include "graphics/graphics_setup.h"
#include "graphics/texture.h"
#include "input/input.h"
#include "platform/dialog.h"
#include "platform/env.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "builtins_display.h"
#include "command_line.h"
#include "frame.h"
#include "game_header.h"
#include "runner_state.h"
#include "startup.h"
#include "scene/scene.h"
#include "services/services.h"
#include "text/font.h"
#include "world/room.h"

namespace {

DisplayState g_display;
std::unique_ptr<GraphicsDevice> g_device;

const char* StartCaption() {
  const std::string& name = Runner_Config().header.displayName;
  return name.empty() ? kDefaultWindowCaption : name.c_str();
}

// An information box without owner, titled with the window caption.
void Display_MessageBox(const char* text) { Dialog_Current().showMessage(StartCaption(), text); }

// ---------------------------------------------------------------------------
// What the window procedure reports to the runner
// ---------------------------------------------------------------------------

void PostQuit() { Runner_State().quitReceived = true; }
bool LaunchedBySwitch() { return Runner_State().launchedBySwitch; }
void EndRun() { World_PendingRoom() = PENDING_END_GAME; }

// A size change waits ten frames, so that a drag in progress settles first.
void Resized(int32_t width, int32_t height) {
  g_display.pendingWidth = width;
  g_display.pendingHeight = height;
  g_display.windowModeCountdown = 10;
}

const WindowHooks kHooks{PostQuit, LaunchedBySwitch, EndRun, Platform_RegisterPauseEvent, Resized};

uint32_t WindowFlagsOf(uint32_t header, bool showCursorOption) {
  uint32_t flags = 0;
  if (header & header_flags::kFullScreen) flags |= WINDOW_FULLSCREEN;
  if (header & header_flags::kSizeable) flags |= WINDOW_SIZEABLE;
  if (header & header_flags::kBorderless) flags |= WINDOW_BORDERLESS;
  if ((header & header_flags::kShowCursor) && showCursorOption) flags |= WINDOW_SHOW_CURSOR;
  if (header & header_flags::kKeepAspect) flags |= WINDOW_KEEP_ASPECT;
  return flags;
}

// The view of the whole back buffer: viewport and projection.
void MapViewToBackBuffer() {
  const GR_DisplayFacts& display = GR_Display();
  GR_SetViewport(0, 0, display.width, display.height);
  GR_SetViewProjection(0.0f, 0.0f, static_cast<float>(display.width), static_cast<float>(display.height), 0.0f);
}

// The device and the window go before the libraries they use are unloaded.
// The command line wins over "options.ini"; neither: the platform's default.
void ApplyVertexBufferOptions() {
  const RunnerOptions& options = Runner_Options();
  const int32_t fromFile = Runner_WindowsOptions().vertexBufferMethod;
  GR_Batch_SetVertexBufferMethod(options.noVertexBuffer          ? GR_VB_METHOD_SYSTEM_MEMORY
                                 : options.multipleVertexBuffers ? GR_VB_METHOD_POOL
                                 : fromFile >= 0                 ? fromFile
                                                                 : GR_VB_METHOD_DEFAULT);
  // Intel's drivers clear wrongly: "-intel" says so, or the adapter's name
  // ("-vanillaGFX" trusts the driver whatever its name).
  const bool intel = options.intelWorkarounds ||
                     (!options.vanillaGraphics && GR_IsIntelAdapter(g_device->AdapterDescription()));
  if (intel && !GR_Batch_ManualClears()) {
    DebugConsole()->Output("Switching to manual clears\n");
    GR_Batch_SetManualClears(true);
  }
}

// Textures on demand ("options.ini") and compressed ("-compresstextures",
// where the driver offers S3TC; else the log says they are not).
void ApplyTextureOptions() {
  GR_TextureCreation creation;
  creation.onDemand = Runner_WindowsOptions().createTexturesOnDemand;
  creation.compress = Runner_Options().compressTextures && g_device->OffersCompressedTextures();
  if (Runner_Options().compressTextures && !creation.compress)
    OutputConsole()->Output("The graphics driver offers no S3TC compression: textures stay uncompressed\n");
  GR_Texture_SetCreation(creation);
}

void ReleaseAtExit() {
  static const bool registered = std::atexit(Runner_ShutdownDisplay) == 0;
  (void)registered;
}

// Dialogs over the game window wait until the render thread is idle: SDL
// shows its message boxes from a forked process, and a child forked while
// another thread holds a lock (the driver's, or an allocator's that is not
// reset at a fork, as the address sanitiser's) waits for it for ever.
void FinishDrawing() {
  if (g_device != nullptr) g_device->Finish();
}
// A run started with "-noerrors" has no one to answer a dialog (a test, a
// scripted run): once the option reset has turned the code-error dialog back
// on, its reports go to standard error and are answered Ignore (Abort when a
// fatal report offers nothing else), never to a box that waits for a click.
DialogChoice CodeErrorOverGame(std::string_view report, bool fatal) {
  if (Runner_Options().noErrors) return Dialog_Headless().showCodeError(report, fatal);
  FinishDrawing();
  return Dialog_SDL().showCodeError(report, fatal);
}
void MessageOverGame(std::string_view caption, std::string_view text) {
  FinishDrawing();
  Dialog_SDL().showMessage(caption, text);
}
DialogAnswer AskOverGame(const DialogAsk& ask) {
  FinishDrawing();
  return Dialog_SDL().ask(ask);
}
std::optional<std::string> PickFileOverGame(const FileDialogAsk& ask) {
  FinishDrawing();
  return Dialog_SDL().pickFile(ask);
}
const DialogBackend kDialogsOverGame{"sdl", CodeErrorOverGame, MessageOverGame, AskOverGame, PickFileOverGame};

}  // namespace

DisplayState& Display_State() { return g_display; }
const WindowHooks& Display_WindowHooks() { return kHooks; }

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

bool Runner_CreateWindow() {
  const RunnerConfig& config = Runner_Config();
  WindowDef def = Window_DefaultDef();
  // $VESK_WINDOW may name another window back end (tests use "dummy").
  const std::string chosen = Platform_GetEnv("VESK_WINDOW").value_or("");
  def.backend = !chosen.empty() ? chosen.c_str() : "sdl";
  def.width = config.header.windowWidth;
  def.height = config.header.windowHeight;
  def.flags = WindowFlagsOf(config.header.flags, config.options.showCursor);
  def.title = StartCaption();
  ReleaseAtExit();
  DebugConsole()->Output("CreateWindowEx\n");
  if (!Window_Create(def)) {
    OutputConsole()->Output("Failed to create mainwindow\n");
    return false;
  }
  // A window with nothing native under it (the dummy back end tests choose)
  // has no screen to show a dialog on, and $VESK_DIALOG=headless says no one
  // is there to answer one (tests on a real window): dialogs answer as
  // headless ones.
  Dialog_SetBackend(Window_Native() != nullptr && !Dialog_NoOneToAnswer() ? &kDialogsOverGame : nullptr);
  return true;
}

bool Runner_InitGraphics() {
  const RunnerConfig& config = Runner_Config();
  const GameOptions& options = config.options;
  // Display-mode changes have no counterpart here: the desktop keeps its mode.
  if (options.changeDisplayMode || options.depthCode != 0 || options.resolutionCode != 0 ||
      options.frequencyCode != 0) {
    DebugConsole()->Output("Display mode (depth %d, resolution %d, frequency %d) not changed: not supported\n",
                           options.depthCode, options.resolutionCode, options.frequencyCode);
  }
  int32_t width = config.header.windowWidth, height = config.header.windowHeight;
  DebugConsole()->Output("Enumerate Adapters\n");
  const std::vector<DisplayAdapter>& adapters = Display_EnumerateAdapters();
  // The window goes to the display whose modes suit the game's size best.
  const DisplayChoice choice = Display_ChooseMode(adapters, width, height);
  if (choice.adapter > 0 && Window_Exists() && (Window_State().flags & WINDOW_FULLSCREEN) == 0) {
    const WindowRect& bounds = adapters[size_t(choice.adapter)].bounds;
    Window_SetPosition(bounds.left + (bounds.right - bounds.left - Window_State().width) / 2,
                       bounds.top + (bounds.bottom - bounds.top - Window_State().height) / 2);
  }
  void* window = Window_Native();
  if (window == nullptr && !Runner_Options().headless && !Window_Exists()) {
    // A run on the desktop without its window would show nothing. A window
    // with nothing native under it (the dummy back end) draws into the
    // recording device, as a headless run does.
    Display_MessageBox("Failed to create mainwindow");
    return false;
  }
  if (Window_Exists()) {
    const WindowState& window = Window_State();
    width = window.width;
    height = window.height;
  }
  const bool fullscreen = Window_Exists() && (Window_State().flags & WINDOW_FULLSCREEN) != 0;
  // Full screen draws at the desktop's size.
  if (fullscreen) Window_GetClientSize(&width, &height);
  DebugConsole()->Output("GR_D3D_Init()\n");
  if (!GR_D3D_Init(window, width, height, config.header.flags)) return false;
  g_display.fullscreen = fullscreen;
  g_display.windowedWidth = Window_State().width;
  g_display.windowedHeight = Window_State().height;
  // The room is drawn at the game's own size, whatever size the screen left
  // the window.
  if (config.header.windowWidth > 0 && config.header.windowHeight > 0)
    GR_AppSurface_Reset(config.header.windowWidth, config.header.windowHeight);
  // Background and sprite textures are made as their chunks are read; fonts
  // already loaded (a later pass of the restart loop) get theirs here.
  DebugConsole()->Output("Background_InitTextures()\n");
  DebugConsole()->Output("Sprite_InitTextures()\n");
  DebugConsole()->Output("Font_InitTextures()\n");
  Font_InitTextures();
  return true;
}

bool GR_D3D_Init(void* window, int32_t width, int32_t height, uint32_t headerFlags) {
  // The device never outgrows the window's client area.
  if (window != nullptr) {
    int32_t cw = 0, ch = 0;
    Window_GetClientSize(&cw, &ch);
    if (cw > 0 && width > cw) width = cw;
    if (ch > 0 && height > ch) height = ch;
  }
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  g_display = DisplayState{};
  g_display.vsync = (headerFlags & header_flags::kVsync) != 0;
  GR_DisplayFacts& facts = GR_DisplayToFill();
  facts.width = facts.height = 0;
  facts.keepAspect = (headerFlags & header_flags::kKeepAspect) != 0;

  DebugConsole()->Output("Selected Resolution: %dx%d\n", width, height);
  GR_Graphics_Init(nullptr);
  g_device.reset();
  GR_DeviceDef def = GR_DefaultDeviceDef();
  def.backend = window != nullptr ? "opengl" : "recording";
  def.width = width;
  def.height = height;
  def.window = window;
  def.visible = window != nullptr;
  def.title = StartCaption();
  ReleaseAtExit();
  // The GPU's work and the present overlap the next frame's step.
  g_device = GR_DriveFromRenderThread(GR_CreateDevice(def));
  if (g_device == nullptr) {
    Display_MessageBox(
        "Failed to create Direct3D Device. Please check that your drivers are up-to-date. Alternatively try "
        "switching your computer to a lower resolution to reduce graphics memory requirements.");
    return false;
  }
  g_device->GetBackBufferSize(&facts.width, &facts.height);
  GR_Graphics_Init(g_device.get());
  // The application surface starts at the size asked for.
  GR_AppSurface_Reset(width, height);
  ApplyVertexBufferOptions();
  ApplyTextureOptions();
  GR_State_ApplyDefaults();
  GR_SetTextureInterpolation((headerFlags & header_flags::kInterpolate) != 0);
  g_device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
  MapViewToBackBuffer();
  // Vertical sync waits for the blank; otherwise frames go out at once and
  // the frame loop's timer paces them.
  g_device->SetSwapInterval(g_display.vsync ? 1 : 0);
  DebugConsole()->Output("Graphics initialisation end...\n");
  return true;
}

void Runner_ShutdownDisplay() {
  GR_Shutdown();
  GR_Graphics_Init(nullptr);
  g_device.reset();
  // No back buffer any more; the window's colour stays the game's.
  GR_DisplayFacts& facts = GR_DisplayToFill();
  facts.width = facts.height = 0;
  facts.keepAspect = false;
  Timing_Ports() = {};
  Window_Destroy();
  Window_Hooks() = {};
  Dialog_SetBackend(nullptr);
}

// ---------------------------------------------------------------------------
// Each frame
// ---------------------------------------------------------------------------

void Runner_ProcessMessages() { Window_ProcessMessages(); }

bool Display_Reset(int32_t width, int32_t height) {
  if (g_device == nullptr || width < 1 || height < 1) return false;
  if (g_display.antialias != 0 && (g_device->MultisampleLevels() & uint32_t(g_display.antialias)) == 0) {
    g_display.antialias = 0;
  }
  g_device->SetMultisampleType(uint32_t(g_display.antialias));
  const bool reset = GR_Display_Reset(width, height, Runner_Config().header.secondGeneration);
  // What the back buffer got, should the driver have refused the samples.
  g_display.antialias = int32_t(g_device->MultisampleType());
  if (!reset) return false;
  g_device->GetBackBufferSize(&GR_DisplayToFill().width, &GR_DisplayToFill().height);
  g_device->SetSwapInterval(g_display.vsync ? 1 : 0);
  MapViewToBackBuffer();
  g_display.pendingWidth = g_display.pendingHeight = -1;
  return true;
}

void Window_ApplyPendingSize() {
  const bool fullscreen = (Window_State().flags & WINDOW_FULLSCREEN) != 0;
  const bool modeChanges = Window_Exists() && fullscreen != g_display.fullscreen;
  if (!modeChanges && (g_display.pendingWidth <= 0 || g_display.pendingHeight <= 0)) return;
  if (modeChanges) {
    Window_SetFullscreenNow(g_display.fullscreen);
    // Back from full screen: the size the window had before.
    if (!g_display.fullscreen && g_display.pendingWidth <= 0 && g_display.windowedWidth > 0) {
      g_display.pendingWidth = g_display.windowedWidth;
      g_display.pendingHeight = g_display.windowedHeight;
    }
  }
  int32_t width = g_display.pendingWidth, height = g_display.pendingHeight;
  if (g_display.fullscreen && Window_Exists()) {
    Display_WindowModeSize(&width, &height);
  } else if (Window_Exists() && width > 0 && height > 0) {
    int32_t w = 0, h = 0;
    Window_GetClientSize(&w, &h);
    if (w != width || h != height) Window_SetClientSize(width, height);
  }
  if (width <= 0 || height <= 0) Display_WindowModeSize(&width, &height);
  Display_Reset(width, height);
  g_display.pendingWidth = g_display.pendingHeight = -1;
}

void Display_RequestFullscreen(bool on) {
  if (on == g_display.fullscreen) return;
  if (on) {
    g_display.windowedWidth = GR_Display().width;
    g_display.windowedHeight = GR_Display().height;
  }
  g_display.fullscreen = on;
  g_display.windowModeCountdown = 1;
}

void Display_LeaveFullscreen() {
  if (!g_display.fullscreen) return;
  g_display.fullscreen = false;
  if (g_display.windowModeCountdown == 1) g_display.windowModeCountdown = 0;
  Window_ApplyPendingSize();
}

void GR_Window_Reapply() {
  // The size a display change waits to apply goes to the window first.
  if (g_display.pendingWidth <= 0 || g_display.pendingHeight <= 0 || !Window_Exists()) return;
  if ((Window_State().flags & WINDOW_FULLSCREEN) != 0) return;
  int32_t w = 0, h = 0;
  Window_GetClientSize(&w, &h);
  if (w != g_display.pendingWidth || h != g_display.pendingHeight)
    Window_SetClientSize(g_display.pendingWidth, g_display.pendingHeight);
}

void Display_WaitForVBlank() {
  if (!Runner_Options().manualVsync || !g_display.vsync || g_display.windowModeCountdown == 1) return;
  WindowDisplayMode mode;
  const double period = Window_DisplayMode(&mode) && mode.refreshRate > 0 ? 1e6 / mode.refreshRate : 16666.666;
  const double target = 1e6 / double(std::max(Runner_TargetFrameRate(), 1));
  uint64_t now = Timing_Time();
  if (g_display.lastPresent != kNoPresent) {
    const double elapsed = double(now - g_display.lastPresent);
    if (elapsed - double(g_display.presentError) < target) {
      // Sleep to within most of a refresh of the frame's turn; the present
      // (swap interval 1) then waits for the vertical blank.
      const double sleep = target - 0.9 * period - elapsed + double(g_display.presentError);
      Timing_Sleep(int64_t(std::clamp(sleep, 0.0, 1e6)));
      now = Timing_Time();
    }
    const double error = double(g_display.lastPresent) + target + double(g_display.presentError) - double(now);
    g_display.presentError = int64_t(std::clamp(error, -period, period));
  }
  g_display.lastPresent = now;
}

uint32_t Display_MultisampleLevels() { return g_device != nullptr ? g_device->MultisampleLevels() : 0; }

bool Runner_BeginFrame() {
  if (g_device == nullptr) return false;
  if (g_display.windowModeCountdown > 1) {
    GR_Window_Reapply();
    --g_display.windowModeCountdown;
  } else if (g_display.windowModeCountdown == 1) {
    g_display.windowModeCountdown = 0;
    Window_ApplyPendingSize();
  }

  // The window behind the room: its colour, which also fills the bars
  // beside the letterbox. The back buffer's contents after a present are
  // not kept, so every frame starts from it.
  GR_D3D_StartFrame();
  GR_SetViewport(0, 0, GR_Display().width, GR_Display().height);
  GR_D3D_Clear(0xFF000000u | GR_Display().windowColour, 1.0f, 7);
  return true;
}

void Display_SetWindowColour(uint32_t colour) { GR_DisplayToFill().windowColour = colour & 0xFFFFFFu; }

void Display_DrawVirtualKeys() {
  const std::vector<VirtualKeyRect> keys = VirtualKey_Shown();
  if (keys.empty() || g_device == nullptr) return;
  const GuiLayer& gui = Gui_Layer();
  const int32_t w = GR_Display().width, h = GR_Display().height;
  const float guiWidth = float(gui.width >= 0 ? gui.width : w), guiHeight = float(gui.height >= 0 ? gui.height : h);
  if (guiWidth <= 0 || guiHeight <= 0) return;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  Window_GetLetterbox(&left, &top, &right, &bottom);
  const auto mapX = [&](int32_t x) { return float(x) / guiWidth * float(w - 2 * left) + float(left); };
  const auto mapY = [&](int32_t y) { return float(y) / guiHeight * float(h - 2 * top) + float(top); };
  GR_WindowPixels saved;
  GR_WindowPixels_Begin(&saved, w, h);
  auto* v = static_cast<GR_VertexTextured*>(
      GR_Batch_Alloc(D3DPT_TRIANGLELIST, 0, GR_VERTEX_TEXTURED, int32_t(keys.size()) * 6));
  if (v != nullptr) {
    for (const VirtualKeyRect& k : keys) {
      const float x0 = mapX(k.left), y0 = mapY(k.top), x1 = mapX(k.right), y1 = mapY(k.bottom);
      const float xs[6] = {x0, x1, x1, x1, x0, x0}, ys[6] = {y0, y0, y1, y1, y1, y0};
      for (int i = 0; i < 6; ++i) *v++ = GR_VertexTextured{xs[i], ys[i], 0.5f, 0xFFFFFFFFu, 0, 0};
    }
  }
  GR_WindowPixels_End(saved);
}

bool Runner_EndFrame(bool present) {
  if (g_device == nullptr || !GR_D3D_EndScene()) return false;
  Display_WaitForVBlank();  // the frame's turn, before its present
  return GR_D3D_Present(present);
}

bool Runner_PresentFrame() { return Runner_BeginFrame() && Runner_EndFrame(true); }
