// Joined into world/script_access.h.
#pragma once

#include "world/script_access.h"
