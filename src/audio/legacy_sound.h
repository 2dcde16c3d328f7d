// The older sound system, used when the container's new-audio option is off:
// the legacy sound table, hardware sounds (one mixer buffer played in turn on
// four sources) and MP3 music through the media control interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CSound {
  int32_t kind = -1;  // 0 and 2 sounds, 1 music without a hardware sound, 3 music
  std::string extension;
  std::string fileName;
  std::vector<uint8_t> stream;  // the file of a sound added from a file
  bool hasStream = false;
  bool preload = true;
  int32_t effects = 0;
  double volume = 1.0;
  double pan = 0.0;
  int32_t hardwareEntry = -1;
  const uint8_t* audioData = nullptr;  // length word, then bytes
  int32_t audioIndex = 0;
};

int32_t Sound_GetCount();
bool Sound_Exists(int32_t index);
CSound* Sound_Get(int32_t index);
const char* Sound_GetName(int32_t index);
int32_t Sound_Find(const char* name);
int32_t Sound_Add(const char* file, int32_t kind, bool preload);
bool Sound_Replace(int32_t index, const char* file, int32_t kind, bool preload);
bool Sound_Delete(int32_t index);
void Sound_Clear();
void Sound_FreeAll();
// The hardware entry of a sound, preparing it first when it has none.
int32_t Sound_GetSoundId(CSound* sound);
// Stops and frees a hardware entry; the id may be handed out again.
void Sound_HwFree(int32_t entry);

void Sound_HwPlay(const char* fileName, int32_t entry, bool loop);
void Sound_HwStop(const char* fileName, int32_t entry);
bool Sound_HwIsPlaying(const char* fileName, int32_t entry);
void Sound_HwStopAll();
void Sound_HwSetVolume(int32_t entry, double volume, int32_t milliseconds);
void Sound_HwSetMasterVolume(float volume);
// The legacy part of the per-frame sound step.
void SoundHardware_Tick();
