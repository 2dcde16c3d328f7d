// Recorders: capture devices opened by the game, whose samples reach it as
// recording events once a tenth of a second has gathered.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio_engine.h"
#include "core/diagnostics.h"
#include "data/buffer_table.h"
#include "ds/async.h"
#include "ds/ds.h"

namespace {

constexpr int32_t kRecordingEvent = 73;
constexpr int32_t kRecordRate = 16000;

struct Recorder {
  int32_t rate = kRecordRate;
  ALenum format = AL_FORMAT_MONO16;
  std::string name;
  bool recording = false;
  ALCdevice_struct* device = nullptr;
};

std::vector<std::unique_ptr<Recorder>> g_recorders;
std::vector<std::string> g_deviceNames;

}  // namespace

int32_t Audio_ListRecorders() {
  g_deviceNames.clear();
  const char* names = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
  while (names != nullptr && *names != '\0') {
    g_deviceNames.emplace_back(names);
    names += std::strlen(names) + 1;
  }
  return int32_t(g_deviceNames.size());
}

int32_t Audio_GetRecorderInfo(int32_t index) {
  const int32_t count = int32_t(g_deviceNames.size());
  if (index < 0 || index > count) {
    OutputConsole()->Output("audio_get_recorder_info: device %d not available\n", index);
    return -1;
  }
  if (index == count) {
    OutputConsole()->Output("audio_get_recorder_info: device %d no longer attached\n", index);
    return -1;
  }
  const DS_MapPair pairs[] = {{"name", 0, g_deviceNames[size_t(index)].c_str()},
                              {"index", double(index), nullptr},
                              {"data_format", 4, nullptr},
                              {"sample_rate", double(kRecordRate), nullptr},
                              {"channels", 0, nullptr}};
  return DS_MapCreateFromPairs(5, pairs);
}

int32_t Audio_StartRecording(int32_t index) {
  const int32_t count = int32_t(g_deviceNames.size());
  if (index < 0 || index > count) {
    OutputConsole()->Output("audio_start_recording: device %d out of range\n", index);
    return -1;
  }
  if (index == count) {
    OutputConsole()->Output("audio_start_recording: device %d not available\n", index);
    return -1;
  }
  const std::string& name = g_deviceNames[size_t(index)];
  size_t slot = 0;
  while (slot < g_recorders.size() && !(g_recorders[slot] && g_recorders[slot]->name == name)) ++slot;
  if (slot == g_recorders.size()) {
    slot = 0;
    while (slot < g_recorders.size() && g_recorders[slot]) ++slot;
    if (slot == g_recorders.size()) g_recorders.emplace_back();
    auto recorder = std::make_unique<Recorder>();
    recorder->device = alcCaptureOpenDevice(name.c_str(), kRecordRate, AL_FORMAT_MONO16, 32000);
    Audio_CheckError("alcCaptureOpenDevice");
    if (recorder->device == nullptr) {
      OutputConsole()->Output("audio_start_recording : Unable to open recording device '%s'\n", name.c_str());
      return -1;
    }
    recorder->name = name;
    g_recorders[slot] = std::move(recorder);
  }
  Recorder& recorder = *g_recorders[slot];
  if (recorder.recording) {
    OutputConsole()->Output("audio_start_recording: device %d already recording\n", index);
    return -1;
  }
  alcCaptureStart(recorder.device);
  Audio_CheckError("alcCaptureStart");
  recorder.recording = true;
  return int32_t(slot);
}

int32_t Audio_StopRecording(int32_t id) {
  if (id < 0 || id >= int32_t(g_recorders.size()) || !g_recorders[size_t(id)] || !g_recorders[size_t(id)]->recording) {
    OutputConsole()->Output("audio_stop_recording : recorder %d is not currently recording\n", id);
    return -1;
  }
  Recorder& recorder = *g_recorders[size_t(id)];
  alcCaptureStop(recorder.device);
  alcCaptureCloseDevice(recorder.device);
  g_recorders[size_t(id)].reset();
  return 0;
}

void Audio_DeliverRecordings() {
  for (size_t i = 0; i < g_recorders.size(); ++i) {
    Recorder* recorder = g_recorders[i].get();
    if (recorder == nullptr || !recorder->recording) continue;
    ALint available = 0;
    alcGetIntegerv(recorder->device, ALC_CAPTURE_SAMPLES, 1, &available);
    if (double(available) / recorder->rate <= 0.1) continue;
    const int32_t bufferId = Buffer_Create(available * 2, buffer_fast, 0);
    IBuffer* buffer = Buffer_GetFromIndex(bufferId);
    if (buffer == nullptr) continue;
    alcCaptureSamples(recorder->device, buffer->GetData(), available);
    buffer->UpdateUsed(int64_t(available) * 2);
    const DS_MapPair pairs[] = {{"buffer_id", double(bufferId), nullptr},
                                {"channel_index", double(i), nullptr},
                                {"data_len", double(available) * 2, nullptr}};
    Async_PostMapEventWithBuffer(DS_MapCreateFromPairs(3, pairs), bufferId, kRecordingEvent);
  }
}

void Audio_StopAllRecorders() {
  for (size_t i = 0; i < g_recorders.size(); ++i) {
    if (g_recorders[i] && g_recorders[i]->recording) Audio_StopRecording(int32_t(i));
  }
  g_recorders.clear();
}
