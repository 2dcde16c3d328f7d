// Sounds made while the game runs: buffer sounds over the samples of a script
// buffer, play queues that play buffer sounds back to back on one voice and
// hand each played one back through the game's playback event, and streams of
// Ogg files from the save area or the game's folder.
#include <algorithm>
#include <cstdio>

#include "audio_engine.h"
#include "ogg_audio.h"
#include "core/diagnostics.h"
#include "data/buffer_table.h"
#include "data/save_path.h"
#include "ds/async.h"
#include "ds/ds.h"

namespace {

constexpr int32_t kPlaybackEvent = 74;
constexpr int32_t kMono = 0, kStereo = 1, k3d = 2;

// The first empty slot, else `grow` new ones: the slot's index.
int32_t TakeSlot(std::vector<std::unique_ptr<CSoundAsset>>& list, size_t grow) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == nullptr) return int32_t(i);
  }
  const size_t first = list.size();
  list.resize(first + grow);
  return int32_t(first);
}

CSoundAsset* Slot(std::vector<std::unique_ptr<CSoundAsset>>& list, int32_t index) {
  return index >= 0 && index < int32_t(list.size()) ? list[size_t(index)].get() : nullptr;
}

ALenum MixerFormat(int32_t format, int32_t layout) {
  const bool stereo = layout == kStereo;
  if (format == buffer_u8) return stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
  return stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

void PostPlayback(int32_t queueId, int32_t bufferId, bool shutdown) {
  const DS_MapPair pairs[] = {{"queue_id", double(queueId), nullptr},
                              {"buffer_id", double(bufferId), nullptr},
                              {"queue_shutdown", shutdown ? 1.0 : 0.0, nullptr}};
  Async_PostMapEvent(DS_MapCreateFromPairs(3, pairs), kPlaybackEvent);
}

// Hands back the voice's processed buffers: each buffer sound is freed and
// the queue's owner told which script buffer it was.
void HandBack(ALuint source, int32_t queueId, bool postEvents, bool shutdown) {
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source, 1, &buffer);
    int32_t scriptBuffer = -1;
    for (size_t k = 0; k < Audio_Engine().bufferSounds.size(); ++k) {
      const CSoundAsset* sound = Audio_Engine().bufferSounds[k].get();
      if (sound != nullptr && sound->mixerBuffer == int32_t(buffer)) {
        scriptBuffer = sound->bufferIndex;
        Audio_FreeBufferSound(kBufferSoundBase + int32_t(k));
        break;
      }
    }
    if (postEvents) PostPlayback(queueId, scriptBuffer, shutdown);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Buffer sounds

int32_t Audio_CreateBufferSound(int32_t bufferId, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                int32_t layout) {
  if (format != buffer_u8 && format != buffer_s16) {
    Error_Show("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
    return -1;
  }
  IBuffer* buffer = Buffer_GetFromIndex(bufferId);
  if (buffer == nullptr) {
    OutputConsole()->Output("audio_create_buffer_sound: Invalid buffer id: %d\n", bufferId);
    return -1;
  }
  if (buffer->m_UsedSize == 0) {
    OutputConsole()->Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", bufferId);
    return -1;
  }
  rate = std::clamp(rate, 1000, 48000);
  if (layout != kMono && layout != kStereo && layout != k3d) {
    Error_Show("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
    return -1;
  }
  offset = std::max(offset, 0);
  if (length < 0 || int64_t(buffer->m_UsedSize) < int64_t(offset) + length) {
    OutputConsole()->Output(
        "audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d", offset,
        length);
    return -1;
  }
  if (length == 0) length = buffer->m_UsedSize - offset;
  const int32_t slot = TakeSlot(Audio_Engine().bufferSounds, 16);
  Audio_Engine().bufferSounds[size_t(slot)] = std::make_unique<CSoundAsset>();
  CSoundAsset& sound = *Audio_Engine().bufferSounds[size_t(slot)];
  // The memory played in place is the buffer's alone (its writes are heard).
  buffer->OwnStorage();
  ALuint name = 0;
  alGenBuffers(1, &name);
  Audio_CheckError("Audio_CreateBufferSound(1)");
  alBufferData(name, MixerFormat(format, layout), buffer->GetData() + offset, length, rate);
  Audio_CheckError("Audio_CreateBufferSound(2)");
  sound.mixerBuffer = int32_t(name);
  sound.channels = layout == kStereo ? 2 : 1;
  const int32_t bytesPerSample = format == buffer_u8 ? 1 : 2;
  sound.length = float(double(length) / double(sound.channels * bytesPerSample) / double(rate));
  sound.sampleRate = rate;
  sound.bufferIndex = bufferId;
  ++buffer->m_RefCount;  // the mixer plays the buffer's memory in place
  return kBufferSoundBase + slot;
}

int32_t Audio_FreeBufferSound(int32_t id) {
  CSoundAsset* sound = Slot(Audio_Engine().bufferSounds, id - kBufferSoundBase);
  if (sound == nullptr) return 0;
  for (CAudioVoice& v : Audio_Engine().voices) {
    if (v.assetId == id) Audio_StopVoice(&v, true);
  }
  if (IBuffer* buffer = Buffer_GetFromIndex(sound->bufferIndex); buffer != nullptr && buffer->m_RefCount > 0) {
    --buffer->m_RefCount;
  }
  Audio_ReleaseBuffer(sound);
  Audio_Engine().bufferSounds[size_t(id - kBufferSoundBase)].reset();
  return 1;
}

// ---------------------------------------------------------------------------
// Play queues

int32_t Audio_CreatePlayQueue(int32_t format, int32_t rate, int32_t layout) {
  if (layout != kMono && layout != kStereo && layout != k3d) {
    Error_Show("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
    return -1;
  }
  rate = std::max(rate, 1000);
  if (format != buffer_u8 && format != buffer_s16) {
    Error_Show("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
    return -1;
  }
  const int32_t slot = TakeSlot(Audio_Engine().queues, 1);
  auto queue = std::make_unique<CSoundAsset>();
  queue->mixerBuffer = -1;
  queue->channels = 1;
  queue->length = 0.0f;
  queue->sampleRate = std::min(rate, 48000);
  queue->queueFormat = format;
  queue->queueLayout = layout;
  queue->queueFlag = true;
  Audio_Engine().queues[size_t(slot)] = std::move(queue);
  const int32_t id = kQueueBase + slot;
  OutputConsole()->Output("create queue %d\n", id);
  return id;
}

int32_t Audio_QueueSound(int32_t queueId, int32_t bufferId, int32_t offset, int32_t length) {
  if (!Audio_Running()) return -1;
  CSoundAsset* queue = Slot(Audio_Engine().queues, queueId - kQueueBase);
  if (queue == nullptr) {
    OutputConsole()->Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queueId);
    return -1;
  }
  const int32_t soundId =
      Audio_CreateBufferSound(bufferId, queue->queueFormat, queue->sampleRate, offset, length, queue->queueLayout);
  CSoundAsset* sound = Audio_GetAsset(soundId);
  if (soundId < kBufferSoundBase || sound == nullptr) {
    OutputConsole()->Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", soundId);
    return -1;
  }
  // A queue keeps its voice; one that went to another sound meanwhile is replaced.
  const int32_t bound = queue->queueVoice;
  if (bound < 0 || bound >= int32_t(Audio_Engine().voices.size()) ||
      Audio_Engine().voices[size_t(bound)].assetId != queueId) {
    CAudioVoice* voice = Audio_AllocVoice(queueId, 10.0f);
    if (voice == nullptr) {
      Audio_FreeBufferSound(soundId);
      return -1;
    }
    Audio_FillVoice(voice, queueId, *queue, 10.0f, false);
    alSourcei(Audio_VoiceSource(*voice), AL_DISTANCE_MODEL, AL_NONE);
    queue->queueVoice = int32_t(voice - Audio_Engine().voices.data());
  }
  CAudioVoice& voice = Audio_Engine().voices[size_t(queue->queueVoice)];
  const ALuint source = Audio_VoiceSource(voice);
  if (sound->mixerBuffer > 0) {
    const ALuint buffer = ALuint(sound->mixerBuffer);
    alSourceQueueBuffers(source, 1, &buffer);
    Audio_CheckErrorText("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
    alSourcei(source, AL_LOOPING, 0);
  }
  Audio_CheckErrorText("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
  return voice.voiceId;
}

void Audio_ProcessQueue(CAudioVoice* voice, int32_t queueId, bool shutdown) {
  if (voice == nullptr) return;
  HandBack(Audio_VoiceSource(*voice), queueId, IsQueueId(voice->assetId), shutdown);
}

void Audio_ProcessQueues() {
  for (size_t i = 0; i < Audio_Engine().queues.size(); ++i) {
    if (Audio_Engine().queues[i] == nullptr) continue;
    const int32_t id = kQueueBase + int32_t(i);
    for (CAudioVoice& v : Audio_Engine().voices) {
      if (v.stoppingCountdown == 0 && v.assetId == id) {
        Audio_ProcessQueue(&v, id, false);
        break;
      }
    }
  }
}

int32_t Audio_FreePlayQueue(int32_t id) {
  CSoundAsset* queue = Slot(Audio_Engine().queues, id - kQueueBase);
  if (queue == nullptr) return 0;
  if (queue->queueVoice >= 0 && queue->queueVoice < int32_t(Audio_Engine().voices.size()) &&
      Audio_Engine().voices[size_t(queue->queueVoice)].assetId == id) {
    CAudioVoice& voice = Audio_Engine().voices[size_t(queue->queueVoice)];
    const ALuint source = Audio_VoiceSource(voice);
    alSourcePlay(source);
    alSourceStop(source);  // every queued buffer now counts as played
    HandBack(source, id, true, true);
    Audio_StopVoice(&voice, true);
  }
  Audio_Engine().queues[size_t(id - kQueueBase)].reset();
  return 1;
}

// ---------------------------------------------------------------------------
// Streams

int32_t Audio_CreateStream(const char* name) {
  char path[2048];
  std::string found;
  if (LoadSave_SaveFileExists(name) && LoadSave_MapSavePath(path, sizeof path, name)) {
    found = path;
  } else if (LoadSave_BundleFileExists(name) && LoadSave_MapBundlePath(path, sizeof path, name)) {
    found = path;
  } else {
    OutputConsole()->Output("audio_create_stream : could not file file '%s'\n", name);
    return -1;
  }
  const int32_t slot = TakeSlot(Audio_Engine().streams, 1);
  auto stream = std::make_unique<CSoundAsset>();
  stream->mixerBuffer = 0;
  stream->channels = 1;
  stream->length = 0.0f;
  stream->streamedFromFile = true;
  stream->compressed = true;
  stream->fileName = found;
  stream->streamPath = found;
  Audio_Engine().streams[size_t(slot)] = std::move(stream);
  const int32_t id = kStreamBase + slot;
  OutputConsole()->Output("create stream %d\n", id);
  return id;
}

int32_t Audio_DestroyStream(int32_t id) {
  if (id < kStreamBase || id >= kVoiceIdBase) {
    OutputConsole()->Output("audio_destroy_stream : Invalid stream id: %d\n", id);
    return -1;
  }
  CSoundAsset* stream = Slot(Audio_Engine().streams, id - kStreamBase);
  if (stream == nullptr || stream->destroyed) return -1;
  for (CAudioVoice& v : Audio_Engine().voices) {
    if (v.assetId == id) Audio_StopVoice(&v, true);
  }
  stream->destroyed = true;
  return 1;
}

void Audio_FreeDestroyedStreams() {
  for (size_t i = Audio_Engine().streams.size(); i-- > 0;) {
    CSoundAsset* stream = Audio_Engine().streams[i].get();
    if (stream != nullptr && stream->destroyed && !OggAudio_SoundInUse(stream)) Audio_Engine().streams[i].reset();
  }
}

void Audio_FreeRuntimeSounds() {
  for (auto* list : {&Audio_Engine().bufferSounds, &Audio_Engine().queues, &Audio_Engine().streams}) {
    for (auto& sound : *list) {
      if (sound) Audio_ReleaseBuffer(sound.get());
    }
    list->clear();
  }
}
