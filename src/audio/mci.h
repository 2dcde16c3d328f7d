// The media control interface the old music paths speak: command texts
// ("open", "play", "status" ...) answered with an error code (0 for none)
// and a reply text. The one device kind here is "mpegvideo": MP3 files
// decoded into the mixer (mpeg_device.h). There is no CD drive, so "cdaudio"
// and every other device kind are refused as MCI refuses a device it does
// not know, and CD audio stays silent.
#pragma once

#include <cstddef>
#include <cstdint>

// The MCI error codes this interface answers with.
inline constexpr uint32_t kMciErrorUnrecognizedKeyword = 259;
inline constexpr uint32_t kMciErrorUnrecognizedCommand = 261;
inline constexpr uint32_t kMciErrorHardware = 262;
inline constexpr uint32_t kMciErrorInvalidDeviceName = 263;
inline constexpr uint32_t kMciErrorBadInteger = 270;
inline constexpr uint32_t kMciErrorMissingParameter = 273;
inline constexpr uint32_t kMciErrorFileNotFound = 275;
inline constexpr uint32_t kMciErrorOutOfRange = 282;
inline constexpr uint32_t kMciErrorDuplicateAlias = 289;
inline constexpr uint32_t kMciErrorInvalidFile = 296;

// Main thread only. `reply` (may be null) receives the reply, cut to
// `replySize` - 1 characters; it is empty after an error.
uint32_t Mci_SendString(const char* command, char* reply, size_t replySize);
// The text of an error code; false for an unknown one.
bool Mci_GetErrorString(uint32_t code, char* text, size_t size);
// Once a frame: prints what the devices' workers logged.
void Mci_Tick();
// Closes every open device (before the mixer stops).
void Mci_CloseAll();
// How many devices are open.
int32_t Mci_OpenCount();

// The MP3 music player of the legacy sound system.
void MP3_Play(const char* name, bool loop);
bool MP3_IsActive();
bool MP3_IsPlaying();
void MP3_Stop();
void MP3_SetVolume(double volume);
void MP3_Close();
// The alias number of the open music file (0 when none).
int32_t MP3_AliasNumber();
