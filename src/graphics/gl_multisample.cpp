#include "gl_multisample.h"

void GR_GLMultisample::Make(int32_t width, int32_t height, GLsizei count) {
  samples = count;
  glGenRenderbuffers(1, &colour);
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_RGBA8, width, height);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  drawn = true;
}

void GR_GLMultisample::Free() {
  if (fbo != 0) glDeleteFramebuffers(1, &fbo);
  if (colour != 0) glDeleteRenderbuffers(1, &colour);
  *this = GR_GLMultisample{};
}

void GR_GLMultisample::Resolve(GLuint into, int32_t width, int32_t height) {
  if (fbo == 0 || !drawn) return;
  drawn = false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GR_GLMultisample::Refill(GLuint from, int32_t width, int32_t height) {
  if (fbo == 0) return;
  drawn = false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}
