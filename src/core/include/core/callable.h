// Joined into core/calls.h.
#pragma once
#include "core/calls.h"
