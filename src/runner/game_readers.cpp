#include "game_readers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/background.h"
#include "assets/sprite.h"
#include "audio/audio.h"
#include "core/program.h"
#include "core/game_loading.h"
#include "core/diagnostics.h"
#include "particles/particles.h"
#include "graphics/texture.h"
#include "objscript/objscript.h"
#include "platform/frame_timer.h"
#include "platform/timing.h"
#include "command_line.h"
#include "display.h"
#include "game_header.h"
#include "loader.h"
#include "text/font.h"
#include "scene/camera.h"
#include "vm/vm.h"
#include "services/extensions.h"
#include "world/movement.h"
#include "world/room.h"
#include "world/instance.h"
#include "world/world_run.h"

namespace {

int32_t HeaderVersion() { return Runner_Config().header.bytecodeVersion; }

// Every offset of a pointer list must name a record of `recordSize` bytes
// inside the file (0 is allowed and means none).
void RequireRecords(const ChunkView& body, uint32_t count, uint64_t listAt, uint64_t recordSize) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = body.U32(listAt + 4 * uint64_t(i));
    if (at != 0) body.Data().Require(at, recordSize);
  }
}

// A name of the file that nothing in the runner answers to ends the load.
[[noreturn]] void FailOnName(const char* what, const char* name) {
  char text[1024];
  std::snprintf(text, sizeof text, "Error on load\nUnable to find %s %s\n", what, name ? name : "");
  Error_Show(text, true);
  throw ContainerError{text};
}

// Whether the file being loaded names units of this executable: its code
// entries were matched against the unit table.
bool g_fileNamesUnits = false;

// A game file is built for one table of game units: its code entries name
// them in code-index order. A file built for another table would run each
// event with its neighbour's unit, so the first entry that differs ends the load.
void RequireUnitNamed(uint32_t index, const char* name) {
  if (!GameCode_Mode().compiled) return;
  const CompiledUnitEntry* unit = CompiledGame_Unit(int32_t(index));
  if (unit != nullptr && unit->name != nullptr && std::strcmp(unit->name, name) == 0) {
    g_fileNamesUnits = true;
    return;
  }
  throw ContainerError{"code entry " + std::to_string(index) + " is " + name + " in the game file but " +
                       (unit != nullptr && unit->name != nullptr ? std::string(unit->name) : std::string("missing")) +
                       " in this executable: the game file was built for other game units"};
}

// In a compiled game every code index the file uses must name a unit or an
// entry with bytecode: an entry with neither would silently do nothing.
void RequireCodeToRun(int32_t index) {
  if (!GameCode_Mode().compiled) return;
  if (index >= 0 && CompiledGame_Unit(index) == nullptr && !Bytecode_EntryHasCode(index))
    throw ContainerError{"code index " + std::to_string(index) + " names no game unit (this executable has " +
                         std::to_string(CompiledGame_UnitCount()) + ")"};
}

void RequireUnitsForCode() {
  RequireCodeToRun(Code_FirstUnboundIndex());
  for (int32_t i = 0; i < Script_Count(); ++i)
    if (const CScript* script = Script_Data(i)) RequireCodeToRun(script->codeIndex);
}

// The header's room order is read before the rooms: each entry must name one.
void RequireRoomOrder() {
  const std::vector<int32_t>& order = Runner_Config().header.roomOrder;
  for (size_t i = 0; i < order.size(); ++i) {
    if (Room_Exists(order[i])) continue;
    throw ContainerError{"room order entry " + std::to_string(i) + " names room " + std::to_string(order[i]) +
                             ", which the file does not have (it has " + std::to_string(Room_Count()) + ")",
                         ChunkTag("GEN8")};
  }
}

}  // namespace

void Reader_GEN8(const ChunkView& body) {
  GameHeader& header = Runner_Config().header;
  Runner_ReadGEN8(body, header, Runner_Options().inAWindow);
  // What game code reads of the header: its identity and its speed.
  GlobalGameState& game = Global_State();
  game.gameId = header.gameId;
  if (header.bytecodeVersion >= 10) game.gameDisplayName = header.displayName;
  game.gameProjectName = header.gameName;
  GameSettings& settings = Game_SettingsToFill();
  settings.loaded = header.present;
  settings.gameName = header.gameName;
  settings.usageReport = header.secondGeneration && header.sendUsageReport;
  std::memcpy(settings.usageValue, header.usageValue, sizeof settings.usageValue);
  std::memcpy(settings.usageGameGuid, header.usageGameGuid, sizeof settings.usageGameGuid);
  settings.gameVersion[0] = header.majorVersion;
  settings.gameVersion[1] = header.minorVersion;
  settings.gameVersion[2] = header.releaseVersion;
  settings.gameVersion[3] = header.buildVersion;
  if (header.secondGeneration && header.bytecodeVersion >= 14) FrameTimer_SetFPS(FrameTimer_Main(), header.gameSpeed);
  if (header.objectScript) JS_Runtime_Init();
}

void Reader_OPTN(const ChunkView& body) {
  GameOptions& options = Runner_Config().options;
  Runner_ReadOPTN(body, options, Runner_Config().header, Runner_Options().inAWindow);
  Game_SettingsToFill().versionMajor = options.versionMajor;
  Game_SettingsToFill().versionMinor = options.versionMinor;
  Display_SetWindowColour(options.windowColour);
  Error_State().makeAllErrorsFatal = options.allErrorsFatal;
  // The chunk's margin replaces one set by "options.ini" or the command line.
  if (options.sleepMarginSet) Timing_SetSleepMargin(options.sleepMargin);
}

void Reader_LANG(const ChunkView& body) { Language_Load(body, Runner_Config().languages); }

// Sounds and their sample data go to the audio engine when the container
// asks for it (its new-audio option).
void Reader_SOND(const ChunkView& body) {
  if (Runner_Config().options.useNewAudio) Audio_Load(body);
  else Sound_Init(body);
}
void Reader_AUDO(const ChunkView& body) {
  if (Runner_Config().options.useNewAudio) Audio_WAVs(body, 0);
  else Wave_Init(body);
}
void Reader_AGRP(const ChunkView& body) {
  if (Runner_Config().options.useNewAudio) AudioGroup_Load(body);
}

void Reader_SPRT(const ChunkView& body) { Sprite_LoadChunk(body, Runner_Config().header.secondGeneration); }
void Reader_BGND(const ChunkView& body) { Background_Load(body, Runner_Config().header.secondGeneration); }
void Reader_FONT(const ChunkView& body) { Font_Load(body); }

void Reader_TPAG(const ChunkView& body) {
  LoaderState& loader = Loader_State();
  loader.texturePageOffset = body.Offset();
  loader.texturePageLength = body.Length();
  GR_PageEntries_Load(body);
}

namespace {

// Each page's image runs to the next page's image or the end of the chunk.
void CreatePageTextures(const ChunkView& body, uint32_t pages, uint64_t entrySize) {
  std::vector<uint32_t> starts(pages), ends;
  for (uint32_t i = 0; i < pages; ++i) {
    const uint32_t entry = body.U32(4 + 4 * uint64_t(i));
    starts[i] = entry != 0 ? body.Data().U32(entry + entrySize - 4) : 0;
    if (starts[i] != 0) ends.push_back(starts[i]);
  }
  ends.push_back(body.Offset() + body.Length());
  std::sort(ends.begin(), ends.end());
  std::vector<int32_t> slotOfPage(pages, -1);
  for (uint32_t i = 0; i < pages; ++i) {
    if (starts[i] == 0) continue;
    // A start at or past the chunk's end has no end after it.
    const auto next = std::upper_bound(ends.begin(), ends.end(), starts[i]);
    const uint32_t end = next != ends.end() ? *next : starts[i];
    if (starts[i] < body.Offset() || end > body.Offset() + body.Length() || end <= starts[i]) {
      ErrorConsole()->Output("Texture page %u lies outside the TXTR chunk\n", i);
      continue;
    }
    std::string error;
    // A page's image is held where the file holds it, not copied.
    slotOfPage[i] = GR_Texture_LoadFromMemory(body.Data().Share(starts[i], end - starts[i]), end - starts[i], &error);
    if (slotOfPage[i] < 0) ErrorConsole()->Output("Texture page %u could not be read: %s\n", i, error.c_str());
  }
  GR_PageEntries_BindPages(slotOfPage);
}

}  // namespace

void Reader_TXTR(const ChunkView& body) {
  const uint32_t pages = body.Count(0, 4);
  const uint64_t entrySize = Runner_Config().header.secondGeneration ? 12 : 8;
  RequireRecords(body, pages, 4, entrySize);
  CreatePageTextures(body, pages, entrySize);
  // Texture-page entries name their page by index; a page the file does not
  // have is reported, and the entry keeps its index. The device textures are
  // made by the graphics layer from the same entries.
  LoaderState& loader = Loader_State();
  if (loader.texturePageOffset == 0) return;
  const ChunkView tpag(body.Data(), Chunk{ChunkTag("TPAG"), loader.texturePageOffset, loader.texturePageLength});
  const uint32_t entries = tpag.Count(0, 4);
  RequireRecords(tpag, entries, 4, 22);
  for (uint32_t i = 0; i < entries; ++i) {
    const uint32_t at = tpag.U32(4 + 4 * uint64_t(i));
    if (at == 0) continue;
    const int16_t page = int16_t(body.Data().U32(uint64_t(at) + 20) & 0xFFFF);
    if (page < 0 || uint32_t(page) >= pages) {
      // An entry naming a page the file does not have would be drawn from
      // texture memory that is not there: the file is refused.
      ErrorConsole()->Output("what!!!!\n");
      throw ContainerError{"texture-page entry " + std::to_string(i) + " names page " + std::to_string(page) + " of " +
                           std::to_string(pages)};
    }
  }
}

// Another version than 1 leaves the table empty: the particles keep their
// built-in shapes.
void Reader_EMBI(const ChunkView& body) {
  EmbeddedImages_Load(body);
  Particle_FindShapeImages();
}

void Reader_SCPT(const ChunkView& body) {
  const uint32_t count = body.Count(0, 4);
  RequireRecords(body, count, 4, 8);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = body.U32(4 + 4 * uint64_t(i));
    if (at == 0) continue;
    const Container& file = body.Data();
    file.RequiredString(file.U32(at));  // the name must be a text of the file
    // Games without code carry the script's source text instead.
    const GameCodeMode& mode = GameCode_Mode();
    if (!mode.bytecode && !mode.compiled) file.String(file.U32(uint64_t(at) + 4));
  }
  Script_Load(body.Data().Bytes(body.Offset(), body.Length()), body.Length(), body.Data().Base());
}

void Reader_GLOB(const ChunkView& body) {
  const uint32_t count = body.Count(0, 4);
  LoaderState& loader = Loader_State();
  loader.globalInitCount = count;
  loader.globalInitOffset = body.Offset() + 4;
  Script_SetGlobalInitialisers(int32_t(count), body.Data().Bytes(loader.globalInitOffset, uint64_t(count) * 4));
  for (uint32_t i = 0; i < count; ++i) RequireCodeToRun(body.I32(4 + 4 * uint64_t(i)));
}

void Reader_OBJT(const ChunkView& body) { Object_LoadChunk(body, HeaderVersion()); }

// New-style games: the camera manager starts afresh with the default camera
// (id 0), then every room view gets a camera.
void Reader_ROOM(const ChunkView& body) {
  const bool cameras = Runner_Config().header.secondGeneration;
  if (cameras) {
    Camera_Manager().Reset();
    GR_CreateDefaultCamera();
  }
  Room_LoadChunk(body, HeaderVersion());
  if (cameras) Camera_CreateRoomCameras();
}
void Reader_TMLN(const ChunkView& body) { TimeLine_LoadChunk(body); }

void Reader_CODE(const ChunkView& body) {
  // The records are checked here; the bytecode itself is the interpreter's.
  const uint32_t count = body.Count(0, 4);
  const bool newFormat = GameCode_Mode().newFormat;
  RequireRecords(body, count, 4, newFormat ? 20 : 8);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = body.U32(4 + 4 * uint64_t(i));
    if (at == 0) continue;
    const Container& file = body.Data();
    const char* name = file.RequiredString(file.U32(at));
    const uint32_t length = file.U32(uint64_t(at) + 4);
    // An entry with bytecode runs interpreted; one without must be a unit.
    if (length == 0) RequireUnitNamed(i, name);
    const uint64_t code = newFormat ? uint64_t(int64_t(at) + 12 + file.I32(uint64_t(at) + 12)) : uint64_t(at) + 8;
    file.Require(code, length);
  }
}

void Reader_FUNC(const ChunkView& body) {
  // Every function the bytecode calls must be one the runner knows.
  const Container& file = body.Data();
  const bool newFormat = GameCode_Mode().newFormat;
  const uint32_t records = newFormat ? body.Count(0, 12) : body.Length() / 12;
  const uint64_t first = newFormat ? 4 : 0;
  for (uint32_t i = 0; i < records; ++i) {
    const uint64_t record = first + 12 * uint64_t(i);
    const char* name = file.RequiredString(body.U32(record));
    int32_t id = -1;
    if (!Callable_Resolve(name, &id)) FailOnName("function", name);
    // The calls in the bytecode receive the id (in memory, never in the file).
    Bytecode_ResolveFunctionChain(file, Bytecode_Code(), body.U32(record + 8), body.U32(record + 4), id, name);
  }
  if (!newFormat) return;
  // The table of local variable names of each code entry.
  uint64_t at = first + 12 * uint64_t(records);
  const uint32_t entries = body.U32(at);
  at += 4;
  for (uint32_t e = 0; e < entries; ++e) {
    const uint32_t count = body.U32(at);
    const char* code = file.RequiredString(body.U32(at + 4));
    at += 8;
    if (uint64_t(count) * 8 > body.Length() - at) throw ContainerError{"local variable table does not fit"};
    std::vector<const char*> names(count);
    for (uint32_t n = 0; n < count; ++n) names[n] = file.RequiredString(body.U32(at + 8 * uint64_t(n) + 4));
    at += uint64_t(count) * 8;
    Code_Variable_SetLocals(code, names.data(), int32_t(count));
  }
}

uint32_t VARI_Load(const ChunkView& body, const CodeRange& code) {
  const Container& file = body.Data();
  constexpr int32_t kArgumentsId = 10000000;
  uint32_t declaredLocals = 0;
  if (Runner_Config().header.newBytecodeFormat) {
    if (body.Length() < 32) return 0;
    const uint32_t globals = body.U32(0);
    uint32_t instances = body.U32(4);
    if (instances == 0) instances = 2;
    const uint32_t locals = body.U32(8);
    declaredLocals = locals;
    // Counts past what the body could name are refused rather than allocated.
    const uint32_t limit = body.Length();
    if (globals > limit || instances > limit) throw ContainerError{"variable counts do not fit the body"};
    Code_Variable_Init(int32_t(globals), int32_t(instances));
    DebugConsole()->Output("got %d global variables\n", int(globals));
    DebugConsole()->Output("got %d instance variables\n", int(instances));
    DebugConsole()->Output("got %d local variables\n", int(locals));
    for (uint64_t at = 12; at + 20 <= body.Length(); at += 20) {
      const uint32_t nameOffset = body.U32(at);
      if (nameOffset == 0) break;
      const char* name = file.RequiredString(nameOffset);
      const int32_t kind = body.I32(at + 4);
      const int32_t id = body.I32(at + 8);
      // "arguments" is served by the argument variables, not a slot.
      if (std::strcmp(name, "arguments") == 0 || id == kArgumentsId) continue;
      const uint32_t bound = kind == -5 ? globals : instances;
      if ((kind == -5 || kind == -1) && (id < 0 || uint32_t(id) >= bound)) {
        throw ContainerError{std::string("variable ") + name + " has an id outside its table"};
      }
      int32_t defined = Code_Variable_Define(name, kind, id);
      if (defined < 0 && kind == -6) FailOnName("variable", name);
      // A local takes its slot; an argument reference keeps its number.
      if (defined < 0) defined = kind == VM_SCOPE_ARGUMENT ? id : VARIABLE_ID_BASE + id;
      Bytecode_ResolveVariableChain(file, code, body.U32(at + 16), body.U32(at + 12), defined, name, true);
    }
  } else {
    for (uint64_t at = 0; at + 12 <= body.Length(); at += 12) {
      const char* name = file.RequiredString(body.U32(at));
      const int32_t id = Code_Variable_Find(name);
      if (id < 0) FailOnName("variable", name);
      Bytecode_ResolveVariableChain(file, code, body.U32(at + 8), body.U32(at + 4), id, name, false);
    }
  }
  return declaredLocals;
}

void Loader_ResetResources() {
  Script_Reset();
  Font_Init();  // a game file without fonts keeps none of the last game's
  Object_FreeAll();
  Room_FreeAll();
  Extension_Reset();
  GameOptions_Reset(Runner_Config().options);
  Error_State().showDialog = true;  // undoes "-noerrors" for the run itself
  const GameHeader& header = Runner_Config().header;
  GameCodeMode& mode = GameCode_Mode();
  mode.bytecode = Loader_State().hasCode;
  mode.newFormat = header.newBytecodeFormat;
  Code_SetContainerCount(int32_t(Loader_State().codeCount));
  Code_ClearUnbound();
}

void Loader_BindCompiledVariables() {
  const CompiledGameInfo* info = CompiledGame_Info();
  if (info == nullptr) return;
  const int32_t globals = std::max(info->globalVariableCount, 0);
  const int32_t instances = std::max(info->instanceVariableCount, 0);
  Code_Variable_Init(globals, instances);
  int32_t defined = 0;
  for (VariableNameEntry** entry = info->variables; entry && *entry && defined < instances; ++entry, ++defined) {
    Code_Variable_Define((*entry)->name, -1, defined);
  }
  defined = 0;
  for (VariableNameEntry** entry = info->variables; entry && *entry && defined < globals; ++entry, ++defined) {
    Code_Variable_Define((*entry)->name, -5, defined);
  }
}

void Loader_CreateGlobalObject() {
  if (Variable_GlobalObject() != nullptr) return;
  const int32_t slots = std::max(Code_Variable_GlobalCount(), Code_Variable_InstanceCount());
  Variable_CreateGlobalObject(slots);
}

namespace {

// Every resource by name, kind by kind in the order the object-script
// runtime lists them.
std::vector<JSResourceEntry> ResourceEntries() {
  std::vector<JSResourceEntry> entries;
  auto add = [&](int32_t count, bool (*exists)(int32_t), const char* (*name)(int32_t)) {
    for (int32_t i = 0; i < count; ++i) {
      if (exists == nullptr || exists(i)) entries.push_back({name(i), i});
    }
  };
  add(Object_Count(), Object_Exists, Object_Name);
  add(Sprite_GetCount(), Sprite_Exists, Sprite_GetName);
  add(Audio_GetSoundCount(), nullptr, Audio_GetSoundName);
  add(Path_Count(), Path_Exists, Path_Name);
  add(TimeLine_Count(), TimeLine_Exists, TimeLine_Name);
  add(Script_Count(), Script_Exists, Script_GetName);
  add(Room_Count(), Room_Exists, Room_Name);
  return entries;
}

// Each object's first instance keeps in one run as many variables as the
// code of the object's events names (by the units' declarations).
void SizeFirstInstancesByNamedVariables() {
  const ObjectVariableCount* counts = CompiledGame_Info()->objectVariables;
  for (; counts != nullptr && counts->object != nullptr; ++counts) {
    const int32_t index = Object_Find(counts->object);
    if (index >= 0) PropertyLayout_Of(index)->named = counts->variables;
  }
}

}  // namespace

// A file that names none of the game's units (one without code) runs none
// of them: its code entries, which name units by index only, keep nothing
// to run.
void UnbindUnitsOfAnotherFile() {
  if (!GameCode_Mode().compiled || g_fileNamesUnits) return;
  for (CCode* code = Code_ListHead(); code != nullptr; code = code->next) code->compiled = nullptr;
}

void Loader_FinishChunks() {
  RequireUnitsForCode();
  RequireRoomOrder();
  UnbindUnitsOfAnotherFile();
  // The object-script runtime's "resource" object, once every table is in.
  if (Runner_Config().header.objectScript) {
    const std::vector<JSResourceEntry> entries = ResourceEntries();
    JS_SetResourceObject(entries.data(), entries.size());
  }
  // Fixed for the run before any room is entered or any box computed.
  Collision_Settings() = GameOptions_CollisionSettings(Runner_Config().header, Runner_Config().options);
  if (CompiledGame_Info() == nullptr) return;
  // Names the compiled code uses, resolved now that every table is loaded.
  CompiledGame_BindVariables([](const char* name) { return Code_Variable_Find(name); });
  // The game's own check of its names applies to a file built for its units,
  // not to another game's file (one without code runs none of them).
  if (CompiledGame_BindBuiltinSlots() && g_fileNamesUnits) CompiledGame_RunLoadCheck();
  if (g_fileNamesUnits) SizeFirstInstancesByNamedVariables();
  g_fileNamesUnits = false;
}
