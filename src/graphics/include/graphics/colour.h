// Joined into graphics/primitives.h.
#pragma once

#include "graphics/primitives.h"
