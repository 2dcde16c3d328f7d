// The sound family's builtin tables, registered by InitSoundFunctions in
// this order, and the signature every audio builtin shares.
#pragma once

#include "core/value.h"

struct CInstance;

#define AUDIO_BUILTIN(name)                                                                     \
  void name([[maybe_unused]] RValue& result, CInstance*, CInstance*, [[maybe_unused]] int argc, \
            [[maybe_unused]] RValue* args)

void RegisterRuntimeSoundBuiltins();
void RegisterGroupBuiltins();
void RegisterLegacySoundBuiltins();
void RegisterMciBuiltins();
