/* The reference for a frame's drawing: a frame file (src/graphics/frame_file.h,
   kept by the recording device) drawn again and again by a plain C program
   with plain OpenGL 3.3 core through SDL2, the least a program can do to put
   the same draws on the screen: the textures made once; each frame, every
   draw's vertices in one buffer uploaded at once, one draw call a draw (quad
   lists through a shared index pattern), state set only where it changes,
   targets as framebuffers, copies as blits, then the swap. Vertical sync off.

     frame_replay FRAME_FILE [--frames N] [--warmup N] [--fps F] [--shot FILE.ppm]

   --fps paces the frames at F a second (as the client paces its own; 0, the
   default, runs them back to back). Prints one line of key=value fields:
   the wall time per frame, and the CPU time per frame of the process, of its
   main thread and of the driver's rasteriser threads. --shot writes the
   last frame's window as a binary PPM. */
#define _GNU_SOURCE
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL2/SDL.h>
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

#include "graphics/frame_file.h"

typedef struct {
  uint32_t handle;
  int32_t width, height;
  int renderTarget;
  GLuint texture, framebuffer, depth;
  uint32_t magFilter, minFilter, addressU, addressV; /* as last set, 0: never */
} Texture;

typedef struct {
  uint32_t kind;
  const uint8_t* payload;
  uint32_t bytes;
  uint32_t firstVertex; /* a draw's, in the frame's vertex buffer */
} Command;

static Texture* g_textures;
static uint32_t g_textureCount;
static Command* g_commands;
static uint32_t g_commandCount;
static GR_FrameVertex* g_vertices;
static uint32_t g_vertexCount, g_drawCount;
static int32_t g_width, g_height;
/* Whether any draw tests or writes depth: a frame without one has no depth
   or stencil buffers to make or clear, as a plain 2D program has none. */
static int g_depth;

static void Fail(const char* what) {
  fprintf(stderr, "frame_replay: %s\n", what);
  exit(1);
}

static Texture* Find(uint32_t handle) {
  for (uint32_t i = 0; i < g_textureCount; ++i)
    if (g_textures[i].handle == handle) return &g_textures[i];
  return NULL;
}

/* ------------------------------------------------------------------------
   Reading the file */

static uint8_t* ReadAll(const char* path, size_t* size) {
  FILE* f = fopen(path, "rb");
  if (!f) Fail("cannot open the frame file");
  fseek(f, 0, SEEK_END);
  long n = ftell(f);
  fseek(f, 0, SEEK_SET);
  uint8_t* data = malloc((size_t)n);
  if (!data || fread(data, 1, (size_t)n, f) != (size_t)n) Fail("cannot read the frame file");
  fclose(f);
  *size = (size_t)n;
  return data;
}

static void Parse(const uint8_t* data, size_t size);

/* A first look at the commands: whether a draw tests depth. */
static int FrameHasDepth(const uint8_t* data, size_t size) {
  GR_FrameFileHeader header;
  memcpy(&header, data, sizeof header);
  size_t at = sizeof header;
  for (uint32_t i = 0; i < header.textureCount && at + sizeof(GR_FrameFileTexture) <= size; ++i) {
    GR_FrameFileTexture t;
    memcpy(&t, data + at, sizeof t);
    at += sizeof t + (size_t)t.width * (size_t)t.height * 4;
  }
  for (uint32_t i = 0; i < header.commandCount && at + sizeof(GR_FrameFileCommand) <= size; ++i) {
    GR_FrameFileCommand c;
    memcpy(&c, data + at, sizeof c);
    at += sizeof c;
    if (c.kind == GR_FRAME_DRAW && c.bytes >= sizeof(GR_FrameDraw) && at + c.bytes <= size) {
      GR_FrameDraw d;
      memcpy(&d, data + at, sizeof d);
      if (d.depthTest) return 1;
    }
    at += c.bytes;
  }
  return 0;
}

/* The payload each kind of command needs (a draw's is checked with its
   vertices); kinds this program does not know need nothing. */
static size_t RecordSizeOf(uint32_t kind) {
  switch (kind) {
    case GR_FRAME_TARGET: return sizeof(GR_FrameTarget);
    case GR_FRAME_VIEWPORT: return sizeof(GR_FrameViewport);
    case GR_FRAME_CLEAR: return sizeof(GR_FrameClear);
    case GR_FRAME_COPY: return sizeof(GR_FrameCopy);
    case GR_FRAME_SCISSOR: return sizeof(GR_FrameScissor);
    default: return 0;
  }
}

static void Parse(const uint8_t* data, size_t size) {
  GR_FrameFileHeader header;
  if (size < sizeof header) Fail("not a frame file");
  memcpy(&header, data, sizeof header);
  if (memcmp(header.magic, GR_FRAME_FILE_MAGIC, 8) != 0 || header.version != GR_FRAME_FILE_VERSION)
    Fail("not a frame file of this version");
  g_width = header.width;
  g_height = header.height;
  size_t at = sizeof header;
  g_textures = calloc(header.textureCount + 1, sizeof *g_textures);
  const uint8_t** pixels = calloc(header.textureCount + 1, sizeof *pixels);
  for (uint32_t i = 0; i < header.textureCount; ++i) {
    GR_FrameFileTexture t;
    if (at + sizeof t > size) Fail("the textures are cut short");
    memcpy(&t, data + at, sizeof t);
    at += sizeof t;
    const size_t bytes = (size_t)t.width * (size_t)t.height * 4;
    if (at + bytes > size) Fail("a texture's pixels are cut short");
    Texture* out = &g_textures[g_textureCount++];
    out->handle = t.handle;
    out->width = t.width;
    out->height = t.height;
    out->renderTarget = (t.flags & GR_FRAME_TEXTURE_RENDER_TARGET) != 0;
    pixels[i] = data + at;
    at += bytes;
  }
  g_commands = calloc(header.commandCount + 1, sizeof *g_commands);
  for (uint32_t i = 0; i < header.commandCount; ++i) {
    GR_FrameFileCommand c;
    if (at + sizeof c > size) Fail("the commands are cut short");
    memcpy(&c, data + at, sizeof c);
    at += sizeof c;
    if (at + c.bytes > size) Fail("a command is cut short");
    Command* out = &g_commands[g_commandCount++];
    out->kind = c.kind;
    out->payload = data + at;
    out->bytes = c.bytes;
    if (c.kind == GR_FRAME_DRAW) {
      GR_FrameDraw d;
      if (c.bytes < sizeof d) Fail("a draw is cut short");
      memcpy(&d, out->payload, sizeof d);
      if (c.bytes != sizeof d + (size_t)d.vertexCount * sizeof(GR_FrameVertex)) Fail("a draw's vertices do not fit");
      out->firstVertex = g_vertexCount;
      g_vertexCount += d.vertexCount;
      g_depth = g_depth || d.depthTest;
      ++g_drawCount;
    } else if (c.bytes < RecordSizeOf(c.kind)) {
      Fail("a command is cut short");
    }
    at += c.bytes;
  }
  /* Every draw's vertices one after another: the frame's one upload. */
  g_vertices = malloc(((size_t)g_vertexCount + 1) * sizeof *g_vertices);
  for (uint32_t i = 0; i < g_commandCount; ++i) {
    const Command* c = &g_commands[i];
    if (c->kind != GR_FRAME_DRAW) continue;
    memcpy(g_vertices + c->firstVertex, c->payload + sizeof(GR_FrameDraw), c->bytes - sizeof(GR_FrameDraw));
  }
  /* The textures, made once. */
  for (uint32_t i = 0; i < g_textureCount; ++i) {
    Texture* t = &g_textures[i];
    glGenTextures(1, &t->texture);
    glBindTexture(GL_TEXTURE_2D, t->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width, t->height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels[i]);
    if (!t->renderTarget) continue;
    glGenFramebuffers(1, &t->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
    if (!g_depth) continue;
    glGenRenderbuffers(1, &t->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t->width, t->height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depth);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  free(pixels);
}

/* ------------------------------------------------------------------------
   The programs: the plain one modulates texture and colour; the other has
   the draw's stage operations and alpha test. */

static const char* kVertex =
    "#version 330 core\n"
    "layout(location = 0) in vec3 a_position;\n"
    "layout(location = 1) in vec4 a_colour;\n"
    "layout(location = 2) in vec2 a_texcoord;\n"
    "uniform mat4 u_transform;\n"
    "uniform vec3 u_window;\n" /* pixel x, pixel y, mirror y */
    "out vec4 v_colour;\n"
    "out vec2 v_texcoord;\n"
    "void main() {\n"
    "  vec4 clip = u_transform * vec4(a_position, 1.0);\n"
    "  clip.y *= u_window.z;\n"
    "  clip.xy += u_window.xy * clip.w;\n"
    "  clip.z = 2.0 * clip.z - clip.w;\n"
    "  gl_Position = clip;\n"
    "  v_colour = a_colour;\n"
    "  v_texcoord = a_texcoord;\n"
    "}\n";

static const char* kPlainFragment =
    "#version 330 core\n"
    "uniform sampler2D u_texture;\n"
    "uniform int u_hasTexture;\n"
    "in vec4 v_colour;\n"
    "in vec2 v_texcoord;\n"
    "out vec4 o_colour;\n"
    "void main() {\n"
    "  o_colour = (u_hasTexture != 0 ? texture(u_texture, v_texcoord) : vec4(1.0)) * v_colour;\n"
    "}\n";

static const char* kStagesFragment =
    "#version 330 core\n"
    "uniform sampler2D u_texture;\n"
    "uniform int u_hasTexture;\n"
    "uniform ivec3 u_colourOp;\n"
    "uniform ivec3 u_alphaOp;\n"
    "uniform ivec2 u_alphaTest;\n"
    "uniform float u_alphaRef;\n"
    "in vec4 v_colour;\n"
    "in vec2 v_texcoord;\n"
    "out vec4 o_colour;\n"
    "vec4 Arg(int a, vec4 tex) { return a == 2 ? tex : v_colour; }\n"
    "vec4 Stage(ivec3 op, vec4 tex) {\n"
    "  if (op.x == 2) return Arg(op.y, tex);\n"
    "  if (op.x == 3) return Arg(op.z, tex);\n"
    "  if (op.x == 4) return Arg(op.y, tex) * Arg(op.z, tex);\n"
    "  return v_colour;\n"
    "}\n"
    "bool Compare(int f, float a, float b) {\n"
    "  if (f == 1) return false;\n"
    "  if (f == 2) return a < b;\n"
    "  if (f == 3) return a == b;\n"
    "  if (f == 4) return a <= b;\n"
    "  if (f == 5) return a > b;\n"
    "  if (f == 6) return a != b;\n"
    "  if (f == 7) return a >= b;\n"
    "  return true;\n"
    "}\n"
    "void main() {\n"
    "  vec4 tex = u_hasTexture != 0 ? texture(u_texture, v_texcoord) : vec4(1.0);\n"
    "  vec4 c = vec4(Stage(u_colourOp, tex).rgb, Stage(u_alphaOp, tex).a);\n"
    "  if (u_alphaTest.x != 0 && !Compare(u_alphaTest.y, floor(c.a * 255.0 + 0.5), u_alphaRef)) discard;\n"
    "  o_colour = c;\n"
    "}\n";

typedef struct {
  GLuint program;
  GLint transform, window, hasTexture, colourOp, alphaOp, alphaTest, alphaRef;
} Program;

static GLuint Compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, NULL);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) Fail("a shader did not compile");
  return s;
}

static Program MakeProgram(const char* fragment) {
  Program p;
  p.program = glCreateProgram();
  glAttachShader(p.program, Compile(GL_VERTEX_SHADER, kVertex));
  glAttachShader(p.program, Compile(GL_FRAGMENT_SHADER, fragment));
  glLinkProgram(p.program);
  GLint ok = 0;
  glGetProgramiv(p.program, GL_LINK_STATUS, &ok);
  if (!ok) Fail("a program did not link");
  p.transform = glGetUniformLocation(p.program, "u_transform");
  p.window = glGetUniformLocation(p.program, "u_window");
  p.hasTexture = glGetUniformLocation(p.program, "u_hasTexture");
  p.colourOp = glGetUniformLocation(p.program, "u_colourOp");
  p.alphaOp = glGetUniformLocation(p.program, "u_alphaOp");
  p.alphaTest = glGetUniformLocation(p.program, "u_alphaTest");
  p.alphaRef = glGetUniformLocation(p.program, "u_alphaRef");
  glUseProgram(p.program);
  glUniform1i(glGetUniformLocation(p.program, "u_texture"), 0);
  return p;
}

/* ------------------------------------------------------------------------
   Direct3D's numbers in OpenGL's */

static GLenum BlendOf(uint32_t d3d) {
  // clang-format off
  static const GLenum factors[] = {GL_ZERO, GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR,
                                   GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE, GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA, GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR,
                                   GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR};
  // clang-format on
  return d3d < sizeof factors / sizeof factors[0] ? factors[d3d] : GL_ZERO;
}
static GLenum CompareOf(uint32_t d3d) { return d3d >= 1 && d3d <= 8 ? GL_NEVER + (d3d - 1) : GL_ALWAYS; }
static GLenum ModeOf(uint32_t type) {
  static const GLenum modes[] = {GL_POINTS,    GL_POINTS,         GL_LINES,       GL_LINE_STRIP,
                                 GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
  return type <= 6 ? modes[type] : GL_POINTS;
}
static GLint FilterOf(uint32_t d3d) { return d3d == 2 ? GL_LINEAR : GL_NEAREST; }
static GLint AddressOf(uint32_t d3d) { return d3d == 2 ? GL_MIRRORED_REPEAT : d3d == 3 ? GL_CLAMP_TO_EDGE : GL_REPEAT; }

/* ------------------------------------------------------------------------
   One frame */

typedef struct {
  Texture* target; /* null: the window */
  GR_FrameViewport viewport;
  const Program* program;
  uint32_t texture;
  int blend;
  uint32_t sourceBlend, destinationBlend;
  int depthTest, depthWrite;
  uint32_t depthFunction, colourWrite;
  int cull;
  int bound;   /* a target is bound */
  int scissor; /* the draw scissor is on: draws into targets keep to its box */
  int32_t scissorBox[4];
} State;

static Program g_plain, g_stages;
static GLuint g_quadIndices;
static uint32_t g_quadIndexCount;

static void ApplyViewport(State* s) {
  const GR_FrameViewport* v = &s->viewport;
  const int window = s->target == NULL;
  glViewport(v->x, window ? g_height - v->y - v->height : v->y, v->width, v->height);
  glDepthRange(v->minZ, v->maxZ);
}

/* The window's conventions for the program (as the client's device has
   them): clip space mirrored in targets, pixel centres moved half a pixel. */
static void WindowUniform(const State* s, const Program* p) {
  const int window = s->target == NULL;
  const float rows = window ? -(1.0f - 2.0f / 64.0f) : 1.0f;
  glUniform3f(p->window, s->viewport.width > 0 ? 1.0f / (float)s->viewport.width : 0.0f,
              s->viewport.height > 0 ? rows / (float)s->viewport.height : 0.0f, window ? 1.0f : -1.0f);
}

static void Clear(const State* s, const GR_FrameClear* c) {
  const GR_FrameViewport* v = &s->viewport;
  const int window = s->target == NULL;
  glEnable(GL_SCISSOR_TEST);
  glScissor(v->x, window ? g_height - v->y - v->height : v->y, v->width, v->height);
  GLbitfield bits = 0;
  const uint32_t flags = g_depth ? c->flags : (c->flags & 1);
  if (!flags) return;
  if (flags & 1) {
    glClearColor(((c->colour >> 16) & 0xFF) / 255.0f, ((c->colour >> 8) & 0xFF) / 255.0f, (c->colour & 0xFF) / 255.0f,
                 (c->colour >> 24) / 255.0f);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & 2) {
    glClearDepth(c->z);
    glDepthMask(GL_TRUE);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & 4) {
    glClearStencil((GLint)c->stencil);
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  glClear(bits);
  if (flags & 2) glDepthMask(s->depthWrite ? GL_TRUE : GL_FALSE);
  glDisable(GL_SCISSOR_TEST);
}

static void Copy(State* s, const GR_FrameCopy* c) {
  Texture* from = c->source ? Find(c->source) : NULL;
  Texture* to = c->destination ? Find(c->destination) : NULL;
  if ((c->source && !from) || (c->destination && !to)) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from ? from->framebuffer : 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to ? to->framebuffer : 0);
  /* The window's rows go bottom first, targets' top first. */
  int32_t f0 = c->from[1], f1 = c->from[3], t0 = c->to[1], t1 = c->to[3];
  if (!from) f0 = g_height - c->from[1], f1 = g_height - c->from[3];
  if (!to) t0 = g_height - c->to[1], t1 = g_height - c->to[3];
  glBlitFramebuffer(c->from[0], f0, c->from[2], f1, c->to[0], t0, c->to[2], t1, GL_COLOR_BUFFER_BIT,
                    c->filter == 2 ? GL_LINEAR : GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, s->target ? s->target->framebuffer : 0);
}

static void Draw(State* s, const Command* c) {
  GR_FrameDraw d;
  memcpy(&d, c->payload, sizeof d);
  if (d.vertexCount == 0) return;
  const int plain = d.colourOp == 4 && d.alphaOp == 4 && !d.alphaTest &&
                    ((d.colourArg1 == 2 && d.colourArg2 == 0) || (d.colourArg1 == 0 && d.colourArg2 == 2)) &&
                    ((d.alphaArg1 == 2 && d.alphaArg2 == 0) || (d.alphaArg1 == 0 && d.alphaArg2 == 2));
  const Program* p = plain ? &g_plain : &g_stages;
  if (s->program != p) {
    glUseProgram(p->program);
    s->program = p;
  }
  /* Per draw, as the draws change them: few uniforms, set every time. */
  glUniformMatrix4fv(p->transform, 1, GL_FALSE, d.transform);
  WindowUniform(s, p);
  Texture* t = d.texture ? Find(d.texture) : NULL;
  glUniform1i(p->hasTexture, t != NULL);
  if (!plain) {
    glUniform3i(p->colourOp, (GLint)d.colourOp, (GLint)d.colourArg1, (GLint)d.colourArg2);
    glUniform3i(p->alphaOp, (GLint)d.alphaOp, (GLint)d.alphaArg1, (GLint)d.alphaArg2);
    glUniform2i(p->alphaTest, (GLint)d.alphaTest, (GLint)d.alphaFunction);
    glUniform1f(p->alphaRef, (float)d.alphaReference);
  }
  if (t && s->texture != t->handle) {
    glBindTexture(GL_TEXTURE_2D, t->texture);
    s->texture = t->handle;
  }
  if (t && (t->magFilter != d.magFilter || t->minFilter != d.minFilter)) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterOf(d.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterOf(d.minFilter));
    t->magFilter = d.magFilter, t->minFilter = d.minFilter;
  }
  if (t && (t->addressU != d.addressU || t->addressV != d.addressV)) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AddressOf(d.addressU));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AddressOf(d.addressV));
    t->addressU = d.addressU, t->addressV = d.addressV;
  }
  if (s->blend != (int)d.blend) {
    d.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    s->blend = (int)d.blend;
  }
  if (s->sourceBlend != d.sourceBlend || s->destinationBlend != d.destinationBlend) {
    glBlendFunc(BlendOf(d.sourceBlend), BlendOf(d.destinationBlend));
    s->sourceBlend = d.sourceBlend, s->destinationBlend = d.destinationBlend;
  }
  if (s->colourWrite != d.colourWrite) {
    glColorMask(d.colourWrite & 4 ? GL_TRUE : GL_FALSE, d.colourWrite & 2 ? GL_TRUE : GL_FALSE,
                d.colourWrite & 1 ? GL_TRUE : GL_FALSE, d.colourWrite & 8 ? GL_TRUE : GL_FALSE);
    s->colourWrite = d.colourWrite;
  }
  if (s->depthTest != (int)d.depthTest) {
    d.depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    s->depthTest = (int)d.depthTest;
  }
  if (s->depthWrite != (int)d.depthWrite) {
    glDepthMask(d.depthWrite ? GL_TRUE : GL_FALSE);
    s->depthWrite = (int)d.depthWrite;
  }
  if (s->depthFunction != d.depthFunction) {
    glDepthFunc(CompareOf(d.depthFunction));
    s->depthFunction = d.depthFunction;
  }
  const int cull = d.cull == 2 || d.cull == 3 ? (int)d.cull : 1;
  if (s->cull != cull) {
    if (cull == 1) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glFrontFace(((cull == 3) != (s->target == NULL)) ? GL_CCW : GL_CW);
    }
    s->cull = cull;
  }
  /* As the client's device: the box holds draws into targets, never the
     window; a target's rows go top first, so the box stands as it is. */
  const int scissored = s->scissor && s->target != NULL;
  if (scissored) {
    const int32_t* b = s->scissorBox;
    glEnable(GL_SCISSOR_TEST);
    glScissor(b[0], b[1], b[2] > b[0] ? b[2] - b[0] : 0, b[3] > b[1] ? b[3] - b[1] : 0);
  }
  if (d.type == 7) {
    glDrawElementsBaseVertex(GL_TRIANGLES, (GLsizei)(d.primitives * 6), GL_UNSIGNED_INT, 0, (GLint)c->firstVertex);
  } else {
    glDrawArrays(ModeOf(d.type), (GLint)c->firstVertex, (GLsizei)d.vertexCount);
  }
  if (scissored) glDisable(GL_SCISSOR_TEST);
}

static void SetTarget(State* s, uint32_t handle) {
  Texture* t = handle ? Find(handle) : NULL;
  if (handle && (!t || !t->renderTarget)) return;
  if (!s->bound || s->target != t) {
    glBindFramebuffer(GL_FRAMEBUFFER, t ? t->framebuffer : 0);
    s->cull = -1; /* the winding that culls turns with the target */
  }
  s->bound = 1;
  s->target = t;
  /* As Direct3D's: setting a target resets the viewport to the whole of it. */
  s->viewport = (GR_FrameViewport){0, 0, t ? t->width : g_width, t ? t->height : g_height, 0, 1};
  ApplyViewport(s);
}

static void ReplayFrame(GLuint vertexBuffer) {
  glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)((size_t)g_vertexCount * sizeof(GR_FrameVertex)), g_vertices,
               GL_STREAM_DRAW);
  State s;
  memset(&s, 0, sizeof s);
  s.blend = -1, s.depthTest = -1, s.depthWrite = -1, s.cull = -1;
  s.sourceBlend = s.destinationBlend = s.depthFunction = s.colourWrite = 0xFFFFFFFFu;
  SetTarget(&s, 0);
  for (uint32_t i = 0; i < g_commandCount; ++i) {
    const Command* c = &g_commands[i];
    switch (c->kind) {
      case GR_FRAME_TARGET: {
        GR_FrameTarget t;
        memcpy(&t, c->payload, sizeof t);
        SetTarget(&s, t.texture);
        break;
      }
      case GR_FRAME_VIEWPORT:
        memcpy(&s.viewport, c->payload, sizeof s.viewport);
        ApplyViewport(&s);
        break;
      case GR_FRAME_CLEAR: {
        GR_FrameClear clear;
        memcpy(&clear, c->payload, sizeof clear);
        Clear(&s, &clear);
        break;
      }
      case GR_FRAME_DRAW: Draw(&s, c); break;
      case GR_FRAME_SCISSOR: {
        GR_FrameScissor scissor;
        memcpy(&scissor, c->payload, sizeof scissor);
        s.scissor = scissor.on != 0;
        memcpy(s.scissorBox, scissor.box, sizeof s.scissorBox);
        break;
      }
      case GR_FRAME_COPY: {
        GR_FrameCopy copy;
        memcpy(&copy, c->payload, sizeof copy);
        Copy(&s, &copy);
        break;
      }
      default: break;
    }
  }
}

/* ------------------------------------------------------------------------
   Timing */

static double NowMs(clockid_t clock) {
  struct timespec t;
  clock_gettime(clock, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static double ProcessCpuMs(void) {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return (double)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         (double)(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

/* CPU time so far of the threads whose names start with `prefix`. */
static double ThreadsCpuMs(const char* prefix) {
  double total = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return 0;
  struct dirent* e;
  while ((e = readdir(tasks)) != NULL) {
    if (e->d_name[0] == '.') continue;
    char path[300], name[64] = "";
    snprintf(path, sizeof path, "/proc/self/task/%s/comm", e->d_name);
    FILE* f = fopen(path, "r");
    if (!f) continue;
    if (!fgets(name, sizeof name, f)) name[0] = 0;
    fclose(f);
    if (strncmp(name, prefix, strlen(prefix)) != 0) continue;
    snprintf(path, sizeof path, "/proc/self/task/%s/schedstat", e->d_name);
    unsigned long long ns = 0;
    if ((f = fopen(path, "r")) != NULL) {
      if (fscanf(f, "%llu", &ns) != 1) ns = 0;
      fclose(f);
    }
    total += (double)ns / 1e6;
  }
  closedir(tasks);
  return total;
}

static void WriteShot(const char* path) {
  unsigned char* rgb = malloc((size_t)g_width * (size_t)g_height * 3);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, g_width, g_height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  FILE* f = fopen(path, "wb");
  if (!f) Fail("cannot write the shot");
  fprintf(f, "P6\n%d %d\n255\n", g_width, g_height);
  for (int32_t y = g_height - 1; y >= 0; --y) fwrite(rgb + (size_t)y * (size_t)g_width * 3, 3, (size_t)g_width, f);
  fclose(f);
  free(rgb);
}

int main(int argc, char** argv) {
  const char* path = NULL;
  const char* shot = NULL;
  int frames = 600, warmup = 60;
  double fps = 0;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--frames") && i + 1 < argc) frames = atoi(argv[++i]);
    else if (!strcmp(argv[i], "--warmup") && i + 1 < argc) warmup = atoi(argv[++i]);
    else if (!strcmp(argv[i], "--fps") && i + 1 < argc) fps = atof(argv[++i]);
    else if (!strcmp(argv[i], "--shot") && i + 1 < argc) shot = argv[++i];
    else path = argv[i];
  }
  if (!path || frames < 1) Fail("usage: frame_replay FRAME_FILE [--frames N] [--warmup N] [--fps F] [--shot FILE]");
  size_t size = 0;
  uint8_t* data = ReadAll(path, &size);
  GR_FrameFileHeader header;
  if (size < sizeof header) Fail("not a frame file");
  memcpy(&header, data, sizeof header);

  SDL_Init(SDL_INIT_VIDEO);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  /* Depth and stencil only for a frame that has depth to test (it is read
     before the window is made). */
  g_depth = FrameHasDepth(data, size);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, g_depth ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, g_depth ? 8 : 0);
  SDL_Window* window = SDL_CreateWindow("frame_replay", 0, 0, header.width, header.height, SDL_WINDOW_OPENGL);
  if (!window || !SDL_GL_CreateContext(window)) Fail(SDL_GetError());
  SDL_GL_SetSwapInterval(0);

  Parse(data, size);
  g_plain = MakeProgram(kPlainFragment);
  g_stages = MakeProgram(kStagesFragment);
  GLuint vao, vertexBuffer;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GR_FrameVertex), (void*)0);
  glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GR_FrameVertex), (void*)12);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GR_FrameVertex), (void*)16);
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  /* The quads' shared index pattern, as long as the longest quad list. */
  for (uint32_t i = 0; i < g_commandCount; ++i) {
    GR_FrameDraw d;
    if (g_commands[i].kind != GR_FRAME_DRAW) continue;
    memcpy(&d, g_commands[i].payload, sizeof d);
    if (d.type == 7 && d.primitives * 6 > g_quadIndexCount) g_quadIndexCount = d.primitives * 6;
  }
  GLuint* indices = malloc(((size_t)g_quadIndexCount + 6) * sizeof *indices);
  for (uint32_t q = 0; q * 6 < g_quadIndexCount; ++q) {
    const GLuint k[6] = {4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 2, 4 * q + 3, 4 * q};
    memcpy(indices + 6 * q, k, sizeof k);
  }
  glGenBuffers(1, &g_quadIndices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g_quadIndices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)((size_t)g_quadIndexCount * sizeof *indices), indices,
               GL_STATIC_DRAW);
  free(indices);

  double wall0 = 0, process0 = 0, main0 = 0, raster0 = 0;
  double due = NowMs(CLOCK_MONOTONIC);
  for (int f = 1; f <= warmup + frames; ++f) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) return 0;
    if (f == warmup + 1) {
      wall0 = NowMs(CLOCK_MONOTONIC);
      process0 = ProcessCpuMs();
      main0 = NowMs(CLOCK_THREAD_CPUTIME_ID);
      raster0 = ThreadsCpuMs("llvmpipe-");
    }
    ReplayFrame(vertexBuffer);
    SDL_GL_SwapWindow(window);
    if (fps > 0) {
      due += 1000.0 / fps;
      const double now = NowMs(CLOCK_MONOTONIC);
      if (due > now) {
        struct timespec t = {(time_t)(due / 1000), (long)(((due / 1000) - (double)(time_t)(due / 1000)) * 1e9)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, NULL);
      } else {
        due = now;
      }
    }
  }
  glFinish();
  const double wall = NowMs(CLOCK_MONOTONIC) - wall0;
  printf("replay frames=%d draws=%u vertices=%u mean_ms=%.3f process_cpu_ms=%.3f main_cpu_ms=%.3f raster_cpu_ms=%.3f\n",
         frames, g_drawCount, g_vertexCount, wall / frames, (ProcessCpuMs() - process0) / frames,
         (NowMs(CLOCK_THREAD_CPUTIME_ID) - main0) / frames, (ThreadsCpuMs("llvmpipe-") - raster0) / frames);
  if (shot) WriteShot(shot);
  return 0;
}
