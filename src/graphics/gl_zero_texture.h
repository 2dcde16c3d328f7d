// A new OpenGL texture given zeros without an image of its own size: a page
// of 1024 x 1024 would otherwise take 4 MiB of memory for each creation, on
// top of the driver's copy and of the pixels about to be written into it.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

// Fills level 0 of the texture bound to GL_TEXTURE_2D (width x height, rows
// unpacked tightly) with zeros, a band of rows at a time.
void GL_ZeroTexture(GLsizei width, GLsizei height);
