// The recording device: no GPU. It keeps the state it was sent, the textures'
// memory and a back buffer that clears fill (draws are logged, not rasterised),
// and a log of every call for tests to read.
#pragma once

#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame_capture.h"
#include "graphics/device.h"
#include "handle_table.h"

enum class GR_DeviceOp : uint8_t {
  // clang-format off
  SetRenderState, SetSamplerState, SetTextureStageState, SetTransform, SetViewport,
  SetMaterial, SetLight, LightEnable, CreateTexture, ReleaseTexture, LockRect, UnlockRect,
  SetTexture, SetRenderTarget, SetFVF, DrawPrimitiveUP, Clear, BeginScene, EndScene,
  Present, Reset, SetSwapInterval, ReadPixels, ReadTargetPixels, CopyRect,
  CreateShader, ReleaseShader, SetShader, SetShaderConstantF, SetShaderConstantI,
  CreateVertexDeclaration, SetVertexDeclaration, CreateVertexBuffer, ReleaseVertexBuffer, DrawPrimitive,
  CreateDynamicVertexBuffer, LockVertexBuffer, UnlockVertexBuffer,
  // clang-format on
  ReadTexture,
  // clang-format off
  CreatePoolTexture, UpdateTexture, PreLoad, SetPriority, CreateDepthStencilSurface, ReleaseDepthStencilSurface,
  SetDepthStencilSurface, StretchRect, SetMultisampleType, SetRenderTargetAt, ClearRenderTarget,
  // clang-format on
  CopyOverBackBuffer,
};

struct GR_DeviceCall {
  GR_DeviceOp op;
  uint32_t a = 0, b = 0, c = 0;  // the call's integer arguments in order
};

// One logged draw with the state it was drawn with.
struct GR_RecordedDraw {
  uint32_t type;
  uint32_t primitives;
  uint32_t stride;
  uint32_t fvf;
  GR_Texture texture;             // bound on stage 0
  GR_VertexDecl declaration = 0;  // the layout set, 0 for the flexible format
  std::vector<uint8_t> vertices;
  GR_Texture targets[4] = {};  // drawn into: the target (0 the back buffer) and the extra ones
};

class GR_RecordingDevice : public GraphicsDevice {
 public:
  explicit GR_RecordingDevice(int32_t width, int32_t height);
  const char* Name() const override { return "recording"; }

  void SetRenderState(uint32_t state, uint32_t value) override;
  void SetSamplerState(uint32_t stage, uint32_t state, uint32_t value) override;
  void SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) override;
  void SetTransform(uint32_t which, const float* m) override;
  void SetViewport(const GR_Viewport& viewport) override;
  void SetMaterial(const GR_Material& material) override;
  void SetLight(uint32_t index, const GR_Light& light) override;
  void LightEnable(uint32_t index, bool on) override;
  GR_Texture CreateTexture(int32_t width, int32_t height, GR_TextureUsage usage) override;
  void ReleaseTexture(GR_Texture texture) override;
  bool LockRect(GR_Texture texture, GR_LockedRect* out) override;
  void UnlockRect(GR_Texture texture) override;
  bool WriteTexture(GR_Texture texture, const uint32_t* pixels) override;
  bool GetTextureSize(GR_Texture texture, int32_t* width, int32_t* height) override;
  void SetTexture(uint32_t stage, GR_Texture texture) override;
  bool SetRenderTarget(GR_Texture target) override;
  GR_Texture GetRenderTarget() override { return target_; }
  bool SetRenderTargetAt(uint32_t slot, GR_Texture target) override;
  GR_Texture GetRenderTargetAt(uint32_t slot) override { return slot >= 1 && slot <= 3 ? extraTargets_[slot - 1] : 0; }
  // Draws are not rasterised: the scissor is only kept, for the frame file.
  void SetDrawScissor(const int32_t* box) override;
  // Logged with the target and the colour.
  bool ClearRenderTarget(GR_Texture target, uint32_t colour) override;
  GR_Texture CreatePoolTexture(int32_t width, int32_t height, GR_TexturePool pool) override;
  GR_TexturePool ResourcePool() override { return resourcePool; }
  bool UpdateTexture(GR_Texture source, GR_Texture destination) override;
  void PreLoad(GR_Texture texture) override;
  uint32_t SetPriority(GR_Texture texture, uint32_t priority) override;
  GR_DepthStencil CreateDepthStencilSurface(int32_t width, int32_t height) override;
  void ReleaseDepthStencilSurface(GR_DepthStencil surface) override;
  bool SetDepthStencilSurface(GR_DepthStencil surface) override;
  GR_DepthStencil GetDepthStencilSurface() override { return depth_; }
  void SetFVF(uint32_t fvf) override;
  void DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* data, uint32_t stride) override;
  // Fills the viewport of every target bound.
  void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
  bool BeginScene() override;
  bool EndScene() override;
  void Present() override;
  bool Reset(int32_t width, int32_t height) override;
  void SetSwapInterval(int32_t interval) override;
  void GetBackBufferSize(int32_t* width, int32_t* height) override;
  bool ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) override;
  bool ReadTargetPixels(GR_Texture target, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) override;
  // The pixels the texture holds (what was locked in, or drawn).
  bool ReadTexture(GR_Texture texture, uint32_t* out) override;
  bool CopyRect(GR_Texture source, int32_t sx, int32_t sy, GR_Texture destination, int32_t dx, int32_t dy, int32_t w,
                int32_t h) override;
  // Scales by the nearest pixel whatever the filter.
  bool StretchRect(GR_Texture source, const GR_DeviceRect& from, GR_Texture destination, const GR_DeviceRect& to,
                   uint32_t filter) override;
  // Only while it keeps a frame file, whose frame is then the one the
  // OpenGL device is sent: the application surface's present as a copy,
  // and without the window's colour clears that device leaves out.
  bool CopiesOverBackBuffer() override { return capture_ != nullptr; }
  bool CopyOverBackBuffer(GR_Texture source) override;
  void DiscardBackBufferColour() override;
  uint32_t RasterCaps() override { return rasterCaps; }
  uint32_t MultisampleLevels() override { return multisampleLevels; }
  bool OffersCompressedTextures() override { return compressedTextures; }
  void SetMultisampleType(uint32_t samples) override;
  uint32_t MultisampleType() override { return samples_; }
  std::string AdapterDescription() override { return adapterDescription; }
  // Shaders are not compiled: a source that is empty or holds "#error" fails
  // with that line as its log; uniforms are read from "uniform <type>
  // <name>[<n>];" declarations.
  GR_Shader CreateShader(const char* vertex, const char* fragment, std::string* error, int32_t* stage) override;
  void ReleaseShader(GR_Shader shader) override;
  std::vector<GR_ShaderConstant> ShaderConstants(GR_Shader shader) override;
  void SetShader(GR_Shader shader) override;
  void SetShaderConstantF(uint32_t constant, const float* registers, uint32_t count) override;
  void SetShaderConstantI(uint32_t constant, const int32_t* registers, uint32_t count) override;
  GR_VertexDecl CreateVertexDeclaration(const GR_VertexElement* elements, uint32_t count) override;
  void ReleaseVertexDeclaration(GR_VertexDecl declaration) override;
  void SetVertexDeclaration(GR_VertexDecl declaration) override;
  GR_VertexBuffer CreateVertexBuffer(const void* data, uint32_t bytes) override;
  GR_VertexBuffer CreateDynamicVertexBuffer(uint32_t bytes) override;
  void ReleaseVertexBuffer(GR_VertexBuffer buffer) override;
  // Logged with buffer, offset and flags; a lock of a locked buffer fails.
  void* LockVertexBuffer(GR_VertexBuffer buffer, uint32_t offset, uint32_t bytes, uint32_t flags) override;
  bool UnlockVertexBuffer(GR_VertexBuffer buffer, uint32_t written) override;
  // Logged as a draw with the buffer's vertices (none while it is locked).
  void DrawPrimitive(uint32_t type, uint32_t primitiveCount, GR_VertexBuffer buffer, uint32_t offset,
                     uint32_t stride) override;

  // What tests read: the log holds the calls since the last Present. The
  // calls keep the types sent; the draws hold quads as the triangle list
  // they draw.
  std::vector<GR_DeviceCall> calls;
  std::vector<GR_RecordedDraw> draws;
  uint32_t renderStates[GR_D3DRS_COUNT] = {};
  uint32_t samplerStates[8][16] = {};
  uint32_t stageStates[8][8] = {};
  GR_Texture textures[8] = {};
  float transforms[3][16] = {};  // view, projection, world
  GR_Viewport viewport;
  uint32_t fvf = 0;
  int32_t swapInterval = 0;
  bool inScene = false;
  uint32_t rasterCaps = D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGVERTEX;
  uint32_t multisampleLevels = 0;   // no multisampling to offer
  bool compressedTextures = false;  // $VESK_RECORDING_S3TC=1 offers them (kept uncompressed here)
  std::string adapterDescription = "Vesk recording device";  // $VESK_RECORDING_ADAPTER when set
  GR_TexturePool resourcePool = GR_POOL_MANAGED;
  GR_Material material;
  GR_Light lights[8];
  bool lightsOn[8] = {};

  GR_Shader shader = 0;
  GR_VertexDecl declaration = 0;
  // The elements of a layout the device made (empty for an unknown one).
  std::vector<GR_VertexElement> DeclarationElements(GR_VertexDecl handle);
  // Each constant write: the constant and its registers' values.
  struct ConstantWrite {
    uint32_t constant;
    std::vector<float> values;
  };
  std::vector<ConstantWrite> constantWrites;

  size_t CountCalls(GR_DeviceOp op) const;
  // Textures alive now (every pool), and compressed ones made since the start.
  size_t LiveTextures() const { return textures_.Count(); }
  int32_t compressedMade = 0;
  // The pixels a texture holds, whatever its pool (null for an unknown one),
  // as they are now: read them again after a later call.
  const std::vector<uint32_t>* TexturePixels(GR_Texture texture);
  void ClearLog() {
    calls.clear();
    draws.clear();
  }
  // False: calls and draws are not logged (what they set is kept all the
  // same), for a long run of calls whose log no one reads.
  bool logging = true;

  // Keeps one frame as a frame file (frame_capture.h), from its next frame on.
  void CaptureFrames(std::unique_ptr<GR_FrameCapture> capture);

 private:
  // A surface's pixels are written when they are read: a clear of the whole
  // surface is kept as its colour until then, so the clears of a frame no one
  // reads back cost nothing, and a surface never read holds no memory.
  struct Surface {
    int32_t width = 0, height = 0;
    GR_TextureUsage usage = GR_TEXTURE_PLAIN;
    GR_TexturePool pool = GR_POOL_MANAGED;
    uint32_t priority = 0;
    GR_DepthStencil depth = 0;  // made with a render target

    // The pixels, row by row, with a clear still owed written in first.
    std::vector<uint32_t>& Pixels();
    // Every pixel reads `colour` from now on.
    void FillLater(uint32_t colour) { owedFill_ = colour; }
    // The rectangle [x0, x1) x [y0, y1), inside the surface, reads `colour`.
    void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
    // The whole surface from `pixels`, width * height of them.
    void Write(const uint32_t* pixels);

   private:
    std::vector<uint32_t> pixels_;           // empty until first read or written whole
    std::optional<uint32_t> owedFill_ = 0u;  // a new texture reads as zeros
  };
  struct DepthSurface {
    int32_t width = 0, height = 0;
    uint32_t samples = 0;
    bool owned = false;
  };
  GR_Texture AddTexture(int32_t width, int32_t height, GR_TextureUsage usage, GR_TexturePool pool);
  Surface* FindTexture(GR_Texture texture) { return textures_.Find(texture); }
  static bool Lockable(const Surface& s);
  bool Stretch(GR_Texture source, const GR_DeviceRect& from, GR_Texture destination, const GR_DeviceRect& to);
  Surface* Target();
  // Reads a rectangle of `s`: false when it is null or the rectangle leaves it.
  static bool ReadRect(Surface* s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out);
  void RecordDraw(uint32_t type, uint32_t primitiveCount, uint32_t stride, const uint8_t* data);
  void LogDraw(uint32_t type, uint32_t primitiveCount, uint32_t stride, const uint8_t* data);
  void Log(const GR_DeviceCall& call) {
    if (logging) calls.push_back(call);
  }
  Surface* RenderTarget(GR_Texture target);  // null: unknown or not a render target
  GR_FrameDraw CapturedState() const;
  class CaptureView;

  GR_HandleTable<Surface> textures_;
  GR_HandleTable<std::vector<GR_ShaderConstant>> shaders_;
  GR_HandleTable<std::vector<GR_VertexElement>> declarations_;
  struct VertexData {
    std::vector<uint8_t> bytes;
    bool locked = false;
  };
  GR_HandleTable<VertexData> vertexBuffers_;
  Surface backBuffer_;
  GR_Texture target_ = 0;
  GR_Texture extraTargets_[3] = {};
  GR_HandleTable<DepthSurface> depthSurfaces_;
  GR_DepthStencil depth_ = 0;
  uint32_t samplesWanted_ = 0, samples_ = 0;
  std::unique_ptr<GR_FrameCapture> capture_;
  std::optional<std::array<int32_t, 4>> drawScissor_;
  std::bitset<GR_D3DRS_COUNT> statesSent_;  // the render states ever set
};
