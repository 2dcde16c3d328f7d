#pragma once

#include "world/movement/collision.h"
#include "world/movement/motion.h"
