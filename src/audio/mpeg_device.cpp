#include "mpeg_device.h"

#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>

#include "mci.h"
#include "mixer.h"
#include "worker_cycle.h"
#include "worker_log.h"
#include "platform/thread.h"

namespace {

constexpr int32_t kBufferCount = 4;
constexpr int32_t kBufferBytes = 16384;

}  // namespace

struct MpegDevice::State {
  // Nested rather than file-local: a class the header declares may not hold
  // members of internal-linkage types once the file sits in a unity batch.
  enum class PlayState : int32_t { Stopped, Playing, Paused };

  // What the main thread asks of the worker; taken whole once a cycle.
  struct Requests {
    bool play = false, repeat = false, pause = false, resume = false, stop = false;
    int64_t seekFrame = -1;  // -1: no seek
  };

  mpg123_handle* decoder = nullptr;
  int32_t rate = 0;
  int32_t channels = 0;
  int64_t lengthFrames = 0;  // 0 when the file does not tell
  ALuint source = 0;
  ALuint buffers[kBufferCount] = {};
  std::unique_ptr<uint8_t[]> memory;  // one stretch per buffer

  // Worker side (`repeat` is also read by the main thread).
  std::atomic<bool> repeat{false};
  bool exhausted = false;                // the decoder has nothing more to give
  int64_t decodeFrame = 0;               // the stream frame the next decode starts at
  std::deque<int32_t> queued;            // buffer slots on the source, oldest first
  int64_t slotStart[kBufferCount] = {};  // the stream frame each slot starts at
  std::atomic<int64_t> playingStart{0};  // the first stream frame of the oldest queued slot

  // Shared, under `lock`.
  Mutex lock{"MpegMutex"};
  Requests requests;
  bool leave = false;
  // Set by the worker as it plays, pauses and stops; read by the main thread.
  std::atomic<PlayState> mode{PlayState::Stopped};

  WorkerLog log;
  WorkerCycle cycle;
  CThread thread;

  // Frees the decoder, the source and its buffers (the worker has ended).
  ~State() {
    if (buffers[0] != 0) alDeleteBuffers(kBufferCount, buffers);
    if (source != 0) alDeleteSources(1, &source);
    if (decoder != nullptr) mpg123_delete(decoder);
  }

  int32_t FrameBytes() const { return channels * 2; }
  ALenum Format() const { return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16; }
  uint8_t* Memory(int32_t slot) { return memory.get() + size_t(slot) * kBufferBytes; }

  // Decodes into a slot: the bytes decoded, 0 at the end of a file that does
  // not repeat (or on a decoding error).
  int32_t Decode(int32_t slot);
  void SeekTo(int64_t frame);
  void Unqueue();
  void QueueAll();
  void Refill();
  void TakeRequests(Requests* out, bool* leaveOut);
  void Apply(const Requests& r);
  static int Run(CThread* self);
};

// ---------------------------------------------------------------------------
// Worker
// ---------------------------------------------------------------------------

int32_t MpegDevice::State::Decode(int32_t slot) {
  uint8_t* out = Memory(slot);
  const size_t wanted = size_t(kBufferBytes - kBufferBytes % FrameBytes());
  size_t count = 0;
  bool restarted = false;  // a restart that decodes nothing ends the fill
  slotStart[slot] = decodeFrame;
  while (count < wanted && !exhausted) {
    size_t done = 0;
    const int result = mpg123_read(decoder, out + count, wanted - count, &done);
    count += done;
    decodeFrame += int64_t(done) / FrameBytes();
    if (done > 0) restarted = false;
    if (result == MPG123_OK || result == MPG123_NEW_FORMAT) continue;
    if (result != MPG123_DONE) {
      log.Append("mp3 decoding error: %s\n", mpg123_strerror(decoder));
      exhausted = true;
    } else if (!repeat || restarted) {
      exhausted = true;
    } else {
      SeekTo(0);
      restarted = true;
    }
  }
  return int32_t(count);
}

void MpegDevice::State::SeekTo(int64_t frame) {
  const off_t at = mpg123_seek(decoder, off_t(frame), SEEK_SET);
  decodeFrame = at >= 0 ? int64_t(at) : 0;
  exhausted = false;
}

void MpegDevice::State::Unqueue() {
  alSourceStop(source);
  for (size_t i = 0; i < queued.size(); ++i) {
    ALuint name = 0;
    alSourceUnqueueBuffers(source, 1, &name);
  }
  queued.clear();
}

// Fills every free slot and queues it.
void MpegDevice::State::QueueAll() {
  for (int32_t slot = 0; slot < kBufferCount && !exhausted; ++slot) {
    if (std::find(queued.begin(), queued.end(), slot) != queued.end()) continue;
    const int32_t bytes = Decode(slot);
    if (bytes == 0) break;
    alBufferData(buffers[slot], Format(), Memory(slot), bytes, rate);
    alSourceQueueBuffers(source, 1, &buffers[slot]);
    queued.push_back(slot);
  }
  if (!queued.empty()) playingStart = slotStart[queued.front()];
}

// The buffers the mixer has played are decoded again and queued behind the
// others; a file that has played out stops the device.
void MpegDevice::State::Refill() {
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed && !queued.empty(); ++i) {
    ALuint name = 0;
    alSourceUnqueueBuffers(source, 1, &name);
    queued.pop_front();
  }
  QueueAll();
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  if (state != AL_STOPPED) return;
  if (queued.empty()) {
    mode = PlayState::Stopped;
    playingStart = decodeFrame;
  } else {
    alSourcePlay(source);  // it ran dry before this refill
  }
}

void MpegDevice::State::TakeRequests(Requests* out, bool* leaveOut) {
  std::lock_guard<Mutex> hold(lock);
  *out = requests;
  requests = Requests{};
  *leaveOut = leave;
}

void MpegDevice::State::Apply(const Requests& r) {
  if (r.stop || r.seekFrame >= 0) {
    // Stopping keeps the place the listener heard last: the buffer the mixer
    // is in (those before it are played) and the frame within it.
    ALint offset = 0, processed = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    const size_t current = size_t(std::max(processed, 0));
    const int64_t heard = current < queued.size() ? slotStart[queued[current]] + offset : decodeFrame;
    Unqueue();
    SeekTo(r.seekFrame >= 0 ? r.seekFrame : heard);
    playingStart = decodeFrame;
    mode = PlayState::Stopped;
  }
  if (r.play) {
    repeat = r.repeat;
    if (mode == PlayState::Paused) {
      alSourcePlay(source);
      mode = PlayState::Playing;
    } else if (mode == PlayState::Stopped) {
      // At the end there is nothing to play, unless the play repeats.
      if (exhausted || (lengthFrames > 0 && decodeFrame >= lengthFrames)) {
        if (!repeat) return;
        SeekTo(0);
      }
      QueueAll();
      if (!queued.empty()) {
        alSourcePlay(source);
        mode = PlayState::Playing;
      }
    }
  }
  if (r.pause && mode == PlayState::Playing) {
    alSourcePause(source);
    mode = PlayState::Paused;
  }
  if (r.resume && mode == PlayState::Paused) {
    alSourcePlay(source);
    mode = PlayState::Playing;
  }
}

int MpegDevice::State::Run(CThread* self) {
  State& s = *static_cast<State*>(self->data);
  bool running = s.cycle.Begin();
  while (running) {
    const int64_t start = WorkerCycle::NowUs();
    Requests r;
    bool leave = false;
    s.TakeRequests(&r, &leave);
    if (leave) break;
    s.Apply(r);
    if (s.mode == PlayState::Playing) s.Refill();
    running = s.cycle.End(start);
  }
  s.Unqueue();
  return 0;
}

// ---------------------------------------------------------------------------
// Main thread
// ---------------------------------------------------------------------------

std::unique_ptr<MpegDevice> MpegDevice::Open(const std::string& path, uint32_t* error) {
  *error = kMciErrorHardware;
  if (alcGetCurrentContext() == nullptr) return nullptr;
  auto s = std::make_unique<State>();
  mpg123_init();  // needed by older libraries, harmless in newer ones
  int code = MPG123_OK;
  s->decoder = mpg123_new(nullptr, &code);
  if (s->decoder == nullptr) return nullptr;
  mpg123_param(s->decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  if (FILE* probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    *error = kMciErrorFileNotFound;
    return nullptr;
  }
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_open_fixed(s->decoder, path.c_str(), MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
      mpg123_getformat(s->decoder, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
      (channels != 1 && channels != 2)) {
    *error = kMciErrorInvalidFile;
    return nullptr;
  }
  s->rate = int32_t(rate);
  s->channels = channels;
  const off_t length = mpg123_length(s->decoder);
  s->lengthFrames = length > 0 ? int64_t(length) : 0;
  s->memory.reset(new uint8_t[size_t(kBufferCount) * kBufferBytes]());
  alGetError();  // what others left
  alGenSources(1, &s->source);
  alGenBuffers(kBufferCount, s->buffers);
  // Music is heard as it is: no distance, no panning.
  alSourcei(s->source, AL_DISTANCE_MODEL, AL_NONE);
  alSourcei(s->source, AL_SOURCE_UNPANNED, 1);
  alSourcei(s->source, AL_LOOPING, 0);
  if (alGetError() != AL_NO_ERROR) return nullptr;
  State* state = s.get();
  state->cycle.Attach();
  if (!state->thread.Start(State::Run, state, 2)) {
    state->cycle.Detach();
    return nullptr;
  }
  *error = 0;
  return std::unique_ptr<MpegDevice>(new MpegDevice(std::move(s)));
}

MpegDevice::MpegDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}

MpegDevice::~MpegDevice() {
  State& s = *state_;
  {
    std::lock_guard<Mutex> hold(s.lock);
    s.leave = true;
  }
  s.cycle.Release();
  s.thread.WaitForExit();
  s.cycle.Detach();
}

void MpegDevice::Play(bool repeat, int64_t fromMs) {
  std::lock_guard<Mutex> hold(state_->lock);
  if (fromMs >= 0) {
    state_->requests.seekFrame = std::min(fromMs * state_->rate / 1000, std::max<int64_t>(state_->lengthFrames, 0));
  }
  state_->requests.play = true;
  state_->requests.repeat = repeat;
  state_->requests.pause = state_->requests.resume = false;
}

void MpegDevice::Pause() {
  std::lock_guard<Mutex> hold(state_->lock);
  state_->requests.pause = true;
  state_->requests.resume = false;
}

void MpegDevice::Resume() {
  std::lock_guard<Mutex> hold(state_->lock);
  state_->requests.resume = true;
  state_->requests.pause = false;
}

void MpegDevice::Stop() {
  std::lock_guard<Mutex> hold(state_->lock);
  state_->requests = State::Requests{};
  state_->requests.stop = true;
}

void MpegDevice::Seek(int64_t ms) {
  std::lock_guard<Mutex> hold(state_->lock);
  int64_t frame = ms * state_->rate / 1000;
  if (state_->lengthFrames > 0) frame = std::min(frame, state_->lengthFrames);
  state_->requests = State::Requests{};
  state_->requests.seekFrame = std::max<int64_t>(frame, 0);
}

void MpegDevice::SetVolume(int32_t level) { alSourcef(state_->source, AL_GAIN, float(level) / 1000.0f); }

// A request not yet taken already counts: a play is "playing" at once, as
// MCI answers right after its play command.
const char* MpegDevice::Mode() const {
  using PlayState = State::PlayState;
  std::lock_guard<Mutex> hold(state_->lock);
  const State::Requests& r = state_->requests;
  PlayState mode = state_->mode;
  if (r.stop || r.seekFrame >= 0) mode = PlayState::Stopped;
  if (r.play && mode != PlayState::Playing) mode = PlayState::Playing;
  if (r.pause && mode == PlayState::Playing) mode = PlayState::Paused;
  if (r.resume && mode == PlayState::Paused) mode = PlayState::Playing;
  switch (mode) {
    case PlayState::Playing: return "playing";
    case PlayState::Paused: return "paused";
    case PlayState::Stopped: break;
  }
  return "stopped";
}

int64_t MpegDevice::LengthMs() const { return state_->lengthFrames * 1000 / state_->rate; }

// Every buffer but a file's last holds a whole stretch, so the buffers the
// mixer has played since the worker's last refill count as whole ones.
int64_t MpegDevice::PositionMs() const {
  const State& s = *state_;
  ALint offset = 0, processed = 0;
  if (s.mode != State::PlayState::Stopped) {
    alGetSourcei(s.source, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
  }
  int64_t frame = s.playingStart + int64_t(processed) * (kBufferBytes / s.FrameBytes()) + offset;
  if (s.lengthFrames > 0 && frame > s.lengthFrames) {
    frame = s.repeat ? frame % s.lengthFrames : s.lengthFrames;  // a repeat went round
  }
  return frame * 1000 / s.rate;
}

int32_t MpegDevice::Rate() const { return state_->rate; }
int32_t MpegDevice::Channels() const { return state_->channels; }
std::string MpegDevice::TakeLog() { return state_->log.Take(); }
