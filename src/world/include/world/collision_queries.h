// Joined into world/collision.h.
#pragma once

#include "world/collision.h"
