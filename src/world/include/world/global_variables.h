#pragma once

#include "world/world_state.h"
