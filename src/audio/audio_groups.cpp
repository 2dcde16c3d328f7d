// The audio-group table, the group files and the loader thread. A load reads
// the whole file on the main thread, binds the group's sounds to the data in
// it, then prepares them on a worker that reports progress; the next tick
// after the worker ends marks the group loaded and posts the game's event.
#include "audio_groups.h"

#include <memory>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio_engine.h"
#include "worker_log.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "core/value.h"
#include "data/save_path.h"
#include "ds/async.h"
#include "ds/ds.h"
#include "platform/thread.h"

namespace {

constexpr int32_t kAudioGroupEvent = 72;

struct CAudioGroup {
  int32_t state = kGroupUnloaded;
  int32_t id = 0;
  int32_t soundCount = 0;
  int32_t soundsAdded = 0;
  int32_t prepared = 0;
  int32_t progress = 0;  // under the thread's lock
  std::unique_ptr<Container> file;
  std::string name;
  std::unique_ptr<CThread> thread;
  WorkerLog log;  // the loader thread's messages
  std::vector<CSoundAsset*> sounds;
};

std::vector<std::unique_ptr<CAudioGroup>>& Table() {
  static std::vector<std::unique_ptr<CAudioGroup>> table;
  return table;
}

CAudioGroup* FindGroup(int32_t id) {
  if (id < 0 || id >= int32_t(Table().size())) return nullptr;
  return Table()[size_t(id)].get();
}

const char* StateName(int32_t state) {
  static const char* const kNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};
  return state >= 0 && state < 4 ? kNames[state] : "?";
}

void SetState(CAudioGroup& g, int32_t state) {
  if (g.state == state) return;
  g.state = state;
  OutputConsole()->Output("Audio group %d -> %s\n", g.id, StateName(state));
}

void (*g_progressObserver)(int32_t, int32_t) = nullptr;

void StepProgress(int32_t id) {
  CAudioGroup* g = FindGroup(id);
  if (g == nullptr || g->thread == nullptr || g->soundCount == 0) return;
  int32_t progress;
  {
    std::lock_guard<Mutex> hold(g->thread->termMutex);
    ++g->prepared;
    progress = g->progress = g->prepared * 100 / g->soundCount;
  }
  if (g_progressObserver != nullptr) g_progressObserver(id, progress);
}

int LoaderProc(CThread* self) {
  const int32_t id = int32_t(reinterpret_cast<intptr_t>(self->data));
  Audio_PrepareGroupSounds(id, StepProgress, &FindGroup(id)->log);
  return 0;
}

// The group file: an 8-byte header, the "AUDO" tag, the chunk size, then the
// chunk exactly as in the container. Null (and the reason) when it is not.
std::unique_ptr<Container> ReadGroupFile(const char* name, bool* formatError) {
  size_t size = 0;
  uint8_t* block = LoadSave_ReadBundleFile(name, &size);
  *formatError = false;
  if (block == nullptr) return nullptr;
  std::vector<uint8_t> bytes(block, block + size);
  MemoryManager_Free(block);
  auto file = std::make_unique<Container>(std::move(bytes));
  if (file->Size() < 16 || file->U32(8) != ChunkTag("AUDO") || file->U32(12) == 0 ||
      uint64_t(file->U32(12)) + 16 > file->Size()) {
    *formatError = true;
    return nullptr;
  }
  return file;
}

}  // namespace

bool AudioGroup_Load(const ChunkView& body) {
  DebugConsole()->Output("AudioGroup_Load()\n");
  const uint32_t count = body.Count(0, 4);
  if (count == 0) return true;
  AudioGroups_Create(int32_t(count));
  const Container& file = body.Data();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = body.U32(4 + 4 * uint64_t(i));
    if (at == 0) continue;
    const char* name = file.String(file.U32(at));
    AudioGroups_SetName(int32_t(i), name != nullptr ? name : "");
  }
  return true;
}

void AudioGroups_Create(int32_t count) {
  AudioGroups_Destroy();
  for (int32_t i = 0; i < count; ++i) {
    auto g = std::make_unique<CAudioGroup>();
    g->id = i;
    Table().push_back(std::move(g));
  }
}

void AudioGroups_SetName(int32_t id, const char* name) {
  if (CAudioGroup* g = FindGroup(id)) g->name = name;
}

int32_t AudioGroups_Count() { return int32_t(Table().size()); }

void AudioGroups_AssignSounds() {
  for (auto& g : Table()) {
    g->sounds.clear();
    g->soundCount = 0;
  }
  for (auto& asset : Audio_Engine().assets) {
    if (!asset) continue;
    if (CAudioGroup* g = FindGroup(asset->group)) {
      g->sounds.push_back(asset.get());
      ++g->soundCount;
    }
  }
  for (auto& g : Table()) g->soundsAdded = int32_t(g->sounds.size());
}

bool AudioGroups_Load(int32_t id) {
  CAudioGroup* g = FindGroup(id);
  if (id == 0 || g == nullptr || g->soundCount == 0 || g->state != kGroupUnloaded) return false;
  char name[128];
  std::snprintf(name, sizeof name, "audiogroup%d.dat", id);
  bool formatError = false;
  std::unique_ptr<Container> file = ReadGroupFile(name, &formatError);
  if (file == nullptr) {
    OutputConsole()->Output(formatError ? "Format error loading %s\n" : "Failed to load %s\n", name);
    return false;
  }
  try {
    Audio_WAVs(ChunkView(*file, Chunk{ChunkTag("AUDO"), 16, file->U32(12)}), id);
  } catch (const ContainerError& error) {
    for (CSoundAsset* sound : g->sounds) sound->audioData = nullptr;
    OutputConsole()->Output("Format error loading %s\n", name);
    return false;
  }
  g->file = std::move(file);
  SetState(*g, kGroupLoading);
  g->prepared = 0;
  g->progress = 0;
  if (g->thread == nullptr) g->thread = std::make_unique<CThread>();
  if (!g->thread->Start(LoaderProc, reinterpret_cast<void*>(intptr_t(id)), 1)) {
    // Without a worker the sounds are prepared here: the load still completes.
    LoaderProc(g->thread.get());
  }
  return true;
}

bool AudioGroups_Unload(int32_t id) {
  CAudioGroup* g = FindGroup(id);
  if (id == 0 || g == nullptr || g->state != kGroupLoaded) return false;
  SetState(*g, kGroupUnloading);
  Audio_StopGroup(id);
  return true;
}

bool AudioGroups_IsLoaded(int32_t id) {
  if (id == 0) return true;
  const CAudioGroup* g = FindGroup(id);
  return g != nullptr && g->state == kGroupLoaded;
}

double AudioGroups_GetProgress(int32_t id) {
  if (id == 0) return 100;
  CAudioGroup* g = FindGroup(id);
  if (g == nullptr) return 0;
  if (g->state == kGroupLoaded) return 100;
  if (g->state != kGroupLoading || g->thread == nullptr) return 0;
  std::lock_guard<Mutex> hold(g->thread->termMutex);
  return g->progress;
}

const char* AudioGroups_GetName(int32_t id) {
  const CAudioGroup* g = FindGroup(id);
  return g != nullptr ? g->name.c_str() : "<undefined>";
}

void AudioGroups_Tick() {
  for (size_t i = 1; i < Table().size(); ++i) {
    CAudioGroup& g = *Table()[i];
    if (const std::string text = g.log.Take(); !text.empty()) OutputConsole()->Output("(%d): %s", g.id, text.c_str());
    if (g.state == kGroupUnloading && Audio_GroupHasNoVoices(g.id)) {
      for (CSoundAsset* sound : g.sounds) {
        Audio_ReleaseBuffer(sound);
        sound->audioData = nullptr;
        sound->compressedData = nullptr;
        sound->compressedLength = 0;
      }
      g.file.reset();
      SetState(g, kGroupUnloaded);
    } else if (g.state == kGroupLoading && (g.thread == nullptr || !g.thread->Running())) {
      if (g.thread != nullptr && g.thread->handle.joinable()) g.thread->WaitForExit();
      SetState(g, kGroupLoaded);
      const DS_MapPair pairs[] = {{"type", 0, "audiogroup_load"}, {"group_id", double(g.id), nullptr}};
      Async_PostMapEvent(DS_MapCreateFromPairs(2, pairs), kAudioGroupEvent);
    }
  }
}

void AudioGroups_Destroy() {
  for (auto& g : Table()) {
    if (g->thread != nullptr && g->thread->handle.joinable()) g->thread->WaitForExit();
  }
  Table().clear();
}

void AudioGroups_SetProgressObserver(void (*observer)(int32_t group, int32_t progress)) {
  g_progressObserver = observer;
}
