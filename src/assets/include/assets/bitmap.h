// Frame bitmaps of sprites made at run time: the images area's 32-bit bitmap.
#pragma once

#include "images/bitmap32.h"
