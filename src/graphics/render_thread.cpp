// The device seen from the main thread while its calls are made on the render
// thread. Calls that only change state or draw are recorded (with copies of
// the memory they read) and the caller goes on; calls that answer wait for
// the thread, unless the answer is known here. What is known here is kept in
// step with the device: the current render target and depth-stencil surface,
// texture sizes, which textures are render targets, the back buffer's size
// and sample count, and the vertex buffers' sizes and locks.
//
// A dynamic vertex buffer whose stores the device keeps mapped is renamed
// here, as the device would rename it: a lock that discards or promises not
// to overwrite hands out the memory of a store the GPU is done with (the
// thread tells which frames it has finished at each present), and the
// thread only draws. Other locks hand out staging memory, which the
// unlock's recorded call copies into the device's buffer.
#include "graphics/graphics_setup.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/value.h"
#include "render_worker.h"

namespace {

// Kept free memory is looked at every few seconds, and the free pages go
// back to the system: what start-up, a room's loading or a crowd that left
// (its players' surfaces and particles) freed stays free, and in the world
// it is a tenth of what the client holds. A frame's own memory given back
// with it faults in once again at the next frame, once a look: a few
// thousand pages every five seconds, not every frame.
constexpr uint64_t kFreeLookEvery = 150;  // presents: five seconds at 30 a second

class GR_ThreadedDevice final : public GraphicsDevice {
 public:
  explicit GR_ThreadedDevice(std::unique_ptr<GraphicsDevice> device);
  ~GR_ThreadedDevice() override;
  // Takes the device onto the render thread; false when it cannot move.
  bool Start() { return worker_.Start(device_.get()); }
  // The device back on the calling thread, unwrapped.
  std::unique_ptr<GraphicsDevice> Release() {
    worker_.Stop();
    return std::move(device_);
  }

  const char* Name() const override { return name_; }
  void Run(void (*call)()) {
    worker_.Record([call](GraphicsDevice&) { call(); });
  }
  // The device's own threads (a presenter's) are idle too.
  void Finish() override {
    worker_.Record([](GraphicsDevice& d) { d.Finish(); });
    worker_.Finish();
  }

  // State and drawing: recorded.
  void SetRenderState(uint32_t state, uint32_t value) override {
    worker_.Record([=](GraphicsDevice& d) { d.SetRenderState(state, value); });
  }
  void SetSamplerState(uint32_t stage, uint32_t state, uint32_t value) override {
    worker_.Record([=](GraphicsDevice& d) { d.SetSamplerState(stage, state, value); });
  }
  void SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) override {
    worker_.Record([=](GraphicsDevice& d) { d.SetTextureStageState(stage, state, value); });
  }
  void SetTransform(uint32_t which, const float* m) override {
    const auto* copy = static_cast<const float*>(worker_.Copy(m, 16 * sizeof(float)));
    worker_.Record([=](GraphicsDevice& d) { d.SetTransform(which, copy); });
  }
  void SetViewport(const GR_Viewport& viewport) override {
    worker_.Record([=](GraphicsDevice& d) { d.SetViewport(viewport); });
  }
  void SetDrawScissor(const int32_t* box) override {
    std::array<int32_t, 4> b{};
    const bool on = box != nullptr;
    if (on) std::copy(box, box + 4, b.begin());
    worker_.Record([=](GraphicsDevice& d) { d.SetDrawScissor(on ? b.data() : nullptr); });
  }
  void SetMaterial(const GR_Material& material) override {
    worker_.Record([=](GraphicsDevice& d) { d.SetMaterial(material); });
  }
  void SetLight(uint32_t index, const GR_Light& light) override {
    worker_.Record([=](GraphicsDevice& d) { d.SetLight(index, light); });
  }
  void LightEnable(uint32_t index, bool on) override {
    worker_.Record([=](GraphicsDevice& d) { d.LightEnable(index, on); });
  }
  void SetTexture(uint32_t stage, GR_Texture texture) override {
    worker_.Record([=](GraphicsDevice& d) { d.SetTexture(stage, texture); });
  }
  void SetFVF(uint32_t fvf) override {
    worker_.Record([=](GraphicsDevice& d) { d.SetFVF(fvf); });
  }
  void DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* data, uint32_t stride) override {
    const size_t bytes = size_t(GR_VerticesForPrimitives(type, primitiveCount)) * stride;
    const void* copy = worker_.Copy(data, bytes);
    worker_.Record([=](GraphicsDevice& d) { d.DrawPrimitiveUP(type, primitiveCount, copy, stride); });
  }
  void DrawPrimitive(uint32_t type, uint32_t primitiveCount, GR_VertexBuffer buffer, uint32_t offset,
                     uint32_t stride) override {
    NoteDraw(buffer);
    worker_.Record([=](GraphicsDevice& d) { d.DrawPrimitive(type, primitiveCount, buffer, offset, stride); });
  }
  bool DrawsPacked2D() override { return packed2D_; }
  void DrawPrimitivePacked2D(uint32_t type, uint32_t primitiveCount, GR_VertexBuffer buffer, uint32_t offset,
                             const Packed2DForm& form) override {
    NoteDraw(buffer);
    worker_.Record([=](GraphicsDevice& d) { d.DrawPrimitivePacked2D(type, primitiveCount, buffer, offset, form); });
  }
  void Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override {
    worker_.Record([=](GraphicsDevice& d) { d.Clear(flags, colour, z, stencil); });
  }
  void DiscardBackBufferColour() override {
    worker_.Record([](GraphicsDevice& d) { d.DiscardBackBufferColour(); });
  }
  void SetSwapInterval(int32_t interval) override {
    worker_.Record([=](GraphicsDevice& d) { d.SetSwapInterval(interval); });
  }
  void SetMultisampleType(uint32_t samples) override {
    worker_.Record([=](GraphicsDevice& d) { d.SetMultisampleType(samples); });
  }
  void PreLoad(GR_Texture texture) override {
    worker_.Record([=](GraphicsDevice& d) { d.PreLoad(texture); });
  }
  void UnlockRect(GR_Texture texture) override {
    worker_.Record([=](GraphicsDevice& d) { d.UnlockRect(texture); });
  }
  void SetShader(GR_Shader shader) override {
    worker_.Record([=](GraphicsDevice& d) { d.SetShader(shader); });
  }
  void SetShaderConstantF(uint32_t constant, const float* registers, uint32_t count) override {
    const auto* copy = static_cast<const float*>(worker_.Copy(registers, size_t(count) * 4 * sizeof(float)));
    worker_.Record([=](GraphicsDevice& d) { d.SetShaderConstantF(constant, copy, count); });
  }
  void SetShaderConstantI(uint32_t constant, const int32_t* registers, uint32_t count) override {
    const auto* copy = static_cast<const int32_t*>(worker_.Copy(registers, size_t(count) * 4 * sizeof(int32_t)));
    worker_.Record([=](GraphicsDevice& d) { d.SetShaderConstantI(constant, copy, count); });
  }
  void ReleaseShader(GR_Shader shader) override {
    worker_.Record([=](GraphicsDevice& d) { d.ReleaseShader(shader); });
  }
  void ReleaseVertexDeclaration(GR_VertexDecl declaration) override {
    worker_.Record([=](GraphicsDevice& d) { d.ReleaseVertexDeclaration(declaration); });
  }
  void SetVertexDeclaration(GR_VertexDecl declaration) override {
    worker_.Record([=](GraphicsDevice& d) { d.SetVertexDeclaration(declaration); });
  }

  // The frame.
  bool BeginScene() override;
  bool EndScene() override;
  void Present() override;
  bool Reset(int32_t width, int32_t height) override;
  void GetBackBufferSize(int32_t* width, int32_t* height) override {
    *width = backWidth_;
    *height = backHeight_;
  }
  uint32_t MultisampleType() override { return samples_; }

  // Textures and targets.
  GR_Texture CreateTexture(int32_t width, int32_t height, GR_TextureUsage usage) override;
  GR_Texture CreatePoolTexture(int32_t width, int32_t height, GR_TexturePool pool) override;
  void ReleaseTexture(GR_Texture texture) override;
  bool GetTextureSize(GR_Texture texture, int32_t* width, int32_t* height) override;
  bool LockRect(GR_Texture texture, GR_LockedRect* out) override {
    return Ask<bool>([=](GraphicsDevice& d) { return d.LockRect(texture, out); });
  }
  bool WriteTexture(GR_Texture texture, const uint32_t* pixels) override {
    return Ask<bool>([=](GraphicsDevice& d) { return d.WriteTexture(texture, pixels); });
  }
  bool WriteTextureRect(GR_Texture texture, const GR_DeviceRect& rect, const uint32_t* pixels, int32_t pitch) override {
    return Ask<bool>([=](GraphicsDevice& d) { return d.WriteTextureRect(texture, rect, pixels, pitch); });
  }
  bool UpdateTexture(GR_Texture source, GR_Texture destination) override {
    return Ask<bool>([=](GraphicsDevice& d) { return d.UpdateTexture(source, destination); });
  }
  uint32_t SetPriority(GR_Texture texture, uint32_t priority) override {
    return Ask<uint32_t>([=](GraphicsDevice& d) { return d.SetPriority(texture, priority); });
  }
  bool SetRenderTarget(GR_Texture target) override;
  GR_Texture GetRenderTarget() override { return target_; }
  bool SetRenderTargetAt(uint32_t slot, GR_Texture target) override;
  GR_Texture GetRenderTargetAt(uint32_t slot) override { return slot >= 1 && slot <= 3 ? extras_[slot - 1] : 0; }
  GR_Texture GetBackBuffer() override { return backBuffer_; }
  bool ClearRenderTarget(GR_Texture target, uint32_t colour) override;
  GR_TexturePool ResourcePool() override { return resourcePool_; }
  GR_DepthStencil CreateDepthStencilSurface(int32_t width, int32_t height) override {
    return Ask<GR_DepthStencil>([=](GraphicsDevice& d) { return d.CreateDepthStencilSurface(width, height); });
  }
  void ReleaseDepthStencilSurface(GR_DepthStencil surface) override;
  bool SetDepthStencilSurface(GR_DepthStencil surface) override;
  GR_DepthStencil GetDepthStencilSurface() override;

  // Reads: answered by the thread.
  bool ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) override {
    return Ask<bool>([=](GraphicsDevice& d) { return d.ReadPixels(x, y, w, h, out); });
  }
  bool ReadTargetPixels(GR_Texture target, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) override {
    return Ask<bool>([=](GraphicsDevice& d) { return d.ReadTargetPixels(target, x, y, w, h, out); });
  }
  bool ReadTexture(GR_Texture texture, uint32_t* out) override {
    return Ask<bool>([=](GraphicsDevice& d) { return d.ReadTexture(texture, out); });
  }

  // Copies between targets: recorded, answered from what is known here.
  bool CopyRect(GR_Texture source, int32_t sx, int32_t sy, GR_Texture destination, int32_t dx, int32_t dy, int32_t w,
                int32_t h) override {
    worker_.Record([=](GraphicsDevice& d) { d.CopyRect(source, sx, sy, destination, dx, dy, w, h); });
    return Copies(source, GR_DeviceRect{sx, sy, sx + w, sy + h}, destination, GR_DeviceRect{dx, dy, dx + w, dy + h});
  }
  bool StretchRect(GR_Texture source, const GR_DeviceRect& from, GR_Texture destination, const GR_DeviceRect& to,
                   uint32_t filter) override {
    worker_.Record([=](GraphicsDevice& d) { d.StretchRect(source, from, destination, to, filter); });
    return Copies(source, from, destination, to);
  }
  // Answered from the device's capability and the sizes known here, which
  // are all the device's own answer depends on.
  bool CopiesOverBackBuffer() override { return copiesOverBackBuffer_; }
  bool CopyOverBackBuffer(GR_Texture source) override {
    const TextureFacts* facts = source != backBuffer_ ? TargetFacts(source) : nullptr;
    if (!copiesOverBackBuffer_ || facts == nullptr || facts->width != backWidth_ || facts->height != backHeight_ ||
        samples_ > 1)
      return false;
    worker_.Record([=](GraphicsDevice& d) { d.CopyOverBackBuffer(source); });
    return true;
  }

  // What the device is: read once, before it moved.
  uint32_t RasterCaps() override { return rasterCaps_; }
  uint32_t MultisampleLevels() override { return multisampleLevels_; }
  bool OffersCompressedTextures() override { return compressedTextures_; }
  std::string AdapterDescription() override { return adapter_; }

  // Shaders and vertex layouts: made by the thread.
  GR_Shader CreateShader(const char* vertex, const char* fragment, std::string* error, int32_t* stage) override {
    return Ask<GR_Shader>([=](GraphicsDevice& d) { return d.CreateShader(vertex, fragment, error, stage); });
  }
  std::vector<GR_ShaderConstant> ShaderConstants(GR_Shader shader) override {
    return Ask<std::vector<GR_ShaderConstant>>([=](GraphicsDevice& d) { return d.ShaderConstants(shader); });
  }
  GR_VertexDecl CreateVertexDeclaration(const GR_VertexElement* elements, uint32_t count) override {
    return Ask<GR_VertexDecl>([=](GraphicsDevice& d) { return d.CreateVertexDeclaration(elements, count); });
  }

  // Vertex buffers: a lock hands out a mapped store of the device's, or
  // staging memory, which the unlock's recorded call writes into it.
  GR_VertexBuffer CreateVertexBuffer(const void* data, uint32_t bytes) override;
  GR_VertexBuffer CreateDynamicVertexBuffer(uint32_t bytes) override;
  void ReleaseVertexBuffer(GR_VertexBuffer buffer) override;
  void* LockVertexBuffer(GR_VertexBuffer buffer, uint32_t offset, uint32_t bytes, uint32_t flags) override;
  bool UnlockVertexBuffer(GR_VertexBuffer buffer, uint32_t written) override;

 private:
  template <typename Answer, typename Call>
  Answer Ask(const Call& call) {
    return worker_.Ask<Answer>(call);
  }
  struct TextureFacts {
    int32_t width = 0, height = 0;
    bool renderTarget = false;
    GR_DepthStencil ownDepth = 0;  // the depth-stencil surface made with it, once seen
    bool ownDepthKnown = false;
  };
  // A store the device keeps mapped, and the frame that last wrote or drew
  // it (0: none).
  struct MappedStore {
    std::byte* bytes = nullptr;
    uint64_t lastUse = 0;
  };
  struct VertexBufferFacts {
    uint32_t bytes = 0;
    bool locked = false;
    bool direct = false;  // the lock handed out a mapped store
    uint32_t lockOffset = 0, lockBytes = 0, lockFlags = 0;
    GR_RenderWorker::Staging staging;
    std::vector<MappedStore> stores;  // none: every lock copies
    uint32_t current = 0;
  };
  TextureFacts* TargetFacts(GR_Texture target);
  bool Copies(GR_Texture source, const GR_DeviceRect& from, GR_Texture destination, const GR_DeviceRect& to);
  template <typename Make>
  GR_Texture MakeTexture(bool renderTarget, const Make& make);
  GR_VertexBuffer RememberVertexBuffer(GR_VertexBuffer buffer, uint32_t bytes);
  uint64_t Frame() const { return presented_ + 1; }  // the frame being recorded
  void NoteDraw(GR_VertexBuffer buffer);
  bool TakeFreeStore(GR_VertexBuffer buffer, VertexBufferFacts& v);
  void ReadTargetAndDepth();

  std::unique_ptr<GraphicsDevice> device_;
  GR_RenderWorker worker_;

  const char* name_;
  std::string adapter_;
  uint32_t rasterCaps_, multisampleLevels_;
  bool compressedTextures_, packed2D_, copiesOverBackBuffer_;
  uint32_t samples_;
  GR_TexturePool resourcePool_;
  GR_Texture backBuffer_;
  int32_t backWidth_ = 0, backHeight_ = 0;
  TextureFacts backBufferFacts_{0, 0, true};
  bool inScene_ = false;
  // Frames counted from the move: the presents recorded, and the ones the
  // device has finished drawing (written by the thread at each present).
  uint64_t presented_ = 0, presentedBefore_ = 0;
  std::atomic<uint64_t> completed_ = 0;

  std::unordered_map<GR_Texture, TextureFacts> textures_;
  std::unordered_map<GR_VertexBuffer, VertexBufferFacts> vertexBuffers_;
  GR_Texture target_ = 0;
  GR_Texture extras_[3] = {};
  GR_DepthStencil depth_ = 0;
  bool depthKnown_ = false;
  bool ownDepthInPlace_ = true;  // no other surface set on the target since it was set
  int clearsTargets_ = -1;       // whether the device clears targets: -1 not known yet
};

GR_ThreadedDevice::GR_ThreadedDevice(std::unique_ptr<GraphicsDevice> device)
    : device_(std::move(device)),
      name_(device_->Name()),
      adapter_(device_->AdapterDescription()),
      rasterCaps_(device_->RasterCaps()),
      multisampleLevels_(device_->MultisampleLevels()),
      compressedTextures_(device_->OffersCompressedTextures()),
      packed2D_(device_->DrawsPacked2D()),
      copiesOverBackBuffer_(device_->CopiesOverBackBuffer()),
      samples_(device_->MultisampleType()),
      resourcePool_(device_->ResourcePool()),
      backBuffer_(device_->GetBackBuffer()) {
  device_->GetBackBufferSize(&backWidth_, &backHeight_);
  presentedBefore_ = device_->FramesPresented();
  backBufferFacts_.width = backWidth_;
  backBufferFacts_.height = backHeight_;
  target_ = device_->GetRenderTarget();
  depth_ = device_->GetDepthStencilSurface();
  depthKnown_ = true;
  ownDepthInPlace_ = false;
}

GR_ThreadedDevice::~GR_ThreadedDevice() {
  // The device is destroyed where it was made, with its context current.
  worker_.Stop();
}

// ---------------------------------------------------------------------------
// The frame
// ---------------------------------------------------------------------------

// Both back ends refuse a scene begun twice or ended when none was begun.
bool GR_ThreadedDevice::BeginScene() {
  worker_.Record([](GraphicsDevice& d) { d.BeginScene(); });
  if (inScene_) return false;
  inScene_ = true;
  return true;
}

bool GR_ThreadedDevice::EndScene() {
  worker_.Record([](GraphicsDevice& d) { d.EndScene(); });
  if (!inScene_) return false;
  inScene_ = false;
  return true;
}

// The frame goes to the thread; the caller waits only for the frame before.
void GR_ThreadedDevice::Present() {
  const bool lookAtFreeMemory = Frame() % kFreeLookEvery == 0;
  worker_.Record([this, before = presentedBefore_, lookAtFreeMemory](GraphicsDevice& d) {
    d.Present();
    const uint64_t completed = d.FramesCompleted();
    completed_.store(completed > before ? completed - before : 0, std::memory_order_release);
    if (lookAtFreeMemory) MemoryManager_GiveBackLongFreePages();
  });
  ++presented_;
  worker_.Submit();
}

bool GR_ThreadedDevice::Reset(int32_t width, int32_t height) {
  struct Answer {
    bool reset = false;
    int32_t width = 0, height = 0;
    uint32_t samples = 0;
  };
  const Answer answer = Ask<Answer>([=](GraphicsDevice& d) {
    Answer a;
    a.reset = d.Reset(width, height);
    d.GetBackBufferSize(&a.width, &a.height);
    a.samples = d.MultisampleType();
    return a;
  });
  backWidth_ = answer.width;
  backHeight_ = answer.height;
  samples_ = answer.samples;
  backBufferFacts_ = TextureFacts{answer.width, answer.height, true};  // its own surface may be new
  ReadTargetAndDepth();
  return answer.reset;
}

// ---------------------------------------------------------------------------
// Textures and render targets
// ---------------------------------------------------------------------------

// A texture the device made, with the size it gave it.
template <typename Make>
GR_Texture GR_ThreadedDevice::MakeTexture(bool renderTarget, const Make& make) {
  struct Made {
    GR_Texture texture = 0;
    int32_t width = 0, height = 0;
  };
  const Made made = Ask<Made>([=](GraphicsDevice& d) {
    Made m;
    m.texture = make(d);
    if (m.texture != 0) d.GetTextureSize(m.texture, &m.width, &m.height);
    return m;
  });
  if (made.texture != 0) textures_[made.texture] = TextureFacts{made.width, made.height, renderTarget};
  return made.texture;
}

GR_Texture GR_ThreadedDevice::CreateTexture(int32_t width, int32_t height, GR_TextureUsage usage) {
  return MakeTexture(usage == GR_TEXTURE_RENDERTARGET,
                     [=](GraphicsDevice& d) { return d.CreateTexture(width, height, usage); });
}

GR_Texture GR_ThreadedDevice::CreatePoolTexture(int32_t width, int32_t height, GR_TexturePool pool) {
  return MakeTexture(false, [=](GraphicsDevice& d) { return d.CreatePoolTexture(width, height, pool); });
}

void GR_ThreadedDevice::ReleaseTexture(GR_Texture texture) {
  worker_.Record([=](GraphicsDevice& d) { d.ReleaseTexture(texture); });
  if (textures_.erase(texture) == 0) return;
  // The device may move the target and surface; ask when next wanted.
  if (target_ == texture) {
    target_ = 0;
    std::fill(std::begin(extras_), std::end(extras_), 0);
  }
  for (GR_Texture& extra : extras_)
    if (extra == texture) extra = 0;
  depthKnown_ = false;
  ownDepthInPlace_ = false;
}

bool GR_ThreadedDevice::GetTextureSize(GR_Texture texture, int32_t* width, int32_t* height) {
  auto found = textures_.find(texture);
  if (found == textures_.end()) return false;
  *width = found->second.width;
  *height = found->second.height;
  return true;
}

GR_ThreadedDevice::TextureFacts* GR_ThreadedDevice::TargetFacts(GR_Texture target) {
  if (target == 0) return &backBufferFacts_;
  auto found = textures_.find(target);
  return found != textures_.end() && found->second.renderTarget ? &found->second : nullptr;
}

// The devices' own rules for a copy: both ends render targets (the back
// buffer among them), each rectangle non-empty and inside its target, and no
// copy into a multisampled back buffer. A copy does not move the target or
// the depth-stencil surface in place.
bool GR_ThreadedDevice::Copies(GR_Texture source, const GR_DeviceRect& from, GR_Texture destination,
                               const GR_DeviceRect& to) {
  const TextureFacts* a = TargetFacts(source);
  const TextureFacts* b = TargetFacts(destination);
  if (a == nullptr || b == nullptr || !GR_RectInside(from, a->width, a->height) ||
      !GR_RectInside(to, b->width, b->height))
    return false;
  return !(b == &backBufferFacts_ && samples_ > 1);
}

bool GR_ThreadedDevice::SetRenderTarget(GR_Texture target) {
  worker_.Record([=](GraphicsDevice& d) { d.SetRenderTarget(target); });
  const TextureFacts* facts = TargetFacts(target);
  if (facts == nullptr) return false;
  // A target comes with its own depth-stencil surface; the back buffer
  // takes no companions.
  target_ = target;
  if (target == backBuffer_) std::fill(std::begin(extras_), std::end(extras_), 0);
  depth_ = facts->ownDepth;
  depthKnown_ = facts->ownDepthKnown;
  ownDepthInPlace_ = true;
  return true;
}

// The device's own rules, known here.
// Recorded: the targets a device refuses are known here. Whether it clears
// targets at all is learnt from the first clear it could make, which waits
// for its answer.
bool GR_ThreadedDevice::ClearRenderTarget(GR_Texture target, uint32_t colour) {
  const bool refused = target == backBuffer_ || target == target_ || TargetFacts(target) == nullptr ||
                       std::count(std::begin(extras_), std::end(extras_), target);
  if (!refused && clearsTargets_ < 0) {
    clearsTargets_ = Ask<bool>([=](GraphicsDevice& d) { return d.ClearRenderTarget(target, colour); }) ? 1 : 0;
    return clearsTargets_ == 1;
  }
  worker_.Record([=](GraphicsDevice& d) { d.ClearRenderTarget(target, colour); });
  return !refused && clearsTargets_ == 1;
}

bool GR_ThreadedDevice::SetRenderTargetAt(uint32_t slot, GR_Texture target) {
  worker_.Record([=](GraphicsDevice& d) { d.SetRenderTargetAt(slot, target); });
  if (slot < 1 || slot > 3 || target_ == backBuffer_) return false;
  if (target != 0) {
    const TextureFacts* facts = target != target_ ? TargetFacts(target) : nullptr;
    if (facts == nullptr || target == backBuffer_) return false;
  }
  extras_[slot - 1] = target;
  return true;
}

GR_DepthStencil GR_ThreadedDevice::GetDepthStencilSurface() {
  if (!depthKnown_) {
    depth_ = Ask<GR_DepthStencil>([](GraphicsDevice& d) { return d.GetDepthStencilSurface(); });
    depthKnown_ = true;
    if (TextureFacts* facts = ownDepthInPlace_ ? TargetFacts(target_) : nullptr) {
      facts->ownDepth = depth_;
      facts->ownDepthKnown = true;
    }
  }
  return depth_;
}

bool GR_ThreadedDevice::SetDepthStencilSurface(GR_DepthStencil surface) {
  const bool set = Ask<bool>([=](GraphicsDevice& d) { return d.SetDepthStencilSurface(surface); });
  if (set) {
    depth_ = surface;
    depthKnown_ = true;
    ownDepthInPlace_ = false;
  }
  return set;
}

void GR_ThreadedDevice::ReleaseDepthStencilSurface(GR_DepthStencil surface) {
  worker_.Record([=](GraphicsDevice& d) { d.ReleaseDepthStencilSurface(surface); });
  ReadTargetAndDepth();
}

// What the device now has in place, after a call that may have moved it.
void GR_ThreadedDevice::ReadTargetAndDepth() {
  struct Answer {
    GR_Texture target = 0;
    GR_DepthStencil depth = 0;
  };
  const Answer answer = Ask<Answer>([](GraphicsDevice& d) {
    return Answer{d.GetRenderTarget(), d.GetDepthStencilSurface()};
  });
  target_ = answer.target;
  if (target_ == backBuffer_) std::fill(std::begin(extras_), std::end(extras_), 0);
  depth_ = answer.depth;
  depthKnown_ = true;
  ownDepthInPlace_ = false;
}

// ---------------------------------------------------------------------------
// Vertex buffers
// ---------------------------------------------------------------------------

GR_VertexBuffer GR_ThreadedDevice::RememberVertexBuffer(GR_VertexBuffer buffer, uint32_t bytes) {
  if (buffer != 0) vertexBuffers_[buffer].bytes = bytes;
  return buffer;
}

GR_VertexBuffer GR_ThreadedDevice::CreateVertexBuffer(const void* data, uint32_t bytes) {
  return RememberVertexBuffer(
      Ask<GR_VertexBuffer>([=](GraphicsDevice& d) { return d.CreateVertexBuffer(data, bytes); }), bytes);
}

GR_VertexBuffer GR_ThreadedDevice::CreateDynamicVertexBuffer(uint32_t bytes) {
  struct Made {
    GR_VertexBuffer buffer = 0;
    void* store = nullptr;
  };
  const Made made = Ask<Made>([=](GraphicsDevice& d) {
    const GR_VertexBuffer buffer = d.CreateDynamicVertexBuffer(bytes);
    return Made{buffer, buffer != 0 ? d.MapVertexStore(buffer, 0, false) : nullptr};
  });
  RememberVertexBuffer(made.buffer, bytes);
  if (made.store != nullptr) vertexBuffers_[made.buffer].stores.push_back({static_cast<std::byte*>(made.store), 0});
  return made.buffer;
}

void GR_ThreadedDevice::ReleaseVertexBuffer(GR_VertexBuffer buffer) {
  worker_.Record([=](GraphicsDevice& d) { d.ReleaseVertexBuffer(buffer); });
  auto found = vertexBuffers_.find(buffer);
  if (found == vertexBuffers_.end()) return;
  if (found->second.locked && !found->second.direct) worker_.GiveBack(std::move(found->second.staging));
  vertexBuffers_.erase(found);
}

void GR_ThreadedDevice::NoteDraw(GR_VertexBuffer buffer) {
  auto found = vertexBuffers_.find(buffer);
  if (found == vertexBuffers_.end() || found->second.stores.empty()) return;
  found->second.stores[found->second.current].lastUse = Frame();
}

// The device's renaming, made here: the current store while the GPU may
// still read it moves to a store it has finished with, else to a new one,
// else the least recently used is renewed. The device makes stores on the
// thread, which this waits for (the first frames of a buffer, and a buffer
// rewritten past what the frames in flight hold). False when it cannot:
// from then on the buffer's locks copy, and the device renames it itself.
bool GR_ThreadedDevice::TakeFreeStore(GR_VertexBuffer buffer, VertexBufferFacts& v) {
  const uint64_t completed = completed_.load(std::memory_order_acquire);
  const auto free = [completed](const MappedStore& s) { return s.lastUse <= completed; };
  uint32_t chosen = v.current;
  if (!free(v.stores[chosen]))
    chosen = uint32_t(std::find_if(v.stores.begin(), v.stores.end(), free) - v.stores.begin());
  if (chosen == v.stores.size()) {
    void* store = Ask<void*>([=](GraphicsDevice& d) { return d.MapVertexStore(buffer, chosen, false); });
    if (store != nullptr) {
      v.stores.push_back({static_cast<std::byte*>(store), 0});
    } else {
      const auto oldest = std::min_element(v.stores.begin(), v.stores.end(),
                                           [](const auto& l, const auto& r) { return l.lastUse < r.lastUse; });
      chosen = uint32_t(oldest - v.stores.begin());
      store = Ask<void*>([=](GraphicsDevice& d) { return d.MapVertexStore(buffer, chosen, true); });
      if (store == nullptr) {
        v.stores.clear();
        return false;
      }
      *oldest = MappedStore{static_cast<std::byte*>(store), 0};
    }
  }
  if (chosen != v.current) {
    v.current = chosen;
    worker_.Record([=](GraphicsDevice& d) { d.UseVertexStore(buffer, chosen); });
  }
  return true;
}

// The device's own rules for a lock: a known, unlocked buffer, a range
// inside it.
void* GR_ThreadedDevice::LockVertexBuffer(GR_VertexBuffer buffer, uint32_t offset, uint32_t bytes, uint32_t flags) {
  auto found = vertexBuffers_.find(buffer);
  if (found == vertexBuffers_.end()) return nullptr;
  VertexBufferFacts& v = found->second;
  if (v.locked || bytes == 0 || uint64_t(offset) + bytes > v.bytes) return nullptr;
  v.locked = true;
  v.lockOffset = offset;
  v.lockBytes = bytes;
  v.lockFlags = flags;
  // Written in place where the caller spares what draws read, or onto a
  // store no draw reads.
  v.direct = !v.stores.empty() && (flags & (GR_LOCK_DISCARD | GR_LOCK_NOOVERWRITE)) != 0 &&
             ((flags & GR_LOCK_DISCARD) == 0 || TakeFreeStore(buffer, v));
  if (v.direct) {
    MappedStore& store = v.stores[v.current];
    store.lastUse = Frame();
    return store.bytes + offset;
  }
  v.staging = worker_.TakeStaging(bytes);
  return v.staging.bytes.get();
}

bool GR_ThreadedDevice::UnlockVertexBuffer(GR_VertexBuffer buffer, uint32_t written) {
  auto found = vertexBuffers_.find(buffer);
  if (found == vertexBuffers_.end() || !found->second.locked) return false;
  VertexBufferFacts& v = found->second;
  v.locked = false;
  if (v.direct) return true;  // coherent memory: the draws the thread makes next see the writes
  const uint32_t offset = v.lockOffset, bytes = std::min(written, v.lockBytes), flags = v.lockFlags;
  const std::byte* source = v.staging.bytes.get();
  worker_.Record([=](GraphicsDevice& d) {
    if (bytes == 0) return;
    void* target = d.LockVertexBuffer(buffer, offset, bytes, flags);
    if (target == nullptr) return;
    std::memcpy(target, source, bytes);
    d.UnlockVertexBuffer(buffer, bytes);
  });
  worker_.KeepUntilMade(std::move(v.staging));
  return true;
}

}  // namespace

std::unique_ptr<GraphicsDevice> GR_DriveFromRenderThread(std::unique_ptr<GraphicsDevice> device) {
  if (device == nullptr) return device;
  auto threaded = std::make_unique<GR_ThreadedDevice>(std::move(device));
  if (!threaded->Start()) return threaded->Release();
  return threaded;
}

void GR_RunWithDeviceContext(GraphicsDevice* device, void (*call)()) {
  if (auto* threaded = dynamic_cast<GR_ThreadedDevice*>(device)) threaded->Run(call);
  else call();
}
