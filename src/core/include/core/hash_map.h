// Joined into core/memory.h.
#pragma once

#include "core/memory.h"
