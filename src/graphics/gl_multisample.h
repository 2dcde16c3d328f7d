// The OpenGL back end's multisampled drawing buffer of a render target (or
// of the back buffer): a colour renderbuffer of several samples a pixel in a
// framebuffer of its own, which draws go to and which is resolved into the
// target's single-sampled texture before that is read, copied or sampled.
// The target's depth-stencil surface, of the same samples, is attached to
// it by the device.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstdint>

struct GR_GLMultisample {
  GLsizei samples = 0;  // 0: none; draws go to the target's own framebuffer
  GLuint fbo = 0, colour = 0;
  bool drawn = false;  // drawn into since it was last resolved

  // The buffer for a target of the size; leaves its framebuffer bound.
  void Make(int32_t width, int32_t height, GLsizei count);
  void Free();
  // The samples averaged into `into` (the target's own framebuffer) when
  // drawn since the last time; the framebuffer bindings change.
  void Resolve(GLuint into, int32_t width, int32_t height);
  // What was written into the target's own framebuffer (a copy, an upload)
  // becomes every sample's; the framebuffer bindings change.
  void Refill(GLuint from, int32_t width, int32_t height);
};
