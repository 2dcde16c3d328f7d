// Embedded images: named texture-page entries of the game file ("EMBI")
// that the particle system draws in place of its built-in shapes.
#pragma once

#include <cstdint>

#include "core/container.h"

struct EmbeddedImage {
  const char* name;
  int32_t texture;  // a page-entry texture handle, -1 for none
};

// Reads the chunk (u32 version 1, u32 count, count pairs of file offsets of
// the name and the page entry, 0 for none); false for another version, with
// nothing stored. Page entries must be loaded first.
bool EmbeddedImages_Load(const ChunkView& chunk);
void EmbeddedImages_Clear();
// The first image named `name`, or with bySubstring whose name contains it.
const EmbeddedImage* EmbeddedImage_Find(const char* name, bool bySubstring);
