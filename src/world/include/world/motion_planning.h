// Joined into world/motion.h.
#pragma once

#include "world/motion.h"
