// The game probe: the whole client (the runner with the game's units) that a
// test drives frame by frame over two pipes. It runs without a window or a
// sound card: the dummy window back end draws into the recording device,
// dialogs answer as headless ones do, sound goes to the null device, and the
// clock is fake (one frame of the room's speed passes per frame).
//
// $VESK_PROBE_FDS is "<read fd>,<write fd>". At the start of every frame the
// probe reads commands, one a line, and answers each with one line of JSON,
// until a command runs frames:
//
//   step N                         run N frames; answers {"frame": <frames run>}
//   get PLACE VAR [INDEX]          a variable's value (VAR "f|var": f of it;
//                                  a pointer answers {"pointer": "0x..."})
//   set PLACE VAR JSON [INDEX]     sets it; answers null
//   call PLACE NAME JSON_ARGS      calls a script or builtin with self = PLACE
//                                  (NAME "f|g": f of g's result)
//   repeat N PLACE NAME JSON_ARGS  the same call N times in a row; answers the last result
//   count WHAT                     instances:<object>, ds_map, ds_list, ds_grid,
//                                  particle_systems, particle_types, emitters,
//                                  surfaces, buffers, sockets, audio_emitters,
//                                  fixtures, device_textures (the recording
//                                  device's), spare_targets (those kept for reuse),
//                                  remembered_answers (collision answers given from memory),
//                                  heap_kib (the heap's bytes in use, in KiB)
//   particles SYSTEM               the system's live particles, oldest first:
//                                  [[x, y, type, direction, speed, age, colour], ...]
//   trace NAME[,NAME...]           logs every call of these builtins from now on
//                                  (or of the runner's own extension functions,
//                                  the window libraries' stand-ins)
//   untrace NAME[,NAME...]         logs them no more (a stubbed one stays stubbed)
//   traced                         the calls logged since the last "traced"
//                                  (a call of draw_self ends with what it draws
//                                  with: {"sprite_index": ..., "image_blend": ...})
//   stub NAME JSON                 the builtin does nothing and answers JSON
//                                  (logged as a traced call); "unstub NAME" undoes it.
//                                  An answer {"by_first_argument": {"2": 1}, "otherwise": 0}
//                                  depends on the call's first argument (a number);
//                                  "by_second_argument" likewise on its second;
//                                  {"in_turn": [1, 2], "otherwise": 0} answers its
//                                  calls with 1, then 2, then 0
//   pickfile [PATH]                the next file dialog picks PATH (none: cancelled)
//   answer TEXT / cancel           the next question dialog is answered TEXT (OK),
//                                  or cancelled
//   screen W H                     the dummy window's screen is W x H from now on
//   window                         what the window was asked to do since it was made:
//                                  {"flashes": N, "minimises": N}
//   mouse X Y                      the pointer moves to (X, Y) of the window (in
//                                  a real window the window system's pointer too)
//   press B / release B            mouse button B (1 left, 2 right, 3 middle)
//   keydown K / keyup K            the key of Windows virtual-key code K
//   type TEXT                      typed text
//   ondraw PLACE NAME JSON_ARGS    calls NAME at the end of the next drawn frame
//                                  (after the GUI pass), with self = PLACE
//   screenshot PATH                writes the next drawn frame as a PNG (a
//                                  window's device only: run with VESK_WINDOW=sdl)
//   room                           the current room's name
//   large_block_mapped             whether a block of 31 MiB the C heap hands out
//                                  now is a mapping of its own (null under the
//                                  address sanitiser, whose allocator is its own)
//   sanitised                      whether the client runs under the address
//                                  sanitiser (whose allocator is its own)
//   inject JSON                    delivers a message to the client object's
//                                  networking event as the network poll does:
//                                  {"hex": payload, "socket": id (the global
//                                  client), "size": n (the payload's), "type": 3,
//                                  "ip": "127.0.0.1", "port": 6510}; answers
//                                  {"kept": whether the buffer outlived the event}
//   frame_us N                     each later frame takes N microseconds
//   fps_real X                     each later frame's step reads fps_real X
//                                  (below 0: the measured rate again)
//
// $VESK_PROBE_SCREEN ("1280x720") sets the size of the dummy window's
// screen (1920x1080 by default).
//
// "--dump-resources" as the first argument prints the resource tables the
// client loaded (as the test client does) and ends before the first frame;
// "--frames N" runs N frames with no test at the other end.
//
// PLACE is "global", "none" (no instance), an object name (reads take the first
// instance, writes go to every one), or an instance id. Values are JSON:
// numbers, strings, null for undefined, arrays (one row: a list; more: a
// list of rows); a value given as {"bytes": HEX} is the string of those bytes
// (damaged UTF-8 too), and a string answered holds the text's bytes as they
// are. A command the probe cannot do answers {"error": "..."}.
// When the game ends the pipe closes.
#include <json-c/json.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "audio/audio.h"
#include "audio/audio_engine.h"
#include "core/builtins.h"
#include "core/game_api.h"
#include "core/program.h"
#include "core/sanitised.h"
#include "core/value.h"
#include "data/buffer_table.h"
#include "ds/ds.h"
#include "files/json.h"
#include "graphics/device.h"
#include "graphics/device_recording.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "images/bitmap32.h"
#include "images/image_decode.h"
#include "net/net_internal.h"
#include "particles/particle_model.h"
#include "particles/particles.h"
#include "physics/physics_fixture.h"
#include "physics/physics_object.h"
#include "physics/physics_world.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "runner/display.h"
#include "runner/frame.h"
#include "runner/process_entry.h"
#include "runner/runner_state.h"
#include "support/heap_bytes.h"
#include "support/network_event.h"
#include "world/instance.h"
#include "world/room.h"
#include "world/unit_world.h"

namespace {

FILE* g_in = nullptr;
FILE* g_out = nullptr;

// The next line of `in` without a length limit; false at its end.
bool ReadLine(FILE* in, std::string* line) {
  line->clear();
  char piece[1 << 16];
  while (std::fgets(piece, sizeof piece, in) != nullptr) {
    line->append(piece);
    if (!line->empty() && line->back() == '\n') return true;
  }
  return !line->empty();
}

int64_t g_framesToRun = 0;
int64_t g_framesRun = 0;
uint64_t g_clock = 1000000;
int64_t g_frameMicroseconds = 0;  // 0: the room's speed
double g_fpsReal = -1;            // below 0: as measured

void Answer(const std::string& json) {
  std::fputs(json.c_str(), g_out);
  std::fputc('\n', g_out);
  std::fflush(g_out);
}
void AnswerError(const std::string& text) {
  json_object* o = json_object_new_object();
  json_object_object_add(o, "error", json_object_new_string(text.c_str()));
  Answer(json_object_to_json_string_ext(o, JSON_C_TO_STRING_PLAIN));
  json_object_put(o);
}

// ---------------------------------------------------------------------------
// Values as JSON

json_object* ToJson(const RValue* v) {
  if (v->IsArray()) {
    const ArrayRef* array = v->arr;
    auto row = [](const ArrayRow& r) {
      json_object* list = json_object_new_array();
      for (int32_t i = 0; i < r.length; ++i) json_object_array_add(list, ToJson(&r.items[i]));
      return list;
    };
    if (array == nullptr || array->rowCount == 0) return json_object_new_array();
    if (array->rowCount == 1) return row(array->rows[0]);
    json_object* rows = json_object_new_array();
    for (int32_t i = 0; i < array->rowCount; ++i) json_object_array_add(rows, row(array->rows[i]));
    return rows;
  }
  if (v->IsString()) return json_object_new_string(RValue_StringText(v));
  // Undefined, and a variable that was never set: null.
  if (v->IsUndefined() || v->Kind() == VALUE_UNSET) return nullptr;
  // A pointer (a window's handle) has no number: {"pointer": "0x..."}.
  if (v->Kind() == VALUE_PTR) {
    char address[32];
    std::snprintf(address, sizeof address, "%p", v->ptr);
    json_object* pointer = json_object_new_object();
    json_object_object_add(pointer, "pointer", json_object_new_string(address));
    return pointer;
  }
  RValue copy = *v;
  return json_object_new_double(RValue_ToReal(&copy));
}

std::string JsonText(const RValue* v) {
  json_object* json = ToJson(v);
  std::string text = json != nullptr ? json_object_to_json_string_ext(json, JSON_C_TO_STRING_PLAIN) : "null";
  json_object_put(json);
  return text;
}

// The bytes a text of hex digits spells, two digits a byte.
std::string BytesOfHex(const char* hex) {
  std::string bytes;
  for (size_t i = 0; hex[i] != '\0' && hex[i + 1] != '\0'; i += 2) {
    bytes.push_back(char(std::strtoul(std::string(hex + i, 2).c_str(), nullptr, 16)));
  }
  return bytes;
}

// A JSON value as a script value (arrays: one row). {"bytes": HEX} is the
// string of those bytes, whether or not they are UTF-8.
game::Value FromJson(json_object* json) {
  json_object* hex = nullptr;
  if (json_object_is_type(json, json_type_object) && json_object_object_get_ex(json, "bytes", &hex)) {
    return game::Value::OfText(BytesOfHex(json_object_get_string(hex)));
  }
  if (json_object_is_type(json, json_type_array)) {
    game::Value array;
    const int n = int(json_object_array_length(json));
    for (int i = n - 1; i >= 0; --i) {
      game::Value element = FromJson(json_object_array_get_idx(json, i));
      RValue_SetIndexed(array.Raw(), element.Raw(), i);
    }
    return array;
  }
  if (json == nullptr || json_object_is_type(json, json_type_null)) return game::Value();
  RValue raw = RValue_MakeUndefined();
  JSON_ValueToRValue(json, &raw);
  return game::Value::Adopt(raw);
}

// ---------------------------------------------------------------------------
// Places

struct Place {
  enum { Global, None, Target } kind = None;
  int32_t target = 0;
};

bool ParsePlace(const std::string& text, Place* place) {
  if (text == "global") {
    place->kind = Place::Global;
  } else if (text == "none") {
    place->kind = Place::None;
  } else if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
    place->kind = Place::Target;
    place->target = std::atoi(text.c_str());
  } else {
    const int32_t object = Object_Find(text.c_str());
    if (object < 0) return false;
    place->kind = Place::Target;
    place->target = object;
  }
  return true;
}

CInstance* FirstInstance(int32_t target) {
  CInstanceIterator it;
  for (it.Begin(target, nullptr, nullptr, false); it.Current() != nullptr; it.Advance()) {
    if (it.Current()->IsActive()) return it.Current();
  }
  return nullptr;
}

// A variable's id by name; -1 for a name the game never uses.
int32_t VariableId(const std::string& name) {
  const int32_t builtin = BuiltinVariable_Find(name.c_str());
  if (builtin >= 0) return builtin;
  const int32_t id = Code_Variable_Find(name.c_str());
  return id;
}

// ---------------------------------------------------------------------------
// Builtin calls, logged

std::map<std::string, BuiltinFunction> g_traced;  // the original of each logged builtin
// The answer of a stubbed builtin: one value, or one for each first (or
// second) argument.
struct StubAnswer {
  game::Value otherwise;
  std::map<std::string, game::Value> byArgument;
  int argument = 0;                 // which argument picks the answer
  std::vector<game::Value> inTurn;  // the answers of the first calls, one a call
  size_t answered = 0;
};
std::map<std::string, StubAnswer> g_stubs;
json_object* g_calls = nullptr;

// What draw_self draws with: the instance's sprite, frame, place, blend
// and alpha, as {"sprite_index": ..., ...}.
json_object* DrawingState(CInstance* self) {
  json_object* state = json_object_new_object();
  for (const char* name : {"sprite_index", "image_index", "x", "y", "image_xscale", "image_blend", "image_alpha"}) {
    RValue value = RValue_MakeUndefined();
    Variable_GetOnInstance(self, BuiltinVariable_Find(name), ARRAY_INDEX_NONE, &value);
    json_object_object_add(state, name, ToJson(&value));
    RValue_Destruct(&value);
  }
  return state;
}

// Logs a call: [name, arguments...]; the caller may add to its entry.
json_object* LogArguments(const char* name, int argc, RValue* args) {
  json_object* call = json_object_new_array();
  json_object_array_add(call, json_object_new_string(name));
  for (int i = 0; i < argc; ++i) json_object_array_add(call, ToJson(&args[i]));
  json_object_array_add(g_calls, call);
  return call;
}

void LogCall(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  const char* name = Builtin_RunningName();
  json_object* call = LogArguments(name, argc, args);
  if (self != nullptr && std::strcmp(name, "draw_self") == 0) json_object_array_add(call, DrawingState(self));
  auto stub = g_stubs.find(name);
  if (stub != g_stubs.end()) {
    StubAnswer& stubbed = stub->second;
    const game::Value* answer = &stubbed.otherwise;
    const int picked = stubbed.argument;
    if (stubbed.answered < stubbed.inTurn.size()) {
      answer = &stubbed.inTurn[stubbed.answered++];
    } else if (argc > picked && !stubbed.byArgument.empty()) {
      char key[64];
      std::snprintf(key, sizeof key, "%g", RValue_ToReal(&args[picked]));
      auto it = stub->second.byArgument.find(key);
      if (it != stub->second.byArgument.end()) answer = &it->second;
    }
    RValue_Assign(&result, answer->Raw());
    return;
  }
  auto original = g_traced.find(name);
  if (original != g_traced.end()) original->second(result, self, other, argc, args);
}

// Logs the builtin's calls from now on; false for a name the runner lacks.
bool Trace(const std::string& name) {
  const int32_t index = Builtin_Find(name.c_str());
  if (index < 0) return false;
  if (g_traced.count(name) != 0) return true;
  BuiltinFunction fn = nullptr;
  Builtin_GetEntry(index, nullptr, &fn, nullptr, nullptr);
  g_traced[name] = fn;
  Builtin_Rebind(name.c_str(), LogCall);
  return true;
}

// The builtin's calls are logged no more, unless it is stubbed (a stub
// answers through the log).
bool Untrace(const std::string& name) {
  if (Builtin_Find(name.c_str()) < 0) return false;
  auto original = g_traced.find(name);
  if (original == g_traced.end() || g_stubs.count(name) != 0) return true;
  Builtin_Rebind(name.c_str(), original->second);
  g_traced.erase(original);
  return true;
}

// The runner's own extension functions, logged as builtins are. A native
// function is given no context, so each traced one calls through a logger
// of its own.
struct TracedExtension {
  std::string name;  // empty: the logger is free
  int32_t index = -1;
  ExtensionNativeFunction original = nullptr;
};
TracedExtension g_tracedExtensions[4];

template <size_t N>
void LogExtensionCall(RValue& result, int argc, RValue* args) {
  const TracedExtension& traced = g_tracedExtensions[N];
  LogArguments(traced.name.c_str(), argc, args);
  traced.original(result, argc, args);
}
constexpr ExtensionNativeFunction kExtensionLoggers[] = {LogExtensionCall<0>, LogExtensionCall<1>, LogExtensionCall<2>,
                                                         LogExtensionCall<3>};
static_assert(std::size(kExtensionLoggers) == std::size(g_tracedExtensions));

TracedExtension* TracedExtensionNamed(const std::string& name) {
  for (TracedExtension& traced : g_tracedExtensions) {
    if (traced.name == name) return &traced;
  }
  return nullptr;
}

// False for a name that is no extension function of the runner's own, or
// when every logger is taken.
bool TraceExtension(const std::string& name) {
  if (TracedExtensionNamed(name) != nullptr) return true;
  const int32_t index = Extension_FindFunction(name.c_str());
  const ExtensionNativeFunction original = Extension_NativeFunction(index);
  TracedExtension* slot = TracedExtensionNamed("");
  if (original == nullptr || slot == nullptr) return false;
  *slot = {name, index, original};
  Extension_SetNativeFunction(index, kExtensionLoggers[slot - g_tracedExtensions]);
  return true;
}

bool UntraceExtension(const std::string& name) {
  TracedExtension* traced = TracedExtensionNamed(name);
  if (traced == nullptr) return Extension_NativeFunction(Extension_FindFunction(name.c_str())) != nullptr;
  Extension_SetNativeFunction(traced->index, traced->original);
  *traced = {};
  return true;
}

// ---------------------------------------------------------------------------
// Counts

int32_t CountIn(int32_t limit, bool (*exists)(int32_t)) {
  int32_t n = 0;
  for (int32_t i = 0; i < limit; ++i) n += exists(i) ? 1 : 0;
  return n;
}
template <typename T>
int32_t CountTable(T** (*table)(int32_t*)) {
  int32_t size = 0;
  T** entries = table(&size);
  int32_t n = 0;
  for (int32_t i = 0; i < size; ++i) n += entries[i] != nullptr ? 1 : 0;
  return n;
}

bool Count(const std::string& what, int32_t* n) {
  constexpr int32_t kIdLimit = 100000;
  if (what.rfind("instances:", 0) == 0) {
    const int32_t object = Object_Find(what.c_str() + 10);
    if (object < 0) return false;
    *n = 0;
    CInstanceIterator it;
    for (it.Begin(object, nullptr, nullptr, false); it.Current() != nullptr; it.Advance())
      *n += it.Current()->IsActive() ? 1 : 0;
  } else if (what == "ds_map") {
    *n = CountTable(DS_GetMapTable);
  } else if (what == "ds_list") {
    *n = CountTable(DS_GetListTable);
  } else if (what == "ds_grid") {
    *n = CountTable(DS_GetGridTable);
  } else if (what == "particle_systems") {
    *n = CountIn(kIdLimit, ParticleSystem_Exists);
  } else if (what == "particle_types") {
    *n = CountIn(kIdLimit, ParticleType_Exists);
  } else if (what == "emitters") {
    *n = 0;
    for (int32_t system = 0; system < kIdLimit; ++system) {
      if (!ParticleSystem_Exists(system)) continue;
      for (int32_t e = 0; e < 4096; ++e) *n += ParticleEmitter_Exists(system, e) ? 1 : 0;
    }
  } else if (what == "surfaces") {
    *n = GR_Surface_Count();
  } else if (what == "device_textures") {
    // The recording device's textures alive, the render targets kept for
    // reuse among them; -1 on another device.
    auto* recording = dynamic_cast<GR_RecordingDevice*>(GR_D3D_Device());
    *n = recording != nullptr ? int32_t(recording->LiveTextures()) : -1;
  } else if (what == "spare_targets") {
    *n = GR_SpareTargets_Count();
  } else if (what == "buffers") {
    *n = CountIn(Buffer_TableCount(), [](int32_t id) { return Buffer_GetFromIndex(id) != nullptr; });
  } else if (what == "sockets") {
    *n = CountIn(kSocketTableSize, [](int32_t id) { return Network_Slot(id) != nullptr && Network_Slot(id)->inUse; });
  } else if (what == "fixtures") {
    *n = PhysicsFixture_Count();
  } else if (what == "physics_bodies" || what == "physics_body_fixtures" || what == "physics_joints") {
    // The current room's world: 0 without one.
    *n = 0;
    const PhysicsWorld* world = PhysicsWorld_Current();
    if (world == nullptr) return true;
    if (what == "physics_joints") {
      *n = world->world->GetJointCount();
      return true;
    }
    for (const b2Body* body = world->world->GetBodyList(); body != nullptr; body = body->GetNext()) {
      if (what == "physics_bodies") {
        *n += 1;
        continue;
      }
      for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) *n += 1;
    }
  } else if (what == "audio_emitters") {
    *n = CountIn(kIdLimit, Audio_EmitterExists);
  } else if (what == "remembered_answers") {
    // Collision answers given from memory so far (wraps past 2^31).
    *n = int32_t(game::RememberedAnswersGiven() & 0x7fffffff);
  } else if (what == "heap_kib") {
    *n = int32_t(HeapBytesInUse() >> 10);
  } else {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Drawing at the end of a frame

struct QueuedCall {
  int32_t target;  // -4: no instance
  int32_t callable;
  std::vector<game::Value> arguments;
};
std::vector<QueuedCall> g_onDraw;
std::string g_screenshot;

bool SaveScreenshot(const std::string& path) {
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return false;
  GR_Batch_Flush();
  int32_t w = 0, h = 0;
  device->GetBackBufferSize(&w, &h);
  CBitmap32 frame(w, h);
  if (!frame.valid || !device->ReadPixels(0, 0, w, h, frame.pixels.data())) return false;
  std::vector<uint8_t> png;
  if (!PNG_Encode(frame.ToRGBA().data(), w, h, &png)) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::fwrite(png.data(), 1, png.size(), f);
  std::fclose(f);
  return true;
}

void FrameDrawn() {
  for (QueuedCall& call : g_onDraw) {
    std::vector<RValue*> pointers;
    for (game::Value& v : call.arguments) pointers.push_back(v.Raw());
    pointers.push_back(nullptr);
    CInstance* self = call.target >= 0 ? FirstInstance(call.target) : nullptr;
    RValue result = RValue_MakeUndefined();
    Callable_Call(self, self, result, int(call.arguments.size()), call.callable, pointers.data());
    RValue_Destruct(&result);
  }
  g_onDraw.clear();
  if (!g_screenshot.empty() && !SaveScreenshot(g_screenshot)) std::fprintf(stderr, "probe: no screenshot\n");
  g_screenshot.clear();
}

// ---------------------------------------------------------------------------
// Commands

std::vector<std::string> Words(const std::string& line, size_t count) {
  // The first `count - 1` words split at spaces; the last takes the rest.
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size() && words.size() + 1 < count) {
    const size_t space = line.find(' ', at);
    if (space == std::string::npos) break;
    words.push_back(line.substr(at, space - at));
    at = space + 1;
  }
  if (at < line.size()) words.push_back(line.substr(at));
  return words;
}

json_object* ParseJson(const std::string& text) { return json_tokener_parse(text.c_str()); }

// A message delivered to the first obj_client instance's networking event
// as the network poll delivers what the game's connection receives. Answers
// whether its buffer outlived the event (the client deletes the buffers of
// messages it does not handle).
bool Inject(const std::string& jsonText) {
  json_object* json = ParseJson(jsonText);
  if (json == nullptr || !json_object_is_type(json, json_type_object)) {
    json_object_put(json);
    return AnswerError("usage: inject {\"hex\": ...}"), false;
  }
  auto field = [&](const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(json, key, &v) ? v : nullptr;
  };
  const std::string bytes = BytesOfHex(field("hex") != nullptr ? json_object_get_string(field("hex")) : "");
  const std::vector<uint8_t> payload(bytes.begin(), bytes.end());
  testing_support::NetworkDataEvent event;
  if (field("type") != nullptr) event.type = json_object_get_int(field("type"));
  if (field("size") != nullptr) event.size = json_object_get_int(field("size"));
  if (field("ip") != nullptr) event.ip = json_object_get_string(field("ip"));
  if (field("port") != nullptr) event.port = json_object_get_int(field("port"));
  if (field("socket") != nullptr) {
    event.socket = json_object_get_double(field("socket"));
  } else {
    RValue global = RValue_MakeUndefined();
    Variable_GetGlobal(VariableId("client"), ARRAY_INDEX_NONE, &global);
    event.socket = RValue_ToReal(&global);
    RValue_Destruct(&global);
  }
  json_object_put(json);
  const int32_t client = Object_Find("obj_client");
  CInstance* self = client >= 0 ? FirstInstance(client) : nullptr;
  if (self == nullptr) return AnswerError("no obj_client instance"), false;
  Answer(testing_support::RaiseNetworkData(self, payload, event) ? "{\"kept\": true}" : "{\"kept\": false}");
  return false;
}

// True when the whole text is one JSON value (blanks around it allowed).
bool WholeJson(const std::string& text) {
  json_tokener* tokener = json_tokener_new();
  json_object* value = json_tokener_parse_ex(tokener, text.c_str(), int(text.size()) + 1);
  const bool whole = value != nullptr && json_tokener_get_error(tokener) == json_tokener_success &&
                     text.find_first_not_of(" \t", json_tokener_get_parse_end(tokener)) == std::string::npos;
  json_object_put(value);
  json_tokener_free(tokener);
  return whole;
}

// Runs one command; true when it asked for frames.
bool Run(const std::string& line) {
  const std::vector<std::string> head = Words(line, 2);
  const std::string verb = head.empty() ? "" : head[0];
  const std::string rest = head.size() > 1 ? head[1] : "";

  if (verb == "step") {
    g_framesToRun = std::max<int64_t>(1, std::atoll(rest.c_str()));
    return true;
  }
  if (verb == "get" || verb == "set") {
    std::vector<std::string> w = Words(rest, verb == "get" ? 3 : 3);
    if (w.size() < 2) return AnswerError("usage: " + verb + " PLACE VAR ..."), false;
    Place place;
    if (!ParsePlace(w[0], &place)) return AnswerError("no place " + w[0]), false;
    // "get PLACE f|VAR" answers f of the value, as "call" does f|g.
    const size_t bar = verb == "get" ? w[1].find('|') : std::string::npos;
    int32_t through = -1;
    if (bar != std::string::npos) {
      const std::string outer = w[1].substr(0, bar);
      if (!Callable_Resolve(outer.c_str(), &through)) return AnswerError("no script or builtin " + outer), false;
      w[1].erase(0, bar + 1);
    }
    const int32_t id = VariableId(w[1]);
    if (id < 0) return AnswerError("no variable " + w[1]), false;
    int32_t index = ARRAY_INDEX_NONE;
    std::string valueText = w.size() > 2 ? w[2] : "";
    if (verb == "set") {
      // "set PLACE VAR JSON [INDEX]": an index, when given, follows the value.
      const size_t space = valueText.rfind(' ');
      if (!WholeJson(valueText) && space != std::string::npos) {
        index = std::atoi(valueText.c_str() + space + 1);
        valueText.resize(space);
      }
    } else if (!valueText.empty()) {
      index = std::atoi(valueText.c_str());
    }
    RValue value = RValue_MakeUndefined();
    if (verb == "get") {
      if (place.kind == Place::Global) {
        Variable_GetGlobal(id, index, &value);
      } else if (place.kind == Place::Target) {
        if (id >= VARIABLE_ID_BASE) {
          Variable_GetSlotOnTarget(place.target, id - VARIABLE_ID_BASE, index, &value);
        } else {
          Variable_GetOnTarget(place.target, id, index, &value);
        }
      }
      if (through >= 0) {
        RValue* arguments[] = {&value, nullptr};
        RValue result = RValue_MakeUndefined();
        CInstance* self = place.kind == Place::Target ? FirstInstance(place.target) : nullptr;
        Callable_Call(self, self, result, 1, through, arguments);
        RValue_Destruct(&value);
        value = result;
      }
      Answer(JsonText(&value));
      RValue_Destruct(&value);
      return false;
    }
    json_object* json = ParseJson(valueText);
    game::Value v = FromJson(json);
    json_object_put(json);
    if (place.kind == Place::Global) {
      Variable_SetGlobal(id, index, v.Raw());
    } else if (place.kind == Place::Target) {
      if (id >= VARIABLE_ID_BASE) {
        Variable_SetSlotOnTarget(place.target, id - VARIABLE_ID_BASE, index, v.Raw());
      } else {
        Variable_SetOnTarget(place.target, id, index, v.Raw());
      }
    }
    Answer("null");
    return false;
  }
  if (verb == "call" || verb == "repeat") {
    int times = 1;
    std::string call = rest;
    if (verb == "repeat") {
      std::vector<std::string> r = Words(rest, 2);
      if (r.size() < 2) return AnswerError("usage: repeat N PLACE NAME [JSON_ARGS]"), false;
      times = std::max(1, std::atoi(r[0].c_str()));
      call = r[1];
    }
    std::vector<std::string> w = Words(call, 3);
    if (w.size() < 2) return AnswerError("usage: call PLACE NAME [JSON_ARGS]"), false;
    Place place;
    if (!ParsePlace(w[0], &place)) return AnswerError("no place " + w[0]), false;
    // "outer|inner" calls inner with the arguments, then outer with its
    // result alone: what a value is inside the client (a text's marks, say),
    // which its JSON form does not carry.
    std::vector<int32_t> callables;
    for (size_t from = 0; from <= w[1].size();) {
      const size_t bar = std::min(w[1].find('|', from), w[1].size());
      const std::string name = w[1].substr(from, bar - from);
      int32_t callable = 0;
      if (!Callable_Resolve(name.c_str(), &callable)) return AnswerError("no script or builtin " + name), false;
      callables.push_back(callable);
      from = bar + 1;
    }
    const int32_t callable = callables.back();
    json_object* list = ParseJson(w.size() > 2 ? w[2] : "[]");
    std::vector<game::Value> values;
    for (size_t i = 0; list != nullptr && i < json_object_array_length(list); ++i)
      values.push_back(FromJson(json_object_array_get_idx(list, i)));
    json_object_put(list);
    std::vector<RValue*> pointers;
    for (game::Value& v : values) pointers.push_back(v.Raw());
    pointers.push_back(nullptr);
    CInstance* self = place.kind == Place::Target ? FirstInstance(place.target) : nullptr;
    if (place.kind == Place::Target && self == nullptr) return AnswerError("no instance at " + w[0]), false;
    RValue result = RValue_MakeUndefined();
    // The recording device logs every call and vertex until a frame is
    // presented, and nothing reads the log of a repeat: a long repeat of
    // draws logs none of them.
    // (Put back however the calls end.)
    struct UnloggedRun {
      GR_RecordingDevice* device;
      bool logging = device != nullptr && std::exchange(device->logging, false);
      ~UnloggedRun() {
        if (device == nullptr) return;
        device->ClearLog();
        device->logging = logging;
      }
    } unlogged{times > 1 ? dynamic_cast<GR_RecordingDevice*>(GR_D3D_Device()) : nullptr};
    for (int i = 0; i < times; ++i) {
      RValue_Destruct(&result);
      result = RValue_MakeUndefined();
      Callable_Call(self, self, result, int(values.size()), callable, pointers.data());
    }
    for (size_t k = callables.size() - 1; k-- > 0;) {
      RValue argument = result;
      RValue* arguments[] = {&argument, nullptr};
      result = RValue_MakeUndefined();
      Callable_Call(self, self, result, 1, callables[k], arguments);
      RValue_Destruct(&argument);
    }
    Answer(JsonText(&result));
    RValue_Destruct(&result);
    return false;
  }
  if (verb == "count") {
    int32_t n = 0;
    if (!Count(rest, &n)) return AnswerError("cannot count " + rest), false;
    Answer(std::to_string(n));
    return false;
  }
  if (verb == "particles") {
    const ParticleSystem* system = ParticleSystem_Get(std::atoi(rest.c_str()));
    if (system == nullptr) return AnswerError("no particle system " + rest), false;
    json_object* list = json_object_new_array();
    for (int32_t i = 0; i < system->count; ++i) {
      const Particle& p = system->particles[size_t(i)];
      json_object* row = json_object_new_array();
      for (double v : {double(p.x), double(p.y), double(p.type), double(p.direction), double(p.speed), double(p.age),
                       double(p.colour)})
        json_object_array_add(row, json_object_new_double(v));
      json_object_array_add(list, row);
    }
    Answer(json_object_to_json_string_ext(list, JSON_C_TO_STRING_PLAIN));
    json_object_put(list);
    return false;
  }
  if (verb == "fixture_groups") {
    // The collision groups of the fixtures on an instance's body, in the
    // order they were bound.
    CInstance* instance = Instance_Find(std::atoi(rest.c_str()));
    if (instance == nullptr || Body_Of(instance) == nullptr) return AnswerError("no body at " + rest), false;
    std::vector<int32_t> groups;
    for (const b2Fixture* f = Body_Of(instance)->body->GetFixtureList(); f != nullptr; f = f->GetNext())
      groups.insert(groups.begin(), Fixture_Filter(f)->group);
    std::string text = "[";
    for (size_t i = 0; i < groups.size(); ++i) text += (i > 0 ? ", " : "") + std::to_string(groups[i]);
    Answer(text + "]");
    return false;
  }
  if (verb == "sanitised") {
#if defined(VESK_ADDRESS_SANITISED)
    Answer("true");
#else
    Answer("false");
#endif
    return false;
  }
  if (verb == "large_block_mapped") {
#if defined(VESK_ADDRESS_SANITISED)
    Answer("null");
#else
    // Just under the 32 MiB the kept heap serves, far past the allocator's
    // own threshold (128 KiB, sliding up only to the largest mapped block
    // freed so far). Held past the count of mappings, so the pair is not elided.
    static void* volatile held = nullptr;
    const size_t mappedBefore = mallinfo2().hblks;
    held = std::malloc(size_t{31} << 20);
    const bool mapped = mallinfo2().hblks > mappedBefore;
    std::free(held);
    held = nullptr;
    Answer(mapped ? "true" : "false");
#endif
    return false;
  }
  if (verb == "trace" || verb == "untrace") {
    size_t at = 0;
    while (at <= rest.size()) {
      const size_t comma = std::min(rest.find(',', at), rest.size());
      const std::string name = rest.substr(at, comma - at);
      at = comma + 1;
      const bool done = verb == "trace" ? Trace(name) || TraceExtension(name) : Untrace(name) || UntraceExtension(name);
      if (!done) return AnswerError("no builtin " + name), false;
    }
    Answer("null");
    return false;
  }
  if (verb == "stub" || verb == "unstub") {
    std::vector<std::string> w = Words(rest, 2);
    if (w.empty() || !Trace(w[0])) return AnswerError("no builtin " + (w.empty() ? "" : w[0])), false;
    if (verb == "unstub") {
      g_stubs.erase(w[0]);
    } else {
      json_object* json = ParseJson(w.size() > 1 ? w[1] : "null");
      StubAnswer answer;
      json_object* table = nullptr;
      const bool byFirst = json_object_is_type(json, json_type_object) &&
                           json_object_object_get_ex(json, "by_first_argument", &table);
      const bool bySecond = !byFirst && json_object_is_type(json, json_type_object) &&
                            json_object_object_get_ex(json, "by_second_argument", &table);
      json_object* turns = nullptr;
      const bool inTurn = json_object_is_type(json, json_type_object) &&
                          json_object_object_get_ex(json, "in_turn", &turns) &&
                          json_object_is_type(turns, json_type_array);
      if (inTurn) {
        for (size_t i = 0; i < json_object_array_length(turns); ++i)
          answer.inTurn.push_back(FromJson(json_object_array_get_idx(turns, i)));
        json_object* otherwise = nullptr;
        if (json_object_object_get_ex(json, "otherwise", &otherwise)) answer.otherwise = FromJson(otherwise);
      } else if (byFirst || bySecond) {
        answer.argument = bySecond ? 1 : 0;
        json_object_object_foreach(table, key, value) { answer.byArgument[key] = FromJson(value); }
        json_object* otherwise = nullptr;
        if (json_object_object_get_ex(json, "otherwise", &otherwise)) answer.otherwise = FromJson(otherwise);
      } else {
        answer.otherwise = FromJson(json);
      }
      g_stubs[w[0]] = std::move(answer);
      json_object_put(json);
    }
    Answer("null");
    return false;
  }
  if (verb == "traced") {
    Answer(json_object_to_json_string_ext(g_calls, JSON_C_TO_STRING_PLAIN));
    json_object_put(g_calls);
    g_calls = json_object_new_array();
    return false;
  }
  if (verb == "mouse" || verb == "press" || verb == "release" || verb == "keydown" || verb == "keyup" ||
      verb == "type" || verb == "wheel") {
    // Through the window's message pump, as a user's input arrives; the
    // frame that runs next sees it.
    WindowEvent event;
    if (verb == "mouse") {
      event.kind = WindowEventKind::MouseMove;
      std::sscanf(rest.c_str(), "%d %d", &event.x, &event.y);
    } else if (verb == "press" || verb == "release") {
      // Where the pointer is, as every button message of a window says.
      event.kind = verb == "press" ? WindowEventKind::ButtonDown : WindowEventKind::ButtonUp;
      event.button = std::atoi(rest.c_str());
      event.x = Window_State().mouseX;
      event.y = Window_State().mouseY;
    } else if (verb == "wheel") {
      // Notches away from the user (up) when positive, 120 a notch.
      event.kind = WindowEventKind::Wheel;
      event.wheel = std::atoi(rest.c_str()) * 120;
    } else if (verb == "type") {
      event.kind = WindowEventKind::Text;
      std::snprintf(event.text, sizeof event.text, "%s", rest.c_str());
    } else {
      // "keydown K 1": the right-hand key of a pair (right Control, Alt).
      event.kind = verb == "keydown" ? WindowEventKind::KeyDown : WindowEventKind::KeyUp;
      int extended = 0;
      std::sscanf(rest.c_str(), "%d %d", &event.key, &extended);
      event.extended = extended != 0;
    }
    const WindowBackend* backend = Window_State().backend;
    if (backend == nullptr || std::strcmp(backend->name, "dummy") == 0) {
      // The dummy window's queue is read only by its own pump.
      Window_Dummy_Push(event);
      Runner_ProcessMessages();
    } else {
      // A real window pumps the window system's queue, so the event goes
      // straight to the window procedure the pump hands each event to. It is
      // the player's input at this window: another client's window on the
      // display may hold the focus, and a window without it takes no keys,
      // so the window takes it back first, after what the display has said
      // meanwhile.
      Runner_ProcessMessages();
      if (!Window_State().focus) {
        WindowEvent focus;
        focus.kind = WindowEventKind::FocusGained;
        Window_Procedure(focus);
      }
      // The window reads the window system's pointer, which a move takes
      // along (else the next motion the window system reports puts it back).
      if (event.kind == WindowEventKind::MouseMove) Window_WarpMouse(event.x, event.y);
      Window_Procedure(event);
    }
    Answer("null");
    return false;
  }
  if (verb == "ondraw") {
    std::vector<std::string> w = Words(rest, 3);
    Place place;
    int32_t callable = 0;
    if (w.size() < 2 || !ParsePlace(w[0], &place) || !Callable_Resolve(w[1].c_str(), &callable))
      return AnswerError("usage: ondraw PLACE NAME [JSON_ARGS]"), false;
    QueuedCall call{place.kind == Place::Target ? place.target : -4, callable, {}};
    json_object* list = ParseJson(w.size() > 2 ? w[2] : "[]");
    for (size_t i = 0; list != nullptr && i < json_object_array_length(list); ++i)
      call.arguments.push_back(FromJson(json_object_array_get_idx(list, i)));
    json_object_put(list);
    g_onDraw.push_back(std::move(call));
    Answer("null");
    return false;
  }
  if (verb == "screenshot") {
    g_screenshot = rest;
    Answer("null");
    return false;
  }
  if (verb == "room") {
    const char* name = Room_Name(Room_CurrentIndex());
    json_object* s = json_object_new_string(name != nullptr ? name : "");
    Answer(json_object_to_json_string_ext(s, JSON_C_TO_STRING_PLAIN));
    json_object_put(s);
    return false;
  }
  if (verb == "answer" || verb == "cancel") {
    // The next question a dialog asks is answered (OK) with the text, or
    // cancelled.
    Dialog_HeadlessQueueAnswer({verb == "answer", rest, ""});
    Answer("null");
    return false;
  }
  if (verb == "pickfile") {
    Dialog_HeadlessQueueFile(rest.empty() ? std::nullopt : std::optional<std::string>(rest));
    Answer("null");
    return false;
  }
  if (verb == "screen") {
    int width = 0, height = 0;
    if (std::sscanf(rest.c_str(), "%d %d", &width, &height) != 2 || width <= 0 || height <= 0)
      return AnswerError("usage: screen W H"), false;
    Window_Dummy_SetScreen(width, height, 0);
    Answer("null");
    return false;
  }
  if (verb == "window") {
    Answer("{\"flashes\": " + std::to_string(Window_Dummy_FlashCount()) +
           ", \"minimises\": " + std::to_string(Window_Dummy_MinimiseCount()) + "}");
    return false;
  }
  if (verb == "fps_real") {
    g_fpsReal = std::atof(rest.c_str());
    Answer("null");
    return false;
  }
  if (verb == "inject") return Inject(rest);
  if (verb == "frame_us") {
    g_frameMicroseconds = std::atoll(rest.c_str());
    Answer("null");
    return false;
  }
  AnswerError("unknown command " + verb);
  return false;
}

// The wait that starts every frame: the fake clock moves on by one frame,
// then, when the frames asked for have run, the probe answers and waits for
// the next command that runs frames.
void AtFrameStart(int64_t wait) {
  g_clock += uint64_t(g_frameMicroseconds > 0 ? g_frameMicroseconds : wait);
  if (g_fpsReal >= 0) Global_State().fpsReal = float(g_fpsReal);
  if (g_in == nullptr) {
    // "--frames N": no test at the other end; the run ends after N frames.
    if (g_framesToRun-- <= 0) Runner_State().runState = 0;
    return;
  }
  if (g_framesToRun > 0) {
    ++g_framesRun;
    if (--g_framesToRun > 0) return;
    Answer("{\"frame\": " + std::to_string(g_framesRun) + "}");
  } else {
    Answer("{\"ready\": true}");
  }
  // A command is one line however long (an inject of a large message).
  std::string command;
  while (ReadLine(g_in, &command)) {
    while (!command.empty() && (command.back() == '\n' || command.back() == '\r')) command.pop_back();
    if (Run(command)) {
      if (g_fpsReal >= 0) Global_State().fpsReal = float(g_fpsReal);
      return;
    }
  }
  // The test has gone: the run ends after this frame's wait, in order.
  Runner_State().runState = 0;
}

}  // namespace

void TestClient_DumpResourcesAtFirstFrame();  // tests/runner/client/resource_dump.cpp

int main(int argc, char** argv) {
  setenv("VESK_WINDOW", "dummy", 0);  // a test may ask for "sdl" (screenshots under Xvfb)
  if (const char* screen = std::getenv("VESK_PROBE_SCREEN")) {
    int width = 0, height = 0;
    if (std::sscanf(screen, "%dx%d", &width, &height) == 2 && width > 0 && height > 0)
      Window_Dummy_SetScreen(width, height, 0);
  }
  AudioOutput_Select(AudioOutputKind::Null);
  // "--dump-resources" first: print the loaded resource tables and end
  // before the first frame, as the test client does.
  if (argc >= 2 && std::strcmp(argv[1], "--dump-resources") == 0) {
    TestClient_DumpResourcesAtFirstFrame();
    argv[1] = argv[0];
    return Runner_Main(argc - 1, argv + 1);
  }
  Frame_Services().now = [] { return g_clock; };
  Frame_Services().wait = AtFrameStart;
  Frame_Services().drawn = FrameDrawn;
  if (argc >= 3 && std::strcmp(argv[1], "--frames") == 0) {
    g_framesToRun = std::atoll(argv[2]);
    argv[2] = argv[0];
    return Runner_Main(argc - 2, argv + 2);
  }
  const char* fds = std::getenv("VESK_PROBE_FDS");
  int in = -1, out = -1;
  if (fds == nullptr || std::sscanf(fds, "%d,%d", &in, &out) != 2) {
    std::fprintf(stderr, "the probe needs $VESK_PROBE_FDS=<read fd>,<write fd> (or --frames N)\n");
    return 2;
  }
  g_in = fdopen(in, "r");
  g_out = fdopen(out, "w");
  g_calls = json_object_new_array();
  return Runner_Main(argc, argv);
}
