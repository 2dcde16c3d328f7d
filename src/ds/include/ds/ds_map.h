// Joined into ds/containers.h.
#pragma once

#include "ds/containers.h"
