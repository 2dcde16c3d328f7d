// Joined into world/room.h.
#pragma once

#include "world/room.h"
