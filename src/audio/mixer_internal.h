// The records behind the mixer layer's names, shared by the layer's
// operations, the mixer and the output devices. Every field is read and
// written under the context lock.
#pragma once

#include <cfloat>
#include <cstdint>
#include <vector>

#include "mixer.h"
#include "platform/mutex.h"

inline constexpr int kMixerChannelSlots = 9;  // FL FR FC LFE BL BR BC SL SR
inline constexpr int kPanningRows = 512;

struct MixerBuffer {
  MixerBuffer* queueNext = nullptr;
  MixerBuffer* queuePrevious = nullptr;
  bool queued = false;            // on some source's queue: it may be on one queue at a time
  const uint8_t* data = nullptr;  // the caller's memory: never copied
  int32_t size = 0;
  ALenum format = 0;
  int32_t frequency = 0;
  int32_t frameSize = 0;
  uint32_t loopStart = 0;
  uint32_t frameCount = 0;
  bool ownsData = false;
  ALuint name = 0;
  char* label = nullptr;  // null: "test"
};

struct MixerSource {
  MixerBuffer* queueHead = nullptr;
  MixerBuffer* queueTail = nullptr;
  int32_t queued = 0;
  int32_t processed = 0;
  uint32_t listenerMask = 1;
  ALuint name = 0;
  ALenum state = AL_INITIAL;
  bool justStarted = false;
  bool unpanned = false;
  float channelGains[kMixerChannelSlots] = {};
  int64_t startStamp = 0;
  int32_t lateStartFrames = 0;
  float pitch = 1.0f;
  float appliedGain = 1.0f;
  float gain = 1.0f;
  float coneOuterGain = 0.0f;
  float minGain = 0.0f;
  float maxGain = 1.0f;
  float coneInnerAngle = 360.0f;
  float coneOuterAngle = 360.0f;
  float referenceDistance = 1.0f;
  float maxDistance = FLT_MAX;
  float rolloffFactor = 1.0f;
  float position[3] = {};
  float velocity[3] = {};
  float direction[3] = {};
  bool sourceRelative = false;
  bool looping = false;
  ALenum distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
  uint32_t playPosition = 0;
  uint32_t fraction = 0;  // 14-bit fixed point
  float dopplerFactor = 1.0f;
  MixerBuffer* currentBuffer = nullptr;
};

struct ALCcontext {
  ALenum distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
  float listenerPosition[3] = {};
  float listenerVelocity[3] = {};
  float listenerUp[3] = {0, 1, 0};
  float listenerAt[3] = {0, 0, -1};
  float listenerGain = 1.0f;
  uint32_t defaultListenerMask = 1;
  Mutex lock{"ALC"};
  std::vector<MixerSource*> sources;      // creation order
  std::vector<MixerSource*> freeSources;  // deleted records, reused last in first out
  ALuint nextSourceName = 1;
  std::vector<MixerBuffer*> buffers;
  ALuint nextBufferName = 1;
  ALCdevice_struct* device = nullptr;
};

// An output device: the format the mixer produces, the panning set up for
// it, and the back end that consumes periods.
struct ALCdevice_struct {
  virtual ~ALCdevice_struct() = default;
  virtual void Open() {}
  virtual void Close() {}
  virtual void Reset() {}
  virtual void StartMixer() {}
  virtual void StopMixer() {}

  ALenum errorCode = AL_NO_ERROR;
  ALenum outputFormat = AL_FORMAT_STEREO16;
  int32_t frequency = 48000;
  int32_t updateSize = 1600;
  int32_t updateCount = 1;
  uint32_t deviceMask = 1;
  int32_t panningChannels = 2;
  int32_t speakerChannel[kMixerChannelSlots] = {};
  float panning[kPanningRows][kMixerChannelSlots] = {};
};

// Takes every record whose name is among `names` out of `list`, in order,
// handing each to `take`.
template <typename Record, typename Take>
void Mixer_RemoveNamed(std::vector<Record*>& list, int32_t count, const ALuint* names, Take take) {
  for (size_t i = 0; i < list.size();) {
    Record* record = list[i];
    bool listed = false;
    for (int32_t n = 0; n < count && !listed; ++n) listed = names[n] == record->name;
    if (!listed) {
      ++i;
      continue;
    }
    list.erase(list.begin() + ptrdiff_t(i));
    take(record);
  }
}

// The layer's state shared by its operation files.
ALCcontext* Mixer_Current();
void Mixer_SetError(ALenum code);
MixerSource* Mixer_FindSource(ALCcontext* context, ALuint name);
MixerBuffer* Mixer_FindBuffer(ALCcontext* context, ALuint name);
// Frees a buffer record, and its data when it owns it.
void Mixer_FreeBuffer(MixerBuffer* buffer);
// Whether the source plays `buffer` or has it queued.
bool Mixer_SourceHolds(const MixerSource* source, const MixerBuffer* buffer);
// Stops the source and lets go of its current buffer and its whole queue,
// so that no buffer it held is read through it again.
void Mixer_ReleaseBuffers(MixerSource* source);
int64_t Mixer_TickTime();
// Appends a line to the mixer thread's log (printed by the main thread).
void Mixer_ThreadLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------------------
// Mixing (one period), under the context lock

// Mixes `frames` frames of the current context's playing sources into
// `output` in the device's format. Without a current context writes nothing.
void Mixer_MixUpdate(ALCdevice_struct* device, void* output, int32_t frames);
// Moves the playing sources on by `frames` frames.
void Mixer_AdvanceSources(ALCdevice_struct* device, int32_t frames);
// Adds one resampled source into the float mix buffer.
void Mixer_MixChannels(int32_t sourceChannels, const float* source, int32_t outputChannels, float* output,
                       const float* startGains, const float* endGains, int32_t rampLength, int32_t frames);
// The resampling step of a buffer at a pitch on a device, 14-bit fixed point.
uint32_t Mixer_Step(const MixerBuffer* buffer, float pitch, const ALCdevice_struct* device);

// ---------------------------------------------------------------------------
// Gains and panning

void Mixer_CalcSourceGains(const MixerSource* source, const ALCcontext* context, const ALCdevice_struct* device,
                           float gain, float* gains);
float Mixer_RoutingWeight(int32_t outputChannels, int32_t sourceChannel, int32_t outputChannel);
void Mixer_InitPanning(ALCdevice_struct* device);
float Mixer_PanAngle(int32_t row);

// ---------------------------------------------------------------------------
// Output devices

// The system device (SDL audio); its Open and Reset report failure through
// the layer's error code.
ALCdevice_struct* OutputDevice_CreateSystem();
// The null device: mixes at the pace of the clock and discards, or, in
// capture mode, mixes only when asked.
ALCdevice_struct* OutputDevice_CreateNull(bool capture);

// Capture devices (SDL's recording devices, only with the system output):
// the names as a run of NUL-terminated texts ended by an empty one, and the
// samples a capture device holds (0 for any other device).
const char* Mixer_CaptureDeviceNames();
int32_t Mixer_CaptureSamplesAvailable(ALCdevice_struct* device);
