// Joined into world/instance.h.
#pragma once

#include "world/instance.h"
