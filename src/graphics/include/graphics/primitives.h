#pragma once

#include "graphics/draw.h"
