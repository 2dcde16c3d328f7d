#pragma once

#include "world/room.h"
