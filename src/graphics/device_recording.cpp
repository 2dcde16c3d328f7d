// The recording back end: state kept in plain tables, every call logged.
#include "device_recording.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

#include "device_backends.h"
#include "graphics/pipeline.h"
#include "platform/env.h"

namespace {

// Fills `rows` runs of `run` pixels, `pitch` pixels apart, with one colour. A
// headless client clears whole screens several times a frame: the first run
// is filled and the others are copied from it, a few calls of memcpy rather
// than a store per pixel (which costs the most in unoptimised sanitiser builds).
void FillRows(uint32_t* first, size_t run, size_t rows, size_t pitch, uint32_t colour) {
  if (run == 0 || rows == 0) return;
  std::fill_n(first, run, colour);
  for (size_t row = 1; row < rows; ++row) std::memcpy(first + row * pitch, first, run * sizeof(uint32_t));
}

}  // namespace

std::vector<uint32_t>& GR_RecordingDevice::Surface::Pixels() {
  if (owedFill_) {
    const size_t count = size_t(width) * size_t(height);
    if (pixels_.size() != count) pixels_.assign(count, *owedFill_);
    else FillRows(pixels_.data(), size_t(width), size_t(height), size_t(width), *owedFill_);
    owedFill_.reset();
  }
  return pixels_;
}

void GR_RecordingDevice::Surface::Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
  if (x0 >= x1 || y0 >= y1) return;
  if (x0 == 0 && y0 == 0 && x1 == width && y1 == height) return FillLater(colour);
  if (owedFill_ == colour) return;  // already that colour throughout
  std::vector<uint32_t>& p = Pixels();
  FillRows(p.data() + size_t(y0) * size_t(width) + size_t(x0), size_t(x1 - x0), size_t(y1 - y0), size_t(width), colour);
}

void GR_RecordingDevice::Surface::Write(const uint32_t* pixels) {
  pixels_.assign(pixels, pixels + size_t(width) * size_t(height));
  owedFill_.reset();
}

GR_RecordingDevice::GR_RecordingDevice(int32_t width, int32_t height) {
  backBuffer_.width = width;
  backBuffer_.height = height;
  backBuffer_.usage = GR_TEXTURE_RENDERTARGET;
  backBuffer_.FillLater(0xFF000000u);
  backBuffer_.pool = GR_POOL_DEFAULT;
  backBuffer_.depth = depth_ = depthSurfaces_.Add(DepthSurface{width, height, 0, true});
  viewport.width = width;
  viewport.height = height;
  for (float(&m)[16] : transforms)
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

size_t GR_RecordingDevice::CountCalls(GR_DeviceOp op) const {
  return static_cast<size_t>(
      std::count_if(calls.begin(), calls.end(), [op](const GR_DeviceCall& c) { return c.op == op; }));
}

const std::vector<uint32_t>* GR_RecordingDevice::TexturePixels(GR_Texture texture) {
  Surface* s = FindTexture(texture);
  return s != nullptr ? &s->Pixels() : nullptr;
}

GR_RecordingDevice::Surface* GR_RecordingDevice::Target() {
  if (target_ == 0) return &backBuffer_;
  Surface* s = FindTexture(target_);
  return s != nullptr ? s : &backBuffer_;
}

void GR_RecordingDevice::SetRenderState(uint32_t state, uint32_t value) {
  Log({GR_DeviceOp::SetRenderState, state, value});
  if (state < GR_D3DRS_COUNT) renderStates[state] = value, statesSent_[state] = true;
}

void GR_RecordingDevice::SetSamplerState(uint32_t stage, uint32_t state, uint32_t value) {
  Log({GR_DeviceOp::SetSamplerState, stage, state, value});
  if (stage < 8 && state < 16) samplerStates[stage][state] = value;
}

void GR_RecordingDevice::SetTextureStageState(uint32_t stage, uint32_t state, uint32_t value) {
  Log({GR_DeviceOp::SetTextureStageState, stage, state, value});
  if (stage < 8 && state < 8) stageStates[stage][state] = value;
}

void GR_RecordingDevice::SetTransform(uint32_t which, const float* m) {
  Log({GR_DeviceOp::SetTransform, which});
  int slot = which == D3DTS_VIEW ? 0 : which == D3DTS_PROJECTION ? 1 : which == D3DTS_WORLD ? 2 : -1;
  if (slot >= 0) std::memcpy(transforms[slot], m, sizeof transforms[slot]);
}

void GR_RecordingDevice::SetViewport(const GR_Viewport& v) {
  Log({GR_DeviceOp::SetViewport, static_cast<uint32_t>(v.width), static_cast<uint32_t>(v.height)});
  viewport = v;
  if (capture_) capture_->Viewport(v);
}

void GR_RecordingDevice::SetMaterial(const GR_Material& m) {
  Log({GR_DeviceOp::SetMaterial});
  material = m;
}
void GR_RecordingDevice::SetLight(uint32_t index, const GR_Light& light) {
  Log({GR_DeviceOp::SetLight, index});
  if (index < 8) lights[index] = light;
}
void GR_RecordingDevice::LightEnable(uint32_t index, bool on) {
  Log({GR_DeviceOp::LightEnable, index, on ? 1u : 0u});
  if (index < 8) lightsOn[index] = on;
}

GR_Texture GR_RecordingDevice::AddTexture(int32_t width, int32_t height, GR_TextureUsage usage, GR_TexturePool pool) {
  if (width < 1 || height < 1) return 0;
  Surface s;
  s.width = width;
  s.height = height;
  s.usage = usage;
  s.pool = pool;
  if (usage == GR_TEXTURE_RENDERTARGET) s.depth = depthSurfaces_.Add(DepthSurface{width, height, 0, true});
  return textures_.Add(std::move(s));
}

GR_Texture GR_RecordingDevice::CreateTexture(int32_t width, int32_t height, GR_TextureUsage usage) {
  GR_Texture t = AddTexture(width, height, usage, usage == GR_TEXTURE_RENDERTARGET ? GR_POOL_DEFAULT : GR_POOL_MANAGED);
  if (t != 0) Log({GR_DeviceOp::CreateTexture, t, static_cast<uint32_t>(width), static_cast<uint32_t>(height)});
  if (t != 0 && usage == GR_TEXTURE_COMPRESSED) ++compressedMade;
  return t;
}

GR_Texture GR_RecordingDevice::CreatePoolTexture(int32_t width, int32_t height, GR_TexturePool pool) {
  GR_Texture t = pool <= GR_POOL_SYSTEMMEM ? AddTexture(width, height, GR_TEXTURE_PLAIN, pool) : 0;
  Log({GR_DeviceOp::CreatePoolTexture, t, uint32_t(pool)});
  return t;
}

bool GR_RecordingDevice::UpdateTexture(GR_Texture source, GR_Texture destination) {
  Log({GR_DeviceOp::UpdateTexture, source, destination});
  Surface* from = FindTexture(source);
  Surface* to = FindTexture(destination);
  if (from == nullptr || to == nullptr || from->pool != GR_POOL_SYSTEMMEM || to->pool != GR_POOL_DEFAULT ||
      from->width != to->width || from->height != to->height)
    return false;
  to->Write(from->Pixels().data());
  return true;
}

void GR_RecordingDevice::PreLoad(GR_Texture texture) { Log({GR_DeviceOp::PreLoad, texture}); }

uint32_t GR_RecordingDevice::SetPriority(GR_Texture texture, uint32_t priority) {
  Log({GR_DeviceOp::SetPriority, texture, priority});
  Surface* s = textures_.Find(texture);
  return s != nullptr ? std::exchange(s->priority, priority) : 0;
}

GR_DepthStencil GR_RecordingDevice::CreateDepthStencilSurface(int32_t width, int32_t height) {
  GR_DepthStencil d = width >= 1 && height >= 1 ? depthSurfaces_.Add(DepthSurface{width, height, 0, false}) : 0;
  Log({GR_DeviceOp::CreateDepthStencilSurface, d, uint32_t(width), uint32_t(height)});
  return d;
}

void GR_RecordingDevice::ReleaseDepthStencilSurface(GR_DepthStencil surface) {
  Log({GR_DeviceOp::ReleaseDepthStencilSurface, surface});
  const DepthSurface* d = depthSurfaces_.Find(surface);
  if (d == nullptr || d->owned) return;
  if (depth_ == surface) depth_ = Target()->depth;
  depthSurfaces_.Remove(surface);
}

bool GR_RecordingDevice::SetDepthStencilSurface(GR_DepthStencil surface) {
  Log({GR_DeviceOp::SetDepthStencilSurface, surface});
  if (surface != 0) {
    const Surface* t = Target();
    const DepthSurface* d = depthSurfaces_.Find(surface);
    const uint32_t targetSamples = t == &backBuffer_ ? samples_ : 0;
    if (d == nullptr || d->width < t->width || d->height < t->height || d->samples != targetSamples) return false;
  }
  depth_ = surface;
  return true;
}

void GR_RecordingDevice::ReleaseTexture(GR_Texture texture) {
  Log({GR_DeviceOp::ReleaseTexture, texture});
  Surface* s = textures_.Find(texture);
  if (s == nullptr) return;
  if (depth_ == s->depth) depth_ = 0;
  depthSurfaces_.Remove(s->depth);
  if (texture == target_) {
    target_ = 0;
    depth_ = backBuffer_.depth;
    std::fill(std::begin(extraTargets_), std::end(extraTargets_), 0);
  }
  for (GR_Texture& t : extraTargets_)
    if (t == texture) t = 0;
  for (GR_Texture& t : textures)
    if (t == texture) t = 0;
  textures_.Remove(texture);
}

// A plain default-pool texture lives on the device alone.
bool GR_RecordingDevice::Lockable(const Surface& s) {
  return s.pool != GR_POOL_DEFAULT || s.usage == GR_TEXTURE_RENDERTARGET;
}

bool GR_RecordingDevice::LockRect(GR_Texture texture, GR_LockedRect* out) {
  Log({GR_DeviceOp::LockRect, texture});
  Surface* s = FindTexture(texture);
  if (s == nullptr || !Lockable(*s)) return false;
  out->pitch = s->width * 4;
  out->bits = reinterpret_cast<uint8_t*>(s->Pixels().data());
  return true;
}

// Logged as the lock and unlock it stands for.
bool GR_RecordingDevice::WriteTexture(GR_Texture texture, const uint32_t* pixels) {
  Log({GR_DeviceOp::LockRect, texture});
  Surface* s = FindTexture(texture);
  if (s == nullptr || !Lockable(*s)) return false;
  s->Write(pixels);
  Log({GR_DeviceOp::UnlockRect, texture});
  return true;
}

void GR_RecordingDevice::UnlockRect(GR_Texture texture) { Log({GR_DeviceOp::UnlockRect, texture}); }

bool GR_RecordingDevice::GetTextureSize(GR_Texture texture, int32_t* width, int32_t* height) {
  Surface* s = textures_.Find(texture);
  if (s == nullptr) return false;
  *width = s->width;
  *height = s->height;
  return true;
}

void GR_RecordingDevice::SetTexture(uint32_t stage, GR_Texture texture) {
  Log({GR_DeviceOp::SetTexture, stage, texture});
  const Surface* s = textures_.Find(texture);
  if (stage < 8) textures[stage] = s != nullptr && s->pool != GR_POOL_SYSTEMMEM ? texture : 0;
}

bool GR_RecordingDevice::SetRenderTarget(GR_Texture target) {
  Log({GR_DeviceOp::SetRenderTarget, target});
  Surface* s = RenderTarget(target);
  if (s == nullptr) return false;
  target_ = target;
  depth_ = s->depth;
  if (target == 0) std::fill(std::begin(extraTargets_), std::end(extraTargets_), 0);
  if (capture_) capture_->Target(target);
  return true;
}

bool GR_RecordingDevice::SetRenderTargetAt(uint32_t slot, GR_Texture target) {
  Log({GR_DeviceOp::SetRenderTargetAt, slot, target});
  if (slot < 1 || slot > 3 || target_ == 0) return false;
  if (target != 0 && (target == target_ || RenderTarget(target) == nullptr)) return false;
  extraTargets_[slot - 1] = target;
  return true;
}

void GR_RecordingDevice::SetDrawScissor(const int32_t* box) {
  if (box != nullptr) drawScissor_ = std::array<int32_t, 4>{box[0], box[1], box[2], box[3]};
  else drawScissor_.reset();
  if (capture_) capture_->DrawScissor(box);
}

void GR_RecordingDevice::SetFVF(uint32_t code) {
  Log({GR_DeviceOp::SetFVF, code});
  fvf = code;
}

void GR_RecordingDevice::DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* data, uint32_t stride) {
  Log({GR_DeviceOp::DrawPrimitiveUP, type, primitiveCount, stride});
  RecordDraw(type, primitiveCount, stride, static_cast<const uint8_t*>(data));
}

void GR_RecordingDevice::RecordDraw(uint32_t type, uint32_t primitiveCount, uint32_t stride, const uint8_t* data) {
  if (logging) LogDraw(type, primitiveCount, stride, data);
  if (capture_ && capture_->Recording()) {
    const GR_FrameCapture::VertexLayout layout{fvf, declaration != 0 ? declarations_.Find(declaration) : nullptr,
                                               stride};
    GR_FrameDraw state = CapturedState();
    state.type = type;
    state.primitives = primitiveCount;
    capture_->Draw(state, data, GR_VerticesForPrimitives(type, primitiveCount), layout);
  }
}

void GR_RecordingDevice::LogDraw(uint32_t type, uint32_t primitiveCount, uint32_t stride, const uint8_t* data) {
  GR_RecordedDraw d{type, primitiveCount, stride, fvf, textures[0], declaration, {}, {target_}};
  std::copy(std::begin(extraTargets_), std::end(extraTargets_), d.targets + 1);
  if (type != GR_PT_QUADLIST) {
    d.vertices.assign(data, data + size_t(GR_VerticesForPrimitives(type, primitiveCount)) * stride);
  } else {
    d.type = D3DPT_TRIANGLELIST;
    d.primitives = primitiveCount * 2;
    // Sized once and copied vertex by vertex: every sprite of a frame passes
    // here, so no growth checks per vertex.
    d.vertices.resize(size_t(primitiveCount) * 6 * stride);
    uint8_t* out = d.vertices.data();
    for (uint32_t q = 0; q < primitiveCount; ++q)
      for (uint32_t k : GR_QUAD_TRIANGLE_ORDER) {
        std::memcpy(out, data + (size_t(q) * 4 + k) * stride, stride);
        out += stride;
      }
  }
  draws.push_back(std::move(d));
}

// The state a draw is made with, as the frame file keeps it; a state never
// sent reads as Direct3D's default.
GR_FrameDraw GR_RecordingDevice::CapturedState() const {
  GR_FrameDraw d{};
  const auto state = [&](uint32_t s, uint32_t fallback) { return statesSent_[s] ? renderStates[s] : fallback; };
  d.texture = textures[0];
  d.blend = state(D3DRS_ALPHABLENDENABLE, 0);
  d.sourceBlend = state(D3DRS_SRCBLEND, 2);
  d.destinationBlend = state(D3DRS_DESTBLEND, 1);
  d.alphaTest = state(D3DRS_ALPHATESTENABLE, 0);
  d.alphaFunction = state(D3DRS_ALPHAFUNC, 8);
  d.alphaReference = state(D3DRS_ALPHAREF, 0);
  d.colourWrite = state(D3DRS_COLORWRITEENABLE, 15);
  d.depthTest = state(D3DRS_ZENABLE, 0);
  d.depthWrite = state(D3DRS_ZWRITEENABLE, 1);
  d.depthFunction = state(D3DRS_ZFUNC, 4);
  d.cull = state(D3DRS_CULLMODE, D3DCULL_CCW);
  const auto sampler = [&](uint32_t s, uint32_t fallback) {
    return samplerStates[0][s] != 0 ? samplerStates[0][s] : fallback;
  };
  d.magFilter = sampler(D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  d.minFilter = sampler(D3DSAMP_MINFILTER, D3DTEXF_POINT);
  d.addressU = sampler(D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  d.addressV = sampler(D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
  const auto stage = [&](uint32_t s, uint32_t fallback) {
    return stageStates[0][s] != 0 ? stageStates[0][s] : fallback;
  };
  d.colourOp = stage(D3DTSS_COLOROP, D3DTOP_MODULATE);
  d.colourArg1 = stage(D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d.colourArg2 = stageStates[0][D3DTSS_COLORARG2];
  d.alphaOp = stage(D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  d.alphaArg1 = stage(D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d.alphaArg2 = stageStates[0][D3DTSS_ALPHAARG2];
  Matrix4x4 world, view, projection, worldView, all;
  std::memcpy(world.m, transforms[2], sizeof world.m);
  std::memcpy(view.m, transforms[0], sizeof view.m);
  std::memcpy(projection.m, transforms[1], sizeof projection.m);
  Matrix_Multiply(worldView, world, view);
  Matrix_Multiply(all, worldView, projection);
  std::memcpy(d.transform, all.m, sizeof d.transform);
  return d;
}

bool GR_RecordingDevice::ClearRenderTarget(GR_Texture target, uint32_t colour) {
  Log({GR_DeviceOp::ClearRenderTarget, target, colour});
  const bool drawnInto = target == target_ || std::count(std::begin(extraTargets_), std::end(extraTargets_), target);
  Surface* s = target != 0 && !drawnInto ? RenderTarget(target) : nullptr;
  if (s == nullptr) return false;
  if (capture_ && capture_->Recording()) {
    // As the target drawn into for a moment: the whole of it cleared.
    capture_->Target(target);
    capture_->Viewport(GR_Viewport{0, 0, s->width, s->height, 0, 1});
    capture_->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, colour, 1, 0);
    capture_->Target(target_);
    capture_->Viewport(viewport);
  }
  s->FillLater(colour);
  return true;
}

void GR_RecordingDevice::Clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) {
  Log({GR_DeviceOp::Clear, flags, colour, stencil});
  if (capture_) capture_->Clear(flags, colour, z, stencil);
  if ((flags & D3DCLEAR_TARGET) == 0) return;
  const auto fill = [&](Surface* s) {
    s->Fill(std::max(0, viewport.x), std::max(0, viewport.y), std::min(s->width, viewport.x + viewport.width),
            std::min(s->height, viewport.y + viewport.height), colour);
  };
  fill(Target());
  for (GR_Texture extra : extraTargets_)
    if (Surface* s = extra != 0 ? RenderTarget(extra) : nullptr) fill(s);
}

bool GR_RecordingDevice::BeginScene() {
  Log({GR_DeviceOp::BeginScene});
  if (inScene) return false;
  inScene = true;
  return true;
}

bool GR_RecordingDevice::EndScene() {
  Log({GR_DeviceOp::EndScene});
  if (!inScene) return false;
  inScene = false;
  return true;
}

// What the frame file keeps of the device.
class GR_RecordingDevice::CaptureView final : public GR_FrameCapture::Device {
 public:
  explicit CaptureView(GR_RecordingDevice& device) : device_(device) {}
  bool Contents(GR_Texture texture, GR_FrameCapture::TextureContents* out) override {
    Surface* s = texture == 0 ? &device_.backBuffer_ : device_.FindTexture(texture);
    if (s == nullptr) return false;
    *out = GR_FrameCapture::TextureContents{s->width, s->height, s->usage == GR_TEXTURE_RENDERTARGET, &s->Pixels()};
    return true;
  }
  GR_Texture CurrentTarget() override { return device_.target_; }
  GR_Viewport CurrentViewport() override { return device_.viewport; }
  const int32_t* CurrentDrawScissor() override { return device_.drawScissor_ ? device_.drawScissor_->data() : nullptr; }
  void BackBufferSize(int32_t* width, int32_t* height) override { device_.GetBackBufferSize(width, height); }

 private:
  GR_RecordingDevice& device_;
};

void GR_RecordingDevice::CaptureFrames(std::unique_ptr<GR_FrameCapture> capture) {
  capture_ = std::move(capture);
  if (capture_) {
    CaptureView view(*this);
    capture_->Start(view);
  }
}

// A headless run presents every frame: the log restarts there, so it holds
// one frame's calls and never grows without bound.
void GR_RecordingDevice::Present() {
  ClearLog();
  Log({GR_DeviceOp::Present});
  if (capture_) {
    CaptureView view(*this);
    capture_->Present(view);
  }
}

bool GR_RecordingDevice::Reset(int32_t width, int32_t height) {
  Log({GR_DeviceOp::Reset, static_cast<uint32_t>(width), static_cast<uint32_t>(height)});
  if (width < 1 || height < 1) return false;
  backBuffer_.width = width;
  backBuffer_.height = height;
  backBuffer_.FillLater(0xFF000000u);
  samples_ = std::has_single_bit(samplesWanted_) && (multisampleLevels & samplesWanted_) != 0 ? samplesWanted_ : 0;
  depthSurfaces_.Remove(backBuffer_.depth);
  backBuffer_.depth = depth_ = depthSurfaces_.Add(DepthSurface{width, height, samples_, true});
  target_ = 0;
  std::fill(std::begin(extraTargets_), std::end(extraTargets_), 0);
  viewport = GR_Viewport{0, 0, width, height, 0.0f, 1.0f};
  if (capture_) {
    capture_->Target(0);
    capture_->Viewport(viewport);
  }
  return true;
}

void GR_RecordingDevice::SetSwapInterval(int32_t interval) {
  Log({GR_DeviceOp::SetSwapInterval, static_cast<uint32_t>(interval)});
  swapInterval = interval;
}

void GR_RecordingDevice::GetBackBufferSize(int32_t* width, int32_t* height) {
  *width = backBuffer_.width;
  *height = backBuffer_.height;
}

bool GR_RecordingDevice::ReadPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) {
  Log({GR_DeviceOp::ReadPixels});
  if (capture_ && target_ == 0) capture_->WindowRead();
  return ReadRect(Target(), x, y, w, h, out);
}

bool GR_RecordingDevice::ReadRect(Surface* s, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* out) {
  if (s == nullptr || x < 0 || y < 0 || w < 1 || h < 1 || x + w > s->width || y + h > s->height) return false;
  const std::vector<uint32_t>& pixels = s->Pixels();
  for (int32_t row = 0; row < h; ++row)
    std::memcpy(out + static_cast<size_t>(row) * w, &pixels[static_cast<size_t>(y + row) * s->width + x],
                static_cast<size_t>(w) * 4);
  return true;
}

GR_RecordingDevice::Surface* GR_RecordingDevice::RenderTarget(GR_Texture target) {
  if (target == 0) return &backBuffer_;
  Surface* s = FindTexture(target);
  return s != nullptr && s->usage == GR_TEXTURE_RENDERTARGET ? s : nullptr;
}

bool GR_RecordingDevice::ReadTargetPixels(GR_Texture target, int32_t x, int32_t y, int32_t w, int32_t h,
                                          uint32_t* out) {
  Log({GR_DeviceOp::ReadTargetPixels, target});
  if (capture_ && target == 0) capture_->WindowRead();
  return ReadRect(RenderTarget(target), x, y, w, h, out);
}

bool GR_RecordingDevice::ReadTexture(GR_Texture texture, uint32_t* out) {
  Log({GR_DeviceOp::ReadTexture, texture});
  Surface* s = FindTexture(texture);
  if (s == nullptr) return false;
  const std::vector<uint32_t>& pixels = s->Pixels();
  std::memcpy(out, pixels.data(), pixels.size() * 4);
  return true;
}

bool GR_RecordingDevice::CopyRect(GR_Texture source, int32_t sx, int32_t sy, GR_Texture destination, int32_t dx,
                                  int32_t dy, int32_t w, int32_t h) {
  Log({GR_DeviceOp::CopyRect, source, destination});
  const GR_DeviceRect from{sx, sy, sx + w, sy + h}, to{dx, dy, dx + w, dy + h};
  if (!Stretch(source, from, destination, to)) return false;
  if (capture_) capture_->Copy(source, from, destination, to, D3DTEXF_POINT);
  return true;
}

bool GR_RecordingDevice::StretchRect(GR_Texture source, const GR_DeviceRect& from, GR_Texture destination,
                                     const GR_DeviceRect& to, uint32_t filter) {
  Log({GR_DeviceOp::StretchRect, source, destination, filter});
  if (!Stretch(source, from, destination, to)) return false;
  if (capture_) capture_->Copy(source, from, destination, to, filter);
  return true;
}

bool GR_RecordingDevice::CopyOverBackBuffer(GR_Texture source) {
  Log({GR_DeviceOp::CopyOverBackBuffer, source});
  const Surface* s = source != 0 ? RenderTarget(source) : nullptr;
  if (!CopiesOverBackBuffer() || s == nullptr || s->width != backBuffer_.width || s->height != backBuffer_.height)
    return false;
  const GR_DeviceRect whole{0, 0, s->width, s->height};
  if (!Stretch(source, whole, 0, whole)) return false;
  capture_->Copy(source, whole, 0, whole, D3DTEXF_POINT);
  return true;
}

void GR_RecordingDevice::DiscardBackBufferColour() {
  if (capture_) capture_->DiscardWindowColour();
}

bool GR_RecordingDevice::Stretch(GR_Texture source, const GR_DeviceRect& from, GR_Texture destination,
                                 const GR_DeviceRect& to) {
  Surface* a = RenderTarget(source);
  Surface* b = RenderTarget(destination);
  if (a == nullptr || b == nullptr || !GR_RectInside(from, a->width, a->height) ||
      !GR_RectInside(to, b->width, b->height))
    return false;
  if (b == &backBuffer_ && samples_ > 1) return false;  // as the GL device: no copy into a multisampled buffer
  const int64_t sw = from.right - from.left, sh = from.bottom - from.top;
  const int64_t dw = to.right - to.left, dh = to.bottom - to.top;
  const std::vector<uint32_t>& pixelsFrom = a->Pixels();
  std::vector<uint32_t>& pixelsTo = b->Pixels();
  std::vector<uint32_t> rows(size_t(dw * dh));  // the two may be one surface
  for (int64_t y = 0; y < dh; ++y)
    for (int64_t x = 0; x < dw; ++x) {
      // The source pixel under the centre of the destination pixel.
      const int64_t u = from.left + (2 * x + 1) * sw / (2 * dw), v = from.top + (2 * y + 1) * sh / (2 * dh);
      rows[size_t(y * dw + x)] = pixelsFrom[size_t(v * a->width + u)];
    }
  for (int64_t y = 0; y < dh; ++y)
    std::memcpy(&pixelsTo[size_t((to.top + y) * b->width + to.left)], &rows[size_t(y * dw)], size_t(dw) * 4);
  return true;
}

void GR_RecordingDevice::SetMultisampleType(uint32_t samples) {
  Log({GR_DeviceOp::SetMultisampleType, samples});
  samplesWanted_ = samples;
}

namespace {

// "uniform <type> <name>[<n>];" declarations, in source order.
void ScanUniforms(const char* source, bool vertex, std::vector<GR_ShaderConstant>* out) {
  static const struct {
    const char* type;
    GR_ShaderValueKind kind;
    int32_t rows, columns;
  } kTypes[] = {{"float", GR_SHADER_FLOAT, 1, 1},      {"vec2", GR_SHADER_FLOAT, 1, 2}, {"vec3", GR_SHADER_FLOAT, 1, 3},
                {"vec4", GR_SHADER_FLOAT, 1, 4},       {"int", GR_SHADER_INT, 1, 1},    {"ivec2", GR_SHADER_INT, 1, 2},
                {"ivec3", GR_SHADER_INT, 1, 3},        {"ivec4", GR_SHADER_INT, 1, 4},  {"bool", GR_SHADER_BOOL, 1, 1},
                {"mat2", GR_SHADER_FLOAT, 2, 2},       {"mat3", GR_SHADER_FLOAT, 3, 3}, {"mat4", GR_SHADER_FLOAT, 4, 4},
                {"sampler2D", GR_SHADER_SAMPLER, 1, 1}};
  std::istringstream words(source);
  std::string word;
  int32_t samplers = 0;
  for (const GR_ShaderConstant& c : *out) samplers += c.kind == GR_SHADER_SAMPLER ? c.elements : 0;
  while (words >> word) {
    if (word != "uniform") continue;
    std::string type, name;
    if (!(words >> type)) break;
    if (type == "lowp" || type == "mediump" || type == "highp") words >> type;
    if (!(words >> name)) break;
    name = name.substr(0, name.find(';'));
    int32_t elements = 1;
    if (size_t bracket = name.find('['); bracket != std::string::npos) {
      elements = std::max(1, std::atoi(name.c_str() + bracket + 1));
      name.resize(bracket);
    }
    bool known = false;
    for (const GR_ShaderConstant& c : *out) known = known || c.name == name;
    for (const auto& t : kTypes) {
      if (known || type != t.type) continue;
      GR_ShaderConstant c;
      c.name = name;
      c.kind = t.kind;
      c.rows = t.rows;
      c.columns = t.columns;
      c.elements = elements;
      c.registerCount = elements * t.rows;
      c.vertex = vertex;
      c.registerIndex = t.kind == GR_SHADER_SAMPLER ? samplers : int32_t(out->size());
      if (t.kind == GR_SHADER_SAMPLER) samplers += elements;
      out->push_back(c);
    }
  }
}

// False with the failing line when the source is empty or asks for an error.
bool Compiles(const char* source, std::string* error) {
  if (source == nullptr || *source == '\0') {
    *error = "empty source";
    return false;
  }
  if (const char* at = std::strstr(source, "#error")) {
    const char* end = std::strchr(at, '\n');
    *error = end != nullptr ? std::string(at, end) : std::string(at);
    return false;
  }
  return true;
}

}  // namespace

GR_Shader GR_RecordingDevice::CreateShader(const char* vertex, const char* fragment, std::string* error,
                                           int32_t* stage) {
  Log({GR_DeviceOp::CreateShader});
  if (!Compiles(vertex, error)) {
    *stage = 0;
    return 0;
  }
  if (!Compiles(fragment, error)) {
    *stage = 1;
    return 0;
  }
  std::vector<GR_ShaderConstant> constants;
  ScanUniforms(vertex, true, &constants);
  ScanUniforms(fragment, false, &constants);
  return shaders_.Add(std::move(constants));
}

void GR_RecordingDevice::ReleaseShader(GR_Shader handle) {
  Log({GR_DeviceOp::ReleaseShader, handle});
  if (handle == shader) shader = 0;
  shaders_.Remove(handle);
}

std::vector<GR_ShaderConstant> GR_RecordingDevice::ShaderConstants(GR_Shader handle) {
  const std::vector<GR_ShaderConstant>* constants = shaders_.Find(handle);
  return constants != nullptr ? *constants : std::vector<GR_ShaderConstant>{};
}

void GR_RecordingDevice::SetShader(GR_Shader handle) {
  Log({GR_DeviceOp::SetShader, handle});
  shader = shaders_.Find(handle) != nullptr ? handle : 0;
}

void GR_RecordingDevice::SetShaderConstantF(uint32_t constant, const float* registers, uint32_t count) {
  Log({GR_DeviceOp::SetShaderConstantF, constant, count});
  constantWrites.push_back({constant, std::vector<float>(registers, registers + size_t(count) * 4)});
}

void GR_RecordingDevice::SetShaderConstantI(uint32_t constant, const int32_t* registers, uint32_t count) {
  Log({GR_DeviceOp::SetShaderConstantI, constant, count});
  std::vector<float> values(size_t(count) * 4);
  for (size_t i = 0; i < values.size(); ++i) values[i] = float(registers[i]);
  constantWrites.push_back({constant, std::move(values)});
}

GR_VertexDecl GR_RecordingDevice::CreateVertexDeclaration(const GR_VertexElement* elements, uint32_t count) {
  Log({GR_DeviceOp::CreateVertexDeclaration, count});
  if (elements == nullptr || count == 0) return 0;
  return declarations_.Add(std::vector<GR_VertexElement>(elements, elements + count));
}

void GR_RecordingDevice::ReleaseVertexDeclaration(GR_VertexDecl handle) {
  if (handle == declaration) declaration = 0;
  declarations_.Remove(handle);
}

void GR_RecordingDevice::SetVertexDeclaration(GR_VertexDecl handle) {
  Log({GR_DeviceOp::SetVertexDeclaration, handle});
  declaration = declarations_.Find(handle) != nullptr ? handle : 0;
}

std::vector<GR_VertexElement> GR_RecordingDevice::DeclarationElements(GR_VertexDecl handle) {
  const std::vector<GR_VertexElement>* elements = declarations_.Find(handle);
  return elements != nullptr ? *elements : std::vector<GR_VertexElement>{};
}

GR_VertexBuffer GR_RecordingDevice::CreateVertexBuffer(const void* data, uint32_t bytes) {
  Log({GR_DeviceOp::CreateVertexBuffer, bytes});
  const auto* p = static_cast<const uint8_t*>(data);
  return vertexBuffers_.Add({p != nullptr ? std::vector<uint8_t>(p, p + bytes) : std::vector<uint8_t>(bytes, 0)});
}

GR_VertexBuffer GR_RecordingDevice::CreateDynamicVertexBuffer(uint32_t bytes) {
  Log({GR_DeviceOp::CreateDynamicVertexBuffer, bytes});
  return vertexBuffers_.Add({std::vector<uint8_t>(bytes, 0)});
}

void GR_RecordingDevice::ReleaseVertexBuffer(GR_VertexBuffer buffer) {
  Log({GR_DeviceOp::ReleaseVertexBuffer, buffer});
  vertexBuffers_.Remove(buffer);
}

void* GR_RecordingDevice::LockVertexBuffer(GR_VertexBuffer buffer, uint32_t offset, uint32_t bytes, uint32_t flags) {
  Log({GR_DeviceOp::LockVertexBuffer, buffer, offset, flags});
  VertexData* v = vertexBuffers_.Find(buffer);
  if (v == nullptr || v->locked || bytes == 0 || uint64_t(offset) + bytes > v->bytes.size()) return nullptr;
  v->locked = true;
  return v->bytes.data() + offset;
}

bool GR_RecordingDevice::UnlockVertexBuffer(GR_VertexBuffer buffer, uint32_t /*written*/) {
  Log({GR_DeviceOp::UnlockVertexBuffer, buffer});
  VertexData* v = vertexBuffers_.Find(buffer);
  if (v == nullptr || !v->locked) return false;
  v->locked = false;
  return true;
}

void GR_RecordingDevice::DrawPrimitive(uint32_t type, uint32_t primitiveCount, GR_VertexBuffer buffer, uint32_t offset,
                                       uint32_t stride) {
  Log({GR_DeviceOp::DrawPrimitive, type, primitiveCount, stride});
  const VertexData* v = vertexBuffers_.Find(buffer);
  const uint64_t bytes = uint64_t(GR_VerticesForPrimitives(type, primitiveCount)) * stride;
  if (v == nullptr || v->locked || offset + bytes > v->bytes.size()) return;
  RecordDraw(type, primitiveCount, stride, v->bytes.data() + offset);
}

std::unique_ptr<GraphicsDevice> GR_CreateRecordingDevice(const GR_DeviceDef& def) {
  if (def.width < 1 || def.height < 1) return nullptr;
  auto device = std::make_unique<GR_RecordingDevice>(def.width, def.height);
  // Tests name the adapter a whole run sees.
  if (const auto adapter = Platform_GetEnv("VESK_RECORDING_ADAPTER")) device->adapterDescription = *adapter;
  if (const auto s3tc = Platform_GetEnv("VESK_RECORDING_S3TC")) device->compressedTextures = *s3tc == "1";
  device->CaptureFrames(GR_FrameCapture::FromEnvironment());
  return device;
}
