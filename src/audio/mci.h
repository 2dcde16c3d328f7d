// The media control interface the old music paths speak: command texts
// answered with an error code and a reply. This system has no MCI devices,
// so every command is refused with the "not open or not recognized" error
// and an empty reply; MP3 music and CD audio are therefore silent.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kMciErrorInvalidDeviceName = 263;

uint32_t Mci_SendString(const char* command, char* reply, size_t replySize);
// The text of an error code; false for an unknown one.
bool Mci_GetErrorString(uint32_t code, char* text, size_t size);

// The MP3 music player of the legacy sound system.
void MP3_Play(const char* name, bool loop);
bool MP3_IsActive();
bool MP3_IsPlaying();
void MP3_Stop();
void MP3_SetVolume(double volume);
void MP3_Close();
// The alias number of the open music file (0 when none).
int32_t MP3_AliasNumber();
