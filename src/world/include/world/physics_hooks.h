// Joined into world/hooks.h.
#pragma once

#include "world/hooks.h"
