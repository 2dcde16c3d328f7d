#include "legacy_sound.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "audio/audio.h"
#include "audio_engine.h"
#include "mci.h"
#include "wave_image.h"
#include "core/diagnostics.h"
#include "core/program.h"

namespace {

struct HardwareSound {
  ALuint buffer = 0;
  ALuint sources[4] = {};
  int32_t nextSource = 0;
  float volume = 1.0f;
  float step = 0.0f;
  int32_t fadeFrames = 0;
};

struct HardwareEntry {
  bool inUse = false;
  int32_t kind = 0;  // 3 is stored as 1
  std::unique_ptr<HardwareSound> sound;
};

struct LegacyState {
  std::vector<std::unique_ptr<CSound>> sounds;
  std::vector<std::optional<std::string>> names;
  std::vector<HardwareEntry> entries;
  float masterVolume = 1.0f;
  std::string currentMusic;
  std::string requestedMusic;
  float musicVolume = 1.0f;
  float musicStep = 0.0f;
  int32_t musicFrames = 0;
  std::string currentSoundName;
};

LegacyState& L() {
  static LegacyState state;
  return state;
}

bool Silent() { return Audio_Engine().noAudio; }

void CheckError() {
  if (const ALenum code = alGetError()) OutputConsole()->Output("AL Error : %08x(%d)\n", code, code);
}

bool EndsWith(const std::string& text, const char* ending) {
  const size_t n = std::strlen(ending);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (char(std::tolower(uint8_t(text[text.size() - n + i]))) != ending[i]) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The hardware layer

std::unique_ptr<HardwareSound> LoadHardwareSound(const uint8_t* bytes, uint32_t length) {
  alGetError();
  const ALuint buffer = bytes != nullptr ? WaveImage_CreateBuffer(bytes, length) : 0;
  if (buffer == 0) {
    OutputConsole()->Output("error on loading sfx\n");
    return nullptr;
  }
  if (const ALenum code = alGetError()) {
    OutputConsole()->Output("AL error on load %08x(%d)\n", code, code);
    return nullptr;
  }
  auto sound = std::make_unique<HardwareSound>();
  sound->buffer = buffer;
  alGenSources(4, sound->sources);
  CheckError();
  for (ALuint source : sound->sources) {
    alSourcei(source, AL_BUFFER, ALint(buffer));
    CheckError();
  }
  alBufferLabel(buffer, L().currentSoundName.c_str());
  CheckError();
  return sound;
}

void PlayHardware(HardwareSound* sound, bool loop) {
  if (sound == nullptr) return;
  const ALuint source = sound->sources[sound->nextSource];
  sound->nextSource = (sound->nextSource + 1) % 4;
  alSourcef(source, AL_GAIN, sound->volume * L().masterVolume);
  CheckError();
  alSourcei(source, AL_LOOPING, loop ? 1 : 0);
  CheckError();
  alSourcePlay(source);
  CheckError();
}

void StopHardware(HardwareSound* sound) {
  if (sound == nullptr) return;
  for (ALuint source : sound->sources) {
    alSourceStop(source);
    CheckError();
  }
}

bool HardwarePlaying(const HardwareSound* sound) {
  if (sound == nullptr) return false;
  for (ALuint source : sound->sources) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return true;
  }
  return false;
}

void ApplyGain(HardwareSound& sound) {
  for (ALuint source : sound.sources) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) alSourcef(source, AL_GAIN, sound.volume * L().masterVolume);
  }
}

void StopMusic() {
  L().currentMusic.clear();
  MP3_Stop();
}

void PlayMusic(const std::string& name, bool loop) {
  if (!L().currentMusic.empty()) StopMusic();
  L().currentMusic = name.substr(0, 255);
  MP3_Play(L().currentMusic.c_str(), loop);
}

HardwareEntry* Entry(int32_t entry) {
  return entry >= 0 && entry < int32_t(L().entries.size()) ? &L().entries[size_t(entry)] : nullptr;
}

int32_t NewEntry(int32_t kind) {
  size_t i = 0;
  while (i < L().entries.size() && L().entries[i].inUse) ++i;
  if (i == L().entries.size()) L().entries.emplace_back();
  HardwareEntry& e = L().entries[i];
  e.inUse = true;
  e.kind = kind == 3 ? 1 : kind;
  e.sound.reset();
  return int32_t(i);
}

int32_t HwLoad(const uint8_t* audioData, int32_t kind) {
  if (Silent()) return -1;
  const int32_t entry = NewEntry(kind);
  if (L().entries[size_t(entry)].kind != 1) {
    uint32_t length = 0;
    if (audioData != nullptr) std::memcpy(&length, audioData, 4);
    L().entries[size_t(entry)].sound = LoadHardwareSound(audioData != nullptr ? audioData + 4 : nullptr, length);
  }
  return entry;
}

int32_t HwLoadStream(const std::vector<uint8_t>& stream, int32_t kind) {
  if (Silent()) return -1;
  const int32_t entry = NewEntry(kind);
  L().entries[size_t(entry)].sound = LoadHardwareSound(stream.data(), uint32_t(stream.size()));
  return entry;
}

// ---------------------------------------------------------------------------
// Records

int32_t Prepare(CSound& sound) {
  L().currentSoundName = sound.fileName;
  if (sound.kind != 0 && sound.extension.rfind(".mp3", 0) == 0) {
    sound.hardwareEntry = HwLoad(nullptr, sound.kind);
    return sound.hardwareEntry;
  }
  if (sound.kind >= 0 && sound.kind <= 2) {
    if (sound.audioData == nullptr && !sound.hasStream) return sound.hardwareEntry;
    sound.hardwareEntry = sound.audioData != nullptr ? HwLoad(sound.audioData, sound.kind)
                                                     : HwLoadStream(sound.stream, sound.kind);
  } else if (sound.kind == 3) {
    sound.hardwareEntry = HwLoad(nullptr, 3);
  }
  if (sound.hardwareEntry >= 0) Sound_HwSetVolume(sound.hardwareEntry, sound.volume, 0);
  return sound.hardwareEntry;
}

bool LoadFromFile(CSound& sound, const char* file, int32_t kind, bool preload) {
  sound = CSound{};
  const std::optional<std::vector<uint8_t>> bytes = File_ReadAll(file);
  if (!bytes) return false;
  const std::string path = file;
  const size_t slash = path.find_last_of('/');
  sound.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = sound.fileName.find_last_of('.');
  sound.extension = dot == std::string::npos ? "" : sound.fileName.substr(dot);
  sound.stream = *bytes;
  sound.hasStream = true;
  sound.kind = kind;
  sound.preload = preload;
  if (preload) Prepare(sound);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Loading

bool Sound_Init(const ChunkView& body) {
  OutputConsole()->Output("Sound_Init()\n");
  const uint32_t count = body.Count(0, 4);
  const Container& file = body.Data();
  Sound_Clear();
  L().sounds.resize(count);
  L().names.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = body.U32(4 + 4 * uint64_t(i));
    if (at == 0) continue;
    file.Require(at, 36);
    auto sound = std::make_unique<CSound>();
    sound->kind = file.I32(at + 4);
    if (const char* text = file.String(file.U32(at + 8))) sound->extension = text;
    if (const char* text = file.String(file.U32(at + 12))) sound->fileName = text;
    sound->effects = file.I32(at + 16);
    sound->volume = file.F32(at + 20);
    sound->pan = file.F32(at + 24);
    sound->preload = file.I32(at + 28) != 0;
    sound->audioIndex = file.I32(at + 32);
    const char* name = file.String(file.U32(at));
    L().names[i] = std::string(name != nullptr ? name : "");
    L().sounds[i] = std::move(sound);
  }
  return true;
}

bool Wave_Init(const ChunkView& body) {
  OutputConsole()->Output("Wave_Init()\n");
  const uint32_t count = body.Count(0, 4);
  const Container& file = body.Data();
  for (size_t i = 0; i < L().sounds.size(); ++i) {
    CSound* sound = L().sounds[i].get();
    if (sound == nullptr) continue;
    sound->audioData = nullptr;
    if (sound->audioIndex < 0) continue;
    Audio_RequireEntry(L().names[i].value_or(""), sound->audioIndex, count);
    const uint32_t at = body.U32(4 + 4 * uint64_t(sound->audioIndex));
    if (at == 0) continue;
    file.Require(uint64_t(at) + 4, file.U32(at));
    sound->audioData = file.Bytes(at, 4);
  }
  return true;
}

bool Sound_Prepare() {
  for (auto& sound : L().sounds) {
    if (sound && sound->preload) Prepare(*sound);
  }
  return true;
}

void Sound_Clear() {
  L().sounds.clear();
  L().names.clear();
}

void Sound_FreeAll() {
  Sound_HwStopAll();
  for (HardwareEntry& e : L().entries) {
    if (e.sound == nullptr) continue;
    alDeleteSources(4, e.sound->sources);
    alDeleteBuffers(1, &e.sound->buffer);
  }
  L().entries.clear();
  Sound_Clear();
}

// ---------------------------------------------------------------------------
// The table

int32_t Sound_GetCount() { return int32_t(L().sounds.size()); }
bool Sound_Exists(int32_t index) { return Sound_Get(index) != nullptr; }
CSound* Sound_Get(int32_t index) {
  return index >= 0 && index < Sound_GetCount() ? L().sounds[size_t(index)].get() : nullptr;
}
const char* Sound_GetName(int32_t index) {
  if (Sound_Get(index) == nullptr || !L().names[size_t(index)]) return "<undefined>";
  return L().names[size_t(index)]->c_str();
}
int32_t Sound_Find(const char* name) {
  if (name == nullptr) return -1;
  const std::string_view wanted(name);  // measured once, not once a sound
  for (int32_t i = 0; i < Sound_GetCount(); ++i) {
    if (Sound_Get(i) != nullptr && L().names[size_t(i)] && *L().names[size_t(i)] == wanted) return i;
  }
  return -1;
}
int32_t Sound_Add(const char* file, int32_t kind, bool preload) {
  L().sounds.push_back(std::make_unique<CSound>());
  L().names.emplace_back(std::string(file));
  return LoadFromFile(*L().sounds.back(), file, kind, preload) ? Sound_GetCount() - 1 : -1;
}
bool Sound_Replace(int32_t index, const char* file, int32_t kind, bool preload) {
  if (index < 0 || index >= Sound_GetCount()) return false;
  L().sounds[size_t(index)] = std::make_unique<CSound>();
  return LoadFromFile(*L().sounds[size_t(index)], file, kind, preload);
}
bool Sound_Delete(int32_t index) {
  if (Sound_Get(index) == nullptr) return false;
  L().sounds[size_t(index)].reset();
  L().names[size_t(index)].reset();
  return true;
}
void Sound_HwFree(int32_t entry) {
  HardwareEntry* e = Entry(entry);
  if (e == nullptr || !e->inUse) return;
  if (e->sound != nullptr) {
    StopHardware(e->sound.get());
    alDeleteSources(4, e->sound->sources);
    alDeleteBuffers(1, &e->sound->buffer);
  }
  e->sound.reset();
  e->inUse = false;
}
int32_t Sound_GetSoundId(CSound* sound) {
  if (sound->hardwareEntry < 0) Prepare(*sound);
  return sound->hardwareEntry;
}

// ---------------------------------------------------------------------------
// Hardware operations

void Sound_HwPlay(const char* fileName, int32_t entry, bool loop) {
  if (Silent()) return;
  const std::string name = fileName;
  if (EndsWith(name, ".mp3")) {
    L().requestedMusic = name;
    PlayMusic(name, loop);
  } else if (EndsWith(name, ".mid") || EndsWith(name, ".midi")) {
    L().requestedMusic = name;
    // The three last characters become "mp3": a.mid plays a.mp3.
    PlayMusic(name.substr(0, name.size() - 3) + "mp3", loop);
  } else if (HardwareEntry* e = Entry(entry)) {
    PlayHardware(e->sound.get(), loop);
  }
}

void Sound_HwStop(const char* fileName, int32_t entry) {
  if (Silent()) return;
  if (!L().requestedMusic.empty() && L().requestedMusic == fileName) {
    StopMusic();
    L().requestedMusic.clear();
  } else if (HardwareEntry* e = Entry(entry)) {
    StopHardware(e->sound.get());
  }
}

bool Sound_HwIsPlaying(const char* fileName, int32_t entry) {
  if (Silent()) return false;
  if (!L().requestedMusic.empty() && L().requestedMusic == fileName) return MP3_IsPlaying();
  const HardwareEntry* e = Entry(entry);
  return e != nullptr && HardwarePlaying(e->sound.get());
}

void Sound_HwStopAll() {
  if (Silent()) return;
  for (HardwareEntry& e : L().entries) StopHardware(e.sound.get());
  StopMusic();
}

void Sound_HwSetVolume(int32_t entry, double volume, int32_t milliseconds) {
  HardwareEntry* e = Entry(entry);
  if (Silent() || e == nullptr) return;
  const int32_t frames = Audio_FadeFrames(milliseconds);
  if (e->kind == 1) {
    if (frames == 0) {
      L().musicVolume = float(volume);
      L().musicFrames = 0;
      MP3_SetVolume(L().musicVolume);
      return;
    }
    L().musicStep = (float(volume) - L().musicVolume) / float(frames);
    L().musicFrames = frames;
    return;
  }
  HardwareSound* sound = e->sound.get();
  if (sound == nullptr) return;
  if (frames == 0) {
    sound->volume = std::clamp(float(volume), 0.0f, 1.0f);
    sound->fadeFrames = 0;
    ApplyGain(*sound);
    return;
  }
  sound->step = (float(volume) - sound->volume) / float(frames);
  sound->fadeFrames = frames;
}

void Sound_HwSetMasterVolume(float volume) {
  if (!Silent()) L().masterVolume = volume;
}

void SoundHardware_Tick() {
  if (Silent()) return;
  Audio_CheckError("SoundHardware::Tick");
  for (HardwareEntry& e : L().entries) {
    HardwareSound* sound = e.sound.get();
    if (!e.inUse || sound == nullptr || sound->fadeFrames <= 0) continue;
    sound->volume = std::clamp(sound->volume + sound->step, 0.0f, 1.0f);
    --sound->fadeFrames;
    ApplyGain(*sound);
  }
  // One step a frame, so that the music fades over the time asked for.
  if (L().musicFrames >= 1) {
    --L().musicFrames;
    L().musicVolume += L().musicStep;
    MP3_SetVolume(L().musicVolume);
  }
}
