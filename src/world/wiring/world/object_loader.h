// Joined into world/world_run.h.
#pragma once

#include "world/world_run.h"
