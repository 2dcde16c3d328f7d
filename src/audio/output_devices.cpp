// The output devices behind the mixer: SDL audio, whose callback mixes on
// SDL's audio thread, and the null device, which mixes on its own thread at
// the pace of the clock and discards the periods (or, for tests, mixes only
// when asked and hands the samples over).
#include <SDL2/SDL.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "audio/audio.h"
#include "mixer_internal.h"
#include "worker_cycle.h"
#include "core/diagnostics.h"
#include "platform/thread.h"
#include "platform/timing.h"

namespace {

AudioOutputKind g_selected = AudioOutputKind::System;
ALCdevice_struct* g_captureDevice = nullptr;

// Mixes and advances one stretch of frames into `out`.
void MixPeriod(ALCdevice_struct* device, void* out, int32_t frames) {
  ALCcontext* context = Mixer_Current();
  if (context == nullptr) return;
  std::lock_guard<Mutex> hold(context->lock);  // one period, mix and advance together
  Mixer_MixUpdate(device, out, frames);
  Mixer_AdvanceSources(device, frames);
}

int32_t FrameSize(const ALCdevice_struct* device) {
  return Mixer_FormatChannels(device->outputFormat) * Mixer_FormatBytes(device->outputFormat);
}

// ---------------------------------------------------------------------------
// Null device

struct NullDevice final : ALCdevice_struct {
  explicit NullDevice(bool capture) : capture(capture) {}
  ~NullDevice() override {
    thread.Stop();
    Uncapture();
  }
  void Reset() override { mixBuffer.resize(size_t(updateSize) * FrameSize(this)); }
  void StartMixer() override {
    if (capture) {
      g_captureDevice = this;
      WorkerCycle::SetStepped(true);
      return;
    }
    thread.Start(Run, this, 1);
  }
  void StopMixer() override {
    thread.Stop();
    Uncapture();
  }
  void Uncapture() {
    if (g_captureDevice != this) return;
    g_captureDevice = nullptr;
    WorkerCycle::SetStepped(false);
  }

  // Consumes periods at real-time pace, so sources progress as if heard.
  static int Run(CThread* self) {
    NullDevice* device = static_cast<NullDevice*>(self->data);
    const int64_t frequency = device->frequency;
    const int64_t update = device->updateSize;
    int64_t start = int64_t(Timing_Time());
    while (!self->TerminateRequested()) {
      int64_t due = (int64_t(Timing_Time()) - start) * frequency / 1000000;
      if (due < update) {
        Thread_Sleep(1);
        continue;
      }
      while (due >= update) {
        MixPeriod(device, device->mixBuffer.data(), int32_t(update));
        due -= update;
        start += update * 1000000 / frequency;
      }
    }
    return 0;
  }

  bool capture;
  CThread thread;
  std::vector<uint8_t> mixBuffer;
};

// ---------------------------------------------------------------------------
// SDL audio device

struct SdlDevice final : ALCdevice_struct {
  SdlDevice() { updateCount = 4; }
  ~SdlDevice() override { Close(); }

  void Open() override {
    if (!subsystem) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || SDL_GetNumAudioDevices(0) <= 0) {
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        OutputConsole()->Output("No audio output devices found.  Will fallback to use dummy output.\n");
        Mixer_SetError(AL_INVALID_VALUE);
        return;
      }
      subsystem = true;
    }
  }
  void Reset() override {
    SDL_AudioSpec want{};
    want.freq = frequency;
    want.format = AUDIO_S16SYS;
    want.channels = uint8_t(Mixer_FormatChannels(outputFormat));
    want.samples = 2048;
    want.callback = Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the hardware takes
    if (id == 0) {
      OutputConsole()->Output("Unable to create audio device for device \"%s\"\n", SDL_GetError());
      Mixer_SetError(AL_INVALID_VALUE);
    }
  }
  void StartMixer() override {
    if (id != 0) SDL_PauseAudioDevice(id, 0);
  }
  void StopMixer() override {
    if (id != 0) SDL_CloseAudioDevice(id);  // waits for the callback to return
    id = 0;
  }
  void Close() override {
    StopMixer();
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem = false;
  }

  static void Callback(void* data, Uint8* stream, int length) {
    SdlDevice* device = static_cast<SdlDevice*>(data);
    std::memset(stream, 0, size_t(length));
    MixPeriod(device, stream, length / FrameSize(device));
  }

  bool subsystem = false;
  SDL_AudioDeviceID id = 0;
};

}  // namespace

void AudioOutput_Select(AudioOutputKind kind) { g_selected = kind; }
AudioOutputKind AudioOutput_Selected() { return g_selected; }

ALCdevice_struct* OutputDevice_CreateSystem() { return new SdlDevice; }
ALCdevice_struct* OutputDevice_CreateNull(bool capture) { return new NullDevice(capture); }

int32_t AudioCapture_Render(int16_t* out, int32_t frames) {
  ALCdevice_struct* device = g_captureDevice;
  if (device == nullptr || frames <= 0) return 0;
  // The audio workers fill what this period plays before it is mixed.
  WorkerCycle::StepAll();
  std::memset(out, 0, size_t(frames) * size_t(FrameSize(device)));
  MixPeriod(device, out, frames);
  return frames;
}
