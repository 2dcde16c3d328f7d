// RIFF/WAVE images held whole in memory become mixer buffers that play
// straight from the image's sample bytes.
#pragma once

#include <cstdint>

#include "mixer.h"

// PCM with 1 or 2 channels of 8 or 16 bits; the name of a new mixer buffer, 0
// for anything malformed or unsupported. The image must outlive the buffer.
ALuint WaveImage_CreateBuffer(const uint8_t* image, uint32_t length);
