// Recording devices through SDL's capture devices. They are looked for only
// when the system output is selected: tests and headless runs see none.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "audio/audio.h"
#include "mixer.h"
#include "mixer_internal.h"

namespace {

struct CaptureDevice final : ALCdevice_struct {
  SDL_AudioDeviceID id = 0;
};

std::string g_names;

bool SdlAudioReady() {
  if (AudioOutput_Selected() != AudioOutputKind::System) return false;
  return SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

CaptureDevice* AsCapture(ALCdevice_struct* device) { return dynamic_cast<CaptureDevice*>(device); }

}  // namespace

const char* Mixer_CaptureDeviceNames() {
  g_names.clear();
  if (SdlAudioReady()) {
    const int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
      const char* name = SDL_GetAudioDeviceName(i, 1);
      if (name == nullptr || *name == '\0') continue;
      g_names += name;
      g_names += '\0';
    }
  }
  g_names += '\0';
  return g_names.data();
}

int32_t Mixer_CaptureSamplesAvailable(ALCdevice_struct* device) {
  CaptureDevice* capture = AsCapture(device);
  return capture != nullptr ? int32_t(SDL_GetQueuedAudioSize(capture->id) / 2) : 0;
}

ALCdevice_struct* alcCaptureOpenDevice(const char* name, ALuint frequency, ALenum format, int32_t bufferSize) {
  if (format != AL_FORMAT_MONO16 || !SdlAudioReady()) return nullptr;
  SDL_AudioSpec want{};
  want.freq = int(frequency);
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = uint16_t(std::min(bufferSize, 4096));
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 1, &want, &have, 0);
  if (id == 0) return nullptr;
  auto* device = new CaptureDevice;
  device->id = id;
  device->frequency = int32_t(frequency);
  device->outputFormat = format;
  return device;
}

bool alcCaptureCloseDevice(ALCdevice_struct* device) {
  CaptureDevice* capture = AsCapture(device);
  if (capture == nullptr) return false;
  SDL_CloseAudioDevice(capture->id);
  delete capture;
  return true;
}

void alcCaptureStart(ALCdevice_struct* device) {
  if (CaptureDevice* capture = AsCapture(device)) SDL_PauseAudioDevice(capture->id, 0);
}

void alcCaptureStop(ALCdevice_struct* device) {
  if (CaptureDevice* capture = AsCapture(device)) SDL_PauseAudioDevice(capture->id, 1);
}

void alcCaptureSamples(ALCdevice_struct* device, void* buffer, int32_t count) {
  if (CaptureDevice* capture = AsCapture(device); capture != nullptr && count > 0) {
    SDL_DequeueAudio(capture->id, buffer, uint32_t(count) * 2);
  }
}
