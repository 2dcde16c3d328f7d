// Ogg Vorbis sounds (Tremor on libogg). A sound marked for decoding at load is
// decoded whole into one PCM buffer; every other Ogg sound streams: it plays
// on the Ogg channel of its voice (channel i is voice i and pool source i),
// and one of four decoding threads keeps that channel's two mixer buffers
// filled. Sync groups mix several streams into one source of their own.
// The front end (OggAudio_*) runs on the main thread.
#pragma once

#include <tremor/ivorbisfile.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "mixer.h"
#include "platform/mutex.h"

struct CSoundAsset;
struct CAudioVoice;
class WorkerLog;

// Request flags a play, stop or seek leaves for a channel's thread.
inline constexpr uint8_t kOggPlay = 1;
inline constexpr uint8_t kOggLoop = 2;
inline constexpr uint8_t kOggStop = 8;
inline constexpr uint8_t kOggSeek = 0x10;

enum OggStreamState : int32_t { kOggIdle = 0, kOggPlaying = 1, kOggLooping = 2, kOggExhausted = 3 };

inline constexpr int32_t kOggHalfBytes = 16384;

// One decoder with its two mixer buffers and the memory they play from.
struct SOggChannel {
  OggVorbis_File decoder{};
  vorbis_info* info = nullptr;
  std::unique_ptr<uint8_t[]> memory;  // half A, then half B
  int32_t nextHalf = 0;
  ALuint buffers[2] = {0, 0};
  ALuint source = 0;  // 0 in a sync group
  int32_t channelId = -1;
  CSoundAsset* sound = nullptr;
  uint32_t readPosition = 0;
  int32_t state = kOggIdle;
  bool buffersCreated = false;
  bool decoderOpen = false;
  // Written under the owner's lock.
  bool active = false;
  uint8_t request = 0;
  CSoundAsset* pendingSound = nullptr;
  uint32_t listenerMask = 1;
  std::atomic<uint32_t> refillCount{0};  // read by the main thread
  int32_t seekMs = 0;
  float seekSeconds = 0.0f;
  float lastGain = 1.0f;
  // Samples in the stream (INT64_MAX when it does not tell); the debug
  // overlay reads it while the thread plays.
  std::atomic<int64_t> streamLength{INT64_MAX};
  std::atomic<int64_t> totalSamples{0};  // as the decoder tells, 0 when closed

  // Makes the two buffers and the decode memory; `source` 0 for none.
  void Init(ALuint source, int32_t id, WorkerLog* log);
  void Free();
  // Opens `sound` (its file, else its data in memory); false when it fails.
  bool Open(CSoundAsset* sound, WorkerLog* log);
  void Close();
  // Marks the channel stopped, under the lock of the thread or group that owns it.
  void SetInactive(Mutex& ownerLock);
  // Decodes up to one half into the next half: bytes decoded, 0 at the end
  // or on an error. The half switches.
  int32_t DecodeHalf(bool loop, WorkerLog* log);
  uint8_t* Half(int32_t half) { return memory.get() + half * kOggHalfBytes; }
  int32_t Channels() const { return info != nullptr ? info->channels : 1; }
  int32_t Rate() const { return info != nullptr ? int32_t(info->rate) : 44100; }
  ALenum Format() const { return Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }
};

// Worker side: takes every channel's request into `pending` (under the
// owner's lock), with its sound and seek time.
void Ogg_TakeRequests(std::vector<std::unique_ptr<SOggChannel>>& channels, std::vector<uint8_t>& pending);
// Unqueues every buffer queued on a source.
void Ogg_UnqueueAll(ALuint source);

// ---------------------------------------------------------------------------
// Front end (main thread)

void OggAudio_Init(int32_t threadCount, int32_t poolSize);
// Starts a streamed sound on `channelId`, or adds it to a sync group:
// the channel's slot in its thread (or group), -1 when its file is missing.
int32_t OggAudio_PlaySound(int32_t channelId, CSoundAsset* sound, bool loop, float seekSeconds, uint32_t listenerMask,
                           int32_t syncGroup);
void OggAudio_StopSound(int32_t channelId);
void OggAudio_SetTrackPosition(int32_t channelId, float seconds);
void OggAudio_PauseSound(int32_t channelId);
void OggAudio_ResumeSound(int32_t channelId);
// Reads length, rate, channels and total samples of a streamed sound.
void OggAudio_GetStreamInfo(CSoundAsset* sound);
// The position of the stream on a channel in seconds, from the buffers it has
// played and the place in the one playing, wrapped by `length` when looping
// (capped at it otherwise); 0 without a channel or a rate.
double OggAudio_TrackPosition(int32_t channelId, const CSoundAsset& sound, bool loop);
// Once per frame: prints the workers' logs, releases voices whose streams
// ended, frees destroyed streams nobody plays, frees failed sync groups.
void OggAudio_Tick(std::vector<CAudioVoice>& voices);
void OggAudio_Shutdown();
// True while some started stream thread plays `sound`.
bool OggAudio_SoundInUse(const CSoundAsset* sound);

// Decodes a sound's compressed data whole into a new mixer buffer that owns
// the samples; 0 on failure. Messages go to `log` on a worker thread.
ALuint DecompressOgg(CSoundAsset* sound, WorkerLog* log = nullptr);

// ---------------------------------------------------------------------------
// Sync groups

int32_t OggAudio_CreateSyncGroup(bool loop);
void OggAudio_DestroySyncGroup(int32_t id);
void OggAudio_PlaySyncGroup(int32_t id);
void OggAudio_StopSyncGroup(int32_t id);
void OggAudio_PauseSyncGroup(int32_t id);
void OggAudio_ResumeSyncGroup(int32_t id);
bool OggAudio_IsSyncGroupPlaying(int32_t id);
double OggAudio_GetSyncGroupTrackPosition(int32_t id);
bool OggAudio_SyncGroupExists(int32_t id);
void OggAudio_SetDebugSyncGroup(int32_t id);
// Internal: the group's slot for a sound, or the capacity when it is full.
int32_t OggSyncGroup_AddSound(int32_t id, CSoundAsset* sound, bool loop, float seekSeconds, uint32_t listenerMask);
void OggSyncGroup_TickAll();
void OggSyncGroup_DestroyAll();
int32_t OggAudio_ChannelsPerThread();
