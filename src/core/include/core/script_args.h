// Joined into core/code.h.
#pragma once
#include "core/code.h"
