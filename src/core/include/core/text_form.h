// Joined into core/value.h.
#pragma once

#include "core/value.h"
