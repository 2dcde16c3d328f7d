// The saved-game builtins of the game family: game_save and game_load with a
// file of the save area, and their buffer forms.
#include "core/builtins.h"
#include "savegame/savegame.h"

namespace {

void F_GameSave(RValue&, CInstance*, CInstance*, int, RValue* args) { GameSave_ToFile(Arg_String(args, 0)); }
void F_GameLoad(RValue&, CInstance*, CInstance*, int, RValue* args) { GameLoad_FromFile(Arg_String(args, 0)); }
void F_GameSaveBuffer(RValue&, CInstance*, CInstance*, int, RValue* args) { GameSave_ToBuffer(Arg_Int32(args, 0)); }
void F_GameLoadBuffer(RValue&, CInstance*, CInstance*, int, RValue* args) { GameLoad_Queue(Arg_Int32(args, 0)); }

const BuiltinSpec kSavedGameBuiltins[] = {
    {"game_save", F_GameSave, 1, false},
    {"game_load", F_GameLoad, 1, false},
    {"game_save_buffer", F_GameSaveBuffer, 1, false},
    {"game_load_buffer", F_GameLoadBuffer, 1, false},
};

}  // namespace

void GameSave_RegisterBuiltins() { Builtin_RegisterTable(kSavedGameBuiltins); }
