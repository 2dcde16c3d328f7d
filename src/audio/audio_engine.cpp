// The audio engine: sound assets read from the container, the voice pool with
// its priorities and stealing, starting, stopping and pausing voices, the
// per-frame tick, start-up and shut-down.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "audio/audio.h"
#include "audio_engine.h"
#include "audio_groups.h"
#include "legacy_sound.h"
#include "mci.h"
#include "ogg_audio.h"
#include "worker_log.h"
#include "wave_image.h"
#include "core/diagnostics.h"
#include "core/program.h"
#include "data/save_path.h"
#include "platform/timing.h"

AudioEngine& Audio_Engine() {
  static AudioEngine engine;
  return engine;
}

namespace {

// The three asset flags of a SOND entry's storage word.
void DecodeStorage(int32_t v, CSoundAsset& asset) {
  asset.streamedFromFile = v == 100 || (v < 100 && v > 0);
  asset.compressed = v == 100 || v == 102 || (v < 100 && v > 0);
  asset.decodedAtLoad = v == 103;
}

void Prepare(CSoundAsset& asset, int32_t group, WorkerLog* log = nullptr) {
  if (Audio_Engine().noAudio || asset.audioData == nullptr) return;
  if (AudioGroups_Count() == 0) asset.group = 0;
  if (asset.group != group) return;
  uint32_t length;
  std::memcpy(&length, asset.audioData, 4);
  const uint8_t* bytes = asset.audioData + 4;
  if (asset.streamedFromFile) {
    asset.streamPath.clear();
    return;
  }
  if (asset.decodedAtLoad) {
    asset.compressedData = bytes;
    asset.compressedLength = length;
    asset.mixerBuffer = int32_t(DecompressOgg(&asset, log));  // the buffer owns the decoded samples
    return;
  }
  if (asset.compressed) {
    asset.compressedData = bytes;
    asset.compressedLength = length;
    return;
  }
  alGetError();
  const ALuint name = WaveImage_CreateBuffer(bytes, length);
  if (name != 0 && alGetError() == AL_NO_ERROR) {
    asset.mixerBuffer = int32_t(name);
  } else {
    Audio_Log(log, "Sound %s: its data is not a WAVE image this runner can play\n", asset.fileName.c_str());
  }
}

void CreateSources(int32_t n) {
  Audio_Engine().sources.assign(size_t(n), 0);
  alGetError();
  alGenSources(n, Audio_Engine().sources.data());
  if (const ALenum code = alGetError()) OutputConsole()->Output("Error creating audio sources %d\n", code);
  OggAudio_Init(4, n);
  Audio_Engine().voiceLimit = n;
  Audio_Engine().voices.clear();
  Audio_Engine().voices.reserve(size_t(n));
  Audio_CheckError("Audio_CreateSources");
}

void DeleteSources() {
  for (ALuint source : Audio_Engine().sources) alSourcei(source, AL_BUFFER, 0);
  alDeleteSources(int32_t(Audio_Engine().sources.size()), Audio_Engine().sources.data());
  Audio_Engine().sources.clear();
  Audio_Engine().voices.clear();
}

void Audio_Init() {
  if (Audio_Engine().noAudio) {
    Audio_Engine().engineOn = false;
    return;
  }
  if (!Audio_Engine().engineOn) return;
  if (!Audio_Engine().listener) Audio_Engine().listener.emplace();
  CreateSources(Audio_Engine().voiceLimit + 1);
  alDistanceModel(AL_INVERSE_DISTANCE);
  alListener3f(AL_POSITION, 0, 0, 0);
  const float orientation[6] = {0, 0, 1, 0, 1, 0};
  alListenerfv(AL_ORIENTATION, orientation);
  Audio_CheckError("Audio_Init");
}

}  // namespace

// ---------------------------------------------------------------------------
// Mixer errors

void Audio_CheckError(const char* label) {
  const ALenum code = alGetError();
  if (code == AL_NO_ERROR) return;
  if (label != nullptr) OutputConsole()->Output("OpenAL error: %d (%s)\n", code, label);
  else OutputConsole()->Output("OpenAL error: %d\n", code);
}

void Audio_CheckErrorText(const char* format) {
  const ALenum code = alGetError();
  if (code == AL_NO_ERROR) return;
  OutputConsole()->Output(format, code);
}

// ---------------------------------------------------------------------------
// Loading

void Audio_RequireEntry(const std::string& sound, int32_t entry, uint32_t entries) {
  if (entry >= 0 && uint32_t(entry) < entries) return;
  throw ContainerError{"sound " + sound + " names audio entry " + std::to_string(entry) + ", but the chunk holds " +
                       std::to_string(entries)};
}

bool Audio_Load(const ChunkView& body) {
  DebugConsole()->Output("Audio_Load()\n");
  const uint32_t count = body.Count(0, 4);
  const Container& file = body.Data();
  Audio_Engine().assets.clear();
  Audio_Engine().names.clear();
  Audio_Engine().assets.resize(count);
  Audio_Engine().names.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = body.U32(4 + 4 * uint64_t(i));
    if (at == 0) continue;
    file.Require(at, 36);
    auto asset = std::make_unique<CSoundAsset>();
    const char* fileName = file.String(file.U32(uint64_t(at) + 12));
    if (fileName != nullptr) asset->fileName = fileName;
    DecodeStorage(file.I32(uint64_t(at) + 4), *asset);
    asset->gain = file.F32(uint64_t(at) + 20);
    asset->pitch = 1.0f;
    asset->group = file.I32(uint64_t(at) + 28);
    asset->audioIndex = file.I32(uint64_t(at) + 32);
    asset->mixerBuffer = 0;
    const char* name = file.String(file.U32(at));
    Audio_Engine().names[i] = std::string(name != nullptr ? name : "");
    Audio_Engine().assets[i] = std::move(asset);
  }
  return true;
}

bool Audio_WAVs(const ChunkView& body, int32_t group) {
  DebugConsole()->Output("Audio_WAVs()\n");
  const uint32_t count = body.Count(0, 4);
  const Container& file = body.Data();
  for (size_t i = 0; i < Audio_Engine().assets.size(); ++i) {
    CSoundAsset* asset = Audio_Engine().assets[i].get();
    if (asset == nullptr) continue;
    if (AudioGroups_Count() == 0) asset->group = 0;
    if (asset->group != group) continue;
    asset->audioData = nullptr;
    if (asset->audioIndex < 0) continue;
    Audio_RequireEntry(Audio_Engine().names[i].value_or(""), asset->audioIndex, count);
    const uint32_t at = body.U32(4 + 4 * uint64_t(asset->audioIndex));
    if (at == 0) continue;
    // The entry's length word and its bytes must lie inside the file.
    const uint32_t length = file.U32(at);
    file.Require(uint64_t(at) + 4, length);
    asset->audioData = file.Bytes(at, 4);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Start and stop

void Sound_InitHardware(bool noAudio, bool newAudio) {
  Audio_Engine().noAudio = noAudio;
  Audio_Engine().engineOn = newAudio;
  if (!noAudio && !Audio_Engine().hardwareStarted) {
    Audio_Engine().hardwareStarted = AudioOutput_Start(nullptr, nullptr);
    if (const ALenum code = alGetError()) OutputConsole()->Output("AL Error : %08x(%d)\n", code, code);
  }
  Audio_Init();
}

void Audio_PrepareSounds() {
  if (!Audio_Running()) return;
  AudioGroups_AssignSounds();
  for (auto& asset : Audio_Engine().assets) {
    if (asset) Prepare(*asset, 0);
  }
}

void Audio_PrepareGroupSounds(int32_t group, void (*stepProgress)(int32_t group), WorkerLog* log) {
  for (auto& asset : Audio_Engine().assets) {
    if (!asset || asset->group != group) continue;
    Prepare(*asset, group, log);
    stepProgress(group);
  }
}

void Audio_ReleaseBuffer(CSoundAsset* asset) {
  if (asset->mixerBuffer > 0 && alIsBuffer(ALuint(asset->mixerBuffer))) {
    const ALuint name = ALuint(asset->mixerBuffer);
    alDeleteBuffers(1, &name);
  }
  asset->mixerBuffer = -1;
}

void Audio_ResolveStreamPath(CSoundAsset* asset) {
  if (!asset->streamedFromFile || !asset->streamPath.empty()) return;
  char path[1024];
  if (LoadSave_MapBundlePath(path, sizeof path, asset->fileName.c_str()) && LoadSave_FileExists(path)) {
    asset->streamPath = path;
  }
}

void Audio_Shutdown() {
  if (!Audio_Engine().engineOn) return;
  Audio_StopAllRecorders();
  Audio_StopAll(true);
  OggAudio_Shutdown();
  AudioGroups_Destroy();
  for (auto& emitter : Audio_Engine().emitters) {
    if (emitter) emitter->voices.clear();
  }
  DeleteSources();
  for (auto& asset : Audio_Engine().assets) {
    if (asset) Audio_ReleaseBuffer(asset.get());
  }
  Audio_Engine().assets.clear();
  Audio_Engine().names.clear();
  Audio_FreeRuntimeSounds();
}

void Sound_Quit() {
  if (!Audio_Engine().hardwareStarted) {
    Audio_Engine().assets.clear();
    Audio_Engine().names.clear();
    Sound_Clear();
    return;
  }
  Sound_FreeAll();
  Audio_Shutdown();
  MP3_Close();
  Mci_CloseAll();  // their sources go before the mixer
  AudioOutput_Stop();
  Audio_Engine().hardwareStarted = false;
  Audio_Engine().emitters.clear();
  Audio_Engine().listener.reset();
  Audio_Engine().engineOn = false;
}

void Audio_SetChannelCount(int32_t n) {
  if (!Audio_Running()) return;
  n = std::max(n, 2);
  n += n % 4;
  if (n == int32_t(Audio_Engine().sources.size())) return;
  OutputConsole()->Output("Audio setting channel count to %d\n", n);
  Audio_StopAll(true);
  OggAudio_Shutdown();
  for (auto& emitter : Audio_Engine().emitters) {
    if (emitter) emitter->voices.clear();
  }
  DeleteSources();
  CreateSources(n);
}

// ---------------------------------------------------------------------------
// Lookups

namespace {
CSoundAsset* InList(std::vector<std::unique_ptr<CSoundAsset>>& list, int32_t index) {
  return index >= 0 && index < int32_t(list.size()) ? list[size_t(index)].get() : nullptr;
}
}  // namespace

CSoundAsset* Audio_GetAsset(int32_t id) {
  if (id >= 0 && id < int32_t(Audio_Engine().assets.size())) return Audio_Engine().assets[size_t(id)].get();
  if (id < kBufferSoundBase) return nullptr;
  if (id < kQueueBase) return InList(Audio_Engine().bufferSounds, id - kBufferSoundBase);
  if (id < kStreamBase) return InList(Audio_Engine().queues, id - kQueueBase);
  if (id < kVoiceIdBase) {
    CSoundAsset* stream = InList(Audio_Engine().streams, id - kStreamBase);
    return stream != nullptr && !stream->destroyed ? stream : nullptr;
  }
  return nullptr;
}

CAudioVoice* Audio_FindVoice(int32_t voiceId) {
  for (CAudioVoice& v : Audio_Engine().voices) {
    if (v.active && v.voiceId == voiceId && v.stoppingCountdown == 0) return &v;
  }
  return nullptr;
}

CAudioVoice* Audio_FindAssetVoice(int32_t id) {
  for (CAudioVoice& v : Audio_Engine().voices) {
    if (v.stoppingCountdown == 0 && v.assetId == id) return &v;
  }
  return nullptr;
}

ALuint Audio_VoiceSource(const CAudioVoice& voice) {
  if (voice.sourceIndex < 0 || size_t(voice.sourceIndex) >= Audio_Engine().sources.size()) return 0;
  return Audio_Engine().sources[size_t(voice.sourceIndex)];
}

ALenum Audio_SourceState(const CAudioVoice& voice) {
  ALint state = AL_INITIAL;
  alGetSourcei(Audio_VoiceSource(voice), AL_SOURCE_STATE, &state);
  return state;
}

bool Audio_VoiceIsAlive(const CAudioVoice& voice) {
  if (!voice.active || Audio_GetAsset(voice.assetId) == nullptr) return false;
  if (voice.streamed) return true;
  const ALenum state = Audio_SourceState(voice);
  return state == AL_PLAYING || state == AL_PAUSED;
}

bool Audio_Exists(int32_t id) {
  if (Audio_Engine().noAudio) return false;
  if (id >= kVoiceIdBase) {
    const CAudioVoice* v = Audio_FindVoice(id);
    return v != nullptr && Audio_VoiceIsAlive(*v);
  }
  if (id >= kQueueBase) return true;  // every queue and stream id counts, made or not
  if (id >= kBufferSoundBase) return false;
  return id >= 0 && id < int32_t(Audio_Engine().assets.size()) && Audio_Engine().assets[size_t(id)] != nullptr;
}

int32_t Audio_GetSoundCount() { return int32_t(Audio_Engine().names.size()); }

const char* Audio_GetSoundName(int32_t index) {
  if (index < 0 || index >= Audio_GetSoundCount() || !Audio_Engine().names[size_t(index)]) return nullptr;
  return Audio_Engine().names[size_t(index)]->c_str();
}

int32_t Audio_FindSoundByName(const char* name) {
  return name != nullptr ? Audio_FindSoundByName(std::string_view(name)) : -1;
}

int32_t Audio_FindSoundByName(std::string_view wanted) {
  for (int32_t i = Audio_GetSoundCount() - 1; i >= 0; --i) {
    if (Audio_Engine().names[size_t(i)] && *Audio_Engine().names[size_t(i)] == wanted) return i;
  }
  return -1;
}

const char* Audio_GetDeviceName() {
  return alcGetString(alcGetContextsDevice(alcGetCurrentContext()), ALC_DEVICE_SPECIFIER);
}

float Audio_VoiceGainProduct(const CAudioVoice& voice) {
  const CSoundAsset* asset = Audio_GetAsset(voice.assetId);
  float gain = voice.gain * (asset != nullptr ? asset->gain : 1.0f);
  if (const CAudioEmitter* emitter = Audio_GetEmitter(voice.emitter)) gain *= emitter->gain;
  return gain;
}

// ---------------------------------------------------------------------------
// The voice pool

CAudioVoice* Audio_AllocVoice(int32_t id, float priority) {
  if (Audio_Engine().noAudio) return nullptr;
  const CSoundAsset* asset = Audio_GetAsset(id);
  const bool newStreamed = asset != nullptr && asset->Streamed();
  if (IsQueueId(id)) {
    if (CAudioVoice* v = Audio_FindAssetVoice(id)) return v;
  }
  for (CAudioVoice& v : Audio_Engine().voices) {
    if (IsQueueId(v.assetId)) {
      ALint queued = 0;
      alGetSourcei(Audio_VoiceSource(v), AL_BUFFERS_QUEUED, &queued);
      if (queued > 0) continue;
    }
    if (!v.active) return &v;
    if (!v.streamed) {
      const ALenum state = Audio_SourceState(v);
      if (state == AL_STOPPED || state == AL_INITIAL) {
        Audio_ReleaseVoice(&v);
        return &v;
      }
      continue;
    }
    if (v.stopped && newStreamed && v.stoppingCountdown == 0) {
      Audio_LeaveEmitter(&v);
      return &v;
    }
  }
  if (int32_t(Audio_Engine().voices.size()) < Audio_Engine().voiceLimit) {
    CAudioVoice& v = Audio_Engine().voices.emplace_back();
    v.listenerMask = Audio_Engine().listenerMask;
    v.sourceIndex = int32_t(Audio_Engine().voices.size()) - 1;
    return &v;
  }
  // Steal the lowest priority below the new one; the earliest wins a tie.
  CAudioVoice* victim = nullptr;
  for (CAudioVoice& v : Audio_Engine().voices) {
    if (v.streamed && !newStreamed) continue;
    if (v.priority < priority && (victim == nullptr || v.priority < victim->priority)) victim = &v;
  }
  if (victim != nullptr) Audio_StopVoice(victim, true);
  return victim;
}

int32_t Audio_PlaySound(int32_t id, double priority, bool loop) {
  if (!Audio_Running()) return -1;
  CSoundAsset* asset = Audio_GetAsset(id);
  if (asset == nullptr) {
    OutputConsole()->Output("Error: no sound exists for soundid %d\n", id);
    return 0;
  }
  if (!AudioGroups_IsLoaded(asset->group)) {
    OutputConsole()->Output("%s: Audio Group %d is not loaded\n", Audio_GetName(id), asset->group);
    return -1;
  }
  CAudioVoice* voice = Audio_AllocVoice(id, float(priority));
  if (voice == nullptr) return -1;
  if (IsQueueId(id) && Audio_SourceState(*voice) == AL_PLAYING) return -1;
  Audio_CheckErrorText("Error before playing sample %d\n");
  Audio_FillVoice(voice, id, *asset, float(priority), loop);
  Audio_StartVoice(asset, voice);
  Audio_CheckErrorText("Error playing simple sound %d\n");
  return voice->voiceId;
}

void Audio_FillVoice(CAudioVoice* voice, int32_t id, const CSoundAsset& asset, float priority, bool loop) {
  voice->voiceId = Audio_Engine().nextVoiceId++;
  voice->assetId = id;
  voice->gain = 1.0f;
  voice->gainFadeFrames = 0;
  voice->listenerMask = Audio_Engine().listenerMask;
  voice->loop = loop;
  voice->priority = priority;
  const ALuint source = Audio_VoiceSource(*voice);
  alSourcef(source, AL_MAX_DISTANCE, 100000.0f);
  alSourcef(source, AL_GAIN, asset.gain);
  alSourcef(source, AL_PITCH, asset.pitch);
  alSourcei(source, AL_SOURCE_RELATIVE, 1);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  alSource3f(source, AL_VELOCITY, 0, 0, 0);
}

bool Audio_StartVoice(CSoundAsset* asset, CAudioVoice* voice) {
  if (Audio_Engine().noAudio) return false;
  const ALuint source = Audio_VoiceSource(*voice);
  bool started = false;
  if (IsQueueId(voice->assetId)) {
    alSourcePlay(source);
    started = true;
  } else if (asset->Streamed()) {
    Audio_ResolveStreamPath(asset);
    started = OggAudio_PlaySound(voice->sourceIndex, asset, voice->loop, asset->startOffset, voice->listenerMask, -1) !=
              -1;
  } else if (asset->mixerBuffer > 0) {
    const ALuint buffer = ALuint(asset->mixerBuffer);
    alSourcei(source, AL_BUFFER, ALint(buffer));
    alBufferLabel(buffer, asset->fileName.c_str());
    Audio_CheckErrorText("Error setting sample buffer\n");
    alSourcei(source, AL_LOOPING, voice->loop ? 1 : 0);
    if (asset->startOffset > 0) {
      alSourcef(source, AL_SEC_OFFSET, asset->startOffset);
      Audio_CheckError("set track position offset failed");
    }
    // The mask and the play belong together: no other thread's mask between.
    MixerContextLock hold;
    alSetListenerMask(voice->listenerMask);
    alSourcePlay(source);
    started = true;
  }
  if (started) {
    voice->stopped = false;
    voice->streamed = asset->Streamed();
    voice->active = true;
  } else {
    Audio_LeaveEmitter(voice);
  }
  return started;
}
