// Joined into core/extensions.h.
#pragma once
#include "core/extensions.h"
