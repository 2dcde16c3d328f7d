// The graphics device: the one interface through which the runner talks to the
// GPU. It takes the calls and constants of a Direct3D 9 device (state numbers,
// ARGB colours, row-vector matrices, 0..1 depth, top-left origin, BGRA pixels)
// and has two back ends chosen at start-up: "opengl" (OpenGL 3.3 core through
// SDL2) and "recording" (no GPU; keeps a log of calls that tests read).
//
// Every call comes from one thread, the main thread unless the device is
// driven from a render thread (graphics/graphics_setup.h, where the runner
// also makes it). Nothing outside a back end calls gl*.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/device/objects.h"

class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;
  virtual const char* Name() const = 0;

  // State. Each value holds for the draws that follow it.
  virtual void SetRenderState(uint32_t state, uint32_t value) = 0;
  virtual void SetSamplerState(uint32_t stage, uint32_t state, uint32_t value) = 0;
  virtual void SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) = 0;
  // m: 16 floats, row-major, points as row vectors (translation in 12..14).
  virtual void SetTransform(uint32_t which, const float* m) = 0;
  virtual void SetViewport(const GR_Viewport& viewport) = 0;
  virtual void SetMaterial(const GR_Material& material) = 0;
  virtual void SetLight(uint32_t index, const GR_Light& light) = 0;
  virtual void LightEnable(uint32_t index, bool on) = 0;

  // Textures and render targets. Stages are 0..7.
  virtual GR_Texture CreateTexture(int32_t width, int32_t height, GR_TextureUsage usage) = 0;
  virtual void ReleaseTexture(GR_Texture texture) = 0;
  // Exposes every row of the texture; false for an unknown handle.
  virtual bool LockRect(GR_Texture texture, GR_LockedRect* out) = 0;
  virtual void UnlockRect(GR_Texture texture) = 0;
  // Writes every pixel of a lockable texture from rows of its width, one
  // after another: a lock, the copy and the unlock. A device may skip
  // readying memory that the copy overwrites whole.
  virtual bool WriteTexture(GR_Texture texture, const uint32_t* pixels);
  // Writes a rectangle of a lockable texture from rows `pitch` pixels
  // apart; the rest of the texture keeps what it holds. False for an
  // unknown handle or a rectangle that does not lie inside the texture.
  virtual bool WriteTextureRect(GR_Texture texture, const GR_DeviceRect& rect, const uint32_t* pixels, int32_t pitch);
  virtual bool GetTextureSize(GR_Texture texture, int32_t* width, int32_t* height) = 0;
  virtual void SetTexture(uint32_t stage, GR_Texture texture) = 0;
  // 0 sets the back buffer; false (and no change) for an unknown handle or a
  // texture that is not a render target.
  virtual bool SetRenderTarget(GR_Texture target) = 0;
  virtual GR_Texture GetRenderTarget() = 0;
  // Extra colour targets drawn into together with the one SetRenderTarget
  // set: slots 1-3 (0 empties a slot). Game shaders write each slot they
  // have an output for; the built-in drawing writes the first target only;
  // Clear clears them all. Only a render-target texture takes companions:
  // false (and no change) for a slot outside 1-3, a texture that is not a
  // render target, or the back buffer as the first target. Setting the back
  // buffer as the first target empties the slots.
  virtual bool SetRenderTargetAt(uint32_t slot, GR_Texture target) = 0;
  virtual GR_Texture GetRenderTargetAt(uint32_t slot) = 0;
  // The back buffer as a render target: the handle every call taking a
  // render target reads as the back buffer (GR_BACK_BUFFER).
  virtual GR_Texture GetBackBuffer() { return GR_BACK_BUFFER; }
  // Makes a render-target texture as it was when it was made: every pixel
  // `colour` (ARGB), its own depth-stencil surface at depth 1 and stencil 0.
  // The current targets, the viewport, the scissor and the write masks stay
  // as they are. False (and nothing changed) for the back buffer, a texture
  // that is not a render target, a target drawn into now (the current one or
  // an extra one), or a device that cannot: the caller then makes a new one.
  virtual bool ClearRenderTarget(GR_Texture, uint32_t /*colour*/) { return false; }

  // Textures in a chosen pool (see GR_TexturePool); plain CreateTexture makes
  // managed textures and default-pool render targets. 0 when it cannot.
  virtual GR_Texture CreatePoolTexture(int32_t width, int32_t height, GR_TexturePool pool) = 0;
  // The pool the runner keeps its textures in on this device.
  virtual GR_TexturePool ResourcePool() { return GR_POOL_MANAGED; }
  // Copies every pixel of a system-memory texture into a default-pool
  // texture of the same size. False for other pools or sizes.
  virtual bool UpdateTexture(GR_Texture source, GR_Texture destination) = 0;
  // Residency hints. Textures here are resident from creation on, so PreLoad
  // does nothing; the priority is kept and given back, and changes nothing.
  virtual void PreLoad(GR_Texture) {}
  // Returns the texture's previous priority (0 for an unknown texture).
  virtual uint32_t SetPriority(GR_Texture texture, uint32_t priority) = 0;

  // Depth-stencil surfaces (D24S8). Each render target, and the back buffer,
  // comes with one of its own, which SetRenderTarget puts in place with it;
  // SetDepthStencilSurface then replaces it for the current target (0: no
  // depth or stencil) until the next SetRenderTarget. A surface smaller than
  // the target, or with another sample count, is refused (false).
  virtual GR_DepthStencil CreateDepthStencilSurface(int32_t width, int32_t height) = 0;
  // The surfaces the device made with a target go with the target only.
  virtual void ReleaseDepthStencilSurface(GR_DepthStencil surface) = 0;
  virtual bool SetDepthStencilSurface(GR_DepthStencil surface) = 0;
  virtual GR_DepthStencil GetDepthStencilSurface() = 0;

  // Geometry. data holds the vertices a primitive count of the type needs.
  virtual void SetFVF(uint32_t fvf) = 0;
  virtual void DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* data, uint32_t stride) = 0;
  // Clears the viewport rectangle of the current target. colour is ARGB.
  virtual void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) = 0;
  // Draws into a render target write only inside the box (its pixels:
  // left, top, right, bottom, the last two exclusive) until a null box
  // takes it away; clears, copies and draws into the back buffer are not
  // held to it. A caller holds a draw to a box only where the draw leaves
  // every pixel outside it as it was, so a device may draw whole instead.
  virtual void SetDrawScissor(const int32_t* /*box: four, or null*/) {}
  // The next draw covers the whole back buffer with opaque colour (the
  // application surface's present): a colour clear of it not made yet may
  // be left out. Only a hint; depth and stencil keep their clears.
  virtual void DiscardBackBufferColour() {}

  // Frame. Reset resizes the back buffer (the device keeps its objects but,
  // as after a Direct3D reset, the caller re-sends its state).
  virtual bool BeginScene() = 0;
  virtual bool EndScene() = 0;
  virtual void Present() = 0;
  virtual bool Reset(int32_t width, int32_t height) = 0;
  // Present pacing: 0 presents at once, 1 waits for the vertical blank.
  virtual void SetSwapInterval(int32_t interval) = 0;
  virtual void GetBackBufferSize(int32_t* width, int32_t* height) = 0;

  // Reads w x h pixels at (x, y) of the current target into out, rows top to
  // bottom, bytes blue, green, red, alpha. False when the rectangle is not
  // inside the target.
  virtual bool ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) = 0;
  // The same from a given render target (0: the back buffer), whatever the
  // current target is.
  virtual bool ReadTargetPixels(GR_Texture target, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) = 0;
  // The whole of a texture (a render target too) as the device holds it:
  // its GetTextureSize pixels, rows top first, bytes blue, green, red,
  // alpha. False for a handle that names no texture.
  virtual bool ReadTexture(GR_Texture texture, uint32_t* out) = 0;
  // Copies w x h pixels at (sx, sy) of one render target to (dx, dy) of
  // another (0: the back buffer), pixel for pixel. False when either is not a
  // render target or a rectangle does not lie inside its target.
  virtual bool CopyRect(GR_Texture source, int32_t sx, int32_t sy, GR_Texture destination, int32_t dx, int32_t dy,
                        int32_t w, int32_t h) = 0;
  // Copies a rectangle of one render target onto a rectangle of another (or
  // of the same one: the rectangles may overlap), scaled to fit with the
  // filter (D3DTEXF_POINT or D3DTEXF_LINEAR). False when either is not a
  // render target or a rectangle is empty or does not lie inside its target.
  virtual bool StretchRect(GR_Texture source, const GR_DeviceRect& from, GR_Texture destination,
                           const GR_DeviceRect& to, uint32_t filter) = 0;
  // Writes a render target of the back buffer's size over the whole back
  // buffer pixel for pixel, as a quad of it over the back buffer drawn with
  // no blending would (inside a scissor a tool set on the context), but by a
  // copy. False, with nothing done, for a source of another size, one that
  // is not a render target, a multisampled back buffer, or a device that
  // cannot (CopiesOverBackBuffer): the caller then draws the quad.
  virtual bool CopyOverBackBuffer(GR_Texture /*source*/) { return false; }
  virtual bool CopiesOverBackBuffer() { return false; }

  virtual uint32_t RasterCaps() = 0;
  // Whether textures can be kept compressed (S3TC, as DXT5): the driver
  // compresses what is written into a GR_TEXTURE_COMPRESSED texture.
  virtual bool OffersCompressedTextures() { return false; }
  // The multisample counts the driver offers for the back buffer, as a bit
  // set of 2, 4, 8 and 16; 0 when it offers none.
  virtual uint32_t MultisampleLevels() { return 0; }
  // The sample count the back buffer takes at the next Reset (0 or 1: none;
  // a count the driver does not offer falls back to none), and the count it
  // has now.
  virtual void SetMultisampleType(uint32_t samples) = 0;
  virtual uint32_t MultisampleType() = 0;
  // The adapter as the driver names it (vendor and renderer).
  virtual std::string AdapterDescription() = 0;

  // Shaders from GLSL sources (either OpenGL 3.3 core, or the older form with
  // attribute, varying and gl_FragColor). 0 on failure, with the compiler's
  // log in `error` and the stage that failed (0 vertex, 1 fragment; 2 the link).
  virtual GR_Shader CreateShader(const char* vertex, const char* fragment, std::string* error, int32_t* stage) = 0;
  virtual void ReleaseShader(GR_Shader shader) = 0;
  virtual std::vector<GR_ShaderConstant> ShaderConstants(GR_Shader shader) = 0;
  // The shader later draws use (0: the built-in drawing).
  virtual void SetShader(GR_Shader shader) = 0;
  // Writes `count` registers of four values, starting at the constant's first
  // register, into the shader set (constant: an index of ShaderConstants).
  virtual void SetShaderConstantF(uint32_t constant, const float* registers, uint32_t count) = 0;
  virtual void SetShaderConstantI(uint32_t constant, const int32_t* registers, uint32_t count) = 0;

  // Vertex layouts: while one is set, draws read their vertices by it in
  // place of the flexible vertex format.
  virtual GR_VertexDecl CreateVertexDeclaration(const GR_VertexElement* elements, uint32_t count) = 0;
  virtual void ReleaseVertexDeclaration(GR_VertexDecl declaration) = 0;
  virtual void SetVertexDeclaration(GR_VertexDecl declaration) = 0;
  // Vertex data kept on the device, drawn by the layout set (else by the
  // flexible vertex format set). A static buffer is written once (data, or
  // a lock without flags); a dynamic one is rewritten often through locks.
  // 0 when the device cannot make it.
  virtual GR_VertexBuffer CreateVertexBuffer(const void* data, uint32_t bytes) = 0;
  virtual GR_VertexBuffer CreateDynamicVertexBuffer(uint32_t bytes) = 0;
  virtual void ReleaseVertexBuffer(GR_VertexBuffer buffer) = 0;
  // Exposes `bytes` at `offset` for writing until the unlock (flags: the
  // GR_LOCK_* bits); null for an unknown or locked buffer or a range outside
  // it. A buffer is not drawn while locked.
  virtual void* LockVertexBuffer(GR_VertexBuffer buffer, uint32_t offset, uint32_t bytes, uint32_t flags) = 0;
  // `written`: how many bytes from the lock's start the caller wrote; the
  // rest of the range keeps what it held.
  virtual bool UnlockVertexBuffer(GR_VertexBuffer buffer, uint32_t written) = 0;
  // Draws the primitives whose vertices start `offset` bytes into the buffer.
  virtual void DrawPrimitive(uint32_t type, uint32_t primitiveCount, GR_VertexBuffer buffer, uint32_t offset,
                             uint32_t stride) = 0;
  // The 2D textured vertex (x y z, colour, u v) in 16 bytes, for devices that
  // draw it: z is the draw's, u and v count 1/32768ths. When every vertex of
  // a draw has one colour, the colour is the draw's too: 12 bytes.
  struct Packed2DVertex {
    float x, y;
    uint32_t colour;
    uint16_t u, v;
  };
  struct Packed2DOneColourVertex {
    float x, y;
    uint16_t u, v;
  };
  // A quad list's axis-aligned rectangles, one record a quad: the corners
  // (left, top) and (right, bottom), never mirrored, and the texture
  // coordinates there, in 1/32768ths.
  struct Packed2DRect {
    float left, top, right, bottom;
    uint16_t u0, v0, u1, v1;
    uint32_t colour;
  };
  struct Packed2DOneColourRect {
    float left, top, right, bottom;
    uint16_t u0, v0, u1, v1;
  };
  struct Packed2DForm {
    float z = 0;
    bool oneColour = false;
    uint32_t colour = 0;  // ARGB, the vertices' one colour
    bool rects = false;   // Packed2DRect records, one a primitive
    float largest = 0;    // the longest side of any rectangle, in x y units
    // Some rectangle's texel columns start half a unit past a whole x: in a
    // view at whole pixels each column edge then meets pixel centres.
    bool halfUnitColumns = false;
    // The rectangles' area, and that of the squares of their longer sides
    // and two units more (what points over them shade), in x y units squared.
    float area = 0, squares = 0;
  };
  virtual bool DrawsPacked2D() { return false; }
  virtual void DrawPrimitivePacked2D(uint32_t /*type*/, uint32_t /*primitiveCount*/, GR_VertexBuffer /*buffer*/,
                                     uint32_t /*offset*/, const Packed2DForm& /*form*/) {}

  // Dynamic buffers whose stores stay mapped, so that a writer on another
  // thread fills a store the GPU is done with and names it before drawing,
  // with no lock made here. MapVertexStore gives store `store`'s memory: a
  // new store when store is the count of the buffer's stores (null past the
  // device's limits); with `renew`, fresh memory for the store (draws
  // already made still read the old). Null from a device that keeps no such
  // stores, for a buffer that is not dynamic, or a locked one.
  virtual void* MapVertexStore(GR_VertexBuffer /*buffer*/, uint32_t /*store*/, bool /*renew*/) { return nullptr; }
  // Draws from the buffer, and its locks, take store `store` from now on.
  virtual bool UseVertexStore(GR_VertexBuffer /*buffer*/, uint32_t /*store*/) { return false; }
  // The presents made, and how many of the first of them the GPU has
  // finished drawing (a store last drawn in a finished frame is free).
  virtual uint64_t FramesPresented() { return 0; }
  virtual uint64_t FramesCompleted() { return 0; }

  // Moving the device to another thread (the render thread): Detach lets go
  // of what ties it to the calling thread (a current GL context), Attach
  // takes that on the calling thread. False: the device cannot move.
  virtual bool DetachFromThread() { return false; }
  virtual bool AttachToThread() { return false; }
  // Around each run of calls the render thread makes: a device whose own
  // threads must not meet the driver while those calls are made holds them
  // off from Begin to End.
  virtual void BeginCalls() {}
  virtual void EndCalls() {}
  // Returns once every call made so far has been carried out: a device
  // driven from a render thread waits for the thread to be idle, and the
  // OpenGL device for every frame it handed over to be on the window.
  virtual void Finish() {}
};

// The device the runner draws with; null while there is none. The runner owns
// it; the drawing layers only borrow it.
GraphicsDevice* GR_D3D_Device();
void GR_D3D_SetDevice(GraphicsDevice* device);
// The fog the current device draws: 1 table fog, 2 vertex fog, 0 none.
int GR_D3D_FogCaps();
