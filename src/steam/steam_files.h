// Local files that Steam builtins hand to the library: found in the save
// area first, then in the game's folder, by the runner's path rules.
#pragma once

#include <string>

// The mapped path of an existing file (or, with `folder`, directory); empty
// when neither place holds it or the name leads outside them.
std::string Steam_FindLocal(const char* name, bool folder = false);
