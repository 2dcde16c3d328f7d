#include "gl_zero_texture.h"

#include <algorithm>
#include <cstdint>

namespace {

// Never written: the program's zero-filled data, whose pages are the system's
// shared page of zeros until something writes them.
constexpr GLsizei kBandPixels = 1 << 16;
uint32_t g_zeros[kBandPixels];

}  // namespace

void GL_ZeroTexture(GLsizei width, GLsizei height) {
  if (width < 1 || height < 1) return;
  // A row wider than the block (over 65,536 pixels) is past any driver's
  // largest side; it would be given in parts of the block's width.
  const GLsizei part = std::min(width, kBandPixels);
  const GLsizei rows = std::max<GLsizei>(1, kBandPixels / part);
  for (GLsizei y = 0; y < height; y += rows)
    for (GLsizei x = 0; x < width; x += part)
      glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, std::min(part, width - x), std::min(rows, height - y), GL_BGRA,
                      GL_UNSIGNED_BYTE, g_zeros);
}
