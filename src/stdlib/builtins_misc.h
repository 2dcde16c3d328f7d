// The miscellaneous builtin family and the date builtins it registers.
#pragma once

// Registers the miscellaneous builtins, then the date builtins.
void Function_Misc_Init();
// The 49 date and time builtins alone, in their registration order.
void Function_Date_Init();
