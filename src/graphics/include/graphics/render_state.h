// Joined into graphics/pipeline.h.
#pragma once

#include "graphics/pipeline.h"
