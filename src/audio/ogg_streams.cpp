// The Ogg front end and its stream threads. Requests from the main thread are
// left on the channels under the thread's lock; the thread picks them up once
// per cycle, decodes into the channels' halves and keeps two mixer buffers
// queued on each playing channel's source.
#include <algorithm>
#include <cmath>

#include "audio_engine.h"
#include "ogg_audio.h"
#include "worker_cycle.h"
#include "worker_log.h"
#include "core/diagnostics.h"
#include "data/save_path.h"
#include "platform/thread.h"

namespace {

struct StreamThread {
  WorkerLog log;
  bool stopRequest = false;
  bool started = false;
  std::vector<std::unique_ptr<SOggChannel>> channels;
  int32_t index = 0;
  std::vector<uint8_t> pending;
  Mutex lock{"OggMutex"};
  CThread thread;
  WorkerCycle cycle;
};

struct OggFrontEnd {
  std::vector<std::unique_ptr<StreamThread>> threads;
  int32_t threadCount = 4;
  int32_t channelsPerThread = 0;
  int32_t poolSize = 0;
};

OggFrontEnd& F() {
  static OggFrontEnd front;
  return front;
}

// ---------------------------------------------------------------------------
// Channel steps (stream thread)

// Decodes the next half and points `buffer` at it: bytes decoded.
int32_t Fill(SOggChannel& c, ALuint buffer, bool loop, WorkerLog& log) {
  const int32_t half = c.nextHalf;
  const int32_t bytes = c.DecodeHalf(loop, &log);
  if (bytes > 0) alBufferData(buffer, c.Format(), c.Half(half), bytes - bytes % (c.Channels() * 2), c.Rate());
  return bytes;
}

void StopChannel(SOggChannel& c) {
  if (c.state == kOggIdle) return;
  alSourceStop(c.source);
  Ogg_UnqueueAll(c.source);
  c.Close();
}

// Queues the first one or two buffers; false when the stream gave nothing.
bool QueueFirstBuffers(SOggChannel& c, bool loop, WorkerLog& log) {
  c.nextHalf = 0;
  if (Fill(c, c.buffers[0], loop, log) == 0) return false;
  const int32_t queued = Fill(c, c.buffers[1], loop, log) > 0 ? 2 : 1;
  alSourceQueueBuffers(c.source, queued, c.buffers);
  return true;
}

void StartChannel(StreamThread& t, SOggChannel& c, bool loop, int32_t seekMs) {
  if (!c.Open(c.sound, &t.log)) {
    c.Close();
    c.SetInactive(t.lock);
    return;
  }
  c.state = loop ? kOggLooping : kOggPlaying;
  c.refillCount = 0;
  alSourcei(c.source, AL_BUFFER, 0);
  if (const ALenum code = alGetError()) t.log.Append("AL Error %x detaching buffer", code);
  alSourcei(c.source, AL_LOOPING, 0);
  if (const ALenum code = alGetError()) t.log.Append("AL Error %x set looping to false", code);
  if (seekMs > 0) ov_time_seek(&c.decoder, seekMs);
  if (!QueueFirstBuffers(c, loop, t.log)) {
    StopChannel(c);
    c.SetInactive(t.lock);
    return;
  }
  MixerContextLock hold;
  alSetListenerMask(c.listenerMask);
  alSourcePlay(c.source);
}

void SeekChannel(StreamThread& t, SOggChannel& c, int32_t ms) {
  if (c.state == kOggIdle) return;
  ALint state = 0;
  alGetSourcei(c.source, AL_SOURCE_STATE, &state);
  alSourceStop(c.source);
  Ogg_UnqueueAll(c.source);
  c.refillCount = 0;
  ov_time_seek(&c.decoder, ms);
  if (!QueueFirstBuffers(c, c.state == kOggLooping, t.log)) {
    StopChannel(c);
    c.SetInactive(t.lock);
    return;
  }
  alSourcePlay(c.source);
  alSourcef(c.source, AL_SAMPLE_OFFSET, 0);
  if (state == AL_PAUSED) alSourcePause(c.source);
}

void Refill(StreamThread& t, SOggChannel& c, bool loop) {
  ALint processed = 0;
  alGetSourcei(c.source, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(c.source, 1, &buffer);
    ++c.refillCount;
    if (c.state == kOggExhausted || Fill(c, buffer, loop, t.log) == 0) {
      c.state = kOggExhausted;
    } else {
      alSourceQueueBuffers(c.source, 1, &buffer);
    }
  }
  ALint state = 0;
  alGetSourcei(c.source, AL_SOURCE_STATE, &state);
  if (state != AL_STOPPED) return;
  if (c.state == kOggExhausted) {
    StopChannel(c);
    c.SetInactive(t.lock);
  } else {
    alSourcePlay(c.source);  // it ran dry before this refill
  }
}

int StreamThreadProc(CThread* self) {
  StreamThread& t = *static_cast<StreamThread*>(self->data);
  bool running = t.cycle.Begin();
  while (running) {
    const int64_t start = WorkerCycle::NowUs();
    bool stop;
    {
      std::lock_guard<Mutex> hold(t.lock);
      stop = t.stopRequest;
      Ogg_TakeRequests(t.channels, t.pending);
    }
    if (stop) break;
    for (size_t i = 0; i < t.channels.size(); ++i) {
      SOggChannel& c = *t.channels[i];
      const uint8_t p = t.pending[i];
      if (p == 0 && c.state == kOggIdle) continue;
      if ((p & kOggPlay) != 0 || p == kOggStop) {
        StopChannel(c);
        if (p == kOggStop) c.SetInactive(t.lock);
      }
      if ((p & kOggPlay) != 0) {
        StartChannel(t, c, (p & kOggLoop) != 0, (p & kOggSeek) != 0 ? c.seekMs : 0);
      } else if ((p & kOggSeek) != 0) {
        SeekChannel(t, c, c.seekMs);
      }
      if (c.state != kOggIdle) Refill(t, c, c.state == kOggLooping);
    }
    running = t.cycle.End(start);
  }
  for (auto& c : t.channels) {
    if (c->state != kOggIdle) {
      StopChannel(*c);
      c->SetInactive(t.lock);
    }
  }
  return 0;
}

void FreeThread(StreamThread& t) {
  for (auto& c : t.channels) c->Free();
  t.channels.clear();
}

StreamThread* StartedThread(int32_t index) {
  if (index < 0 || index >= int32_t(F().threads.size())) return nullptr;
  StreamThread& t = *F().threads[size_t(index)];
  return t.started ? &t : nullptr;
}

// The thread of a channel, started on first use; null when it cannot start.
StreamThread* EnsureThread(int32_t index) {
  if (index < 0 || index >= int32_t(F().threads.size())) return nullptr;
  StreamThread& t = *F().threads[size_t(index)];
  if (t.started) return &t;
  const int32_t T = F().threadCount, n = F().channelsPerThread;
  if (n <= 0 || index + T * (n - 1) >= F().poolSize) return nullptr;
  const std::vector<ALuint>& sources = Audio_Engine().sources;
  t.index = index;
  t.stopRequest = false;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t id = index + k * T;
    auto c = std::make_unique<SOggChannel>();
    c->Init(size_t(id) < sources.size() ? sources[size_t(id)] : 0, id, nullptr);
    t.channels.push_back(std::move(c));
  }
  t.pending.assign(size_t(n) * 8, 0);
  t.cycle.Attach();
  if (!t.thread.Start(StreamThreadProc, &t, 2)) {
    OutputConsole()->Output("Error %d creating ogg thread\n", int32_t(t.thread.errorCode));
    t.cycle.Detach();
    FreeThread(t);
    return nullptr;
  }
  t.started = true;
  return &t;
}

StreamThread* ThreadOf(int32_t channelId, bool start) {
  if (channelId < 0 || F().threadCount <= 0) return nullptr;
  const int32_t index = channelId % F().threadCount;
  return start ? EnsureThread(index) : StartedThread(index);
}

SOggChannel* ChannelOf(StreamThread* t, int32_t channelId) {
  if (t == nullptr) return nullptr;
  const size_t slot = size_t(channelId / F().threadCount);
  return slot < t->channels.size() ? t->channels[slot].get() : nullptr;
}

ALuint PoolSource(int32_t channelId) {
  const std::vector<ALuint>& sources = Audio_Engine().sources;
  return channelId >= 0 && size_t(channelId) < sources.size() ? sources[size_t(channelId)] : 0;
}

void StopThread(StreamThread& t) {
  if (!t.started) return;
  {
    std::lock_guard<Mutex> hold(t.lock);
    t.stopRequest = true;
  }
  t.cycle.Release();
  t.thread.WaitForExit();
  t.cycle.Detach();
  if (const std::string text = t.log.Take(); !text.empty()) OutputConsole()->Output("(%d): %s", t.index, text.c_str());
  FreeThread(t);
  t.started = false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Front end

void OggAudio_Init(int32_t threadCount, int32_t poolSize) {
  OggAudio_Shutdown();
  F().threadCount = std::max(threadCount, 1);
  F().poolSize = poolSize;
  F().channelsPerThread = poolSize / F().threadCount;
  F().threads.clear();
  for (int32_t i = 0; i < F().threadCount; ++i) F().threads.push_back(std::make_unique<StreamThread>());
}

int32_t OggAudio_ChannelsPerThread() { return F().channelsPerThread; }

int32_t OggAudio_PlaySound(int32_t channelId, CSoundAsset* sound, bool loop, float seekSeconds, uint32_t listenerMask,
                           int32_t syncGroup) {
  if (sound->streamedFromFile && sound->streamPath.empty()) {
    OutputConsole()->Output("COggAudio::PlaySound- could not find audio file for sound %s\n", sound->fileName.c_str());
    return -1;
  }
  if (syncGroup != -1) {
    if (!OggAudio_SyncGroupExists(syncGroup)) return 0;
    return OggSyncGroup_AddSound(syncGroup, sound, loop, seekSeconds, listenerMask);
  }
  StreamThread* t = ThreadOf(channelId, true);
  SOggChannel* c = ChannelOf(t, channelId);
  if (c == nullptr) return channelId / std::max(F().threadCount, 1);
  std::lock_guard<Mutex> hold(t->lock);
  c->request = loop ? (kOggPlay | kOggLoop) : kOggPlay;
  if (seekSeconds > 0) {
    c->request |= kOggSeek;
    c->seekSeconds = seekSeconds;
  } else {
    c->seekSeconds = 0;
  }
  c->pendingSound = sound;
  c->listenerMask = listenerMask;
  c->active = true;
  c->refillCount = 0;
  return channelId / F().threadCount;
}

void OggAudio_StopSound(int32_t channelId) {
  StreamThread* t = ThreadOf(channelId, true);
  SOggChannel* c = ChannelOf(t, channelId);
  if (c == nullptr) return;
  std::lock_guard<Mutex> hold(t->lock);
  c->request = kOggStop;
}

void OggAudio_SetTrackPosition(int32_t channelId, float seconds) {
  StreamThread* t = ThreadOf(channelId, true);
  SOggChannel* c = ChannelOf(t, channelId);
  if (c == nullptr) return;
  std::lock_guard<Mutex> hold(t->lock);
  c->request |= kOggSeek;
  c->seekSeconds = seconds;
}

void OggAudio_PauseSound(int32_t channelId) {
  const ALuint source = PoolSource(channelId);
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  if (state == AL_PLAYING) alSourcePause(source);
}

void OggAudio_ResumeSound(int32_t channelId) {
  const ALuint source = PoolSource(channelId);
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  if (state == AL_PAUSED) alSourcePlay(source);
}

double OggAudio_TrackPosition(int32_t channelId, const CSoundAsset& sound, bool loop) {
  ALint offset = 0;
  alGetSourcei(PoolSource(channelId), AL_SAMPLE_OFFSET, &offset);
  Audio_CheckError("Audio_GetTrackPos");
  SOggChannel* c = ChannelOf(ThreadOf(channelId, false), channelId);
  if (c == nullptr || sound.sampleRate <= 0) return 0.0;
  ALint processed = 0;
  alGetSourcei(c->source, AL_BUFFERS_PROCESSED, &processed);
  const double buffersDone = double(c->refillCount.load()) + processed;
  const double framesPerBuffer = double(kOggHalfBytes) / (std::max(sound.channels, 1) * 2);
  double position = (framesPerBuffer * buffersDone + offset) / sound.sampleRate;
  {
    StreamThread& t = *ThreadOf(channelId, false);
    std::lock_guard<Mutex> hold(t.lock);
    position += c->seekSeconds;
  }
  if (sound.length > 0 && position > sound.length)
    position = loop ? std::fmod(position, double(sound.length)) : sound.length;
  return position;
}

void OggAudio_GetStreamInfo(CSoundAsset* sound) {
  if (sound->streamedFromFile && sound->streamPath.empty()) {
    char path[1024];
    if (LoadSave_MapBundlePath(path, sizeof path, sound->fileName.c_str()) && LoadSave_FileExists(path)) {
      sound->streamPath = path;
    } else {
      OutputConsole()->Output("can't find file for %s at %s\n", sound->fileName.c_str(), path);
      return;
    }
  }
  SOggChannel channel;
  if (!channel.Open(sound, nullptr)) return;
  const ogg_int64_t total = ov_pcm_total(&channel.decoder, -1);
  sound->sampleRate = channel.Rate();
  sound->channels = channel.Channels();
  sound->length = total == OV_EINVAL ? 0.0f : float(double(total) / double(channel.Rate()));
  channel.Close();
}

bool OggAudio_SoundInUse(const CSoundAsset* sound) {
  for (auto& t : F().threads) {
    if (!t->started) continue;
    std::lock_guard<Mutex> hold(t->lock);
    for (auto& c : t->channels) {
      if (c->active && (c->sound == sound || c->pendingSound == sound)) return true;
    }
  }
  return false;
}

void OggAudio_Tick(std::vector<CAudioVoice>& voices) {
  for (auto& t : F().threads) {
    if (!t->started) continue;
    if (const std::string text = t->log.Take(); !text.empty()) {
      OutputConsole()->Output("(%d): %s", t->index, text.c_str());
    }
    for (auto& c : t->channels) {
      if (c->channelId >= int32_t(voices.size())) break;
      CAudioVoice& v = voices[size_t(c->channelId)];
      if (!v.active || !v.streamed) continue;
      bool active;
      {
        std::lock_guard<Mutex> hold(t->lock);
        active = c->active;
      }
      if (!active) Audio_ReleaseVoice(&v);
    }
  }
  OggSyncGroup_TickAll();
}

void OggAudio_Shutdown() {
  for (auto& t : F().threads) StopThread(*t);
  OggSyncGroup_DestroyAll();
}
