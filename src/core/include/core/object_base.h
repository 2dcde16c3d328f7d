// Joined into core/objects.h.
#pragma once
#include "core/objects.h"
