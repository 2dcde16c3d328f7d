// Joined into graphics/texture.h.
#pragma once

#include "graphics/texture.h"
