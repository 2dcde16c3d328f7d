// The sound builtins of the resource family. With the audio engine in use
// (the container's new-audio option) sounds are its assets, and the builtins
// that change the older system's table return at once.
#include "audio/audio.h"
#include "audio_engine.h"
#include "legacy_sound.h"
#include "core/builtins.h"
#include "core/diagnostics.h"
#include "data/save_path.h"

namespace {

bool NewAudio() { return Audio_Engine().engineOn; }

// A sound file for the older system: the save area's when there is one,
// else the game folder's; false when neither has it.
bool MapSoundFile(const char* name, char (&path)[1024]) {
  path[0] = '\0';
  if (LoadSave_SaveFileExists(name)) return LoadSave_MapSavePath(path, sizeof path, name);
  if (LoadSave_BundleFileExists(name)) return LoadSave_MapBundlePath(path, sizeof path, name);
  return false;
}

void F_SoundExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  ResultReal(result, (NewAudio() ? Audio_Exists(index) : Sound_Exists(index)) ? 1.0 : 0.0);
}

void F_SoundGetName(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = Arg_Int32(args, 0);
  if (!NewAudio()) {
    ResultText(result, Sound_GetName(index));
    return;
  }
  const char* name = index >= 0 && index < Audio_GetSoundCount() ? Audio_GetSoundName(index) : nullptr;
  ResultText(result, name != nullptr ? name : "<undefined>");
}

void F_SoundGetKind(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CSound* sound = Sound_Get(Arg_Int32(args, 0));
  ResultReal(result, sound != nullptr ? sound->kind : -1);
}

void F_SoundGetPreload(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const CSound* sound = Sound_Get(Arg_Int32(args, 0));
  ResultReal(result, sound != nullptr && sound->preload ? 1 : 0);
}

void F_SoundDiscard(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (NewAudio()) return;
  CSound* sound = Sound_Get(Arg_Int32(args, 0));
  if (sound == nullptr) return;
  if (sound->hardwareEntry >= 0) Sound_HwFree(sound->hardwareEntry);
  sound->hardwareEntry = -1;
}

void F_SoundRestore(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (NewAudio()) return;
  if (CSound* sound = Sound_Get(Arg_Int32(args, 0))) Sound_GetSoundId(sound);
}

void F_SoundAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (NewAudio()) return;
  char path[1024];
  const char* name = ArgText(args, 0);
  const int32_t kind = Arg_Int32(args, 1);
  const bool preload = Arg_Bool(args, 2);
  ResultReal(result, MapSoundFile(name, path) ? Sound_Add(path, kind, preload) : -1);
}

void F_SoundReplace(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (NewAudio()) return;
  char path[1024];
  const int32_t index = Arg_Int32(args, 0);
  const char* name = ArgText(args, 1);
  const int32_t kind = Arg_Int32(args, 2);
  const bool preload = Arg_Bool(args, 3);
  const bool replaced = Sound_Exists(index) && MapSoundFile(name, path) && Sound_Replace(index, path, kind, preload);
  ResultReal(result, replaced ? 1 : 0);
}

void F_SoundDelete(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (NewAudio()) return;
  const int32_t index = Arg_Int32(args, 0);
  CSound* sound = Sound_Get(index);
  if (sound == nullptr) {
    Error_Report("Trying to delete non-existing sound.", false);
    ResultReal(result, 0);
    return;
  }
  if (sound->hardwareEntry >= 0) Sound_HwFree(sound->hardwareEntry);
  ResultReal(result, Sound_Delete(index) ? 1 : 0);
}

const BuiltinSpec kSounds[] = {
    {"sound_exists", F_SoundExists, 1, false},          {"sound_get_name", F_SoundGetName, 1, false},
    {"sound_name", F_SoundGetName, 1, false},           {"sound_get_kind", F_SoundGetKind, 1, false},
    {"sound_get_preload", F_SoundGetPreload, 1, false}, {"sound_discard", F_SoundDiscard, 1, false},
    {"sound_restore", F_SoundRestore, 1, false},        {"sound_add", F_SoundAdd, 3, true},
    {"sound_replace", F_SoundReplace, 4, true},         {"sound_delete", F_SoundDelete, 1, true},
    {"audio_delete", F_SoundDelete, 1, true},
};

}  // namespace

void Audio_RegisterResourceFunctions() { Builtin_RegisterTable(kSounds); }
