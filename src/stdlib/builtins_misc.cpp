// The miscellaneous builtin family: debug output, external library
// functions, global variables by name, and the game speed. Its registrar also
// registers the date builtins.
#include "stdlib/builtins_misc.h"

#include "core/builtins.h"

void Function_Misc_Init() { Function_Date_Init(); }
