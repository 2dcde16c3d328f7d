// Joined into core/game.h.
#pragma once

#include "core/game.h"
