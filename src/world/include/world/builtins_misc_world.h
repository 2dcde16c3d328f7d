// Joined into world/events.h.
#pragma once

#include "world/events.h"
