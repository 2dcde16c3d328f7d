// The audio engine's records and state, shared by its files: sound assets,
// the voice pool (voice i drives mixer source i), emitters and the listener.
// Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mixer.h"

class WorkerLog;

inline constexpr int32_t kBufferSoundBase = 100000;
inline constexpr int32_t kQueueBase = 200000;
inline constexpr int32_t kStreamBase = 300000;
inline constexpr int32_t kVoiceIdBase = 400000;

inline bool IsQueueId(int32_t id) { return id >= kQueueBase && id < kStreamBase; }

// A gain and its fade: a step added once per tick for a number of frames.
struct GainFade {
  float& gain;
  float& step;
  int32_t& frames;

  // Fades towards `target` over `fadeFrames` frames (0: sets it at once);
  // false when nothing changed.
  bool Set(float target, int32_t fadeFrames) const {
    if (fadeFrames > 0) {
      step = (target - gain) / float(fadeFrames);
      frames = fadeFrames;
      return false;
    }
    if (target == gain && frames == 0) return false;
    gain = target;
    frames = 0;
    return true;
  }
  // One tick: the gain moves by its step, clamped to 0 to 1.
  void Advance() const {
    if (frames <= 0) return;
    gain = std::clamp(gain + step, 0.0f, 1.0f);
    --frames;
  }
};

struct CSoundAsset {
  std::string fileName;
  float gain = 1.0f;
  float pitch = 1.0f;
  const uint8_t* audioData = nullptr;  // the AUDO entry: length word, then bytes
  int32_t bufferIndex = 0;
  int32_t audioIndex = 0;
  int32_t mixerBuffer = -1;  // 0 or -1: none
  float gainStep = 0.0f;
  int32_t gainFadeFrames = 0;
  bool streamedFromFile = false;
  bool compressed = false;
  bool decodedAtLoad = false;
  bool destroyed = false;
  const uint8_t* compressedData = nullptr;
  uint32_t compressedLength = 0;
  std::string streamPath;
  float length = -1.0f;
  int32_t sampleRate = 0;
  int32_t channels = 1;
  float startOffset = 0.0f;
  int32_t group = 0;
  int32_t queueFormat = 0;
  int32_t queueLayout = 0;
  int32_t queueVoice = -1;  // index in the voice list, -1 for none
  bool queueFlag = false;

  // Played by the Ogg front end rather than from a buffer on its source.
  bool Streamed() const { return streamedFromFile || compressed; }
  GainFade Fade() { return {gain, gainStep, gainFadeFrames}; }
};

struct CAudioVoice {
  bool loop = false;
  bool active = false;
  int32_t stoppingCountdown = 0;  // 1 to 3 during a soft stop
  bool streamed = false;
  bool stopped = false;
  int32_t sourceIndex = -1;
  int32_t voiceId = 0;
  int32_t assetId = 0;
  float priority = 1.0f;
  float pitch = 1.0f;
  float gain = 1.0f;
  float gainStep = 0.0f;
  int32_t gainFadeFrames = 0;
  int32_t syncGroup = -1;
  uint32_t listenerMask = 1;
  int32_t emitter = -1;  // index in the emitter list, -1 for none

  GainFade Fade() { return {gain, gainStep, gainFadeFrames}; }
};

struct CAudioEmitter {
  float position[3] = {};
  float velocity[3] = {};
  bool active = false;
  float referenceDistance = 100.0f;
  float maxDistance = 100000.0f;
  float factor = 1.0f;
  float gain = 1.0f;
  float pitch = 1.0f;
  uint32_t listenerMask = 1;
  std::vector<int32_t> voices;  // voice indices; -1: an empty slot
};

struct AudioListener {
  float position[3] = {};
  float velocity[3] = {};
  float at[3] = {0, 0, 1};
  float up[3] = {0, 1, 0};
  float gain = 1.0f;
};

struct AudioEngine {
  bool engineOn = false;
  bool noAudio = false;
  bool hardwareStarted = false;
  std::vector<ALuint> sources;
  int32_t voiceLimit = 127;
  std::vector<CAudioVoice> voices;  // reserved to the limit: never moves while the pool fills
  std::vector<std::unique_ptr<CSoundAsset>> assets;
  std::vector<std::optional<std::string>> names;
  // Sounds made at run time; an empty slot is reused by the next creation.
  std::vector<std::unique_ptr<CSoundAsset>> bufferSounds;
  std::vector<std::unique_ptr<CSoundAsset>> queues;
  std::vector<std::unique_ptr<CSoundAsset>> streams;
  std::vector<std::unique_ptr<CAudioEmitter>> emitters;
  std::optional<AudioListener> listener;
  int32_t falloffModel = 0;
  uint32_t listenerMask = 1;
  int32_t nextVoiceId = kVoiceIdBase + 1;
  int64_t tickTime = 0;
  int64_t firstTickTime = -1;
};

AudioEngine& Audio_Engine();

// True while plays may happen: the engine runs and "-noaudio" is not given.
// The run was started without sound (its command line asked for none).
inline bool Audio_Silenced() { return Audio_Engine().noAudio; }
inline bool Audio_Running() { return Audio_Engine().engineOn && !Audio_Engine().noAudio; }

// Logs a pending mixer error: "OpenAL error: %d (%s)\n", or without a label.
void Audio_CheckError(const char* label);
// A sound's entry in the sample data ("AUDO") must be one the chunk has:
// throws ContainerError naming the sound otherwise.
void Audio_RequireEntry(const std::string& sound, int32_t entry, uint32_t entries);
// Logs a pending mixer error with a text holding one %d.
void Audio_CheckErrorText(const char* format);

CSoundAsset* Audio_GetAsset(int32_t id);
CAudioVoice* Audio_FindVoice(int32_t voiceId);
CAudioVoice* Audio_FindAssetVoice(int32_t id);
bool Audio_VoiceIsAlive(const CAudioVoice& voice);
ALuint Audio_VoiceSource(const CAudioVoice& voice);
ALenum Audio_SourceState(const CAudioVoice& voice);
CAudioVoice* Audio_AllocVoice(int32_t id, float priority);
// A voice takes a new voice id and plays `id` from the start: its own gain
// 1, the global listener mask, its source centred on the listener.
void Audio_FillVoice(CAudioVoice* voice, int32_t id, const CSoundAsset& asset, float priority, bool loop);
bool Audio_StartVoice(CSoundAsset* asset, CAudioVoice* voice);
void Audio_StopVoice(CAudioVoice* voice, bool hard);
void Audio_ReleaseVoice(CAudioVoice* voice);
void Audio_PauseVoice(CAudioVoice* voice);
void Audio_ResumeVoice(CAudioVoice* voice);
void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();
void Audio_SetChannelCount(int32_t n);
bool AudioGroups_IsLoaded(int32_t group);
// The gain a voice's source plays at: voice × asset × emitter.
float Audio_VoiceGainProduct(const CAudioVoice& voice);
// Takes the voice off its emitter's list.
void Audio_LeaveEmitter(CAudioVoice* voice);
void Audio_Tick();
void Audio_Shutdown();
// Deletes the asset's mixer buffer when it still exists.
void Audio_ReleaseBuffer(CSoundAsset* asset);
// A streamed-from-file asset without a stream path gets its file's path in
// the game's folder when that file exists.
void Audio_ResolveStreamPath(CSoundAsset* asset);

// Buffer sounds, play queues, streams and recorders.
int32_t Audio_CreateBufferSound(int32_t buffer, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                int32_t layout);
int32_t Audio_FreeBufferSound(int32_t id);
int32_t Audio_CreatePlayQueue(int32_t format, int32_t rate, int32_t layout);
int32_t Audio_QueueSound(int32_t queue, int32_t buffer, int32_t offset, int32_t length);
void Audio_ProcessQueue(CAudioVoice* voice, int32_t queueId, bool shutdown);
int32_t Audio_FreePlayQueue(int32_t id);
// Every play queue in use hands back its played buffers (the tick).
void Audio_ProcessQueues();
int32_t Audio_CreateStream(const char* name);
int32_t Audio_DestroyStream(int32_t id);
// Frees destroyed streams that no channel plays any more.
void Audio_FreeDestroyedStreams();
void Audio_FreeRuntimeSounds();
int32_t Audio_ListRecorders();
int32_t Audio_GetRecorderInfo(int32_t index);
int32_t Audio_StartRecording(int32_t index);
int32_t Audio_StopRecording(int32_t recorder);
void Audio_DeliverRecordings();
void Audio_StopAllRecorders();

// Sync groups and audio groups.
int32_t Audio_CreateSyncGroup(bool looping);
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t sound);
void Audio_StopGroup(int32_t group);
void Audio_SetGroupGain(int32_t group, float gain, int32_t milliseconds);
bool Audio_GroupHasNoVoices(int32_t group);
// The audio-group loader's work: prepares the group's sounds, telling
// `stepProgress` after each; messages go to the loader's `log`.
void Audio_PrepareGroupSounds(int32_t group, void (*stepProgress)(int32_t group), WorkerLog* log);

// Sound control (gain, pitch, length, position, state, names).
// A fade of `ms` milliseconds in frames of the game's rate (at least 1; 0
// for no fade).
int32_t Audio_FadeFrames(int32_t ms);
void Audio_SetSoundGain(int32_t id, float gain, int32_t milliseconds);
void Audio_SetVoiceGain(CAudioVoice* voice, float gain, int32_t milliseconds);
double Audio_GetSoundGain(int32_t id);
void Audio_SetSoundPitch(int32_t id, float pitch);
double Audio_GetSoundPitch(int32_t id);
double Audio_GetSoundLength(int32_t id);
void Audio_SetTrackPos(int32_t id, float seconds);
double Audio_GetTrackPos(int32_t id);
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);
int32_t Audio_GetType(int32_t id);
const char* Audio_GetName(int32_t id);

// Emitters, the listener and falloff.
int32_t Audio_CreateEmitter();
void Audio_FreeEmitter(int32_t index);
bool Audio_EmitterExists(int32_t index);
CAudioEmitter* Audio_GetEmitter(int32_t index);
void Audio_SetEmitterPosition(int32_t index, float x, float y, float z);
void Audio_SetEmitterVelocity(int32_t index, float x, float y, float z);
void Audio_SetEmitterGain(int32_t index, float gain);
void Audio_SetEmitterPitch(int32_t index, float pitch);
void Audio_SetEmitterFalloff(int32_t index, float reference, float maximum, float factor);
void Audio_SetEmitterMask(int32_t index, uint32_t mask);
int32_t Audio_PlaySoundOn(int32_t emitter, int32_t sound, bool loop, float priority);
int32_t Audio_PlaySoundAt(int32_t sound, float x, float y, float z, float reference, float maximum, float factor,
                          bool loop, float priority);
void Audio_SetFalloffModel(int32_t model);
ALenum Audio_GetFalloffModelAL();
void Audio_ListenerToMixer();
void Audio_UpdateEmitters();
void Audio_SetListenerPosition(int32_t index, float x, float y, float z);
void Audio_SetListenerVelocity(int32_t index, float x, float y, float z);
void Audio_SetListenerOrientation(int32_t index, const float* atThenUp);
int32_t Audio_GetListenerData(int32_t index);
void Audio_SetMasterGain(int32_t index, float gain);
double Audio_GetMasterGain(int32_t index);
int32_t Audio_GetListenerInfo(int32_t index);
uint32_t Audio_GetVoiceMask(int32_t voiceId);
void Audio_SetVoiceMask(int32_t voiceId, uint32_t mask);
