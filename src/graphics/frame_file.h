/* The frame file: one frame's drawing as the recording device saw it, for a
   plain program to draw again with nothing of the runner (bench/frame's
   replayer, written in C, reads it with this header).

   Little-endian, records packed as declared here (every field is four
   bytes). A header, then the textures the frame uses, each with its pixels,
   then the frame's commands in order, each a kind and the bytes of its
   payload:

     GR_FrameFileHeader
     textureCount x (GR_FrameFileTexture, width x height pixels: 32-bit
                     A8R8G8B8 words, rows top first)
     commandCount x (GR_FrameFileCommand, `bytes` of payload)

   The payloads: GR_FRAME_TARGET a GR_FrameTarget; GR_FRAME_VIEWPORT a
   GR_FrameViewport; GR_FRAME_CLEAR a GR_FrameClear; GR_FRAME_DRAW a
   GR_FrameDraw and its vertexCount GR_FrameVertex records; GR_FRAME_COPY a
   GR_FrameCopy; GR_FRAME_SCISSOR a GR_FrameScissor. A reader skips a
   command of a kind it does not know.

   Numbers are the device's, Direct3D 9's (graphics/device.h): primitive
   types (7 a quad list: four vertices a quad, drawn as the triangles 0 1 2
   and 2 3 0), blend factors, compare functions, filters, texture stage
   operations, row-vector matrices with 0..1 depth and pixel centres at whole
   numbers, top-left origins. Texture 0 is none, as a target the back buffer.
   Vertices keep their position, colour and first texture coordinates;
   normals and the later texture sets are left out, a vertex without a
   colour has opaque white and one without texture coordinates (0, 0).
   Nothing but the draws' own state is kept: no lights, fog, stencil or game
   shaders. The frame is the one the OpenGL device is sent: the application
   surface's present is a copy over the back buffer where that device copies
   it, and a clear of the back buffer that device leaves out (one a later
   clear covers before the back buffer is next drawn into, copied into or
   read, and the colour of one the present covers) is left out. */
#ifndef VESK_GRAPHICS_FRAME_FILE_H
#define VESK_GRAPHICS_FRAME_FILE_H

#include <stdint.h>

#define GR_FRAME_FILE_MAGIC "VESKFRM1"
#define GR_FRAME_FILE_VERSION 1u

typedef struct {
  char magic[8];
  uint32_t version;
  int32_t width, height; /* the back buffer */
  uint32_t textureCount;
  uint32_t commandCount;
} GR_FrameFileHeader;

enum { GR_FRAME_TEXTURE_RENDER_TARGET = 1 };
typedef struct {
  uint32_t handle; /* as the frame's commands name it */
  int32_t width, height;
  uint32_t flags; /* GR_FRAME_TEXTURE_* */
} GR_FrameFileTexture;

enum {
  GR_FRAME_TARGET = 1,
  GR_FRAME_VIEWPORT = 2,
  GR_FRAME_CLEAR = 3,
  GR_FRAME_DRAW = 4,
  GR_FRAME_COPY = 5,
  GR_FRAME_SCISSOR = 6
};
typedef struct {
  uint32_t kind;
  uint32_t bytes;
} GR_FrameFileCommand;

typedef struct {
  uint32_t texture; /* 0: the back buffer */
} GR_FrameTarget;

typedef struct {
  int32_t x, y, width, height;
  float minZ, maxZ;
} GR_FrameViewport;

/* Of the viewport of the target; flags: 1 colour, 2 depth, 4 stencil. */
typedef struct {
  uint32_t flags;
  uint32_t colour; /* ARGB */
  float z;
  uint32_t stencil;
} GR_FrameClear;

typedef struct {
  uint32_t type, primitives, vertexCount;
  uint32_t texture; /* stage 0's */
  uint32_t blend, sourceBlend, destinationBlend;
  uint32_t alphaTest, alphaFunction, alphaReference;
  uint32_t colourWrite; /* bits: 1 red, 2 green, 4 blue, 8 alpha */
  uint32_t depthTest, depthWrite, depthFunction;
  uint32_t cull;
  uint32_t magFilter, minFilter, addressU, addressV;
  uint32_t colourOp, colourArg1, colourArg2, alphaOp, alphaArg1, alphaArg2;
  float transform[16]; /* world x view x projection */
} GR_FrameDraw;

typedef struct {
  float x, y, z;
  uint32_t colour; /* ARGB */
  float u, v;
} GR_FrameVertex;

/* A rectangle of one target onto one of another, scaled to fit; rectangles
   are left, top, right, bottom, right and bottom exclusive. */
typedef struct {
  uint32_t source, destination;
  int32_t from[4], to[4];
  uint32_t filter;
} GR_FrameCopy;

/* The device's draw scissor from here on: while `on`, draws into a render
   target (not the back buffer) write only inside the box of its pixels
   (left, top, right, bottom, the last two exclusive); the pixels it leaves
   out would have kept their colour. */
typedef struct {
  uint32_t on;
  int32_t box[4];
} GR_FrameScissor;

#endif
