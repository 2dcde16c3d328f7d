// Joined into graphics/display.h.
#pragma once
#include "graphics/display.h"
