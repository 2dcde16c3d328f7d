// Extension packages: the native libraries a game ships with, described by
// the game file's EXTN chunk. Each described function becomes a library
// function definition and is called by scripts by name (callable id 500000 +
// its id); each file may name a function run when the game starts and one
// run when it ends.
#pragma once

#include <cstdint>

class ChunkView;

// Reads the chunk into the package table (replacing any earlier one). Offsets
// or counts outside the file throw ContainerError.
void Extension_LoadChunk(const ChunkView& body);
// Forgets every package and every function placed from them (a new game).
void Extension_Reset();
// Defines every function of every kept package as a library function and
// places it in the extension function table. Always true.
bool Extension_Prepare();
// Runs the initialisation (finalisation) functions: a script of that name
// when there is one, else the package's function of that name. False, after
// a fatal error, when one cannot be found.
bool Extension_RunInitFunctions();
bool Extension_RunFinalFunctions();

// What scripts see of the table (tests): the number of packages kept.
int32_t Extension_PackageCount();
