#include "loader.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "core/program.h"
#include "core/game_loading.h"
#include "core/diagnostics.h"
#include "graphics/pipeline.h"
#include "platform/dialog.h"
#include "platform/process.h"
#include "command_line.h"
#include "game_header.h"
#include "game_readers.h"
#include "runner_state.h"
#include "startup.h"
#include "services/extensions.h"
#include "world/room.h"
#include "world/movement.h"
#include "world/world_run.h"
#include "vm/vm.h"

LoaderState& Loader_State() {
  static LoaderState state;
  return state;
}

namespace {

struct ChunkEntry {
  uint32_t tag;
  ChunkReadFn read;  // null: a known chunk this pass passes over
};

// The full pass's dispatch table, by tag.
const ChunkEntry kChunkReaders[] = {
    {ChunkTag("GEN8"), Reader_GEN8}, {ChunkTag("GEN7"), Reader_GEN8},    {ChunkTag("GENL"), Reader_GEN8},
    {ChunkTag("OPTN"), Reader_OPTN}, {ChunkTag("LANG"), Reader_LANG},    {ChunkTag("EXTN"), Extension_LoadChunk},
    {ChunkTag("SOND"), Reader_SOND}, {ChunkTag("AGRP"), Reader_AGRP},    {ChunkTag("AUDO"), Reader_AUDO},
    {ChunkTag("SPRT"), Reader_SPRT}, {ChunkTag("BGND"), Reader_BGND},    {ChunkTag("FONT"), Reader_FONT},
    {ChunkTag("TPAG"), Reader_TPAG}, {ChunkTag("TXTR"), Reader_TXTR},    {ChunkTag("EMBI"), Reader_EMBI},
    {ChunkTag("SHDR"), Shader_Load}, {ChunkTag("PATH"), Path_ReadChunk}, {ChunkTag("SCPT"), Reader_SCPT},
    {ChunkTag("GLOB"), Reader_GLOB}, {ChunkTag("TMLN"), Reader_TMLN},    {ChunkTag("OBJT"), Reader_OBJT},
    {ChunkTag("ROOM"), Reader_ROOM}, {ChunkTag("CODE"), Reader_CODE},    {ChunkTag("FUNC"), Reader_FUNC},
    {ChunkTag("STRG"), nullptr},     {ChunkTag("VARI"), nullptr},        {ChunkTag("DAFL"), nullptr},
    {ChunkTag("HELP"), nullptr},     {ChunkTag("RASP"), nullptr},        {ChunkTag("PSPS"), nullptr},
    {ChunkTag("STAT"), nullptr},
};

const ChunkEntry* FindReader(uint32_t tag) {
  for (const ChunkEntry& entry : kChunkReaders) {
    if (entry.tag == tag) return &entry;
  }
  return nullptr;
}

bool FileExists(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

bool IsHeaderChunk(uint32_t tag) {
  return tag == ChunkTag("GEN7") || tag == ChunkTag("GEN8") || tag == ChunkTag("GENL");
}

// Ends the run after a load failure: the game ends when a game switch started
// it, otherwise the process exits with code 1.
void FailLoad() {
  if (Runner_State().launchedBySwitch) {
    World_PendingRoom() = PENDING_END_GAME;
    return;
  }
  Process_Exit(1);
}

// With no game named, the player picks one in the desktop's open-file
// dialog, which must exist; nothing when the run is headless, no one is
// there to answer, no dialog can be shown or the player cancels.
std::optional<std::string> ChooseGameFile() {
  if (Runner_Options().headless || Dialog_NoOneToAnswer()) return std::nullopt;
  FileDialogAsk ask;
  ask.filter = "All Files (*.*)|*.*";
  std::optional<std::string> chosen = Dialog_SDL().pickFile(ask);
  if (chosen && chosen->empty()) chosen.reset();
  return chosen;
}

void RefuseMalformed(uint32_t tag, const ContainerError& error) {
  if (error.chunk != 0) tag = error.chunk;
  char text[1024];
  std::snprintf(text, sizeof text, "Malformed game file %s: chunk %s: %s", Loader_State().gamePath.c_str(),
                tag ? ChunkTagText(tag).c_str() : "FORM", error.message.c_str());
  Runner_ReportFailure(text);
}

}  // namespace

void Runner_ReportFailure(const char* text) {
  ErrorConsole()->Output("%s\n", text);
  if (Runner_Options().headless) {
    std::fprintf(stderr, "%s\n", text);
  } else {
    Dialog_Current().showMessage("Vesk", text);
  }
}

bool GameData_Contains(const void* p) { return Loader_State().container.Contains(p); }

bool RunnerLoadGame() {
  LoaderState& loader = Loader_State();
  RunnerOptions& options = Runner_Options();
  DebugConsole()->Output("RunnerLoadGame: %s\n", options.gamePath.c_str());
  // A game carried inside the executable is the game: the executable's own
  // path names it.
  const CompiledGameInfo* compiled = CompiledGame_Info();
  const bool embedded = compiled != nullptr && compiled->container != nullptr;
  if (embedded) options.gamePath = Runner_GetExecutablePath();
  if (options.gamePath.empty()) {
    if (std::optional<std::string> chosen = ChooseGameFile()) {
      options.gamePath = *chosen;  // the dialog names it in full
    } else {
      // No dialog to ask in (or none chosen): say how to name a game.
      Runner_ReportFailure("No game file: pass -game <file>, or put data.win beside the executable");
      FailLoad();
      return false;
    }
  }
  DebugConsole()->Output("RunnerLoadGame() - %s\n", options.gamePath.c_str());
  loader.gamePath = options.gamePath;
  if (Runner_State().firstGamePath.empty()) Runner_State().firstGamePath = loader.gamePath;
  WorkingDirectory_Init(loader.gamePath.c_str());
  DebugConsole()->Output("ZRG Game launching. Game file: %s\n", loader.gamePath.c_str());

  const size_t slash = loader.gamePath.find_last_of('/');
  loader.optionsPath = (slash == std::string::npos ? std::string() : loader.gamePath.substr(0, slash + 1)) +
                       "options.ini";
  DebugConsole()->Output("Checking if INIFile exists at %s\n", loader.optionsPath.c_str());
  if (FileExists(loader.optionsPath)) {
    DebugConsole()->Output("INIFile %s Exists, loading....\n", loader.optionsPath.c_str());
    Options_Load(loader.optionsPath);
  }
  loader.debugSidePath = DebugSideFile_PathFor(loader.gamePath);
  if (!loader.debugSidePath.empty() && FileExists(loader.debugSidePath)) {
    if (auto side = File_ReadAll(loader.debugSidePath)) DebugSideFile_Read(std::move(*side), &loader.debugSide);
  }

  DebugConsole()->Output("Reading File %s\n", loader.gamePath.c_str());
  auto bytes = embedded ? std::optional<std::vector<uint8_t>>(std::in_place, compiled->container,
                                                              compiled->container + compiled->containerSize)
                        : File_ReadAll(loader.gamePath);
  if (!bytes || bytes->empty()) {
    OutputConsole()->Output("FAILED to load File %s\n", loader.gamePath.c_str());
    char text[1024];
    std::snprintf(text, sizeof text, "Unable to find game!!: %s", loader.gamePath.c_str());
    Runner_ReportFailure(text);
    FailLoad();
    return false;
  }
  DebugConsole()->Output("Loaded File %s(%d)\n", loader.gamePath.c_str(), int(bytes->size()));
  loader.container = Container(std::move(*bytes));
  const bool form = loader.container.Size() >= 4 && std::memcmp(loader.container.Base(), "FORM", 4) == 0;
  if (form) DebugConsole()->Output("IFF wad found\n");
  // A file that is not FORM, or whose framing does not match its size (cut
  // short, or not a game file): nothing in it can be trusted, so it is
  // refused outright.
  const char* refusal = !form                              ? "it does not start with FORM, so it is not a game file"
                        : !loader.container.FramingValid() ? "the FORM length does not match the file size"
                                                           : nullptr;
  if (refusal != nullptr) {
    char text[1024];
    std::snprintf(text, sizeof text, "Malformed game file %s: %s", loader.gamePath.c_str(), refusal);
    Runner_ReportFailure(text);
    FailLoad();
    return false;
  }
  return true;
}

namespace {

// The settings every area reads, from the header just read and the command
// line.
void FillGameSettings(const GameHeader& header) {
  GameSettings& settings = Game_SettingsToFill();
  settings.secondGeneration = header.secondGeneration;
  settings.objectScript = header.objectScript;
  settings.headless = Runner_Options().headless;
  settings.majorVersion = header.majorVersion;
  settings.gameSpeed = header.gameSpeed;
  settings.featureFlags = header.featureFlags;
  settings.configName = header.configName;
  settings.steamAppId = int32_t(header.steamAppId);
  const RunnerOptions& options = Runner_Options();
  settings.gamePath = Loader_State().gamePath;
  settings.gameFolder = Runner_GetGameDirectory();
  const std::string& exe = Runner_GetExecutablePath();
  settings.executableFolder = exe.substr(0, exe.find_last_of('/') + 1);
  settings.parameters = Runner_Parameters();
  settings.launchArguments = options.launchArguments;
  settings.noDirectInput = options.noDirectInput;
  settings.noAudio = options.noAudio;
  settings.restarted = Runner_State().passes > 1;
}

}  // namespace

namespace {

// Every entry of the string table names a text inside the table's chunk,
// its end included (0 names none): code reads them by index later, long
// after the file could still be refused.
void CheckStringEntries(const ChunkView& body, uint32_t count) {
  const uint64_t first = uint64_t(body.Offset()) + 4 + 4 * uint64_t(count);
  const uint64_t end = uint64_t(body.Offset()) + body.Length();
  const uint8_t* bytes = body.Data().Base();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = body.U32(4 + 4 * uint64_t(i));
    if (at == 0) continue;
    if (at < first || at >= end || std::memchr(bytes + at, 0, size_t(end - at)) == nullptr) {
      throw ContainerError{"string " + std::to_string(i) + " at offset " + std::to_string(at) +
                           " is not inside the chunk"};
    }
  }
}

}  // namespace

bool Runner_GetHeaderInformation() {
  LoaderState& loader = Loader_State();
  const Container& data = loader.container;
  if (!data.FramingValid()) return true;  // a file without valid framing is not read at all
  uint32_t tag = 0;
  Bytecode_Reset();
  BytecodeSource bytecode;
  try {
    // One header describes the game, and the chunks after it are read by
    // what it says: a file without one, or with a second, is refused.
    int headers = 0;
    for (const Chunk& chunk : data.Chunks()) headers += IsHeaderChunk(chunk.tag) && chunk.length != 0;
    if (headers != 1) {
      throw ContainerError{
          headers == 0 ? "the file has no header chunk" : "the file has " + std::to_string(headers) + " header chunks",
          ChunkTag("GEN8")};
    }
    for (const Chunk& chunk : data.Chunks()) {
      tag = chunk.tag;
      if (chunk.length == 0) continue;
      const ChunkView body(data, chunk);
      if (tag == ChunkTag("CODE")) bytecode.codeOffset = chunk.offset, bytecode.codeLength = chunk.length;
      if (IsHeaderChunk(tag)) {
        DebugConsole()->Output("Get Header Information\n");
        Runner_ReadHeaderPrePass(body, Runner_Config().header, Runner_Options().inAWindow,
                                 Runner_State().launchedBySwitch);
        FillGameSettings(Runner_Config().header);
        loader.compatibilityLevel = 800;
        DebugConsole()->Output("InitQELFunctions\n");
        InitQELFunctions();
      } else if (tag == ChunkTag("CODE")) {
        DebugConsole()->Output("Code_Load()\n");
        loader.hasCode = true;
        loader.codeCount = body.Count(0, 4);
      } else if (tag == ChunkTag("STRG")) {
        DebugConsole()->Output("ID_STRG\n");
        loader.stringCount = body.Count(0, 4);
        loader.stringListOffset = chunk.offset + 4;
        CheckStringEntries(body, loader.stringCount);
      } else if (tag == ChunkTag("VARI")) {
        DebugConsole()->Output("VARI_Load()\n");
        bytecode.localsCount = VARI_Load(body, CodeRange{bytecode.codeOffset, bytecode.codeLength});
      }
    }
  } catch (const ContainerError& error) {
    RefuseMalformed(tag, error);
    return false;
  }
  // Where the interpreter finds the bytecode and the string table.
  bytecode.container = &data;
  bytecode.stringCount = loader.stringCount;
  bytecode.stringListOffset = loader.stringListOffset;
  bytecode.version = Runner_Config().header.bytecodeVersion;
  Bytecode_SetSource(bytecode);
  // The code entries' line tables and source texts, from the side file.
  const DebugSideFile& side = loader.debugSide;
  if (!side.data.Empty()) {
    BytecodeDebugRecords records;
    records.file = &side.data;
    records.lineTables = side.debugInfoOffset;
    records.lineTablesLength = side.debugInfoLength;
    records.sources = side.scriptInfoOffset;
    records.sourcesLength = side.scriptInfoLength;
    Bytecode_SetDebugRecords(records);
  }
  return true;
}

bool RunnerLoadGame_Chunks() {
  LoaderState& loader = Loader_State();
  DebugConsole()->Output("initialise everything!\n");
  Loader_ResetResources();
  Loader_BindCompiledVariables();
  Loader_CreateGlobalObject();
  if (loader.container.Empty()) return false;
  if (!loader.container.FramingValid()) return true;

  bool result = true;
  uint32_t tag = 0;
  try {
    for (const Chunk& chunk : loader.container.Chunks()) {
      tag = chunk.tag;
      DebugConsole()->Output("Process Chunk: %s   %d\n", ChunkTagText(tag).c_str(), int(chunk.length));
      if (chunk.length == 0) continue;
      const ChunkEntry* entry = FindReader(tag);
      if (entry == nullptr) {
        char text[256];
        std::snprintf(text, sizeof text, "unknown Chunk %s:%d", ChunkTagText(tag).c_str(), int32_t(tag));
        Runner_ReportFailure(text);
        result = false;
        continue;
      }
      if (entry->read) entry->read(ChunkView(loader.container, chunk));
    }
    tag = 0;
    Loader_FinishChunks();
  } catch (const ContainerError& error) {
    RefuseMalformed(tag, error);
    return false;
  }
  return result;
}

bool LoadGameData() {
  DebugConsole()->Output("LoadGameData()\n");
  return RunnerLoadGame_Chunks();
}

void LoadGameData_Free() {
  Shader_FreeAll();  // their sources are texts of the container
  LoaderState& loader = Loader_State();
  loader = LoaderState{};
}
