// A client with a few game units of its own (units.cpp), for tests that run the whole
// runner on a container built by our writer. "--list-units" prints the unit
// names in code-index order, one a line. "--frames N" (before the runner's
// own options) runs N frames without pacing and prints every event that runs
// as "frame <f> <unit> <instance id>"; "--push-key F" after it pushes an SDL
// key-down of A after frame F and its key-up after frame F + 2.
// $VESK_TEST_PUSH pushes more SDL events (PushScriptedEvents).
// "--capture-audio FILE" (after those) opens the capture device and appends
// each frame's 800 frames of sound (1/60 s, 16-bit stereo) to FILE.
// "--dump-resources" (before the runner's options) prints the loaded
// resource tables and ends before the first frame (resource_dump.cpp);
// "--dump-builtins" likewise prints the builtin registry (builtin_dump.cpp).
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "assets/sprite.h"
#include "audio/audio.h"
#include "core/builtins.h"
#include "core/game_api.h"
#include "core/program.h"
#include "graphics/device_recording.h"
#include "graphics/graphics_setup.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "images/bitmap32.h"
#include "images/image_decode.h"
#include "platform/dialog.h"
#include "platform/priority.h"
#include "platform/window.h"
#include "runner/display.h"
#include "runner/frame.h"
#include "runner/process_entry.h"
#include "runner/runner_state.h"
#include "services/debug_overlay.h"
#include "services/dialogs.h"
#include "text/font.h"
#include "text/text.h"
#include "world/events.h"
#include "world/instance.h"
#include "world/room.h"

namespace {

// Builtins for the wiring tests' units, registered before the runner's own:
// a time line with one moment that names a script, and bare objects of the
// object table for the collector to find.
void F_TestTimeLineAddScript(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t timeline = TimeLine_Add();
  TimeLine_Data(timeline)->AddMoment(RValue_ToInt32(&args[1]), Script_Find(RValue_StringText(&args[0])));
  result = RValue_MakeReal(timeline);
}
void F_TestObjectNew(RValue& result, CInstance*, CInstance*, int, RValue*) {
  result.kind = VALUE_OBJECT;
  result.obj = ZRObjectBase_Alloc(0, VALUE_UNSET, false);
}
void F_TestObjectCount(RValue& result, CInstance*, CInstance*, int, RValue*) {
  result = RValue_MakeReal(ObjectTable_Get().count);
}
// Writes the back buffer as a PNG to `path` (a window's device only; the
// recording device has no pixels). True when written.
bool SaveBackBuffer(const char* path) {
  GraphicsDevice* device = GR_D3D_Device();
  if (path == nullptr || device == nullptr) return false;
  GR_Batch_Flush();
  int32_t w = 0, h = 0;
  device->GetBackBufferSize(&w, &h);
  CBitmap32 frame(w, h);
  if (!frame.valid || !device->ReadTargetPixels(device->GetBackBuffer(), 0, 0, w, h, frame.pixels.data())) return false;
  std::vector<uint8_t> png;
  if (!PNG_Encode(frame.ToRGBA().data(), w, h, &png)) return false;
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);
  return true;
}

// The back buffer to $VESK_TEST_SCREENSHOT; result 1 when written.
void F_TestScreenSave(RValue& result, CInstance*, CInstance*, int, RValue*) {
  result = RValue_MakeReal(SaveBackBuffer(std::getenv("VESK_TEST_SCREENSHOT")) ? 1 : 0);
}

// Calls the builtin named by the first argument with the others, so that a
// unit can reach builtins that only one generation of games registers;
// -12345 when the game has no such builtin.
void F_TestCallBuiltin(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  result = RValue_MakeReal(-12345);
  BuiltinFunction fn = nullptr;
  if (argc < 1) return;
  Builtin_GetEntry(Builtin_Find(RValue_StringText(&args[0])), nullptr, &fn, nullptr, nullptr);
  if (fn != nullptr) fn(result, self, other, argc - 1, args + 1);
}

// The headless dialog back end's script: (ok, text, second) queues an
// answer, (path) a picked file ("" cancels); the count of dialogs asked.
void F_TestDialogAnswer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  Dialog_HeadlessQueueAnswer({RValue_ToReal(&args[0]) != 0, RValue_StringText(&args[1]), RValue_StringText(&args[2])});
  result = RValue_MakeReal(0);
}
void F_TestDialogFile(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const std::string path = RValue_StringText(&args[0]);
  Dialog_HeadlessQueueFile(path.empty() ? std::nullopt : std::optional<std::string>(path));
  result = RValue_MakeReal(0);
}
void F_TestDialogAsks(RValue& result, CInstance*, CInstance*, int, RValue*) {
  result = RValue_MakeReal(Dialog_HeadlessAskCount());
}

// The draws the recording device has received so far (the batch flushed
// first); -1 on another device.
void F_TestRecordedDraws(RValue& result, CInstance*, CInstance*, int, RValue*) {
  GR_Batch_Flush();
  auto* device = dynamic_cast<GR_RecordingDevice*>(GR_D3D_Device());
  result = RValue_MakeReal(device != nullptr ? double(device->draws.size()) : -1);
}

// Every textured vertex the recording device received since the log last
// restarted (the batch flushed first), one line each: "vertex LABEL x y
// colour u v"; then the log restarts. An empty label prints nothing.
void F_TestRecordedVertices(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  GR_Batch_Flush();
  auto* device = dynamic_cast<GR_RecordingDevice*>(GR_D3D_Device());
  result = RValue_MakeReal(-1);
  if (device == nullptr) return;
  const std::string label = RValue_StringText(&args[0]);
  size_t count = 0;
  for (const GR_RecordedDraw& d : device->draws) {
    if (label.empty() || d.stride != sizeof(GR_VertexTextured)) continue;
    std::vector<GR_VertexTextured> v(d.vertices.size() / sizeof(GR_VertexTextured));
    std::memcpy(v.data(), d.vertices.data(), v.size() * sizeof(GR_VertexTextured));
    for (const GR_VertexTextured& p : v) {
      std::printf("vertex %s %.4f %.4f %08x %.4f %.4f\n", label.c_str(), p.x, p.y, p.colour, p.u, p.v);
    }
    count += v.size();
  }
  device->ClearLog();
  result = RValue_MakeReal(double(count));
}

// The recording device's draw calls since the log restarted (the batch
// flushed first): argument 0 counts draws from memory, 1 draws from vertex
// buffers; -1 on another device.
void F_TestDeviceDrawCalls(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  GR_Batch_Flush();
  auto* device = dynamic_cast<GR_RecordingDevice*>(GR_D3D_Device());
  const GR_DeviceOp op = RValue_ToReal(&args[0]) == 0 ? GR_DeviceOp::DrawPrimitiveUP : GR_DeviceOp::DrawPrimitive;
  result = RValue_MakeReal(device != nullptr ? double(device->CountCalls(op)) : -1);
}

// A stand-in for a connected remote debugger (argument 1) or none (0): the
// modal dialogs' poll thread start and stop are written to stderr, where the
// headless dialogs write too.
bool g_debuggerConnected = false;
void F_TestDebuggerConnect(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  g_debuggerConnected = RValue_ToReal(&args[0]) != 0;
  DialogServices& dialogs = Dialog_Services();
  dialogs.debuggerConnected = [] { return g_debuggerConnected; };
  dialogs.startDebuggerPoll = [] { std::fputs("debugger poll start\n", stderr); };
  dialogs.stopDebuggerPoll = [] { std::fputs("debugger poll stop\n", stderr); };
  result = RValue_MakeReal(0);
}

// The window's title as its back end shows it (what set_application_title
// sets), and the main thread's nice value (set_program_priority).
void F_TestWindowTitle(RValue& result, CInstance*, CInstance*, int, RValue*) {
  auto* window = static_cast<SDL_Window*>(Window_Native());
  RValue_CreateString(&result, window != nullptr ? SDL_GetWindowTitle(window)
                               : Window_Exists() ? Window_Dummy_Title()
                                                 : "");
}
void F_TestMainThreadNice(RValue& result, CInstance*, CInstance*, int, RValue*) {
  result = RValue_MakeReal(Priority_MainThreadNice());
}

// The recording device's textures: argument 0 counts those alive now, 1
// the compressed ones made; -1 on another device.
void F_TestDeviceTextures(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  GR_Batch_Flush();
  auto* device = dynamic_cast<GR_RecordingDevice*>(GR_D3D_Device());
  if (device == nullptr) {
    result = RValue_MakeReal(-1);
    return;
  }
  result = RValue_MakeReal(RValue_ToReal(&args[0]) == 0 ? double(device->LiveTextures()) : device->compressedMade);
}

// The OpenGL device's sprite rectangles drawn as points: (on) lets them go
// so where they fill their points or sends them as triangles; the draws made
// so far, argument 0 into the window's framebuffer, 1 into ours.
void F_TestRectsAsPoints(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  GR_GL_SetRectPoints(RValue_ToReal(&args[0]) != 0 ? GR_GLRectPoints::kWhereTheyFill : GR_GLRectPoints::kNever);
  result = RValue_MakeReal(0);
}
void F_TestRectPointDraws(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const GR_GLRectPointDraws drawn = GR_GL_RectPointDraws();
  result = RValue_MakeReal(double(RValue_ToReal(&args[0]) == 0 ? drawn.intoWindow : drawn.intoOurs));
}

const BuiltinSpec kTestBuiltins[] = {
    {"test_timeline_add_script", F_TestTimeLineAddScript, 2},
    {"test_object_new", F_TestObjectNew, 0},
    {"test_object_count", F_TestObjectCount, 0},
    {"test_screen_save", F_TestScreenSave, 0},
    {"test_call_builtin", F_TestCallBuiltin, -1},
    {"test_dialog_answer", F_TestDialogAnswer, 3},
    {"test_dialog_file", F_TestDialogFile, 1},
    {"test_dialog_asks", F_TestDialogAsks, 0},
    {"test_recorded_draws", F_TestRecordedDraws, 0},
    {"test_recorded_vertices", F_TestRecordedVertices, 1},
    {"test_debugger_connect", F_TestDebuggerConnect, 1},
    {"test_device_draw_calls", F_TestDeviceDrawCalls, 1},
    {"test_window_title", F_TestWindowTitle, 0},
    {"test_main_thread_nice", F_TestMainThreadNice, 0},
    {"test_device_textures", F_TestDeviceTextures, 1},
    {"test_rects_as_points", F_TestRectsAsPoints, 1},
    {"test_rect_point_draws", F_TestRectPointDraws, 1},
};

int g_frames = 0;
int g_pushKeyFrame = -1;

void PushKeyA(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = SDL_SCANCODE_A;
  e.key.keysym.sym = SDLK_a;
  SDL_PushEvent(&e);
}
// $VESK_TEST_PUSH: SDL events to push in frames' waits, "<frame> <event>"
// entries separated by ";": "text <utf8>" (one text event), "move <x> <y>",
// "press <x> <y>" and "release <x> <y>" (the left button there, with no
// move before it).
void PushScriptedEvents(int frame) {
  const char* script = std::getenv("VESK_TEST_PUSH");
  if (script == nullptr) return;
  std::istringstream entries(script);
  for (std::string entry; std::getline(entries, entry, ';');) {
    std::istringstream words(entry);
    int at = -1;
    std::string kind;
    if (!(words >> at >> kind) || at != frame) continue;
    SDL_Event e{};
    if (kind == "text") {
      std::string text;
      words >> text;
      e.type = SDL_TEXTINPUT;
      std::snprintf(e.text.text, sizeof e.text.text, "%s", text.c_str());
    } else if (kind == "move") {
      e.type = SDL_MOUSEMOTION;
      words >> e.motion.x >> e.motion.y;
    } else if (kind == "press" || kind == "release") {
      e.type = kind == "press" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      words >> e.button.x >> e.button.y;
    } else {
      continue;
    }
    SDL_PushEvent(&e);
  }
}
int g_frameLimit = 0;
bool g_started = false;

// With $VESK_TEST_FRAME_SCREENSHOT set, the last frame, finished (the cursor
// and the virtual keys drawn over it), is saved there before its present.
void ShotOfTheLastFrame() {
  if (g_frames == g_frameLimit - 1)
    std::printf("final screenshot %d\n", SaveBackBuffer(std::getenv("VESK_TEST_FRAME_SCREENSHOT")) ? 1 : 0);
}
int g_closeAt = 0;
FILE* g_capture = nullptr;

void TraceEvent(CInstance* self, int32_t, int32_t, int32_t, const CEvent* event) {
  const char* unit = event->code != nullptr ? event->code->name : "";
  std::printf("frame %d %s %d\n", g_frames, unit, self != nullptr ? self->id : -1);
}

// Counts frames at the wait that starts each; the wait after the last frame
// stops the run. Captured sound is taken for each frame that ended.
void StartFrame(int64_t) {
  if (g_started) {
    if (g_capture != nullptr) {
      int16_t samples[800 * 2];
      if (AudioCapture_Render(samples, 800) == 800) std::fwrite(samples, sizeof samples, 1, g_capture);
      std::fflush(g_capture);
    }
    ++g_frames;
  }
  g_started = true;
  // A key pushed in frame F's wait is pumped after frame F, so the game
  // sees it from frame F + 1 on.
  if (g_frames == g_pushKeyFrame) PushKeyA(SDL_KEYDOWN);
  PushScriptedEvents(g_frames);
  if (g_pushKeyFrame >= 0 && g_frames == g_pushKeyFrame + 2) PushKeyA(SDL_KEYUP);
  if (g_frames >= g_frameLimit) Runner_State().runState = 0;
}

// A headless run has no window of its own: the dummy back end stands in, and
// its close event goes through the runner's message pump.
void CloseAt(int64_t) {
  if (!Window_Exists()) {
    WindowDef def = Window_DefaultDef();
    def.backend = "dummy";
    Window_Create(def);
  }
  if (++g_frames == g_closeAt) {
    WindowEvent close;
    close.kind = WindowEventKind::Close;
    Window_Dummy_Push(close);
    Runner_ProcessMessages();
  }
  if (g_frames > g_closeAt + 50) Runner_State().runState = 0;  // the close was lost
}

}  // namespace

// Called by the drawing unit: flushes the batch and prints each draw the
// recording device received.
void TestClient_PrintRecordedDraws() {
  GR_Batch_Flush();
  if (auto* device = dynamic_cast<GR_RecordingDevice*>(GR_D3D_Device())) {
    for (const GR_RecordedDraw& d : device->draws)
      std::printf("draw type %u primitives %u stride %u textured %d\n", d.type, d.primitives, d.stride,
                  d.texture != 0 ? 1 : 0);
  }
}

// Each draw of 16-byte vertices as its type, vertex count, first and last
// vertex (x y, colour as 0xAARRGGBB), then the log restarts.
void TestClient_PrintRecordedStrips() {
  GR_Batch_Flush();
  auto* device = dynamic_cast<GR_RecordingDevice*>(GR_D3D_Device());
  if (device == nullptr) return;
  for (const GR_RecordedDraw& d : device->draws) {
    if (d.stride != sizeof(GR_VertexColour) || d.vertices.size() < sizeof(GR_VertexColour)) continue;
    std::vector<GR_VertexColour> v(d.vertices.size() / sizeof(GR_VertexColour));
    std::memcpy(v.data(), d.vertices.data(), v.size() * sizeof(GR_VertexColour));
    std::printf("strip type %u vertices %zu from %g %g to %g %g colour %08x\n", d.type, v.size(), v.front().x,
                v.front().y, v.back().x, v.back().y, v.front().colour);
  }
  device->ClearLog();
}

void TestClient_DumpResourcesAtFirstFrame();  // resource_dump.cpp
void TestClient_DumpBuiltinsAtFirstFrame();   // builtin_dump.cpp
void TestClient_RegisterPadBuiltins();        // pad_builtins.cpp
void TestClient_RegisterMouseBuiltins();      // mouse_builtins.cpp

// With $VESK_TEST_PRINT_OVERLAY set, what the recording device received is
// printed as each debug overlay ends (the log restarts when a frame is
// presented, right after), and each text the overlay drew ("overlay text
// ..."); on a window's device the frame with its overlay goes to
// $VESK_TEST_SCREENSHOT.
size_t g_overlayFirstDraw = 0;  // the first draw of the overlay being drawn

// The overlay's texts, read back from the glyph quads of the built-in font
// that the recording device received since the overlay began: a text ends
// where the pen does not stand where the last glyph's advance left it.
void PrintOverlayTexts() {
  auto* device = dynamic_cast<GR_RecordingDevice*>(GR_D3D_Device());
  if (device == nullptr) return;
  GR_Batch_Flush();
  const int32_t current = Text_GetFont();
  Text_SetFont(-1);
  const CFontKD* font = Text_WorkingFont();
  Text_SetFont(current);
  if (font == nullptr) return;
  // The sheet's cells on its texture: the page entry's place, else the font's own.
  const TexturePageEntry* entry = font->PageEntry();
  const TextureSlot* slot = GR_Texture_GetSlot(entry != nullptr ? entry->texturePage : font->ownTexture);
  if (slot == nullptr || slot->texture == nullptr) return;
  const float left = entry != nullptr ? entry->sourceX : 0, top = entry != nullptr ? entry->sourceY : 0;
  std::string text;
  float penX = 0, penY = 0;
  auto end = [&text] {
    if (!text.empty()) std::printf("overlay text %s\n", text.c_str());
    text.clear();
  };
  for (size_t i = g_overlayFirstDraw; i < device->draws.size(); ++i) {
    const GR_RecordedDraw& d = device->draws[i];
    if (d.texture != slot->texture->device || d.stride != sizeof(GR_VertexTextured)) continue;
    std::vector<GR_VertexTextured> v(d.vertices.size() / sizeof(GR_VertexTextured));
    std::memcpy(v.data(), d.vertices.data(), v.size() * sizeof(GR_VertexTextured));
    for (size_t q = 0; q + 5 < v.size(); q += 6) {
      // The glyph whose cell holds the quad's texture centre.
      const float u = (v[q].u + v[q + 2].u) / 2 / slot->texelWidth - left;
      const float w = (v[q].v + v[q + 2].v) / 2 / slot->texelHeight - top;
      const FontGlyph* glyph = nullptr;
      for (const FontGlyph& g : font->glyphs) {
        if (std::abs(g.x + g.width / 2.0f - u) < 0.6f && std::abs(g.y + g.height / 2.0f - w) < 0.6f) glyph = &g;
      }
      if (glyph == nullptr) {
        end();
        continue;
      }
      // The pen the quad was drawn from.
      const float x = v[q].x + font->border - float(glyph->offset), y = v[q].y + font->border;
      if (!text.empty() && (std::abs(x - penX) > 0.6f || std::abs(y - penY) > 0.1f)) end();
      text += char(glyph->code);
      penX = x + float(glyph->shift), penY = y;
    }
  }
  end();
}

void PrintOverlayDraws() {
  static const DebugOverlayDraw graphics = DebugOverlay_GraphicsDraw();
  DebugOverlay_Draw().begin = [](int32_t width, int32_t height) {
    graphics.begin(width, height);
    GR_Batch_Flush();
    auto* device = dynamic_cast<GR_RecordingDevice*>(GR_D3D_Device());
    g_overlayFirstDraw = device != nullptr ? device->draws.size() : 0;
  };
  DebugOverlay_Draw().end = [] {
    PrintOverlayTexts();
    graphics.end();
    std::printf("overlay drawn\n");
    TestClient_PrintRecordedDraws();
    RValue saved;
    F_TestScreenSave(saved, nullptr, nullptr, 0, nullptr);
  };
}

int main(int argc, char** argv) {
  Builtin_RegisterTable(kTestBuiltins);
  TestClient_RegisterPadBuiltins();
  TestClient_RegisterMouseBuiltins();
  if (std::getenv("VESK_TEST_PRINT_OVERLAY") != nullptr) PrintOverlayDraws();
  if (argc >= 3 && std::strcmp(argv[1], "--close-at") == 0) {
    // The window's close button at the start of frame N (through the window
    // procedure, as the window back end reports it).
    g_closeAt = std::atoi(argv[2]);
    Frame_Services().wait = CloseAt;
    argv[2] = argv[0];
    return Runner_Main(argc - 2, argv + 2);
  }
  if (argc >= 3 && std::strcmp(argv[1], "--frames") == 0) {
    g_frameLimit = std::atoi(argv[2]);
    char* program = argv[0];
    if (argc >= 5 && std::strcmp(argv[3], "--push-key") == 0) {
      g_pushKeyFrame = std::atoi(argv[4]);
      argv += 2;
      argc -= 2;
    }
    Event_SetTraceHook(TraceEvent);
    Frame_Services().wait = StartFrame;
    if (std::getenv("VESK_TEST_FRAME_SCREENSHOT") != nullptr) Frame_Services().drawn = ShotOfTheLastFrame;
    argv[2] = program;
    argc -= 2;
    argv += 2;
    if (argc >= 3 && std::strcmp(argv[1], "--capture-audio") == 0) {
      g_capture = std::fopen(argv[2], "wb");
      AudioOutput_Select(AudioOutputKind::Capture);
      argv[2] = argv[0];
      argc -= 2;
      argv += 2;
    }
    return Runner_Main(argc, argv);
  }
  if (argc >= 2 && std::strcmp(argv[1], "--dump-resources") == 0) {
    TestClient_DumpResourcesAtFirstFrame();
    argv[1] = argv[0];
    return Runner_Main(argc - 1, argv + 1);
  }
  if (argc >= 2 && std::strcmp(argv[1], "--dump-builtins") == 0) {
    TestClient_DumpBuiltinsAtFirstFrame();
    argv[1] = argv[0];
    return Runner_Main(argc - 1, argv + 1);
  }
  if (argc == 2 && std::strcmp(argv[1], "--list-units") == 0) {
    const CompiledGameInfo* info = GameUnits_Info();
    for (int32_t i = 0; i < info->unitCount; ++i) std::printf("%s\n", info->units[i].name);
    return 0;
  }
  return Runner_Main(argc, argv);
}
