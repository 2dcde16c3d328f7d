// Joined into core/builtins.h.
#pragma once

#include "core/builtins.h"
