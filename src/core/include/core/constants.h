// Joined into core/variables.h.
#pragma once

#include "core/variables.h"
