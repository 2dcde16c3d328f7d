// Sound: the audio engine (sound assets from the container played as voices
// with priorities, gains, pitches, positions, emitters and one listener) over
// the runner's own mixer, which outputs through SDL audio or a null device.
// Everything here runs on the main thread unless said otherwise.
#pragma once

#include <string_view>
#include <cstdint>

class ChunkView;

// ---------------------------------------------------------------------------
// Output

enum class AudioOutputKind {
  System,   // SDL audio; falls back to the null device when none opens
  Null,     // mixes at the pace of the clock and discards
  Capture,  // the null device without a thread: AudioCapture_Render mixes
};
// The device the next start of the sound hardware opens.
void AudioOutput_Select(AudioOutputKind kind);
AudioOutputKind AudioOutput_Selected();
// With the capture device open: mixes `frames` frames, moves the sources on
// and writes them to `out` as interleaved 16-bit stereo. Returns the frames
// written (0 when no capture device is open).
int32_t AudioCapture_Render(int16_t* out, int32_t frames);

// ---------------------------------------------------------------------------
// Loading and life cycle

// The container's sound entries ("SOND") and sample data ("AUDO"); `group` is
// the audio group whose data the chunk holds (0 for the container's own).
bool Audio_Load(const ChunkView& body);
bool Audio_WAVs(const ChunkView& body, int32_t group);
// The audio groups ("AGRP"): their count and names.
bool AudioGroup_Load(const ChunkView& body);
// The legacy sound system's readers of "SOND" and "AUDO" (new-audio off).
bool Sound_Init(const ChunkView& body);
bool Wave_Init(const ChunkView& body);
// Prepares every legacy sound marked for preloading.
bool Sound_Prepare();
// Starts the mixer (unless `noAudio`) and the engine (when `newAudio`, the
// container's option, and not `noAudio`).
void Sound_InitHardware(bool noAudio, bool newAudio);
// Makes every loaded sound playable.
void Audio_PrepareSounds();
// Once per frame: fades, soft stops, emitters, the listener.
void Sound_Tick();
// Frees the engine and stops the mixer; the sound tables are empty after it.
void Sound_Quit();
// The frame rate fades are measured in (frames per second).
// The builtins of the sound family, in registration order.
void InitSoundFunctions();
// The sound rows of the resource family (queries, adding and deleting
// sounds of the older system), registered by that family.
void Audio_RegisterResourceFunctions();

// ---------------------------------------------------------------------------
// What other areas use

// The new voice id; -1 when nothing can play; 0 when no sound has that id.
int32_t Audio_PlaySound(int32_t id, double priority, bool loop);
void Audio_StopSound(int32_t id);
void Audio_StopAll(bool hard);
bool Audio_Exists(int32_t id);
int32_t Audio_FindSoundByName(const char* name);
int32_t Audio_FindSoundByName(std::string_view name);
int32_t Audio_GetSoundCount();
const char* Audio_GetSoundName(int32_t index);
const char* Audio_GetDeviceName();

// The sound actions: through the engine when it runs (priority 1), else the
// older sound system, which reports a sound it does not have ("Trying to play
// non-existing sound.", "Trying to stop non-existing sound."). Nothing under
// "-noaudio".
void Audio_ActionPlay(int32_t sound, bool loop);
void Audio_ActionStop(int32_t sound);
bool Audio_ActionIsPlaying(int32_t sound);

// ---------------------------------------------------------------------------
// Debug overlay

// What the audio overlay draws with; colours are 0xAARRGGBB.
struct AudioDebugDrawer {
  void (*text)(float x, float y, uint32_t outline, uint32_t colour, const char* text) = nullptr;
  void (*rectangle)(float x, float y, float width, float height, uint32_t colour) = nullptr;
  float (*textWidth)(const char* text) = nullptr;
  float lineHeight = 14;
};
// The mixer overlay: every source with its buffers.
void Audio_DrawDebug(const AudioDebugDrawer& draw);
// The sync-group overlay: the group audio_sync_group_debug chose, with its
// queued buffers and the sounds added to it.
void Audio_DrawSyncDebug(const AudioDebugDrawer& draw);
