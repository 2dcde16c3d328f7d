// Joined into world/commands.h.
#pragma once

#include "world/commands.h"
