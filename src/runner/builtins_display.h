// The display and window builtins (part of the graphics family).
#pragma once

void InitDisplayFunctions();
