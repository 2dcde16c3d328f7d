// Audio groups: sounds whose data ships in "audiogroup<N>.dat" beside the
// game, loaded and unloaded while the game runs. Group 0 is the container's
// own and always loaded. Main thread, except the loader thread's progress.
#pragma once

#include <cstdint>

enum AudioGroupState : int32_t { kGroupUnloaded = 0, kGroupLoading = 1, kGroupLoaded = 2, kGroupUnloading = 3 };

void AudioGroups_Create(int32_t count);
void AudioGroups_SetName(int32_t id, const char* name);
// Groups in the table (0 when the container has none).
int32_t AudioGroups_Count();
// Fills each group's sound list from the engine's assets.
void AudioGroups_AssignSounds();
bool AudioGroups_Load(int32_t id);
bool AudioGroups_Unload(int32_t id);
double AudioGroups_GetProgress(int32_t id);
const char* AudioGroups_GetName(int32_t id);
void AudioGroups_Tick();
void AudioGroups_Destroy();
