// Joined into graphics/draw.h.
#pragma once

#include "graphics/draw.h"
