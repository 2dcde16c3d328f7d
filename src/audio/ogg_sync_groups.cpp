// Sync groups: several Ogg streams decoded for the same stretch of time,
// summed with their gains into one of two PCM buffers and queued on the
// group's own source, so stems stay on the same sample (each taken modulo its
// own length). One thread per group.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "audio/audio.h"
#include "audio_engine.h"
#include "ogg_audio.h"
#include "worker_cycle.h"
#include "worker_log.h"
#include "core/diagnostics.h"
#include "platform/thread.h"

namespace {

constexpr float kAudible = 0.01f;

struct SyncGroup {
  WorkerLog log;
  bool failed = false;
  bool stopRequest = false;
  bool started = false;
  std::vector<std::unique_ptr<SOggChannel>> channels;
  int32_t capacity = 0;
  int32_t soundCount = 0;
  int32_t id = 0;
  std::atomic<int64_t> syncPosition{0};  // read by the main thread
  // Written by the thread, read by the debug overlay.
  std::atomic<int64_t> queuedTotal{0};
  std::atomic<int32_t> refillFailures{0};
  std::vector<uint8_t> pending;
  Mutex lock{"OggMutex"};
  CThread thread;
  WorkerCycle cycle;
  bool requestStop = false, requestPlay = false, requestPause = false, requestResume = false;
  bool loop = false;
  bool playing = false;
  std::unique_ptr<uint8_t[]> mixMemory;
  int16_t* mix[2] = {nullptr, nullptr};
  ALuint buffers[2] = {0, 0};
  ALuint source = 0;
  int32_t nextBuffer = 0;
  // Thread side: the streams opened by the last play, the group's format.
  int32_t opened = 0;
  ALenum format = AL_FORMAT_STEREO16;
  int32_t rate = 44100;
  int32_t stretch = kOggHalfBytes / 4;  // samples per channel in one buffer
};

std::vector<std::unique_ptr<SyncGroup>>& Groups() {
  static std::vector<std::unique_ptr<SyncGroup>> groups;
  return groups;
}
int32_t g_debugGroup = -1;

SyncGroup* FindSyncGroup(int32_t id) {
  if (id < 0 || id >= int32_t(Groups().size())) return nullptr;
  return Groups()[size_t(id)].get();
}

void CloseChannel(SyncGroup& g, SOggChannel& c) {
  c.Close();
  c.SetInactive(g.lock);
}

// Decodes one stretch of a channel and adds it, with its gain sliding from
// the last to the current one, into the group's next mix buffer.
int32_t DecodeAndMix(SyncGroup& g, SOggChannel& c) {
  const int32_t half = c.nextHalf;
  const int32_t bytes = c.DecodeHalf(g.loop, &g.log);
  if (bytes <= 0) return bytes;
  const float g0 = c.lastGain, g1 = c.sound->gain;
  const int32_t samples = bytes / 2;
  const int16_t* in = reinterpret_cast<const int16_t*>(c.Half(half));
  int16_t* out = g.mix[g.nextBuffer];
  for (int32_t i = 0; i < samples; ++i) {
    const float gain = g0 + (g1 - g0) * float(i) / float(samples);
    const int32_t v = int32_t(gain * float(in[i]) + float(out[i]));
    out[i] = int16_t(std::clamp(v, -32767, 32767));
  }
  c.lastGain = g1;
  return bytes;
}

void FillPass(SyncGroup& g, int64_t target) {
  for (int32_t k = 0; k < g.opened; ++k) {
    SOggChannel& c = *g.channels[size_t(k)];
    bool active;
    {
      std::lock_guard<Mutex> hold(g.lock);
      active = c.active;
    }
    if (!active || c.state == kOggIdle || c.sound == nullptr) continue;
    if (c.lastGain < kAudible && c.sound->gain < kAudible) continue;
    ++c.refillCount;
    const int64_t p = target % c.streamLength;
    if (ov_pcm_tell(&c.decoder) != p) ov_pcm_seek(&c.decoder, p);
    if (DecodeAndMix(g, c) <= 0) c.state = kOggExhausted;
    if (c.state == kOggExhausted) CloseChannel(g, c);
  }
}

bool OpenChannels(SyncGroup& g) {
  for (int32_t k = 0; k < g.opened; ++k) {
    SOggChannel& c = *g.channels[size_t(k)];
    if (c.sound == nullptr) continue;
    c.lastGain = c.sound->gain;
    if (!c.Open(c.sound, &g.log)) {
      g.log.Append("failed to open stream file!");
      return false;
    }
    c.state = kOggLooping;
    c.refillCount = 0;
    if (c.lastGain >= kAudible) {
      c.nextHalf = 0;
      if (DecodeAndMix(g, c) <= 0) CloseChannel(g, c);
    }
  }
  return true;
}

void ClearMix(SyncGroup& g, int32_t which) { std::memset(g.mix[which], 0, kOggHalfBytes); }

void Play(SyncGroup& g) {
  ClearMix(g, 0);
  ClearMix(g, 1);
  g.queuedTotal = 0;
  g.opened = 0;
  for (int32_t k = 0; k < int32_t(g.channels.size()); ++k) {
    if (g.channels[size_t(k)]->sound != nullptr) g.opened = k + 1;
  }
  g.nextBuffer = 0;
  if (!OpenChannels(g)) {
    std::lock_guard<Mutex> hold(g.lock);
    g.failed = true;
    return;
  }
  const SOggChannel& first = *g.channels[0];
  g.format = first.Format();
  g.rate = first.Rate();
  g.stretch = kOggHalfBytes / (first.Channels() * 2);
  alBufferData(g.buffers[0], g.format, g.mix[0], kOggHalfBytes, g.rate);
  g.queuedTotal += g.stretch;
  g.syncPosition = g.queuedTotal.load();
  g.nextBuffer = 1;
  FillPass(g, g.stretch);
  alBufferData(g.buffers[1], g.format, g.mix[1], kOggHalfBytes, g.rate);
  g.queuedTotal += g.stretch;
  alSourceQueueBuffers(g.source, 2, g.buffers);
  g.syncPosition = g.queuedTotal.load();
  alSourcePlay(g.source);
  alSourcef(g.source, AL_GAIN, 1.0f);
  g.nextBuffer = 0;
}

void RefillGroup(SyncGroup& g) {
  ALint processed = 0;
  alGetSourcei(g.source, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed; ++i) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(g.source, 1, &buffer);
    g.syncPosition = g.queuedTotal + g.stretch;
    ClearMix(g, g.nextBuffer);
    FillPass(g, g.queuedTotal);
    alBufferData(buffer, g.format, g.mix[g.nextBuffer], kOggHalfBytes, g.rate);
    g.nextBuffer ^= 1;
    g.queuedTotal = g.syncPosition.load();
    alSourceQueueBuffers(g.source, 1, &buffer);
  }
}

int SyncThreadProc(CThread* self) {
  SyncGroup& g = *static_cast<SyncGroup*>(self->data);
  bool running = g.cycle.Begin();
  while (running) {
    const int64_t start = WorkerCycle::NowUs();
    bool stop, play, pause, resume, leave;
    {
      std::lock_guard<Mutex> hold(g.lock);
      stop = g.requestStop;
      play = g.requestPlay;
      pause = g.requestPause;
      resume = g.requestResume;
      g.requestStop = g.requestPlay = g.requestPause = g.requestResume = false;
      leave = g.stopRequest || g.failed;
      Ogg_TakeRequests(g.channels, g.pending);
    }
    if (leave) break;
    ALint state = 0;
    alGetSourcei(g.source, AL_SOURCE_STATE, &state);
    bool skip = false;
    if (play) {
      if (state == AL_PLAYING) {
        g.log.Append("OggSyncThread already playing, ignoring new play request\n");
        skip = true;
      } else {
        Play(g);
        skip = g.failed;
      }
    }
    if (!skip) {
      if (stop) {
        alSourceStop(g.source);
        Ogg_UnqueueAll(g.source);
        g.opened = 0;
      }
      const bool ranDry = state == AL_STOPPED && g.opened > 0 && !stop;
      if (state == AL_PLAYING || ranDry) {
        RefillGroup(g);
        if (ranDry) {
          ++g.refillFailures;
          alSourcePlay(g.source);
        }
      }
      if (pause && state == AL_PLAYING) alSourcePause(g.source);
      if (resume && state == AL_PAUSED) alSourcePlay(g.source);
    }
    running = g.cycle.End(start);
  }
  alSourceStop(g.source);
  Ogg_UnqueueAll(g.source);
  for (auto& c : g.channels) CloseChannel(g, *c);
  return 0;
}

void Destroy(int32_t id, bool prefixLog) {
  SyncGroup* g = FindSyncGroup(id);
  if (g == nullptr) return;
  if (g->started) {
    {
      std::lock_guard<Mutex> hold(g->lock);
      g->stopRequest = true;
    }
    g->cycle.Release();
    g->thread.WaitForExit();
    g->cycle.Detach();
  }
  if (const std::string text = g->log.Take(); !text.empty()) {
    if (prefixLog) OutputConsole()->Output("(%d): %s", id, text.c_str());
    else OutputConsole()->Output("%s", text.c_str());
  }
  alDeleteBuffers(2, g->buffers);
  alDeleteSources(1, &g->source);
  for (auto& c : g->channels) c->Free();
  Groups()[size_t(id)].reset();
}

}  // namespace

int32_t OggAudio_CreateSyncGroup(bool loop) {
  auto& groups = Groups();
  size_t slot = 0;
  while (slot < groups.size() && groups[slot] != nullptr) ++slot;
  if (slot == groups.size()) groups.emplace_back();
  groups[slot] = std::make_unique<SyncGroup>();
  SyncGroup& g = *groups[slot];
  g.id = int32_t(slot);
  g.loop = loop;
  g.capacity = std::max(OggAudio_ChannelsPerThread(), 1);
  for (int32_t k = 0; k < g.capacity; ++k) {
    auto c = std::make_unique<SOggChannel>();
    c->Init(0, -1, nullptr);
    g.channels.push_back(std::move(c));
  }
  // 128-byte aligned buffers inside one block.
  g.mixMemory.reset(new uint8_t[2 * kOggHalfBytes + 127]());
  const uintptr_t base = (reinterpret_cast<uintptr_t>(g.mixMemory.get()) + 127) & ~uintptr_t(127);
  g.mix[0] = reinterpret_cast<int16_t*>(base);
  g.mix[1] = reinterpret_cast<int16_t*>(base + kOggHalfBytes);
  alGenSources(1, &g.source);
  alSourcef(g.source, AL_GAIN, 0.0f);
  alSourcei(g.source, AL_DISTANCE_MODEL, AL_NONE);
  alSourcei(g.source, AL_SOURCE_UNPANNED, 1);
  alGenBuffers(2, g.buffers);
  g.nextBuffer = 0;
  g.pending.assign(size_t(g.capacity), 0);
  g.cycle.Attach();
  if (!g.thread.Start(SyncThreadProc, &g, 0)) {
    OutputConsole()->Output("Error %d creating ogg thread\n", int32_t(g.thread.errorCode));
    g.cycle.Detach();
  } else {
    g.started = true;
  }
  return int32_t(slot);
}

bool OggAudio_SyncGroupExists(int32_t id) { return FindSyncGroup(id) != nullptr; }

void OggAudio_DestroySyncGroup(int32_t id) { Destroy(id, false); }

int32_t OggSyncGroup_AddSound(int32_t id, CSoundAsset* sound, bool loop, float seekSeconds, uint32_t listenerMask) {
  SyncGroup* g = FindSyncGroup(id);
  if (g == nullptr) return -1;
  const int32_t slot = g->soundCount;
  if (slot >= g->capacity) {
    g->log.Append("Too many sounds added to sync group, not adding this one.\n");
    return g->capacity;
  }
  ++g->soundCount;
  SOggChannel& c = *g->channels[size_t(slot)];
  std::lock_guard<Mutex> hold(g->lock);
  c.request = loop ? (kOggPlay | kOggLoop) : kOggPlay;
  if (seekSeconds > 0) c.request |= kOggSeek;
  c.seekSeconds = seekSeconds > 0 ? seekSeconds : 0;
  c.pendingSound = sound;
  c.listenerMask = listenerMask;
  c.active = true;
  c.refillCount = 0;
  return slot;
}

void OggAudio_PlaySyncGroup(int32_t id) {
  SyncGroup* g = FindSyncGroup(id);
  if (g == nullptr || g->soundCount == 0) return;
  std::lock_guard<Mutex> hold(g->lock);
  g->requestPlay = true;
  g->playing = true;
}

void OggAudio_StopSyncGroup(int32_t id) {
  SyncGroup* g = FindSyncGroup(id);
  if (g == nullptr) return;
  std::lock_guard<Mutex> hold(g->lock);
  g->requestStop = true;
  g->playing = false;
}

void OggAudio_PauseSyncGroup(int32_t id) {
  if (SyncGroup* g = FindSyncGroup(id)) {
    std::lock_guard<Mutex> hold(g->lock);
    g->requestPause = true;
  }
}

void OggAudio_ResumeSyncGroup(int32_t id) {
  if (SyncGroup* g = FindSyncGroup(id)) {
    std::lock_guard<Mutex> hold(g->lock);
    g->requestResume = true;
  }
}

bool OggAudio_IsSyncGroupPlaying(int32_t id) {
  SyncGroup* g = FindSyncGroup(id);
  if (g == nullptr) return false;
  std::lock_guard<Mutex> hold(g->lock);
  return g->playing;
}

double OggAudio_GetSyncGroupTrackPosition(int32_t id) {
  SyncGroup* g = FindSyncGroup(id);
  if (g == nullptr) return -1.0;
  CSoundAsset* first = g->channels[0]->pendingSound;
  int32_t rate = 44100;
  if (first != nullptr) {
    if (first->sampleRate <= 0) OggAudio_GetStreamInfo(first);
    if (first->sampleRate > 0) rate = first->sampleRate;
  }
  ALint offset = 0;
  alGetSourcei(g->source, AL_SAMPLE_OFFSET, &offset);
  return double(offset + g->syncPosition.load()) / double(rate);
}

void OggAudio_SetDebugSyncGroup(int32_t id) { g_debugGroup = id; }

// ---------------------------------------------------------------------------
// The sync-group overlay: the chosen group's queued buffers with the play
// marker, then one line per sound added to it. The thread's counters are
// read without its lock: they are only shown.

void Audio_DrawSyncDebug(const AudioDebugDrawer& draw) {
  if (draw.text == nullptr || draw.rectangle == nullptr || g_debugGroup == -1) return;
  constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFF0000FF;
  const float line = draw.lineHeight;
  int32_t inUse = 0;
  for (const auto& group : Groups()) inUse += group != nullptr ? 1 : 0;
  char text[512];
  SyncGroup* g = FindSyncGroup(g_debugGroup);
  if (g == nullptr) {
    std::snprintf(text, sizeof text, "Audio Sync Count %d", inUse);
    draw.text(10, 100, kBlack, kWhite, text);
    return;
  }
  float y = 100;
  std::snprintf(text, sizeof text, "Audio Sync Count %d Debug %d, %d channels, %d fails", inUse, g->id, g->soundCount,
                g->refillFailures.load());
  draw.text(10, y, kBlack, kWhite, text);

  y += 2 * line;
  ALint queued = 0, offset = 0, state = AL_INITIAL;
  alGetSourcei(g->source, AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(g->source, AL_SAMPLE_OFFSET, &offset);
  alGetSourcei(g->source, AL_SOURCE_STATE, &state);
  const CSoundAsset* first = g->channels[0]->pendingSound;
  const int32_t firstChannels = first != nullptr ? first->channels : 1;
  for (ALint i = 0; i < queued; ++i) draw.rectangle(10 + 105 * float(i), y, 100, line, kWhite);
  if (queued > 0) {
    const float marker = 10 + float(offset) * 100 * 2 * float(firstChannels) / float(kOggHalfBytes);
    draw.rectangle(marker, y, 1, line, kRed);
  }
  std::snprintf(text, sizeof text, "%d buffers queued", int(queued));
  draw.text(10, y, kBlack, kWhite, text);

  y += 2 * line;
  for (int32_t c = 0; c < g->soundCount && c < int32_t(g->channels.size()); ++c, y += line) {
    const SOggChannel& channel = *g->channels[size_t(c)];
    CSoundAsset* sound = channel.pendingSound;
    if (sound != nullptr && sound->sampleRate <= 0) OggAudio_GetStreamInfo(sound);
    const int64_t length = channel.streamLength;
    const long long total = state == AL_INITIAL ? 0 : (long long)channel.totalSamples.load();
    std::snprintf(text, sizeof text, "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)", c,
                  sound != nullptr ? sound->fileName.c_str() : "NULL", total, sound != nullptr ? sound->channels : 1,
                  sound != nullptr && sound->sampleRate > 0 ? sound->sampleRate : 44100, (long long)length,
                  (long long)(g->queuedTotal % length));
    uint32_t colour = sound != nullptr && sound->gain > kAudible ? 0xFF00FF00 : kRed;
    if (state == AL_INITIAL) colour = 0xFF00FFFF;
    else if (state == AL_PAUSED) colour = 0xFFFF0000;
    else if (state == AL_STOPPED) colour = 0xFFFF00FF;
    draw.text(10, y, kBlack, colour, text);
  }
}

void OggSyncGroup_TickAll() {
  for (size_t i = 0; i < Groups().size(); ++i) {
    SyncGroup* g = Groups()[i].get();
    if (g == nullptr) continue;
    if (const std::string text = g->log.Take(); !text.empty()) {
      OutputConsole()->Output("(%d): %s", g->id, text.c_str());
    }
    bool failed;
    {
      std::lock_guard<Mutex> hold(g->lock);
      failed = g->failed;
    }
    if (failed) Destroy(int32_t(i), true);
  }
}

void OggSyncGroup_DestroyAll() {
  for (size_t i = 0; i < Groups().size(); ++i) Destroy(int32_t(i), false);
  Groups().clear();
  g_debugGroup = -1;
}
