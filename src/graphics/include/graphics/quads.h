// Joined into graphics/image_draw.h.
#pragma once

#include "graphics/image_draw.h"
