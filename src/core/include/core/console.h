// Joined into core/diagnostics.h.
#pragma once

#include "core/diagnostics.h"
