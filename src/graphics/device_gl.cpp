// The OpenGL back end: an OpenGL 3.3 core context through SDL2. Render
// targets are framebuffer objects holding their rows top first. The back
// buffer has two homes, chosen at each frame boundary (Present, Reset):
// - the window's own framebuffer, when it can stand for the back buffer
//   (single-sampled, the window's drawable size, the window's depth-stencil
//   buffer): draws go straight into it, rows bottom first, and Present only
//   swaps;
// - otherwise a framebuffer object of its own, like every render target,
//   which Present copies to the window (mirrored, scaled) before the swap.
// Driven from the render thread (the context moved onto another thread), the
// swap goes to a thread of its own (GR_GLPresenter): Present hands it over
// behind a fence, and the next write into the window waits until it is done.
// Everything that depends on where rows go (the y mirror of clip space, pixel
// centres, front faces, viewport and scissor rectangles, gl_FragCoord in game
// shaders, reads and copies) follows the current target's orientation, so
// callers see the same back buffer either way.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "device_backends.h"
#include "gl_multisample.h"
#include "gl_presenter.h"
#include "gl_program.h"
#include "gl_rect_points.h"
#include "gl_shader.h"
#include "gl_target_clears.h"
#include "gl_vertex_buffers.h"
#include "gl_zero_texture.h"
#include "packed_vertices.h"
#include "handle_table.h"
#include "platform/window.h"

namespace {

struct GLTexture {
  GLuint id = 0;  // none for a system-memory texture
  int32_t width = 0, height = 0;
  GR_TextureUsage usage = GR_TEXTURE_PLAIN;
  GR_TexturePool pool = GR_POOL_MANAGED;
  uint32_t priority = 0;
  // What LockRect exposes. Kept only by system-memory and compressed
  // textures; a plain texture's or a render target's pixels live in the
  // driver alone, and a lock reads them back into it for the time of the
  // lock.
  std::vector<uint32_t> memory;
  GLuint fbo = 0;
  GR_DepthStencil depth = 0;     // the depth-stencil surface made with the target
  GR_DepthStencil attached = 0;  // the one its framebuffer holds now
  // A target made while the device multisamples draws into this buffer,
  // which holds its depth-stencil surface; its texture (`id`, through
  // `fbo`) is the resolved picture.
  GR_GLMultisample ms;
  // A render target's whole clear (colour `heldColour`, its own depth far,
  // stencil 0) waiting for the target's first use (see HoldWholeClear);
  // `heldFromClear` when it is a clear of the target as the current one
  // (Clear), not the device's own (a new target's, a spare's).
  bool clearHeld = false;
  bool heldFromClear = false;
  uint32_t heldColour = 0;
};

struct GLDepthStencil {
  GLuint renderbuffer = 0;  // none yet: a target's own is made when first needed
  int32_t width = 0, height = 0;
  GLsizei samples = 0;
  bool owned = false;  // made with a target, released with it
  // What a surface not made yet holds: the values it is made with.
  float z = 1.0f;
  GLint stencil = 0;
};

// Colour is left unsized, with BGRA data: the driver may then store it as it
// stores the window (Mesa: B8G8R8A8), so that uploads need no swizzle and a
// copy into the window is a plain memory copy. Eight bits a channel either way.
constexpr GLint kColourFormat = GL_RGBA;

// Rectangles go as points only where the points' squares shade at most this
// many times the rectangles' pixels (graphics_setup.h): tiles and other
// squarish sprites, not text or tall figures.
constexpr float kMostPointShade = 1.5f;

GLint InternalFormat(const GLTexture& t) {
  return t.usage == GR_TEXTURE_COMPRESSED ? GL_COMPRESSED_RGBA_S3TC_DXT5_EXT : kColourFormat;
}

// A texture the driver does not keep pixels of for us to read (system
// memory), or keeps them lossily (compressed): its memory image stays.
bool KeepsMemory(const GLTexture& t) { return t.pool == GR_POOL_SYSTEMMEM || t.usage == GR_TEXTURE_COMPRESSED; }
// A plain texture of the driver's, written and read by the pixels it holds.
bool PlainInDriver(const GLTexture& t) { return t.id != 0 && t.usage == GR_TEXTURE_PLAIN && t.pool == GR_POOL_MANAGED; }

GLenum CompareOf(uint32_t d3d) { return d3d >= 1 && d3d <= 8 ? GL_NEVER + (d3d - 1) : GL_ALWAYS; }

GLenum BlendOf(uint32_t d3d) {
  switch (d3d) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    case 12: return GL_SRC_ALPHA;
    case 13: return GL_ONE_MINUS_SRC_ALPHA;
    case 14: return GL_CONSTANT_COLOR;
    case 15: return GL_ONE_MINUS_CONSTANT_COLOR;
    case 16: return GL_SRC_COLOR;
    case 17: return GL_ONE_MINUS_SRC_COLOR;
    default: return GL_ZERO;
  }
}

GLenum StencilOpOf(uint32_t d3d) {
  static const GLenum ops[] = {GL_KEEP, GL_KEEP,   GL_ZERO,      GL_REPLACE,  GL_INCR,
                               GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return d3d <= 8 ? ops[d3d] : GL_KEEP;
}

GLenum PrimitiveOf(uint32_t type) {
  static const GLenum modes[] = {GL_POINTS,    GL_POINTS,         GL_LINES,       GL_LINE_STRIP,
                                 GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
  return type <= 6 ? modes[type] : GL_POINTS;
}

void ColourOf(uint32_t argb, float out[4]) {
  out[0] = ((argb >> 16) & 0xFF) / 255.0f;
  out[1] = ((argb >> 8) & 0xFF) / 255.0f;
  out[2] = (argb & 0xFF) / 255.0f;
  out[3] = (argb >> 24) / 255.0f;
}

// Row vectors n x M3 become column vectors inverse(M3) x n: the normal matrix
// is the inverse of the upper 3 x 3 (Direct3D's inverse transpose, written
// for column vectors). A singular matrix keeps its cofactors (the direction
// the inverse would give, unscaled).
void NormalMatrixOf(const float m[16], float out[9]) {
  auto at = [m](int r, int c) { return m[4 * r + c]; };
  float cofactor[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
      cofactor[r][c] = at(r1, c1) * at(r2, c2) - at(r1, c2) * at(r2, c1);
    }
  const float det = at(0, 0) * cofactor[0][0] + at(0, 1) * cofactor[0][1] + at(0, 2) * cofactor[0][2];
  const float scale = det != 0.0f ? 1.0f / det : 1.0f;
  // inverse(r, c) = cofactor(c, r) / det
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[3 * r + c] = cofactor[c][r] * scale;
}

// Whether a clear's box (left, bottom, width, height) takes in every pixel
// of a buffer of the size.
bool Covers(const GLint box[4], int32_t width, int32_t height) {
  return box[0] <= 0 && box[1] <= 0 && box[0] + box[2] >= width && box[1] + box[3] >= height;
}

bool OffersExtension(const char* wanted) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (name != nullptr && std::strcmp(name, wanted) == 0) return true;
  }
  return false;
}

void Identity(float m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void Multiply(float out[16], const float a[16], const float b[16]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[4 * r + k] * b[4 * k + c];
      out[4 * r + c] = s;
    }
}

class GR_OpenGLDevice final : public GraphicsDevice {
 public:
  ~GR_OpenGLDevice() override;
  bool Start(const GR_DeviceDef& def);
  const char* Name() const override { return "opengl"; }

  void SetRenderState(uint32_t state, uint32_t value) override;
  void SetSamplerState(uint32_t stage, uint32_t state, uint32_t value) override;
  void SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) override;
  void SetTransform(uint32_t which, const float* m) override;
  void SetViewport(const GR_Viewport& viewport) override;
  void SetDrawScissor(const int32_t* box) override;
  void SetMaterial(const GR_Material& material) override;
  void SetLight(uint32_t index, const GR_Light& light) override;
  void LightEnable(uint32_t index, bool on) override;
  GR_Texture CreateTexture(int32_t width, int32_t height, GR_TextureUsage usage) override;
  void ReleaseTexture(GR_Texture texture) override;
  bool LockRect(GR_Texture texture, GR_LockedRect* out) override;
  void UnlockRect(GR_Texture texture) override;
  bool WriteTexture(GR_Texture texture, const uint32_t* pixels) override;
  bool WriteTextureRect(GR_Texture texture, const GR_DeviceRect& rect, const uint32_t* pixels, int32_t pitch) override;
  bool GetTextureSize(GR_Texture texture, int32_t* width, int32_t* height) override;
  void SetTexture(uint32_t stage, GR_Texture texture) override;
  bool SetRenderTarget(GR_Texture target) override;
  GR_Texture GetRenderTarget() override { return target_; }
  bool SetRenderTargetAt(uint32_t slot, GR_Texture target) override;
  GR_Texture GetRenderTargetAt(uint32_t slot) override { return slot >= 1 && slot <= 3 ? extras_[slot - 1] : 0; }
  bool ClearRenderTarget(GR_Texture target, uint32_t colour) override;
  GR_Texture CreatePoolTexture(int32_t width, int32_t height, GR_TexturePool pool) override;
  bool UpdateTexture(GR_Texture source, GR_Texture destination) override;
  uint32_t SetPriority(GR_Texture texture, uint32_t priority) override;
  GR_DepthStencil CreateDepthStencilSurface(int32_t width, int32_t height) override;
  void ReleaseDepthStencilSurface(GR_DepthStencil surface) override;
  bool SetDepthStencilSurface(GR_DepthStencil surface) override;
  GR_DepthStencil GetDepthStencilSurface() override { return depth_; }
  void SetFVF(uint32_t fvf) override { fvf_ = fvf; }
  void DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* data, uint32_t stride) override;
  void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
  void DiscardBackBufferColour() override;
  bool BeginScene() override;
  bool EndScene() override;
  void Present() override;
  bool Reset(int32_t width, int32_t height) override;
  void SetSwapInterval(int32_t interval) override;
  void GetBackBufferSize(int32_t* width, int32_t* height) override;
  bool ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) override;
  bool ReadTargetPixels(GR_Texture target, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) override;
  bool ReadTexture(GR_Texture texture, uint32_t* out) override;
  bool CopyRect(GR_Texture source, int32_t sx, int32_t sy, GR_Texture destination, int32_t dx, int32_t dy, int32_t w,
                int32_t h) override;
  bool StretchRect(GR_Texture source, const GR_DeviceRect& from, GR_Texture destination, const GR_DeviceRect& to,
                   uint32_t filter) override;
  bool CopiesOverBackBuffer() override { return true; }
  bool CopyOverBackBuffer(GR_Texture source) override;
  uint32_t RasterCaps() override { return D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGVERTEX; }
  uint32_t MultisampleLevels() override;
  bool OffersCompressedTextures() override;
  void SetMultisampleType(uint32_t samples) override { samplesWanted_ = samples; }
  uint32_t MultisampleType() override { return uint32_t(samples_); }
  std::string AdapterDescription() override;
  GR_Shader CreateShader(const char* vertex, const char* fragment, std::string* error, int32_t* stage) override;
  void ReleaseShader(GR_Shader shader) override;
  std::vector<GR_ShaderConstant> ShaderConstants(GR_Shader shader) override;
  void SetShader(GR_Shader shader) override;
  void SetShaderConstantF(uint32_t constant, const float* registers, uint32_t count) override;
  void SetShaderConstantI(uint32_t constant, const int32_t* registers, uint32_t count) override;
  GR_VertexDecl CreateVertexDeclaration(const GR_VertexElement* elements, uint32_t count) override;
  void ReleaseVertexDeclaration(GR_VertexDecl declaration) override;
  void SetVertexDeclaration(GR_VertexDecl declaration) override;
  GR_VertexBuffer CreateVertexBuffer(const void* data, uint32_t bytes) override {
    return vertexBuffers_.Create(data, bytes, false);
  }
  GR_VertexBuffer CreateDynamicVertexBuffer(uint32_t bytes) override {
    return vertexBuffers_.Create(nullptr, bytes, true);
  }
  void ReleaseVertexBuffer(GR_VertexBuffer buffer) override { vertexBuffers_.Release(buffer); }
  void* LockVertexBuffer(GR_VertexBuffer buffer, uint32_t offset, uint32_t bytes, uint32_t flags) override {
    return vertexBuffers_.Lock(buffer, offset, bytes, flags);
  }
  bool UnlockVertexBuffer(GR_VertexBuffer buffer, uint32_t /*written*/) override {
    return vertexBuffers_.Unlock(buffer);
  }
  void* MapVertexStore(GR_VertexBuffer buffer, uint32_t store, bool renew) override {
    return vertexBuffers_.MapStore(buffer, store, renew);
  }
  bool UseVertexStore(GR_VertexBuffer buffer, uint32_t store) override {
    return vertexBuffers_.UseStore(buffer, store);
  }
  uint64_t FramesPresented() override { return vertexBuffers_.FramesEnded(); }
  uint64_t FramesCompleted() override { return vertexBuffers_.FramesCompleted(); }
  void DrawPrimitive(uint32_t type, uint32_t primitiveCount, GR_VertexBuffer buffer, uint32_t offset,
                     uint32_t stride) override;
  bool DrawsPacked2D() override { return true; }
  void DrawPrimitivePacked2D(uint32_t type, uint32_t primitiveCount, GR_VertexBuffer buffer, uint32_t offset,
                             const Packed2DForm& form) override;
  bool DetachFromThread() override { return SDL_GL_MakeCurrent(window_, nullptr) == 0; }
  bool AttachToThread() override;
  void Finish() override { presenter_.WaitIdle(); }  // every frame handed over is swapped
  void BeginCalls() override { presenter_.TakeTurn(); }
  void EndCalls() override { presenter_.GiveTurn(); }

 private:
  bool MakeBackBuffer(int32_t width, int32_t height, bool windowHasSize);
  bool WindowIsOfSize(int32_t width, int32_t height);
  void NoteWindowBuffers();
  bool WindowBuffersAre(int32_t width, int32_t height);
  bool WindowCanHoldBackBuffer();
  void PlaceBackBuffer(bool inWindow);
  // The back buffer's own colour and depth-stencil buffers hold its pixels
  // only while it lives outside the window: in the window they shrink to a
  // pixel (7 MiB of the driver's at 1280 x 720), and they grow back before
  // it leaves.
  void SizeBackBufferStorage(bool full);
  void TakeNextWindowBuffer();
  void LeaveWindow();
  void StartPresenter();
  // Before a write into the window: the presenter is done swapping it.
  // The drawing recorded meanwhile (a surface's, which the window's drawing
  // is about to sample) goes to the driver first, to be rendered while the
  // swap finishes rather than after it.
  void AwaitWindow() {
    if (!windowSwapping_) return;
    if (!presenter_.Idle()) glFlush();
    presenter_.WaitIdle();
    windowSwapping_ = false;
  }
  // A clear: its buffers, values and box (in the framebuffer's rows, inside
  // a scissor a tool set on the context).
  struct ClearOrder {
    GLbitfield mask = 0;
    float colour[4] = {};
    float z = 1.0f;
    GLint stencil = 0;
    GLint box[4] = {};
  };
  void ClearNow(const ClearOrder& c, bool everyTarget);
  // The back buffer's latest clear waits until the back buffer is next drawn,
  // read, presented or given another depth buffer: a frame that clears the
  // window, draws into a surface and clears the window again hands the
  // driver one clear, and nothing of the window's before the surface's
  // drawing (a software driver renders each framebuffer's work as a pass).
  // Its depth and stencil wait further, for the first draw that tests them:
  // a frame whose window drawing never does leaves them to the next frame's
  // clear, and the window's drawing to one pass.
  static constexpr GLbitfield kAllBuffers = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  void ApplyHeldClear(GLbitfield buffers = kAllBuffers);
  void MirrorBackBuffer(bool intoWindow, GLbitfield buffers);
  // Whether draws go into the window's framebuffer (rows bottom first).
  bool DrawingIntoWindow() const { return inWindow_ && target_ == 0; }
  // A rectangle's rows in the framebuffer of a target: the window counts
  // them from the bottom.
  int32_t RowsFrom(const GLTexture* t, int32_t y, int32_t h) const {
    return t == &backBuffer_ && inWindow_ ? t->height - y - h : y;
  }
  static constexpr GLuint kLayoutAttributes = 16;
  void SetFVFAttributes(uintptr_t offset, uint32_t stride);
  void SetLayoutAttributes(const std::vector<GR_VertexElement>& layout, uintptr_t offset, uint32_t stride);
  static int LayoutLocation(uint8_t usage, uint8_t index);
  void SetHasNormal(bool hasNormal);
  void SetPacked(bool packed, float z);
  // oneColour: the colour of packed vertices that carry none.
  // pointsViewport: packed rectangles through the point programs (the plain
  // state), with the clip-to-window mapping they take.
  void DrawArrays(uint32_t type, uint32_t vertices, const float* oneColour = nullptr,
                  const float* pointsViewport = nullptr);
  // Whether packed rectangles draw as points now, pixel for pixel as their
  // triangles would; the clip-to-window mapping the point programs take.
  bool DrawsRectsAsPoints(const Packed2DForm& form, float viewport[4]);
  // Mesa's software rasteriser gives a program's gl_FragCoord.y the rows of
  // the framebuffer of the draw that took the program over from another, and
  // keeps them while the program stays: drawn on into a framebuffer whose
  // rows run the other way (the window's after ours, or back), it counts them
  // the old way. So each way has point programs of its own, and the program
  // changes whenever the rows turn over.
  GR_GLProgram& PointProgram(bool oneColour) {
    if (DrawingIntoWindow()) return oneColour ? windowPointsOneColour_ : windowPoints_;
    return oneColour ? pointsOneColour_ : points_;
  }
  void SetPackedAttributes(uint32_t offset, const Packed2DForm& form);
  // A packed draw's vertices in the form they were written, the rectangles
  // as the quads they stand for, from the bound buffer.
  void DrawUnpacked(uint32_t type, uint32_t primitiveCount, uint32_t offset, uint32_t vertices,
                    const Packed2DForm& form);
  void ApplyStencil();
  void RestoreWriteMasks();
  // Every pixel of a render target `colour`, its own depth far and stencil
  // 0, whatever the masks and the scissor.
  void ClearFramebuffer(GLTexture& t, uint32_t colour);
  // A whole clear of a render target (a new one's, a spare's) waits until
  // the target is first drawn into, read, copied, sampled or cleared in
  // part, and a whole clear of its colour (and of the depth and stencil it
  // has made) takes its place: a target made and freed unused costs the
  // driver nothing (Mesa's software rasteriser was seen keeping memory
  // under the first clears of targets long deleted), one cleared whole as
  // it is first drawn into costs one clear. Held only on a target no
  // texture stage holds, so that a draw finds every target it samples
  // cleared; a depth-stencil surface not made yet takes its values at once.
  void HoldWholeClear(GLTexture& t, uint32_t colour, bool fromClear = false);
  // Whether a whole clear of the current target (Clear) is the one a held
  // clear makes, and may be held so: its depth far and stencil 0 (or the
  // values its depth surface not made yet holds), into the target's own
  // depth surface, with no companion target to reach and no stage holding it.
  bool HoldsAsWholeClear(const GLTexture& t, const ClearOrder& c);
  // The held clear made, before the target's first use; binds the current
  // target.
  void ApplyWholeClear(GLTexture& t);
  // A copy over the back buffer's box (x, y, width, height in its
  // framebuffer's rows) of a target holding nothing but its held clear
  // writes that clear's colour there: held so, as a clear of the back
  // buffer's colour. False (nothing held) where a held clear of its depth
  // and stencil has another box.
  bool HoldCopyOfHeldClear(const GLint box[4], uint32_t colour);
  bool HeldByAStage(GR_Texture texture) const { return std::count(std::begin(bound_), std::end(bound_), texture) != 0; }
  void ApplyCulling();
  void ApplyFog();
  void PrepareLights();
  GLTexture* TargetTexture() { return target_ != 0 ? textures_.Find(target_) : &backBuffer_; }
  GLTexture* RenderTargetOf(GR_Texture target) {
    GLTexture* t = target != 0 ? textures_.Find(target) : &backBuffer_;
    return t != nullptr && t->usage == GR_TEXTURE_RENDERTARGET ? t : nullptr;
  }
  // A target's own framebuffer object: its multisampled buffer while it has one.
  GLuint OwnFbo(const GLTexture* t) const { return t->ms.fbo != 0 ? t->ms.fbo : t->fbo; }
  // The framebuffer draws go to: the window's for the back buffer there.
  GLuint DrawFbo(const GLTexture* t) const { return t == &backBuffer_ && inWindow_ ? 0 : OwnFbo(t); }
  // The framebuffer to read a target's pixels from (resolved first).
  GLuint ReadFbo(GLTexture* t) {
    if (t == &backBuffer_) {
      ApplyHeldClear();
      if (inWindow_) return 0;
    }
    ApplyWholeClear(*t);
    Resolve(*t);
    return t->fbo;
  }
  // A multisampled target's samples into its texture, when drawn since.
  void Resolve(GLTexture& t);
  // Copies and uploads write a target's texture: for a multisampled one,
  // resolved first, and its samples filled from it after (Refilled).
  GLuint WriteFbo(GLTexture* t) {
    ApplyWholeClear(*t);  // the copy may write a part of it
    if (t->ms.fbo == 0) return DrawFbo(t);
    Resolve(*t);
    return t->fbo;
  }
  void Refilled(GLTexture& t) {
    if (t.ms.fbo == 0) return;
    t.ms.Refill(t.fbo, t.width, t.height);
    RebindTarget();
  }
  // The current target (and its companions) drawn into.
  void MarkDrawn() {
    if (GLTexture* t = TargetTexture()) t->ms.drawn = true;
    if (multisampledTargets_ == 0) return;
    for (GR_Texture extra : extras_)
      if (GLTexture* e = textures_.Find(extra)) e->ms.drawn = true;
  }
  // Before a draw samples them: the multisampled targets bound as textures.
  void ResolveBoundTargets();
  void RebindTarget() {
    GLTexture* current = TargetTexture();
    glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo(current != nullptr ? current : &backBuffer_));
  }
  // The extra targets are attached to the current target's framebuffer
  // only while it is current, as colour attachments 1-3.
  void AttachExtras(const GLTexture& t, bool attach);
  void DropExtras();
  // The draw buffers of the current target: every attached one for a game
  // shader and for clears, the first alone for the built-in drawing.
  void SelectDrawBuffers(bool all);
  void RebindStage0() {
    GLTexture* stage0 = textures_.Find(bound_[0]);
    glBindTexture(GL_TEXTURE_2D, stage0 != nullptr ? stage0->id : 0);
  }
  GR_DepthStencil MakeDepthStencil(int32_t width, int32_t height, GLsizei samples, bool owned, bool whenNeeded = false);
  void AttachDepth(GLTexture& t, GR_DepthStencil surface);
  // A render target's own depth-stencil surface takes memory only once a
  // draw tests depth or stencil, or a clear of part of it needs it: until
  // then it is the values a whole clear left, and the framebuffer has none.
  GLDepthStencil* DepthNotMade(const GLTexture* t);
  void MakeDepthNow(GLTexture& t);
  void MakeFramebuffer(GLTexture& t, bool withDepth);
  void MakeEmptyTarget(GLTexture& t, int32_t width, int32_t height, bool withDepth);
  bool MakeMultisampled(GLTexture& t, GLsizei samples);
  void FreeGL(GLTexture& t);
  GR_Texture AddTexture(int32_t width, int32_t height, GR_TextureUsage usage, GR_TexturePool pool);

  SDL_Window* window_ = nullptr;
  bool ownWindow_ = false;
  // The window's framebuffer has a back buffer like ours (alpha, D24S8, one
  // sample), and the back buffer lives there this frame.
  bool windowMatches_ = false;
  int windowBuffers_[2] = {0, 0};  // see NoteWindowBuffers
  bool inWindow_ = false;
  SDL_GLContext context_ = nullptr;
  bool videoStarted_ = false;
  std::thread::id startThread_;  // the thread the device was made on
  // Present hands each swap to the presenter while it runs; the window's
  // buffers are not written until it is done (windowSwapping_ set till then).
  GR_GLPresenter presenter_;
  bool presenterTried_ = false;
  bool windowSwapping_ = false;
  int32_t swapInterval_ = -1;  // the last one asked for; -1: none
  int32_t s3tc_ = -1;          // whether the driver offers S3TC: -1 not asked yet

  GR_GLProgram smooth_, flat_, plain_, oneColour_;
  // The point programs for framebuffers of ours and, apart, for the window's
  // (see PointProgram).
  GR_GLProgram points_, pointsOneColour_, windowPoints_, windowPointsOneColour_;
  float pointSizeMost_ = 1;  // the largest point size the driver draws
  bool flatShading_ = false;
  GLuint vao_ = 0;
  // 0, 1, 2, ...: every draw is indexed. A multiple of 6, so pieces of a
  // long list hold whole points, lines and triangles. Then the six indices of
  // each quad of a quad list, as many quads as 16-bit indices reach.
  static constexpr uint32_t kIdentityIndices = 65532;
  static constexpr uint32_t kIndexedQuads = 16384;
  GLuint identity_ = 0;
  // Vertices drawn from memory stream through this dynamic buffer as a ring,
  // which doubles for a draw larger than it. Each time it comes round while
  // the frames in flight still read its store it moves to another store of
  // its size, and one drawn from every few seconds is kept: a ring of a few
  // frames' worth keeps those stores small (a 4 MiB ring of the world's
  // text and particles kept two, 8 MiB).
  GR_VertexBuffer stream_ = 0;
  uint32_t streamSize_ = uint32_t{1} << 20, streamOffset_ = 0;
  GLuint samplers_[8] = {};
  GR_GLFixedState fixed_;
  bool fixedDirty_ = true;
  const GR_GLProgram* uploaded_ = nullptr;  // program that holds fixed_
  float world_[16], view_[16];

  GR_HandleTable<GLTexture> textures_;
  GR_HandleTable<GR_GLShaderProgram> shaders_;
  GR_HandleTable<std::vector<GR_VertexElement>> declarations_;
  GR_VertexDecl declaration_ = 0;
  GR_GLVertexBuffers vertexBuffers_;
  GR_Shader shader_ = 0;  // 0: the built-in program
  GLTexture backBuffer_;
  bool backBufferStorageFull_ = true;  // see SizeBackBufferStorage
  GR_Texture target_ = 0;
  GR_Texture extras_[3] = {};
  GLsizei drawBuffers_ = 1;  // of the current target's framebuffer
  GR_HandleTable<GLDepthStencil> depthStencils_;
  GR_DepthStencil depth_ = 0;  // the current target's depth-stencil surface
  // Multisampling: the count asked for (taken up at a reset) and the back
  // buffer's own, which render targets and depth-stencil surfaces made
  // until the next reset take too (as Direct3D's take the device's).
  uint32_t samplesWanted_ = 0;
  GLsizei samples_ = 0;
  int32_t multisampledTargets_ = 0;  // render targets (not the back buffer) with samples
  ClearOrder held_;                  // the back buffer's waiting clear; mask 0: none
  GR_Texture bound_[8] = {};
  uint32_t fvf_ = 0;
  bool inScene_ = false;
  GR_Viewport viewport_;
  // The draw scissor the caller set (SetDrawScissor), applied around each
  // draw into a render target alone.
  bool drawScissor_ = false;
  GLint drawScissorBox_[4] = {};
  class DrawScissorScope;

  uint32_t rs_[GR_D3DRS_COUNT] = {};
  GR_Material material_;
  GR_Light lights_[GR_GL_MAX_LIGHTS];
  bool lightOn_[GR_GL_MAX_LIGHTS] = {};
};

// ---------------------------------------------------------------------------
// Start and stop
// ---------------------------------------------------------------------------

bool GR_OpenGLDevice::Start(const GR_DeviceDef& def) {
  if (def.width < 1 || def.height < 1) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  videoStarted_ = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  window_ = static_cast<SDL_Window*>(def.window);
  if (window_ == nullptr) {
    window_ = static_cast<SDL_Window*>(Window_CreateSDLForGL(def.title, SDL_WINDOWPOS_UNDEFINED,
                                                             SDL_WINDOWPOS_UNDEFINED, def.width, def.height,
                                                             def.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
    if (window_ == nullptr) return false;
    ownWindow_ = true;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) return false;
  NoteWindowBuffers();  // made current
  startThread_ = std::this_thread::get_id();
  {
    // The window stands for the back buffer only with the same buffers
    // (vector sprites mask with the stencil; games read back alpha).
    GLint alpha = 0, depth = 0, stencil = 0, multisampled = 1;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alpha);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencil);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &multisampled);
    while (glGetError() != GL_NO_ERROR) continue;  // a missing buffer answers with an error
    windowMatches_ = alpha == 8 && depth == 24 && stencil == 8 && multisampled == 0;
  }
  // The plain program, which nearly every 2D draw takes, is built now: a
  // driver that cannot build it cannot draw. The others are built when a
  // draw first takes them.
  if (!plain_.Build(false, true)) return false;
  smooth_.Define(false);
  flat_.Define(true);
  oneColour_.Define(false, true, true);
  points_.Define(false, true, false, true);
  pointsOneColour_.Define(false, true, true, true);
  windowPoints_.Define(false, true, false, true);
  windowPointsOneColour_.Define(false, true, true, true);
  GLfloat pointSizes[2] = {1, 1};
  glGetFloatv(GL_POINT_SIZE_RANGE, pointSizes);
  pointSizeMost_ = pointSizes[1];

  // Where the driver lets buffers stay mapped, the render thread's caller
  // writes its vertices straight into them.
  vertexBuffers_.KeepStoresMapped(def.mappedVertexStores && OffersExtension("GL_ARB_buffer_storage"));

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  {
    std::vector<uint16_t> indices(kIdentityIndices);
    for (uint32_t i = 0; i < kIdentityIndices; ++i) indices[i] = uint16_t(i);
    for (uint32_t q = 0; q < kIndexedQuads; ++q)
      for (uint32_t k : GR_QUAD_TRIANGLE_ORDER) indices.push_back(uint16_t(4 * q + k));
    glGenBuffers(1, &identity_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, identity_);  // kept in the vertex array's state
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
  }
  glGenSamplers(8, samplers_);
  for (GLuint unit = 0; unit < 8; ++unit) {
    glSamplerParameteri(samplers_[unit], GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(samplers_[unit], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(samplers_[unit], GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(samplers_[unit], GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindSampler(unit, samplers_[unit]);
  }
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);  // flat shading takes the first vertex
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  Identity(world_);
  Identity(view_);
  Identity(fixed_.worldView);
  Identity(fixed_.projection);

  if (!MakeBackBuffer(def.width, def.height, WindowBuffersAre(def.width, def.height))) return false;
  // Direct3D's start state.
  rs_[D3DRS_ZENABLE] = 0;
  rs_[D3DRS_ZWRITEENABLE] = 1;
  rs_[D3DRS_ZFUNC] = 4;
  rs_[D3DRS_SRCBLEND] = 2;
  rs_[D3DRS_DESTBLEND] = 1;
  rs_[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs_[D3DRS_ALPHAFUNC] = 8;
  rs_[D3DRS_STENCILFUNC] = 8;
  rs_[D3DRS_STENCILFAIL] = rs_[D3DRS_STENCILZFAIL] = rs_[D3DRS_STENCILPASS] = 1;
  rs_[D3DRS_STENCILMASK] = rs_[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
  rs_[D3DRS_COLORWRITEENABLE] = 15;
  rs_[D3DRS_FOGEND] = std::bit_cast<uint32_t>(1.0f);
  rs_[D3DRS_FOGDENSITY] = std::bit_cast<uint32_t>(1.0f);
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  ApplyCulling();
  return true;
}

GR_OpenGLDevice::~GR_OpenGLDevice() {
  presenter_.Stop();  // its context goes before the one it shares with
  if (context_ != nullptr) {
    textures_.ForEach([this](GLTexture& t) { FreeGL(t); });
    shaders_.ForEach([](GR_GLShaderProgram& p) { glDeleteProgram(p.program); });
    vertexBuffers_.DestroyAll();
    FreeGL(backBuffer_);
    depthStencils_.ForEach([](GLDepthStencil& d) { glDeleteRenderbuffers(1, &d.renderbuffer); });
    smooth_.Destroy();
    flat_.Destroy();
    plain_.Destroy();
    oneColour_.Destroy();
    points_.Destroy();
    pointsOneColour_.Destroy();
    windowPoints_.Destroy();
    windowPointsOneColour_.Destroy();
    glDeleteSamplers(8, samplers_);
    glDeleteBuffers(1, &identity_);
    glDeleteVertexArrays(1, &vao_);
    SDL_GL_DeleteContext(context_);
  }
  if (ownWindow_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GR_OpenGLDevice::FreeGL(GLTexture& t) {
  if (t.ms.fbo != 0 && &t != &backBuffer_) --multisampledTargets_;
  t.ms.Free();
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (GLDepthStencil* d = depthStencils_.Find(t.depth)) {
    glDeleteRenderbuffers(1, &d->renderbuffer);
    depthStencils_.Remove(t.depth);
  }
  if (depth_ == t.depth || depth_ == t.attached) depth_ = 0;
  if (t.id) glDeleteTextures(1, &t.id);
  t.fbo = t.id = 0;
  t.depth = t.attached = 0;
}

namespace {
void MakeRenderbuffer(GLDepthStencil& d) {
  glGenRenderbuffers(1, &d.renderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, d.renderbuffer);
  if (d.samples > 1)
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, d.samples, GL_DEPTH24_STENCIL8, d.width, d.height);
  else glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, d.width, d.height);
}
}  // namespace

GR_DepthStencil GR_OpenGLDevice::MakeDepthStencil(int32_t width, int32_t height, GLsizei samples, bool owned,
                                                  bool whenNeeded) {
  GLDepthStencil d{0, width, height, samples, owned};
  if (whenNeeded) return depthStencils_.Add(d);
  MakeRenderbuffer(d);
  return depthStencils_.Add(d);
}

// Leaves the target's own framebuffer bound.
void GR_OpenGLDevice::AttachDepth(GLTexture& t, GR_DepthStencil surface) {
  if (&t == &backBuffer_) ApplyHeldClear();  // onto the depth buffer it was meant for
  const GLDepthStencil* d = depthStencils_.Find(surface);
  glBindFramebuffer(GL_FRAMEBUFFER, OwnFbo(&t));
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            d != nullptr ? d->renderbuffer : 0);
  t.attached = d != nullptr ? surface : 0;
}

void GR_OpenGLDevice::MakeFramebuffer(GLTexture& t, bool withDepth) {
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
  if (withDepth) {
    t.depth = MakeDepthStencil(t.width, t.height, 0, true, &t != &backBuffer_);
    AttachDepth(t, t.depth);
  }
}

GLDepthStencil* GR_OpenGLDevice::DepthNotMade(const GLTexture* t) {
  if (t == nullptr || t == &backBuffer_) return nullptr;
  GLDepthStencil* d = depthStencils_.Find(t->attached);
  return d != nullptr && d->renderbuffer == 0 ? d : nullptr;
}

// Made, attached to the target's framebuffer, filled with the values it
// stands for; the target's framebuffer is left bound.
void GR_OpenGLDevice::MakeDepthNow(GLTexture& t) {
  GLDepthStencil* d = DepthNotMade(&t);
  if (d == nullptr) return;
  MakeRenderbuffer(*d);
  AttachDepth(t, t.attached);
  glClearDepth(d->z);
  glClearStencil(d->stencil);
  const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFFFFFFFFu);
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  RestoreWriteMasks();
}

// A render target of the size with undefined contents, bound as the framebuffer.
void GR_OpenGLDevice::MakeEmptyTarget(GLTexture& t, int32_t width, int32_t height, bool withDepth) {
  t.width = width;
  t.height = height;
  t.usage = GR_TEXTURE_RENDERTARGET;
  t.pool = GR_POOL_DEFAULT;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexImage2D(GL_TEXTURE_2D, 0, kColourFormat, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  MakeFramebuffer(t, withDepth);
}

// The target's drawing buffer with `samples` samples per pixel and a
// depth-stencil surface to match, in place of its single-sampled one; false
// (and none made) when the driver cannot make it complete.
bool GR_OpenGLDevice::MakeMultisampled(GLTexture& t, GLsizei samples) {
  t.ms.Make(t.width, t.height, samples);
  const GR_DepthStencil depth = MakeDepthStencil(t.width, t.height, samples, true);
  AttachDepth(t, depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    GLDepthStencil* d = depthStencils_.Find(depth);
    glDeleteRenderbuffers(1, &d->renderbuffer);
    depthStencils_.Remove(depth);
    t.ms.Free();
    t.attached = t.depth;  // still on the single-sampled framebuffer
    return false;
  }
  // The single-sample depth of the resolved framebuffer is not drawn with.
  if (GLDepthStencil* single = depthStencils_.Find(t.depth)) {
    glDeleteRenderbuffers(1, &single->renderbuffer);
    depthStencils_.Remove(t.depth);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  t.depth = depth;
  if (&t != &backBuffer_) ++multisampledTargets_;
  return true;
}

void GR_OpenGLDevice::Resolve(GLTexture& t) {
  if (&t == &backBuffer_) ApplyHeldClear();
  if (t.ms.fbo == 0 || !t.ms.drawn) return;
  t.ms.Resolve(t.fbo, t.width, t.height);
  RebindTarget();
}

void GR_OpenGLDevice::ResolveBoundTargets() {
  if (multisampledTargets_ == 0) return;
  for (GR_Texture bound : bound_) {
    GLTexture* t = textures_.Find(bound);
    if (t != nullptr && t->ms.drawn && bound != target_) Resolve(*t);
  }
}

// `windowHasSize`: the window's buffers are of this size already, so they
// need not follow at a swap.
bool GR_OpenGLDevice::MakeBackBuffer(int32_t width, int32_t height, bool windowHasSize) {
  AwaitWindow();   // the window may take the new size
  held_.mask = 0;  // for the buffers about to go
  inWindow_ = false;
  FreeGL(backBuffer_);
  MakeEmptyTarget(backBuffer_, width, height, true);
  backBufferStorageFull_ = true;
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // A count the driver does not offer, or cannot make, leaves the back buffer
  // single-sampled.
  if (ok && samplesWanted_ > 1 && std::has_single_bit(samplesWanted_) && (MultisampleLevels() & samplesWanted_) != 0)
    MakeMultisampled(backBuffer_, GLsizei(samplesWanted_));
  samples_ = backBuffer_.ms.samples;
  DropExtras();
  target_ = 0;
  drawBuffers_ = 1;
  depth_ = backBuffer_.depth;
  viewport_ = GR_Viewport{0, 0, width, height, 0.0f, 1.0f};
  // The window's own buffers may take a while to follow a new size (the
  // window system resizes them at a swap): the first frame after a reset to
  // a new size is drawn here, and moves to the window at its present. A
  // window already of the size holds it at once, and the back buffer's own
  // storage (two window-sized buffers) is given back before it is drawn in.
  PlaceBackBuffer(windowHasSize && WindowCanHoldBackBuffer());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  bound_[0] = 0;
  fixed_.hasTexture = 0;
  fixedDirty_ = true;
  return ok;
}

bool GR_OpenGLDevice::WindowIsOfSize(int32_t width, int32_t height) {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w == width && h == height;
}

// The driver gives the window's buffers the window's size when the context
// is made current and at each swap, not when the window is asked for a new
// size: the size they have is the one the window had then.
void GR_OpenGLDevice::NoteWindowBuffers() { SDL_GL_GetDrawableSize(window_, &windowBuffers_[0], &windowBuffers_[1]); }
bool GR_OpenGLDevice::WindowBuffersAre(int32_t width, int32_t height) {
  return windowBuffers_[0] == width && windowBuffers_[1] == height && WindowIsOfSize(width, height);
}

// The window's framebuffer stands for the back buffer when nothing about
// the back buffer tells them apart.
bool GR_OpenGLDevice::WindowCanHoldBackBuffer() {
  return windowMatches_ && backBuffer_.ms.fbo == 0 && WindowIsOfSize(backBuffer_.width, backBuffer_.height) &&
         backBuffer_.attached == backBuffer_.depth;
}

// The driver asks the window system for the window's next buffer when a
// frame first touches the window. A clear that writes nothing asks now, so
// the round trip falls right after the swap, while the caller of Present
// still waits, rather than inside the next frame, when that caller runs.
void GR_OpenGLDevice::TakeNextWindowBuffer() {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A scissor a tool set on the context stays, as in Clear.
  const bool outerScissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  GLint outer[4] = {0, 0, 0, 0};
  if (outerScissor) glGetIntegerv(GL_SCISSOR_BOX, outer);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 1, 1);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glClear(GL_COLOR_BUFFER_BIT);
  if (outerScissor) glScissor(outer[0], outer[1], outer[2], outer[3]);
  else glDisable(GL_SCISSOR_TEST);
  const uint32_t cw = rs_[D3DRS_COLORWRITEENABLE];
  glColorMask(cw & 1, (cw >> 1) & 1, (cw >> 2) & 1, (cw >> 3) & 1);
}

// Draws of the back buffer go from now on to the window's framebuffer, or
// to the back buffer's own; binds the current target and sets what follows
// its orientation.
void GR_OpenGLDevice::PlaceBackBuffer(bool inWindow) {
  inWindow_ = inWindow;
  SizeBackBufferStorage(!inWindow);
  RebindTarget();
  SetViewport(viewport_);
  ApplyCulling();
}

void GR_OpenGLDevice::SizeBackBufferStorage(bool full) {
  // A multisampled back buffer never lives in the window.
  if (backBufferStorageFull_ == full || backBuffer_.id == 0 || backBuffer_.ms.fbo != 0) return;
  const GLsizei w = full ? backBuffer_.width : 1, h = full ? backBuffer_.height : 1;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, backBuffer_.id);
  glTexImage2D(GL_TEXTURE_2D, 0, kColourFormat, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  RebindStage0();
  if (const GLDepthStencil* d = depthStencils_.Find(backBuffer_.depth); d != nullptr && d->renderbuffer != 0) {
    glBindRenderbuffer(GL_RENDERBUFFER, d->renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  }
  backBufferStorageFull_ = full;
}

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

void GR_OpenGLDevice::ApplyStencil() {
  glStencilFunc(CompareOf(rs_[D3DRS_STENCILFUNC]), static_cast<GLint>(rs_[D3DRS_STENCILREF]), rs_[D3DRS_STENCILMASK]);
  glStencilOp(StencilOpOf(rs_[D3DRS_STENCILFAIL]), StencilOpOf(rs_[D3DRS_STENCILZFAIL]),
              StencilOpOf(rs_[D3DRS_STENCILPASS]));
  glStencilMask(rs_[D3DRS_STENCILWRITEMASK]);
}

// In a target, window coordinates equal Direct3D's screen coordinates (y
// down), so a triangle Direct3D sees clockwise OpenGL counts counter-
// clockwise; in the window (y up) the two agree.
void GR_OpenGLDevice::ApplyCulling() {
  uint32_t mode = rs_[D3DRS_CULLMODE];
  if (mode != D3DCULL_CW && mode != D3DCULL_CCW) {
    glDisable(GL_CULL_FACE);
    return;
  }
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  const bool cullCounterClockwise = mode == D3DCULL_CCW;
  glFrontFace(cullCounterClockwise != DrawingIntoWindow() ? GL_CCW : GL_CW);
}

void GR_OpenGLDevice::ApplyFog() {
  fixed_.fogMode = 0;
  fixed_.fogSource = 0;
  if (rs_[D3DRS_FOGENABLE] != 0) {
    const float* p = fixed_.projection;
    bool affine = p[3] == 0.0f && p[7] == 0.0f && p[11] == 0.0f && p[15] == 1.0f;
    if (rs_[D3DRS_FOGTABLEMODE] != D3DFOG_NONE) {
      fixed_.fogMode = static_cast<int>(rs_[D3DRS_FOGTABLEMODE]);
      fixed_.fogSource = affine ? 0 : 1;  // device depth, or w for a perspective projection
    } else if (rs_[D3DRS_FOGVERTEXMODE] != D3DFOG_NONE) {
      fixed_.fogMode = static_cast<int>(rs_[D3DRS_FOGVERTEXMODE]);
      fixed_.fogSource = rs_[D3DRS_RANGEFOGENABLE] ? 2 : 1;
    }
  }
  ColourOf(rs_[D3DRS_FOGCOLOR], fixed_.fogColour);
  fixed_.fogStart = std::bit_cast<float>(rs_[D3DRS_FOGSTART]);
  fixed_.fogEnd = std::bit_cast<float>(rs_[D3DRS_FOGEND]);
  fixed_.fogDensity = std::bit_cast<float>(rs_[D3DRS_FOGDENSITY]);
  fixedDirty_ = true;
}

void GR_OpenGLDevice::SetRenderState(uint32_t state, uint32_t value) {
  if (state >= GR_D3DRS_COUNT) return;
  rs_[state] = value;
  switch (state) {
    case D3DRS_ZENABLE: value ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); break;
    case D3DRS_ZWRITEENABLE: glDepthMask(value ? GL_TRUE : GL_FALSE); break;
    case D3DRS_ZFUNC: glDepthFunc(CompareOf(value)); break;
    case D3DRS_FILLMODE:
      glPolygonMode(GL_FRONT_AND_BACK, value == D3DFILL_POINT       ? GL_POINT
                                       : value == D3DFILL_WIREFRAME ? GL_LINE
                                                                    : GL_FILL);
      break;
    case D3DRS_SHADEMODE:
      flatShading_ = value == D3DSHADE_FLAT;
      fixedDirty_ = true;
      break;
    case D3DRS_ALPHABLENDENABLE: value ? glEnable(GL_BLEND) : glDisable(GL_BLEND); break;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND: glBlendFunc(BlendOf(rs_[D3DRS_SRCBLEND]), BlendOf(rs_[D3DRS_DESTBLEND])); break;
    case D3DRS_CULLMODE: ApplyCulling(); break;
    // clang-format off
    case D3DRS_ALPHATESTENABLE: fixed_.alphaTest = value != 0; fixedDirty_ = true; break;
    case D3DRS_ALPHAFUNC: fixed_.alphaFunc = static_cast<int>(value); fixedDirty_ = true; break;
    case D3DRS_ALPHAREF: fixed_.alphaRef = static_cast<float>(value & 0xFF); fixedDirty_ = true; break;
    // clang-format on
    case D3DRS_FOGENABLE:
    case D3DRS_FOGCOLOR:
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_FOGVERTEXMODE:
    case D3DRS_RANGEFOGENABLE: ApplyFog(); break;
    case D3DRS_STENCILENABLE: value ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST); break;
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
    case D3DRS_STENCILFUNC:
    case D3DRS_STENCILREF:
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK: ApplyStencil(); break;
    case D3DRS_COLORWRITEENABLE: glColorMask(value & 1, (value >> 1) & 1, (value >> 2) & 1, (value >> 3) & 1); break;
    // clang-format off
    case D3DRS_LIGHTING: fixed_.lighting = value != 0; fixedDirty_ = true; break;
    case D3DRS_NORMALIZENORMALS: fixed_.normalize = value != 0; fixedDirty_ = true; break;
    case D3DRS_AMBIENT: ColourOf(value, fixed_.ambient); fixedDirty_ = true; break;
    // clang-format on
    default: break;
  }
}

void GR_OpenGLDevice::SetSamplerState(uint32_t stage, uint32_t state, uint32_t value) {
  if (stage >= 8) return;
  GLuint s = samplers_[stage];
  switch (state) {
    case D3DSAMP_MAGFILTER:
      glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, value == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
      break;
    case D3DSAMP_MINFILTER:
      glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, value == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
      break;
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV: {
      GLenum wrap = value == D3DTADDRESS_CLAMP    ? GL_CLAMP_TO_EDGE
                    : value == D3DTADDRESS_MIRROR ? GL_MIRRORED_REPEAT
                                                  : GL_REPEAT;
      glSamplerParameteri(s, state == D3DSAMP_ADDRESSU ? GL_TEXTURE_WRAP_S : GL_TEXTURE_WRAP_T, wrap);
      break;
    }
    default: break;
  }
}

void GR_OpenGLDevice::SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) {
  if (stage != 0) return;  // the built-in program combines one stage
  int v = static_cast<int>(value);
  switch (state) {
    case D3DTSS_COLOROP: fixed_.colourOp = v; break;
    case D3DTSS_COLORARG1: fixed_.colourArg1 = v; break;
    case D3DTSS_COLORARG2: fixed_.colourArg2 = v; break;
    case D3DTSS_ALPHAOP: fixed_.alphaOp = v; break;
    case D3DTSS_ALPHAARG1: fixed_.alphaArg1 = v; break;
    case D3DTSS_ALPHAARG2: fixed_.alphaArg2 = v; break;
    default: return;
  }
  fixedDirty_ = true;
}

void GR_OpenGLDevice::SetTransform(uint32_t which, const float* m) {
  if (which == D3DTS_WORLD) std::memcpy(world_, m, sizeof world_);
  else if (which == D3DTS_VIEW) std::memcpy(view_, m, sizeof view_);
  else if (which == D3DTS_PROJECTION) std::memcpy(fixed_.projection, m, sizeof fixed_.projection);
  else return;
  Multiply(fixed_.worldView, world_, view_);
  NormalMatrixOf(fixed_.worldView, fixed_.normalMatrix);
  if (which == D3DTS_PROJECTION) ApplyFog();
  fixedDirty_ = true;
}

void GR_OpenGLDevice::SetViewport(const GR_Viewport& v) {
  viewport_ = v;
  const GLTexture* t = TargetTexture();
  glViewport(v.x, t != nullptr ? RowsFrom(t, v.y, v.height) : v.y, v.width, v.height);
  glDepthRange(v.minZ, v.maxZ);
  // Clip space is mirrored for targets (rows top first), not for the window;
  // pixel centres move half a pixel down the target's rows either way. The
  // rasteriser settles an edge or a line through a pixel's centre or
  // border the same way in both, which the mirror turns around: in the
  // window everything also goes up a 64th of a pixel (above the snapping
  // grid's step), so those ties fall as they do in a target.
  const bool window = DrawingIntoWindow();
  fixed_.mirrorY = window ? 1.0f : -1.0f;
  const float rowShift = window ? -(1.0f - 2.0f / 64.0f) : 1.0f;  // in half pixels
  fixed_.pixel[0] = v.width > 0 ? 1.0f / static_cast<float>(v.width) : 0.0f;
  fixed_.pixel[1] = v.height > 0 ? rowShift / static_cast<float>(v.height) : 0.0f;
  fixedDirty_ = true;
}

void GR_OpenGLDevice::SetDrawScissor(const int32_t* box) {
  drawScissor_ = box != nullptr;  // an empty box lets nothing through
  if (drawScissor_) std::copy(box, box + 4, drawScissorBox_);
}

// The draw scissor on for one draw into a render target, inside a scissor a
// tool set on the context; put back as it was after the draw.
class GR_OpenGLDevice::DrawScissorScope {
 public:
  explicit DrawScissorScope(GR_OpenGLDevice& d) {
    if (!d.drawScissor_ || d.TargetTexture() == nullptr || d.target_ == 0) return;
    on_ = true;
    outer_ = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (outer_) glGetIntegerv(GL_SCISSOR_BOX, box_);
    const GLint* b = d.drawScissorBox_;
    // A target's framebuffer keeps its rows top first: the box as it stands.
    GLint x0 = b[0], y0 = b[1], x1 = b[2], y1 = b[3];
    if (outer_) {
      x0 = std::max(x0, box_[0]), y0 = std::max(y0, box_[1]);
      x1 = std::min(x1, box_[0] + box_[2]), y1 = std::min(y1, box_[1] + box_[3]);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
  }
  ~DrawScissorScope() {
    if (!on_) return;
    if (outer_) glScissor(box_[0], box_[1], box_[2], box_[3]);
    else glDisable(GL_SCISSOR_TEST);
  }
  DrawScissorScope(const DrawScissorScope&) = delete;
  DrawScissorScope& operator=(const DrawScissorScope&) = delete;

 private:
  bool on_ = false, outer_ = false;
  GLint box_[4] = {};
};

void GR_OpenGLDevice::SetMaterial(const GR_Material& material) {
  material_ = material;
  const GR_ColorValue* from[2] = {&material.ambient, &material.emissive};
  float* to[2] = {fixed_.materialAmbient, fixed_.materialEmissive};
  for (int k = 0; k < 2; ++k) {
    to[k][0] = from[k]->r, to[k][1] = from[k]->g, to[k][2] = from[k]->b, to[k][3] = from[k]->a;
  }
  fixedDirty_ = true;
}

void GR_OpenGLDevice::SetLight(uint32_t index, const GR_Light& light) {
  if (index < GR_GL_MAX_LIGHTS) lights_[index] = light;
  fixedDirty_ = true;
}

void GR_OpenGLDevice::LightEnable(uint32_t index, bool on) {
  if (index < GR_GL_MAX_LIGHTS) lightOn_[index] = on;
  fixedDirty_ = true;
}

// Lights are given in world space; the program works in eye space.
void GR_OpenGLDevice::PrepareLights() {
  int n = 0;
  for (int i = 0; i < GR_GL_MAX_LIGHTS; ++i) {
    if (!lightOn_[i]) continue;
    const GR_Light& l = lights_[i];
    bool directional = l.type == D3DLIGHT_DIRECTIONAL;
    const float* v = directional ? l.direction : l.position;
    float w = directional ? 0.0f : 1.0f;
    for (int c = 0; c < 3; ++c)
      fixed_.lightVector[n][c] = v[0] * view_[c] + v[1] * view_[4 + c] + v[2] * view_[8 + c] + w * view_[12 + c];
    fixed_.lightVector[n][3] = w;
    fixed_.lightType[n] = static_cast<int>(l.type);
    const GR_ColorValue* colours[2] = {&l.diffuse, &l.ambient};
    float* outs[2] = {fixed_.lightDiffuse[n], fixed_.lightAmbient[n]};
    for (int k = 0; k < 2; ++k) {
      outs[k][0] = colours[k]->r;
      outs[k][1] = colours[k]->g;
      outs[k][2] = colours[k]->b;
      outs[k][3] = colours[k]->a;
    }
    fixed_.lightAttenuation[n][0] = l.attenuation0;
    fixed_.lightAttenuation[n][1] = l.attenuation1;
    fixed_.lightAttenuation[n][2] = l.attenuation2;
    fixed_.lightAttenuation[n][3] = l.range;
    ++n;
  }
  fixed_.lightCount = n;
}

// ---------------------------------------------------------------------------
// Textures and targets
// ---------------------------------------------------------------------------

GR_Texture GR_OpenGLDevice::CreateTexture(int32_t width, int32_t height, GR_TextureUsage usage) {
  if (usage == GR_TEXTURE_COMPRESSED && !OffersCompressedTextures()) usage = GR_TEXTURE_PLAIN;
  return AddTexture(width, height, usage, usage == GR_TEXTURE_RENDERTARGET ? GR_POOL_DEFAULT : GR_POOL_MANAGED);
}

GR_Texture GR_OpenGLDevice::CreatePoolTexture(int32_t width, int32_t height, GR_TexturePool pool) {
  return pool <= GR_POOL_SYSTEMMEM ? AddTexture(width, height, GR_TEXTURE_PLAIN, pool) : 0;
}

GR_Texture GR_OpenGLDevice::AddTexture(int32_t width, int32_t height, GR_TextureUsage usage, GR_TexturePool pool) {
  GLint max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  if (width < 1 || height < 1 || width > max || height > max) return 0;
  GLTexture t;
  t.width = width;
  t.height = height;
  t.usage = usage;
  t.pool = pool;
  // A render target's pixels live on the device: the memory its lock reads
  // them back into is made for each lock. A plain texture starts as zeros:
  // its memory image's when it keeps one, else given to the driver in bands.
  if (KeepsMemory(t)) t.memory.assign(static_cast<size_t>(width) * height, 0);
  if (pool == GR_POOL_SYSTEMMEM) return textures_.Add(std::move(t));  // never drawn from
  glGenTextures(1, &t.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat(t), width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
               t.memory.empty() ? nullptr : t.memory.data());
  if (pool == GR_POOL_MANAGED && t.memory.empty()) GL_ZeroTexture(width, height);
  if (usage == GR_TEXTURE_RENDERTARGET) {
    MakeFramebuffer(t, true);
    if (samples_ > 1) MakeMultisampled(t, samples_);
    HoldWholeClear(t, 0);
    RebindTarget();
  }
  GR_Texture handle = textures_.Add(std::move(t));
  RebindStage0();
  return handle;
}

bool GR_OpenGLDevice::UpdateTexture(GR_Texture source, GR_Texture destination) {
  const GLTexture* from = textures_.Find(source);
  GLTexture* to = textures_.Find(destination);
  if (from == nullptr || to == nullptr || from->pool != GR_POOL_SYSTEMMEM || to->pool != GR_POOL_DEFAULT ||
      from->width != to->width || from->height != to->height)
    return false;
  ApplyWholeClear(*to);  // a target's depth and stencil
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, to->id);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, to->width, to->height, GL_BGRA, GL_UNSIGNED_BYTE, from->memory.data());
  RebindStage0();
  Refilled(*to);  // a multisampled target's samples take the image, not the texture alone
  return true;
}

uint32_t GR_OpenGLDevice::SetPriority(GR_Texture texture, uint32_t priority) {
  GLTexture* t = textures_.Find(texture);
  if (t == nullptr) return 0;
  return std::exchange(t->priority, priority);
}

GR_DepthStencil GR_OpenGLDevice::CreateDepthStencilSurface(int32_t width, int32_t height) {
  GLint max = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max);
  if (width < 1 || height < 1 || width > max || height > max) return 0;
  return MakeDepthStencil(width, height, samples_, false);
}

void GR_OpenGLDevice::ReleaseDepthStencilSurface(GR_DepthStencil surface) {
  GLDepthStencil* d = depthStencils_.Find(surface);
  if (d == nullptr || d->owned) return;
  // Targets holding it get their own back.
  auto restore = [&](GLTexture& t) {
    if (t.attached == surface) AttachDepth(t, t.depth);
  };
  textures_.ForEach(restore);
  restore(backBuffer_);
  if (depth_ == surface) depth_ = TargetTexture() != nullptr ? TargetTexture()->depth : 0;
  RebindTarget();
  glDeleteRenderbuffers(1, &d->renderbuffer);
  depthStencils_.Remove(surface);
}

bool GR_OpenGLDevice::SetDepthStencilSurface(GR_DepthStencil surface) {
  GLTexture* t = TargetTexture();
  if (t == nullptr) return false;
  if (surface != 0) {
    const GLDepthStencil* d = depthStencils_.Find(surface);
    if (d == nullptr || d->width < t->width || d->height < t->height || d->samples != t->ms.samples) return false;
  }
  ApplyWholeClear(*t);  // into the target's own depth-stencil surface
  // The window's framebuffer has its own depth-stencil buffer only: the
  // frame goes on in the back buffer's framebuffer object.
  if (t == &backBuffer_ && inWindow_ && surface != backBuffer_.depth) LeaveWindow();
  if (t->attached != surface) AttachDepth(*t, surface);
  depth_ = surface;
  RebindTarget();
  return true;
}

// Moves the frame drawn so far from the window into the back buffer's
// framebuffer object (depth and stencil too), where the rest of the frame
// goes; Present then copies it to the window as usual.
void GR_OpenGLDevice::LeaveWindow() {
  MirrorBackBuffer(false, GL_COLOR_BUFFER_BIT);
  MirrorBackBuffer(false, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  PlaceBackBuffer(false);
}

// Copies buffers of the back buffer between the window's framebuffer and the
// back buffer's own (single-sampled) one, turning the rows over.
void GR_OpenGLDevice::MirrorBackBuffer(bool intoWindow, GLbitfield buffers) {
  if (!intoWindow) SizeBackBufferStorage(true);
  ApplyHeldClear();
  if (intoWindow) AwaitWindow();
  const GLint w = backBuffer_.width, h = backBuffer_.height;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, intoWindow ? backBuffer_.fbo : 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, intoWindow ? 0 : backBuffer_.fbo);
  glBlitFramebuffer(0, 0, w, h, 0, h, w, 0, buffers, GL_NEAREST);
}

void GR_OpenGLDevice::ReleaseTexture(GR_Texture texture) {
  GLTexture* t = textures_.Find(texture);
  if (t == nullptr) return;
  if (texture == target_) SetRenderTarget(0);
  for (uint32_t slot = 1; slot <= 3; ++slot)
    if (extras_[slot - 1] == texture) SetRenderTargetAt(slot, 0);
  for (uint32_t stage = 0; stage < 8; ++stage)
    if (bound_[stage] == texture) SetTexture(stage, 0);
  FreeGL(*t);
  textures_.Remove(texture);
}

bool GR_OpenGLDevice::LockRect(GR_Texture texture, GR_LockedRect* out) {
  GLTexture* t = textures_.Find(texture);
  if (t == nullptr) return false;
  if (t->usage == GR_TEXTURE_RENDERTARGET) {  // what was drawn into it
    t->memory.resize(static_cast<size_t>(t->width) * t->height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ReadFbo(t));
    glReadPixels(0, 0, t->width, t->height, GL_BGRA, GL_UNSIGNED_BYTE, t->memory.data());
    RebindTarget();
  } else if (t->pool == GR_POOL_DEFAULT) {
    return false;                  // on the device alone
  } else if (t->memory.empty()) {  // what the driver holds, for the time of the lock
    t->memory.resize(static_cast<size_t>(t->width) * t->height);
    ReadTexture(texture, t->memory.data());
  }
  out->pitch = t->width * 4;
  out->bits = reinterpret_cast<uint8_t*>(t->memory.data());
  return true;
}

bool GR_OpenGLDevice::WriteTexture(GR_Texture texture, const uint32_t* pixels) {
  GLTexture* t = textures_.Find(texture);
  if (t == nullptr || !PlainInDriver(*t) || !t->memory.empty()) return GraphicsDevice::WriteTexture(texture, pixels);
  return WriteTextureRect(texture, GR_DeviceRect{0, 0, t->width, t->height}, pixels, t->width);
}

// Straight into the driver's texture, rows `pitch` pixels apart; a locked
// texture or one that keeps its memory image goes through the lock.
bool GR_OpenGLDevice::WriteTextureRect(GR_Texture texture, const GR_DeviceRect& r, const uint32_t* pixels,
                                       int32_t pitch) {
  GLTexture* t = textures_.Find(texture);
  if (t == nullptr || !PlainInDriver(*t) || !t->memory.empty())
    return GraphicsDevice::WriteTextureRect(texture, r, pixels, pitch);
  if (!GR_RectInside(r, t->width, t->height)) return false;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t->id);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
  glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, GL_BGRA, GL_UNSIGNED_BYTE,
                  pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  RebindStage0();
  return true;
}

void GR_OpenGLDevice::UnlockRect(GR_Texture texture) {
  GLTexture* t = textures_.Find(texture);
  if (t == nullptr || t->id == 0 || t->memory.empty()) return;
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t->id);
  // A compressed texture is given its image again whole: the driver
  // compresses it (a part would have to fall on 4 x 4 blocks).
  if (t->usage == GR_TEXTURE_COMPRESSED)
    glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat(*t), t->width, t->height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 t->memory.data());
  else glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width, t->height, GL_BGRA, GL_UNSIGNED_BYTE, t->memory.data());
  // Every lock of a render target reads its pixels back afresh, so its copy
  // is needed only for the time of the lock, as a plain texture's is.
  if (!KeepsMemory(*t)) std::vector<uint32_t>().swap(t->memory);
  RebindStage0();
  Refilled(*t);  // a multisampled target draws on from what was written
}

bool GR_OpenGLDevice::GetTextureSize(GR_Texture texture, int32_t* width, int32_t* height) {
  GLTexture* t = textures_.Find(texture);
  if (t == nullptr) return false;
  *width = t->width;
  *height = t->height;
  return true;
}

void GR_OpenGLDevice::SetTexture(uint32_t stage, GR_Texture texture) {
  if (stage >= 8) return;
  GLTexture* t = textures_.Find(texture);
  if (t != nullptr && t->id == 0) t = nullptr;  // system memory: not drawn from
  GR_Texture handle = t != nullptr ? texture : 0;
  if (bound_[stage] == handle) return;
  if (t != nullptr) ApplyWholeClear(*t);  // to be sampled
  bound_[stage] = handle;
  glActiveTexture(GL_TEXTURE0 + stage);
  glBindTexture(GL_TEXTURE_2D, t != nullptr ? t->id : 0);
  glActiveTexture(GL_TEXTURE0);
  if (stage == 0) {
    fixed_.hasTexture = t != nullptr;
    fixedDirty_ = true;
  }
}

// A multisampled target draws with its companions' multisampled buffers.
void GR_OpenGLDevice::AttachExtras(const GLTexture& t, bool attach) {
  glBindFramebuffer(GL_FRAMEBUFFER, OwnFbo(&t));
  for (uint32_t i = 0; i < 3; ++i) {
    const GLTexture* extra = attach ? textures_.Find(extras_[i]) : nullptr;
    if (t.ms.fbo != 0)
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1 + i, GL_RENDERBUFFER,
                                extra != nullptr ? extra->ms.colour : 0);
    else
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1 + i, GL_TEXTURE_2D, extra != nullptr ? extra->id : 0,
                             0);
  }
  const GLenum first = GL_COLOR_ATTACHMENT0;
  glDrawBuffers(1, &first);
  drawBuffers_ = 1;
}

// The current target's framebuffer without its companions, as every other
// framebuffer is.
void GR_OpenGLDevice::DropExtras() {
  const bool any = extras_[0] != 0 || extras_[1] != 0 || extras_[2] != 0;
  std::fill(std::begin(extras_), std::end(extras_), 0);
  GLTexture* current = target_ != 0 ? textures_.Find(target_) : nullptr;
  if (any && current != nullptr) AttachExtras(*current, false);
}

void GR_OpenGLDevice::SelectDrawBuffers(bool all) {
  if (target_ == 0) return;
  GLsizei count = 1;
  if (all)
    for (GLsizei i = 0; i < 3; ++i)
      if (extras_[i] != 0) count = i + 2;
  if (count == drawBuffers_) return;
  GLenum buffers[4] = {GL_COLOR_ATTACHMENT0, GL_NONE, GL_NONE, GL_NONE};
  for (GLsizei i = 1; i < count; ++i) buffers[i] = extras_[i - 1] != 0 ? GL_COLOR_ATTACHMENT0 + GLenum(i) : GL_NONE;
  glDrawBuffers(count, buffers);
  drawBuffers_ = count;
}

bool GR_OpenGLDevice::SetRenderTargetAt(uint32_t slot, GR_Texture target) {
  GLTexture* current = target_ != 0 ? textures_.Find(target_) : nullptr;
  if (slot < 1 || slot > 3 || current == nullptr) return false;
  // Targets drawn together have one sample count, as in Direct3D.
  GLTexture* extra = target != 0 ? RenderTargetOf(target) : nullptr;
  if (target != 0 && (target == target_ || extra == nullptr || extra->ms.samples != current->ms.samples)) return false;
  if (extra != nullptr) ApplyWholeClear(*extra);  // drawn and cleared with the current target
  extras_[slot - 1] = target;
  AttachExtras(*current, true);
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo(current));
  return true;
}

bool GR_OpenGLDevice::SetRenderTarget(GR_Texture target) {
  GLTexture* t = target != 0 ? textures_.Find(target) : &backBuffer_;
  if (t == nullptr || t->usage != GR_TEXTURE_RENDERTARGET) return false;
  // The companions move to the new target; the back buffer takes none.
  GLTexture* previous = target_ != 0 ? textures_.Find(target_) : nullptr;
  const bool extras = extras_[0] != 0 || extras_[1] != 0 || extras_[2] != 0;
  if (extras && previous != nullptr) AttachExtras(*previous, false);
  if (target == 0) std::fill(std::begin(extras_), std::end(extras_), 0);
  else if (extras) AttachExtras(*t, true);
  drawBuffers_ = 1;
  target_ = target;
  if (t->attached != t->depth) AttachDepth(*t, t->depth);
  glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo(t));
  depth_ = t->depth;
  // As in Direct3D, a new target brings a viewport of its full size.
  SetViewport(GR_Viewport{0, 0, t->width, t->height, 0.0f, 1.0f});
  ApplyCulling();  // the target's orientation
  return true;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void GR_OpenGLDevice::DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* data, uint32_t stride) {
  const uint32_t vertices = GR_VerticesForPrimitives(type, primitiveCount);
  if (vertices == 0 || data == nullptr) return;
  if (declarations_.Find(declaration_) == nullptr && (fvf_ & D3DFVF_XYZ) == 0) return;
  const uint64_t bytes = uint64_t(vertices) * stride;
  if (bytes > streamSize_ || stream_ == 0) {
    vertexBuffers_.Release(stream_);
    while (streamSize_ < bytes) streamSize_ *= 2;
    stream_ = vertexBuffers_.Create(nullptr, streamSize_, true);
    streamOffset_ = streamSize_;
  }
  // Written after what earlier draws read; from the start again (discarding,
  // so onto memory no draw still reads) when the ring is full.
  uint32_t flags = GR_LOCK_NOOVERWRITE;
  if (streamOffset_ + bytes > streamSize_) {
    streamOffset_ = 0;
    flags = GR_LOCK_DISCARD;
  }
  void* room = vertexBuffers_.Lock(stream_, streamOffset_, uint32_t(bytes), flags);
  if (room == nullptr) return;
  std::memcpy(room, data, bytes);
  vertexBuffers_.Unlock(stream_);
  const uint32_t offset = streamOffset_;
  streamOffset_ += uint32_t((bytes + 15) & ~uint64_t{15});
  DrawPrimitive(type, primitiveCount, stream_, offset, stride);
}

void GR_OpenGLDevice::SetFVFAttributes(uintptr_t offset, uint32_t stride) {
  auto attribute = [&](GLuint index, bool present, GLint size, GLenum kind, GLboolean norm, uintptr_t bytes) {
    if (!present) {
      glDisableVertexAttribArray(index);
      return;
    }
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, kind, norm, static_cast<GLsizei>(stride), reinterpret_cast<void*>(offset));
    offset += bytes;
  };
  for (GLuint extra = GR_GL_TEXCOORD + 1; extra < kLayoutAttributes; ++extra) glDisableVertexAttribArray(extra);
  attribute(GR_GL_POSITION, true, 3, GL_FLOAT, GL_FALSE, 12);
  attribute(GR_GL_NORMAL, (fvf_ & D3DFVF_NORMAL) != 0, 3, GL_FLOAT, GL_FALSE, 12);
  attribute(GR_GL_COLOUR, (fvf_ & D3DFVF_DIFFUSE) != 0, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
  attribute(GR_GL_TEXCOORD, (fvf_ & D3DFVF_TEX1) != 0, 2, GL_FLOAT, GL_FALSE, 8);
  if ((fvf_ & D3DFVF_DIFFUSE) == 0) glVertexAttrib4f(GR_GL_COLOUR, 1, 1, 1, 1);  // Direct3D's default diffuse
  SetHasNormal((fvf_ & D3DFVF_NORMAL) != 0);
  SetPacked(false, 0);
}

// Each element goes to the attribute its usage names (the locations game
// shaders bind their in_ names to); usages without one are not read.
void GR_OpenGLDevice::SetLayoutAttributes(const std::vector<GR_VertexElement>& layout, uintptr_t offset,
                                          uint32_t stride) {
  bool present[kLayoutAttributes] = {};
  bool hasNormal = false;
  for (const GR_VertexElement& e : layout) {
    const int location = LayoutLocation(e.usage, e.usageIndex);
    if (location < 0 || present[location]) continue;
    present[location] = true;
    hasNormal = hasNormal || e.usage == GR_USAGE_NORMAL;
    const void* at = reinterpret_cast<void*>(offset + e.offset);
    const GLuint index = GLuint(location);
    glEnableVertexAttribArray(index);
    if (e.type == GR_VERTEX_COLOUR_ARGB) {
      glVertexAttribPointer(index, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(stride), at);
    } else if (e.type == GR_VERTEX_UBYTE4) {
      glVertexAttribPointer(index, 4, GL_UNSIGNED_BYTE, GL_FALSE, GLsizei(stride), at);
    } else {
      glVertexAttribPointer(index, GLint(e.type), GL_FLOAT, GL_FALSE, GLsizei(stride), at);
    }
  }
  for (GLuint index = 0; index < kLayoutAttributes; ++index)
    if (!present[index]) glDisableVertexAttribArray(index);
  if (!present[GR_GL_COLOUR]) glVertexAttrib4f(GR_GL_COLOUR, 1, 1, 1, 1);
  SetHasNormal(hasNormal);
  SetPacked(false, 0);
}

int GR_OpenGLDevice::LayoutLocation(uint8_t usage, uint8_t index) {
  switch (usage) {
    case GR_USAGE_POSITION: return index == 0 ? int(GR_GL_POSITION) : -1;
    case GR_USAGE_NORMAL: return index == 0 ? int(GR_GL_NORMAL) : -1;
    case GR_USAGE_COLOUR: return index == 0 ? int(GR_GL_COLOUR) : index == 1 ? 11 : -1;
    case GR_USAGE_TEXCOORD: return index < 8 ? int(GR_GL_TEXCOORD) + index : -1;
    case GR_USAGE_BLENDWEIGHT: return index == 0 ? 12 : -1;
    case GR_USAGE_BLENDINDICES: return index == 0 ? 13 : -1;
    case GR_USAGE_TANGENT: return index == 0 ? 14 : -1;
    case GR_USAGE_BINORMAL: return index == 0 ? 15 : -1;
    default: return -1;
  }
}

void GR_OpenGLDevice::SetPacked(bool packed, float z) {
  if (fixed_.packed[0] != (packed ? 1.0f : 0.0f) || fixed_.packed[1] != z) {
    fixed_.packed[0] = packed ? 1.0f : 0.0f;
    fixed_.packed[1] = z;
    fixedDirty_ = true;
  }
}

void GR_OpenGLDevice::SetHasNormal(bool hasNormal) {
  if (fixed_.hasNormal != hasNormal) {
    fixed_.hasNormal = hasNormal;
    fixedDirty_ = true;
  }
}

void GR_OpenGLDevice::DrawArrays(uint32_t type, uint32_t vertices, const float* oneColour,
                                 const float* pointsViewport) {
  const bool depthOrStencil = rs_[D3DRS_ZENABLE] != 0 || rs_[D3DRS_STENCILENABLE] != 0;
  if (GLTexture* t = target_ != 0 ? TargetTexture() : nullptr) ApplyWholeClear(*t);
  if (target_ == 0) {
    ApplyHeldClear(depthOrStencil ? kAllBuffers : GLbitfield{GL_COLOR_BUFFER_BIT});
  } else if (depthOrStencil) {
    if (GLTexture* t = TargetTexture(); DepthNotMade(t) != nullptr) {
      MakeDepthNow(*t);
      glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo(t));
    }
  }
  ResolveBoundTargets();
  MarkDrawn();
  const GR_GLShaderProgram* game = shaders_.Find(shader_);
  SelectDrawBuffers(game != nullptr);
  if (game != nullptr) {
    glUseProgram(game->program);
    glUniform3f(game->clip, fixed_.pixel[0], fixed_.pixel[1], fixed_.mirrorY);
    if (game->fragCoord >= 0) {
      // gl_FragCoord.y counts the window's rows from the bottom.
      const bool window = DrawingIntoWindow();
      glUniform2f(game->fragCoord, window ? float(backBuffer_.height) : 0.0f, window ? -1.0f : 1.0f);
    }
  } else {
    // One colour shades flat and smooth alike; outside the plain state it
    // reaches the full program as every vertex's colour.
    const bool plain = GR_GL_IsPlain(fixed_);
    const bool points = pointsViewport != nullptr;
    GR_GLProgram& program = points                          ? PointProgram(oneColour != nullptr)
                            : oneColour != nullptr && plain ? oneColour_
                            : flatShading_                  ? flat_
                            : plain                         ? plain_
                                                            : smooth_;
    program.Use();
    if (fixedDirty_ || uploaded_ != &program) {
      if (fixed_.lighting) PrepareLights();
      program.Upload(fixed_);
      fixedDirty_ = false;
      uploaded_ = &program;
    }
    if (oneColour != nullptr && (points || plain)) program.UploadColour(oneColour);
    if (points) program.UploadViewport(pointsViewport);
    else if (oneColour != nullptr) glVertexAttrib4fv(GR_GL_COLOUR, oneColour);
  }
  const DrawScissorScope scissor(*this);
  // Drawn through the identity index list: Mesa's software rasteriser takes
  // a much slower path for unindexed draws. Lists longer than the index list
  // go in pieces of whole primitives; longer strips and fans unindexed.
  if (type == GR_PT_QUADLIST) {
    const auto* quadIndices = reinterpret_cast<const void*>(uintptr_t{kIdentityIndices} * sizeof(uint16_t));
    for (uint32_t first = 0; first < vertices / 4; first += kIndexedQuads) {
      const uint32_t count = std::min(vertices / 4 - first, kIndexedQuads);
      glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, quadIndices, GLint(first * 4));
    }
    return;
  }
  const GLenum mode = PrimitiveOf(type);
  const bool list = type == D3DPT_POINTLIST || type == D3DPT_LINELIST || type == D3DPT_TRIANGLELIST;
  if (!list && vertices > kIdentityIndices) {
    glDrawArrays(mode, 0, GLsizei(vertices));
    return;
  }
  for (uint32_t first = 0; first < vertices; first += kIdentityIndices) {
    const uint32_t count = std::min(vertices - first, kIdentityIndices);
    glDrawElementsBaseVertex(mode, GLsizei(count), GL_UNSIGNED_SHORT, nullptr, GLint(first));
  }
}

GR_VertexDecl GR_OpenGLDevice::CreateVertexDeclaration(const GR_VertexElement* elements, uint32_t count) {
  if (elements == nullptr || count == 0) return 0;
  return declarations_.Add(std::vector<GR_VertexElement>(elements, elements + count));
}

void GR_OpenGLDevice::ReleaseVertexDeclaration(GR_VertexDecl declaration) {
  if (declaration == declaration_) declaration_ = 0;
  declarations_.Remove(declaration);
}

void GR_OpenGLDevice::SetVertexDeclaration(GR_VertexDecl declaration) {
  declaration_ = declarations_.Find(declaration) != nullptr ? declaration : 0;
}

void GR_OpenGLDevice::DrawPrimitive(uint32_t type, uint32_t primitiveCount, GR_VertexBuffer buffer, uint32_t offset,
                                    uint32_t stride) {
  const std::vector<GR_VertexElement>* layout = declarations_.Find(declaration_);
  const uint32_t vertices = GR_VerticesForPrimitives(type, primitiveCount);
  if (vertices == 0 || (layout == nullptr && (fvf_ & D3DFVF_XYZ) == 0)) return;
  if (!vertexBuffers_.BindForDraw(buffer, offset + uint64_t(vertices) * stride)) return;
  if (layout != nullptr) SetLayoutAttributes(*layout, offset, stride);
  else SetFVFAttributes(offset, stride);
  DrawArrays(type, vertices);
}

// The built-in programs read packed vertices as they are, and rectangles as
// points where those land as the rectangles' triangles would; a game shader
// reads the whole layout, so for one they are drawn unpacked, as are
// rectangles that do not go as points.
void GR_OpenGLDevice::DrawPrimitivePacked2D(uint32_t type, uint32_t primitiveCount, GR_VertexBuffer buffer,
                                            uint32_t offset, const Packed2DForm& form) {
  const uint32_t stride = GR_PackedStride(form);
  const uint32_t vertices = form.rects ? primitiveCount : GR_VerticesForPrimitives(type, primitiveCount);
  if (vertices == 0 || !vertexBuffers_.BindForDraw(buffer, offset + uint64_t(vertices) * stride)) return;
  float viewport[4];
  if (shaders_.Find(shader_) != nullptr || (form.rects && !DrawsRectsAsPoints(form, viewport))) {
    DrawUnpacked(type, primitiveCount, offset, vertices, form);
    return;
  }
  SetPackedAttributes(offset, form);
  float colour[4];
  if (form.oneColour) ColourOf(form.colour, colour);
  const float* one = form.oneColour ? colour : nullptr;
  if (!form.rects) {
    DrawArrays(type, vertices, one);
    return;
  }
  glEnable(GL_PROGRAM_POINT_SIZE);
  DrawArrays(D3DPT_POINTLIST, vertices, one, viewport);
  glDisable(GL_PROGRAM_POINT_SIZE);
  GR_GL_CountRectPointDraw(DrawingIntoWindow());
}

// Records hold the two corners and the two texture coordinates, vertices a
// corner and its coordinates; the colour, when there is one, follows.
void GR_OpenGLDevice::SetPackedAttributes(uint32_t offset, const Packed2DForm& form) {
  const uint32_t stride = GR_PackedStride(form);
  const GLint corners = form.rects ? 4 : 2;
  const size_t texcoord = form.rects       ? offsetof(Packed2DRect, u0)
                          : form.oneColour ? offsetof(Packed2DOneColourVertex, u)
                                           : offsetof(Packed2DVertex, u);
  for (GLuint index = 0; index < kLayoutAttributes; ++index)
    if (index != GR_GL_POSITION && index != GR_GL_COLOUR && index != GR_GL_TEXCOORD) glDisableVertexAttribArray(index);
  const auto at = [offset](size_t field) { return reinterpret_cast<void*>(uintptr_t{offset} + field); };
  glEnableVertexAttribArray(GR_GL_POSITION);
  glEnableVertexAttribArray(GR_GL_TEXCOORD);
  glVertexAttribPointer(GR_GL_POSITION, corners, GL_FLOAT, GL_FALSE, GLsizei(stride), at(0));
  glVertexAttribPointer(GR_GL_TEXCOORD, corners, GL_UNSIGNED_SHORT, GL_FALSE, GLsizei(stride), at(texcoord));
  SetHasNormal(false);
  SetPacked(true, form.z);
  if (form.oneColour) {
    glDisableVertexAttribArray(GR_GL_COLOUR);
    return;
  }
  glEnableVertexAttribArray(GR_GL_COLOUR);
  glVertexAttribPointer(GR_GL_COLOUR, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(stride),
                        at(form.rects ? offsetof(Packed2DRect, colour) : offsetof(Packed2DVertex, colour)));
}

// A point covers what the rectangle's triangles would only where nothing
// depends on them being triangles: the plain state, no culling (a point has
// no winding) or fill mode, one sample, a plane drawn a pixel a unit without
// turning, shear or perspective, and every rectangle within the largest
// point (and, as a rule, the rectangles filling most of their points). In
// the window's framebuffer as in ours: the program works in the
// framebuffer's rows, as the rasteriser does, whichever way they run.
bool GR_OpenGLDevice::DrawsRectsAsPoints(const Packed2DForm& form, float viewport[4]) {
  const GR_GLRectPoints mode = GR_GL_RectPointsMode();
  if (mode == GR_GLRectPoints::kNever ||
      (mode == GR_GLRectPoints::kWhereTheyFill && form.squares > kMostPointShade * form.area) ||
      !GR_GL_IsPlain(fixed_) || rs_[D3DRS_CULLMODE] != D3DCULL_NONE || rs_[D3DRS_FILLMODE] != D3DFILL_SOLID ||
      (TargetTexture() != nullptr && TargetTexture()->ms.samples > 0))
    return false;
  float m[16];
  GR_GL_WorldViewProjection(fixed_, m);
  // Row vectors: x y z w = (x, y, z, 1) m; x from x alone, y from y alone,
  // z from neither, w one.
  if (m[1] != 0 || m[2] != 0 || m[3] != 0 || m[4] != 0 || m[6] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1)
    return false;
  GLint box[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, box);
  // Over the whole target: the driver's triangles clipped at a smaller
  // viewport's edge land a texel over from where the exact coordinate does.
  const GLTexture* t = TargetTexture();
  if (t == nullptr || box[0] != 0 || box[1] != 0 || box[2] != t->width || box[3] != t->height) return false;
  viewport[0] = float(box[2]) * 0.5f, viewport[1] = float(box[3]) * 0.5f;
  viewport[2] = float(box[0]) + viewport[0], viewport[3] = float(box[1]) + viewport[1];
  // A unit of the plane a pixel each way, as the records' texels are, and
  // unmirrored: x to the right, y down the picture (down the rows of ours,
  // up the window's, which count from the bottom). A mirror would show the
  // texel on the other side of every tie the triangles settle (see
  // GR_PackRects2D).
  if (m[0] * viewport[0] != 1 || m[5] * viewport[1] * fixed_.mirrorY != -1 ||
      form.largest + 3 > pointSizeMost_)  // the program's pixel of margin each way, and one for rounding
    return false;
  if (!DrawingIntoWindow()) return !drawScissor_;  // a point may write a row past a scissor's edge
  // In the window the triangles settle a pixel centre on a texel column's
  // edge by their own rounding, which the program's exact coordinate does
  // not follow: not where columns may start on pixel centres (half a unit
  // past whole ones in a view at whole pixels, anywhere in another). Nor
  // inside a scissor: there Mesa's software rasteriser lets a point write the
  // row just past the box's edge.
  const float columnsAt = m[12] * viewport[0] + viewport[2];  // the window x of x 0
  return !form.halfUnitColumns && std::fabs(columnsAt - std::round(columnsAt)) < 1.0f / 1024 &&
         glIsEnabled(GL_SCISSOR_TEST) != GL_TRUE;
}

void GR_OpenGLDevice::DrawUnpacked(uint32_t type, uint32_t primitiveCount, uint32_t offset, uint32_t vertices,
                                   const Packed2DForm& form) {
  const uint32_t stride = GR_PackedStride(form);
  std::vector<unsigned char> packed(size_t(vertices) * stride);
  glGetBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(packed.size()), packed.data());
  struct Unpacked {
    float x, y, z;
    uint32_t colour;
    float u, v;
  };
  const auto units = [](uint16_t n) { return float(n) / 32768.0f; };
  std::vector<Unpacked> unpacked;
  unpacked.reserve(form.rects ? size_t(vertices) * 4 : vertices);
  for (uint32_t i = 0; i < vertices; ++i) {
    const unsigned char* p = packed.data() + size_t(i) * stride;
    uint32_t colour = form.colour;
    if (form.rects) {
      Packed2DRect r;
      std::memcpy(&r, p, form.oneColour ? sizeof(Packed2DOneColourRect) : sizeof r);
      if (!form.oneColour) colour = r.colour;
      const float u0 = units(r.u0), v0 = units(r.v0), u1 = units(r.u1), v1 = units(r.v1);
      unpacked.push_back({r.left, r.top, form.z, colour, u0, v0});
      unpacked.push_back({r.right, r.top, form.z, colour, u1, v0});
      unpacked.push_back({r.right, r.bottom, form.z, colour, u1, v1});
      unpacked.push_back({r.left, r.bottom, form.z, colour, u0, v1});
      continue;
    }
    const uint32_t texcoord = form.oneColour ? offsetof(Packed2DOneColourVertex, u) : offsetof(Packed2DVertex, u);
    float xy[2];
    uint16_t uv[2];
    std::memcpy(xy, p, sizeof xy);
    std::memcpy(uv, p + texcoord, sizeof uv);
    if (!form.oneColour) std::memcpy(&colour, p + offsetof(Packed2DVertex, colour), sizeof colour);
    unpacked.push_back({xy[0], xy[1], form.z, colour, units(uv[0]), units(uv[1])});
  }
  const uint32_t fvf = fvf_;
  const GR_VertexDecl declaration = declaration_;
  fvf_ = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
  declaration_ = 0;
  DrawPrimitiveUP(type, primitiveCount, unpacked.data(), sizeof(Unpacked));
  fvf_ = fvf;
  declaration_ = declaration;
}

// The present draws over every pixel the held colour clear would fill.
void GR_OpenGLDevice::DiscardBackBufferColour() {
  if (target_ == 0) held_.mask &= ~GLbitfield{GL_COLOR_BUFFER_BIT};
}

void GR_OpenGLDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) {
  ClearOrder c;
  if (flags & D3DCLEAR_TARGET) c.mask |= GL_COLOR_BUFFER_BIT;
  if (flags & D3DCLEAR_ZBUFFER) c.mask |= GL_DEPTH_BUFFER_BIT;
  if (flags & D3DCLEAR_STENCIL) c.mask |= GL_STENCIL_BUFFER_BIT;
  if (c.mask == 0) return;
  ColourOf(colour, c.colour);
  c.z = z;
  c.stencil = static_cast<GLint>(stencil);
  // A clear fills the viewport whatever the write masks say, inside a
  // scissor a tool set on the context (GR_RunWithDeviceContext), which stays.
  const GLTexture* t = TargetTexture();
  GLint* box = c.box;
  box[0] = viewport_.x, box[1] = t != nullptr ? RowsFrom(t, viewport_.y, viewport_.height) : viewport_.y;
  box[2] = viewport_.width, box[3] = viewport_.height;
  if (glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE) {
    GLint outer[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, outer);
    const GLint left = std::max(box[0], outer[0]), bottom = std::max(box[1], outer[1]);
    box[2] = std::max(0, std::min(box[0] + box[2], outer[0] + outer[2]) - left);
    box[3] = std::max(0, std::min(box[1] + box[3], outer[1] + outer[3]) - bottom);
    box[0] = left, box[1] = bottom;
  }
  if (target_ != 0) {
    const GLbitfield depthBits = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    GLTexture* target = TargetTexture();
    // A clear of the whole target's colour, and of the depth and stencil it
    // has made, takes the place of its held clear, and is held in turn where
    // it is one: a frame that clears a target and draws nothing into it (the
    // application surface of an empty room, shown by a copy) hands the
    // driver no pass of it.
    const bool whole = Covers(box, target->width, target->height) && (c.mask & GL_COLOR_BUFFER_BIT) != 0 &&
                       (DepthNotMade(target) != nullptr || (c.mask & depthBits) == depthBits);
    if (whole && HoldsAsWholeClear(*target, c)) {
      HoldWholeClear(*target, colour, true);
      return;
    }
    if (target->clearHeld) {
      if (whole) target->clearHeld = false;
      else ApplyWholeClear(*target);
    }
    // A clear of the whole of a depth-stencil surface not made yet gives it
    // the values it stands for; a clear of part of it needs it made.
    if (GLDepthStencil* d = DepthNotMade(target); d != nullptr && (c.mask & depthBits) != 0) {
      if (Covers(box, d->width, d->height)) {
        if (c.mask & GL_DEPTH_BUFFER_BIT) d->z = c.z;
        if (c.mask & GL_STENCIL_BUFFER_BIT) d->stencil = c.stencil;
        c.mask &= ~depthBits;
      } else {
        MakeDepthNow(*target);
        glBindFramebuffer(GL_FRAMEBUFFER, DrawFbo(target));
      }
    }
    if (c.mask != 0) ClearNow(c, true);  // a clear reaches every target
    MarkDrawn();
    return;
  }
  // A later clear of at least the same buffers and box replaces the held one.
  const GLint* h = held_.box;
  const bool covers = (c.mask & held_.mask) == held_.mask && box[0] <= h[0] && box[1] <= h[1] &&
                      box[0] + box[2] >= h[0] + h[2] && box[1] + box[3] >= h[1] + h[3];
  if (!covers) ApplyHeldClear();
  held_ = c;
}

void GR_OpenGLDevice::ClearNow(const ClearOrder& c, bool everyTarget) {
  glClearColor(c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
  glClearDepth(c.z);
  glClearStencil(c.stencil);
  const bool outerScissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  GLint outer[4] = {0, 0, 0, 0};
  if (outerScissor) glGetIntegerv(GL_SCISSOR_BOX, outer);
  glEnable(GL_SCISSOR_TEST);
  glScissor(c.box[0], c.box[1], c.box[2], c.box[3]);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFFFFFFFFu);
  if (everyTarget) SelectDrawBuffers(true);
  glClear(c.mask);
  if (outerScissor) glScissor(outer[0], outer[1], outer[2], outer[3]);
  else glDisable(GL_SCISSOR_TEST);
  RestoreWriteMasks();
}

void GR_OpenGLDevice::RestoreWriteMasks() {
  const uint32_t cw = rs_[D3DRS_COLORWRITEENABLE];
  glColorMask(cw & 1, (cw >> 1) & 1, (cw >> 2) & 1, (cw >> 3) & 1);
  glDepthMask(rs_[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  glStencilMask(rs_[D3DRS_STENCILWRITEMASK]);
}

// A target drawn into now holds the extra targets too: it is refused.
bool GR_OpenGLDevice::ClearRenderTarget(GR_Texture target, uint32_t colour) {
  GLTexture* t = target != 0 ? RenderTargetOf(target) : nullptr;
  if (t == nullptr || t->fbo == 0 || target == target_ || std::count(std::begin(extras_), std::end(extras_), target))
    return false;
  if (HeldByAStage(target)) {
    GR_GL_CountTargetClear();
    ClearFramebuffer(*t, colour);  // the next draw samples it
  } else {
    HoldWholeClear(*t, colour);
  }
  RebindTarget();
  return true;
}

void GR_OpenGLDevice::HoldWholeClear(GLTexture& t, uint32_t colour, bool fromClear) {
  if (!GR_GL_HoldsTargetClears()) {
    GR_GL_CountTargetClear();
    ClearFramebuffer(t, colour);
    return;
  }
  // Its own, which another surface may stand in for now.
  if (GLDepthStencil* own = depthStencils_.Find(t.depth); own != nullptr && own->renderbuffer == 0)
    own->z = 1.0f, own->stencil = 0;
  t.clearHeld = true;
  t.heldFromClear = fromClear;
  t.heldColour = colour;
}

bool GR_OpenGLDevice::HoldsAsWholeClear(const GLTexture& t, const ClearOrder& c) {
  if (!GR_GL_HoldsTargetClears() || t.attached != t.depth || HeldByAStage(target_) ||
      std::count(std::begin(extras_), std::end(extras_), GR_Texture{0}) != 3)
    return false;
  const GLDepthStencil* notMade = DepthNotMade(&t);
  const bool depthFar = (c.mask & GL_DEPTH_BUFFER_BIT) != 0 ? c.z == 1.0f : notMade != nullptr && notMade->z == 1.0f;
  const bool stencilZero = (c.mask & GL_STENCIL_BUFFER_BIT) != 0 ? c.stencil == 0
                                                                 : notMade != nullptr && notMade->stencil == 0;
  return depthFar && stencilZero;
}

void GR_OpenGLDevice::ApplyWholeClear(GLTexture& t) {
  if (!t.clearHeld) return;
  t.clearHeld = false;
  if (!t.heldFromClear) GR_GL_CountTargetClear();
  ClearFramebuffer(t, t.heldColour);
  RebindTarget();
}

// Through the target's own framebuffer, which holds its colour and, put
// back, its own depth-stencil surface; that framebuffer is left bound.
void GR_OpenGLDevice::ClearFramebuffer(GLTexture& t, uint32_t colour) {
  if (t.attached != t.depth) AttachDepth(t, t.depth);
  glBindFramebuffer(GL_FRAMEBUFFER, OwnFbo(&t));
  t.ms.drawn = true;
  GLbitfield buffers = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  if (GLDepthStencil* d = DepthNotMade(&t)) {
    d->z = 1.0f, d->stencil = 0;
    buffers = GL_COLOR_BUFFER_BIT;
  }
  float c[4];
  ColourOf(colour, c);
  glClearColor(c[0], c[1], c[2], c[3]);
  glClearDepth(1.0);
  glClearStencil(0);
  const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFFFFFFFFu);
  glClear(buffers);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  RestoreWriteMasks();
}

// Into the back buffer's framebuffer, whichever target is current; the
// held clear's other buffers stay held.
void GR_OpenGLDevice::ApplyHeldClear(GLbitfield buffers) {
  if (inWindow_ && (buffers & GL_COLOR_BUFFER_BIT) != 0) AwaitWindow();  // what follows may draw there
  ClearOrder c = held_;
  c.mask &= buffers;
  if (c.mask == 0) return;
  held_.mask &= ~buffers;
  backBuffer_.ms.drawn = true;
  if (target_ == 0) {
    ClearNow(c, false);
    return;
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, DrawFbo(&backBuffer_));
  ClearNow(c, false);
  GLTexture* current = TargetTexture();
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, DrawFbo(current != nullptr ? current : &backBuffer_));
}

bool GR_OpenGLDevice::BeginScene() {
  if (inScene_) return false;
  inScene_ = true;
  return true;
}

bool GR_OpenGLDevice::EndScene() {
  if (!inScene_) return false;
  inScene_ = false;
  return true;
}

// The back buffer keeps what was presented, wherever the next frame goes.
void GR_OpenGLDevice::Present() {
  // The next frame's home: the window may have been resized, or a
  // depth-stencil surface of another left on the back buffer. Where it stays,
  // a held depth and stencil clear stays held with it.
  const bool nextInWindow = WindowCanHoldBackBuffer();
  ApplyHeldClear(nextInWindow == inWindow_ ? GLbitfield{GL_COLOR_BUFFER_BIT} : kAllBuffers);
  if (!inWindow_) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    AwaitWindow();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ReadFbo(&backBuffer_));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Our rows are top first; the window's are bottom first. Filtered only
    // when scaled: pixel for pixel, the nearest texel is the exact one.
    const bool sameSize = w == backBuffer_.width && h == backBuffer_.height;
    glBlitFramebuffer(0, 0, backBuffer_.width, backBuffer_.height, 0, h, w, 0, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
  } else if (!nextInWindow) {
    MirrorBackBuffer(false, GL_COLOR_BUFFER_BIT);
  }
  if (presenter_.Running()) {
    // The presenter waits for the frame's drawing: it must reach the driver.
    GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    presenter_.HandOver(drawn);
    NoteWindowBuffers();
    windowSwapping_ = true;
  } else {
    SDL_GL_SwapWindow(window_);
    NoteWindowBuffers();
  }
  if (nextInWindow && !inWindow_) MirrorBackBuffer(true, GL_COLOR_BUFFER_BIT);
  else if (!windowSwapping_) TakeNextWindowBuffer();  // the first draw asks, once the swap is done
  vertexBuffers_.EndFrame();
  PlaceBackBuffer(nextInWindow);
}

// ---------------------------------------------------------------------------
// The presenter
// ---------------------------------------------------------------------------

bool GR_OpenGLDevice::AttachToThread() {
  if (SDL_GL_MakeCurrent(window_, context_) != 0) return false;
  NoteWindowBuffers();
  // Only a device driven from a thread of its own swaps from another.
  if (!presenterTried_ && std::this_thread::get_id() != startThread_) StartPresenter();
  return true;
}

void GR_OpenGLDevice::StartPresenter() {
  presenterTried_ = true;
  if (!presenter_.Start(window_, GR_GLDriverTakesTurns())) {
    static std::atomic<bool> told = false;
    if (!told.exchange(true))
      std::fprintf(stderr, "graphics: presenting from the render thread (%s)\n", SDL_GetError());
    return;
  }
  if (swapInterval_ >= 0) presenter_.SetSwapInterval(swapInterval_);
}

void GR_OpenGLDevice::SetSwapInterval(int32_t interval) {
  swapInterval_ = interval;
  if (presenter_.Running()) presenter_.SetSwapInterval(interval);
  else SDL_GL_SetSwapInterval(interval);
}

std::string GR_OpenGLDevice::AdapterDescription() {
  auto text = [](GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return std::string(s != nullptr ? s : "");
  };
  return text(GL_VENDOR) + " " + text(GL_RENDERER);
}

bool GR_OpenGLDevice::OffersCompressedTextures() {
  if (s3tc_ >= 0) return s3tc_ == 1;
  s3tc_ = OffersExtension("GL_EXT_texture_compression_s3tc") ? 1 : 0;
  return s3tc_ == 1;
}

uint32_t GR_OpenGLDevice::MultisampleLevels() {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  uint32_t levels = 0;
  for (uint32_t samples : {2u, 4u, 8u, 16u}) {
    if (GLint(samples) <= most) levels |= samples;
  }
  return levels;
}

bool GR_OpenGLDevice::Reset(int32_t width, int32_t height) {
  if (width < 1 || height < 1) return false;
  const bool windowHasSize = WindowBuffersAre(width, height);
  if (ownWindow_) SDL_SetWindowSize(window_, width, height);
  return MakeBackBuffer(width, height, windowHasSize);
}

void GR_OpenGLDevice::GetBackBufferSize(int32_t* width, int32_t* height) {
  *width = backBuffer_.width;
  *height = backBuffer_.height;
}

bool GR_OpenGLDevice::ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) {
  return ReadTargetPixels(target_, x, y, w, h, out);
}

// Targets hold their rows top first, so a read needs no flip, but for the
// window's rows (bottom first), turned over once read.
bool GR_OpenGLDevice::ReadTargetPixels(GR_Texture target, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) {
  GLTexture* t = RenderTargetOf(target);
  if (t == nullptr || x < 0 || y < 0 || w < 1 || h < 1 || x + w > t->width || y + h > t->height) return false;
  const GLuint fbo = ReadFbo(t);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glReadPixels(x, RowsFrom(t, y, h), w, h, GL_BGRA, GL_UNSIGNED_BYTE, out);
  if (fbo == 0) {
    for (int32_t top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(out + size_t(top) * size_t(w), out + size_t(top + 1) * size_t(w),
                       out + size_t(bottom) * size_t(w));
  }
  RebindTarget();
  return true;
}

bool GR_OpenGLDevice::ReadTexture(GR_Texture texture, uint32_t* out) {
  GLTexture* t = textures_.Find(texture);
  if (t == nullptr || t->width < 1 || t->height < 1) return false;
  if (t->usage == GR_TEXTURE_RENDERTARGET) return ReadTargetPixels(texture, 0, 0, t->width, t->height, out);
  // Rows went up top first (UnlockRect), so they come back in that order.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t->id);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, out);
  GLTexture* stage0 = textures_.Find(bound_[0]);
  glBindTexture(GL_TEXTURE_2D, stage0 != nullptr ? stage0->id : 0);
  return true;
}

bool GR_OpenGLDevice::CopyRect(GR_Texture source, int32_t sx, int32_t sy, GR_Texture destination, int32_t dx,
                               int32_t dy, int32_t w, int32_t h) {
  return StretchRect(source, GR_DeviceRect{sx, sy, sx + w, sy + h}, destination, GR_DeviceRect{dx, dy, dx + w, dy + h},
                     D3DTEXF_POINT);
}

bool GR_OpenGLDevice::StretchRect(GR_Texture source, const GR_DeviceRect& from, GR_Texture destination,
                                  const GR_DeviceRect& to, uint32_t filter) {
  GLTexture* a = RenderTargetOf(source);
  GLTexture* b = RenderTargetOf(destination);
  if (a == nullptr || b == nullptr || !GR_RectInside(from, a->width, a->height) ||
      !GR_RectInside(to, b->width, b->height))
    return false;
  if (b == &backBuffer_) ApplyHeldClear(GL_COLOR_BUFFER_BIT);  // the copy writes colour alone
  const GLenum glFilter = filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST;
  const GLuint read = ReadFbo(a);
  // A multisampled destination takes the copy in its texture, then into
  // its samples (a blit cannot scale into samples).
  const GLuint draw = WriteFbo(b);
  // The rectangles as their framebuffers count rows: a window's go upside
  // down (the blit mirrors them).
  auto rows = [this](const GR_DeviceRect& r, const GLTexture* t) {
    return t == &backBuffer_ && inWindow_ ? GR_DeviceRect{r.left, t->height - r.top, r.right, t->height - r.bottom} : r;
  };
  const GR_DeviceRect src = rows(from, a), dst = rows(to, b);
  if (a == b) {
    // A blit within one framebuffer must not overlap itself: go through a
    // scratch target of the source rectangle's size.
    const int32_t w = from.right - from.left, h = from.bottom - from.top;
    GLTexture scratch;
    MakeEmptyTarget(scratch, w, h, false);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratch.fbo);
    glBlitFramebuffer(src.left, src.top, src.right, src.bottom, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scratch.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    glBlitFramebuffer(0, 0, w, h, dst.left, dst.top, dst.right, dst.bottom, GL_COLOR_BUFFER_BIT, glFilter);
    FreeGL(scratch);
    RebindStage0();
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    glBlitFramebuffer(src.left, src.top, src.right, src.bottom, dst.left, dst.top, dst.right, dst.bottom,
                      GL_COLOR_BUFFER_BIT, glFilter);
  }
  RebindTarget();
  Refilled(*b);
  return true;
}

// A blit with the scissor test on is drawn by the driver as a quad (a pass of
// its own on a software rasteriser); with it off, between framebuffers of one
// pixel format, it is a memory copy. So the scissor is applied here, to the
// copied rectangle, as it would clip the quad.
bool GR_OpenGLDevice::CopyOverBackBuffer(GR_Texture source) {
  GLTexture* a = source != 0 ? RenderTargetOf(source) : nullptr;
  const int32_t w = backBuffer_.width, h = backBuffer_.height;
  if (a == nullptr || a->width != w || a->height != h || backBuffer_.ms.fbo != 0) return false;
  GLint x0 = 0, y0 = 0, x1 = w, y1 = h;  // in the back buffer's framebuffer rows
  const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  if (scissor) {
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    x0 = std::max(x0, box[0]), y0 = std::max(y0, box[1]);
    x1 = std::min(x1, box[0] + box[2]), y1 = std::min(y1, box[1] + box[3]);
  }
  if (const GLint copied[4] = {x0, y0, x1 - x0, y1 - y0};
      a->clearHeld && x0 < x1 && y0 < y1 && HoldCopyOfHeldClear(copied, a->heldColour))
    return true;
  // The copy writes colour alone, perhaps not all of it; this also waits for
  // the presenter to be done with the window.
  ApplyHeldClear(GL_COLOR_BUFFER_BIT);
  if (scissor) glDisable(GL_SCISSOR_TEST);
  if (x0 < x1 && y0 < y1) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ReadFbo(a));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, DrawFbo(&backBuffer_));
    // The window's rows go bottom first: the copy turns them over.
    if (inWindow_) glBlitFramebuffer(x0, h - y1, x1, h - y0, x0, y1, x1, y0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    else glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (scissor) glEnable(GL_SCISSOR_TEST);
  RebindTarget();
  return true;
}

bool GR_OpenGLDevice::HoldCopyOfHeldClear(const GLint box[4], uint32_t colour) {
  const GLint* h = held_.box;
  const bool sameBox = std::equal(box, box + 4, h);
  if ((held_.mask & ~GLbitfield{GL_COLOR_BUFFER_BIT}) != 0 && !sameBox) return false;
  // A held colour clear the copy does not wholly cover is made first.
  const bool covers = box[0] <= h[0] && box[1] <= h[1] && box[0] + box[2] >= h[0] + h[2] &&
                      box[1] + box[3] >= h[1] + h[3];
  if ((held_.mask & GL_COLOR_BUFFER_BIT) != 0 && !covers) ApplyHeldClear(GL_COLOR_BUFFER_BIT);
  held_.mask |= GL_COLOR_BUFFER_BIT;
  ColourOf(colour, held_.colour);
  std::copy(box, box + 4, held_.box);
  return true;
}

// ---------------------------------------------------------------------------
// Game shaders
// ---------------------------------------------------------------------------

GR_Shader GR_OpenGLDevice::CreateShader(const char* vertex, const char* fragment, std::string* error, int32_t* stage) {
  GR_GLShaderProgram program;
  const bool built =
      GR_GL_BuildShader(vertex != nullptr ? vertex : "", fragment != nullptr ? fragment : "", &program, error, stage);
  uploaded_ = nullptr;  // the build used its own program
  if (const GR_GLShaderProgram* current = shaders_.Find(shader_)) glUseProgram(current->program);
  return built ? shaders_.Add(std::move(program)) : 0;
}

void GR_OpenGLDevice::ReleaseShader(GR_Shader shader) {
  GR_GLShaderProgram* p = shaders_.Find(shader);
  if (p == nullptr) return;
  if (shader == shader_) SetShader(0);
  glDeleteProgram(p->program);
  shaders_.Remove(shader);
}

std::vector<GR_ShaderConstant> GR_OpenGLDevice::ShaderConstants(GR_Shader shader) {
  const GR_GLShaderProgram* p = shaders_.Find(shader);
  return p != nullptr ? p->constants : std::vector<GR_ShaderConstant>{};
}

void GR_OpenGLDevice::SetShader(GR_Shader shader) {
  const GR_GLShaderProgram* p = shaders_.Find(shader);
  shader_ = p != nullptr ? shader : 0;
  if (p != nullptr) glUseProgram(p->program);
  uploaded_ = nullptr;  // the built-in program is made current again at its next draw
}

void GR_OpenGLDevice::SetShaderConstantF(uint32_t constant, const float* registers, uint32_t count) {
  if (const GR_GLShaderProgram* p = shaders_.Find(shader_)) {
    glUseProgram(p->program);
    GR_GL_WriteConstantF(*p, constant, registers, count);
  }
}

void GR_OpenGLDevice::SetShaderConstantI(uint32_t constant, const int32_t* registers, uint32_t count) {
  if (const GR_GLShaderProgram* p = shaders_.Find(shader_)) {
    glUseProgram(p->program);
    GR_GL_WriteConstantI(*p, constant, registers, count);
  }
}

}  // namespace

std::unique_ptr<GraphicsDevice> GR_CreateOpenGLDevice(const GR_DeviceDef& def) {
  auto device = std::make_unique<GR_OpenGLDevice>();
  if (!device->Start(def)) {
    std::fprintf(stderr, "graphics: no OpenGL 3.3 device: %s\n", SDL_GetError());
    return nullptr;
  }
  return device;
}
