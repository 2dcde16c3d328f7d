// A device driven from the render thread answers and draws as the device
// itself does, while its calls are made on a thread of their own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "core/value/memory.h"
#include "graphics/device_recording.h"
#include "graphics/graphics_setup.h"
#include "support/heap_bytes.h"

namespace {

// The recording device, willing to move between threads; it notes where its
// calls are made.
struct Whereabouts {
  std::thread::id attached, presented, destroyed;
};

class MovableRecording : public GR_RecordingDevice {
 public:
  MovableRecording(int32_t width, int32_t height, Whereabouts* where)
      : GR_RecordingDevice(width, height), where_(where) {}
  ~MovableRecording() override { where_->destroyed = std::this_thread::get_id(); }
  bool DetachFromThread() override { return true; }
  bool AttachToThread() override {
    where_->attached = std::this_thread::get_id();
    return true;
  }
  void Present() override {
    where_->presented = std::this_thread::get_id();
    GR_RecordingDevice::Present();
  }

 private:
  Whereabouts* where_;
};

uint32_t Hash(const std::vector<uint32_t>& pixels) {
  uint32_t h = 2166136261u;
  for (uint32_t p : pixels) h = (h ^ p) * 16777619u;
  return h;
}

// A frame that leans on every answer the render thread must get right: the
// handles and sizes of what it makes, the target and depth-stencil surface in
// place, refused calls, locks across a call that waits for the thread, and
// memory the caller changes right after a call.
std::vector<int64_t> Scene(GraphicsDevice& d) {
  std::vector<int64_t> a;
  int32_t w = 0, h = 0;
  auto size = [&](GR_Texture t) {
    w = h = -1;
    a.push_back(d.GetTextureSize(t, &w, &h));
    a.push_back(w * 1000 + h);
  };

  const GR_Texture plain = d.CreateTexture(8, 4, GR_TEXTURE_PLAIN);
  GR_LockedRect rect;
  a.push_back(d.LockRect(plain, &rect));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) reinterpret_cast<uint32_t*>(rect.bits + y * rect.pitch)[x] = 0xFF000000u | (x << 8) | y;
  d.UnlockRect(plain);
  const GR_Texture target = d.CreateTexture(16, 16, GR_TEXTURE_RENDERTARGET);
  size(plain);
  size(target);
  size(0x7777);

  a.push_back(d.SetRenderTarget(plain));  // not a target: refused
  a.push_back(d.GetRenderTarget());
  a.push_back(d.SetRenderTarget(target));
  a.push_back(d.GetRenderTarget());
  const GR_DepthStencil own = d.GetDepthStencilSurface();
  a.push_back(own);
  const GR_DepthStencil large = d.CreateDepthStencilSurface(32, 32);
  const GR_DepthStencil small = d.CreateDepthStencilSurface(4, 4);
  a.push_back(d.SetDepthStencilSurface(small));  // smaller than the target: refused
  a.push_back(d.GetDepthStencilSurface());
  a.push_back(d.SetDepthStencilSurface(large));
  a.push_back(d.GetDepthStencilSurface());
  a.push_back(d.SetRenderTarget(0));
  a.push_back(d.GetDepthStencilSurface());
  a.push_back(d.SetRenderTarget(target));  // back with its own surface
  a.push_back(d.GetDepthStencilSurface() == own);
  d.SetDepthStencilSurface(large);
  d.ReleaseDepthStencilSurface(large);
  a.push_back(d.GetDepthStencilSurface());
  // A companion target, drawn and cleared with the first; refused for a
  // slot outside 1-3, the first target itself or a plain texture.
  const GR_Texture second = d.CreateTexture(16, 16, GR_TEXTURE_RENDERTARGET);
  a.push_back(d.SetRenderTargetAt(1, second));
  a.push_back(d.SetRenderTargetAt(4, second));
  a.push_back(d.SetRenderTargetAt(2, target));
  a.push_back(d.SetRenderTargetAt(3, plain));
  a.push_back(d.GetRenderTargetAt(1));
  a.push_back(d.GetRenderTargetAt(3));
  // A target made as new again: refused for the one in place, its
  // companion and a plain texture; cleared, twice, for one not drawn into.
  const GR_Texture spare = d.CreateTexture(16, 16, GR_TEXTURE_RENDERTARGET);
  for (GR_Texture refused : {target, second, plain}) a.push_back(d.ClearRenderTarget(refused, 0));
  a.push_back(d.ClearRenderTarget(spare, 0x80402010u));
  a.push_back(d.ClearRenderTarget(spare, 0xFF112233u));

  a.push_back(d.BeginScene());
  a.push_back(d.BeginScene());
  d.Clear(D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
  d.SetTexture(0, plain);
  d.SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  float matrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 3, 4, 0, 1};
  d.SetTransform(D3DTS_WORLD, matrix);
  matrix[12] = 99;  // after the call: not what the device gets
  std::vector<float> vertices(18, 0.0f);
  for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = float(i);
  d.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices.data(), 24);
  std::fill(vertices.begin(), vertices.end(), -1.0f);
  float registers[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  d.SetShaderConstantF(0, registers, 2);
  registers[0] = -1;

  // A lock filled on both sides of a call that waits for the thread.
  const GR_VertexBuffer buffer = d.CreateDynamicVertexBuffer(4096);
  auto* bytes = static_cast<uint8_t*>(d.LockVertexBuffer(buffer, 240, 3000, GR_LOCK_DISCARD));
  a.push_back(bytes != nullptr);
  a.push_back(d.LockVertexBuffer(buffer, 0, 16, 0) != nullptr);  // already locked
  for (int i = 0; i < 72; ++i) bytes[i] = uint8_t(i);
  std::vector<uint32_t> pixels(16 * 16);
  a.push_back(d.ReadTargetPixels(target, 0, 0, 16, 16, pixels.data()));
  a.push_back(Hash(pixels));
  a.push_back(d.ReadTargetPixels(second, 0, 0, 16, 16, pixels.data()));
  a.push_back(Hash(pixels));
  a.push_back(d.ReadTargetPixels(spare, 0, 0, 16, 16, pixels.data()));
  a.push_back(Hash(pixels) == Hash(std::vector<uint32_t>(16 * 16, 0xFF112233u)));
  // Copies between targets, answered without the thread but made in order:
  // what the last ones leave in a target shows in a read after them.
  struct Copy {
    GR_Texture from;
    GR_DeviceRect source;
    GR_Texture to;
    GR_DeviceRect destination;
  };
  const Copy copies[] = {
      {spare, {0, 0, 16, 16}, second, {0, 0, 16, 16}},   {spare, {0, 0, 8, 8}, target, {0, 0, 16, 16}},  // stretched
      {spare, {0, 0, 8, 8}, spare, {4, 4, 12, 12}},       // within one target, overlapping
      {0, {600, 400, 640, 480}, second, {0, 0, 16, 16}},  // from the back buffer
      {second, {0, 0, 16, 16}, 0, {624, 464, 640, 480}},  // into it
      {plain, {0, 0, 8, 4}, second, {0, 0, 8, 4}},        // not a target
      {0x7777, {0, 0, 1, 1}, second, {0, 0, 1, 1}},       // unknown
      {spare, {0, 0, 17, 16}, second, {0, 0, 16, 16}},    // past the source
      {spare, {0, 0, 16, 16}, second, {1, 0, 17, 16}},    // past the destination
      {spare, {-1, 0, 4, 4}, second, {0, 0, 4, 4}},      {spare, {4, 4, 4, 8}, second, {0, 0, 4, 4}},  // empty
      {spare, {0, 0, 4, 4}, 0, {641, 0, 645, 4}},
  };
  for (const Copy& c : copies) a.push_back(d.StretchRect(c.from, c.source, c.to, c.destination, D3DTEXF_LINEAR));
  a.push_back(d.CopyRect(target, 2, 2, second, 8, 8, 8, 8));
  a.push_back(d.CopyRect(target, 2, 2, second, 9, 8, 8, 8));  // past the destination
  a.push_back(d.CopyRect(target, 0, 0, second, 0, 0, 0, 4));  // empty
  a.push_back(d.ReadTargetPixels(second, 0, 0, 16, 16, pixels.data()));
  a.push_back(Hash(pixels));
  for (int i = 72; i < 144; ++i) bytes[i] = uint8_t(i * 3);
  a.push_back(d.UnlockVertexBuffer(buffer, 144));
  a.push_back(d.UnlockVertexBuffer(buffer, 144));                    // not locked
  a.push_back(d.LockVertexBuffer(buffer, 4000, 200, 0) != nullptr);  // past the end
  d.DrawPrimitive(D3DPT_TRIANGLELIST, 2, buffer, 240, 24);

  // A buffer let go while locked; the next lock of another still works.
  const GR_VertexBuffer dropped = d.CreateDynamicVertexBuffer(256);
  a.push_back(d.LockVertexBuffer(dropped, 0, 256, GR_LOCK_DISCARD) != nullptr);
  d.ReleaseVertexBuffer(dropped);
  a.push_back(d.UnlockVertexBuffer(dropped, 256));
  auto* again = static_cast<uint8_t*>(d.LockVertexBuffer(buffer, 0, 48, GR_LOCK_NOOVERWRITE));
  std::memset(again, 0x5A, 48);
  d.UnlockVertexBuffer(buffer, 48);
  d.DrawPrimitive(D3DPT_LINELIST, 1, buffer, 0, 24);

  std::vector<uint32_t> texels(8 * 4);
  a.push_back(d.ReadTexture(plain, texels.data()));
  a.push_back(Hash(texels));
  a.push_back(d.EndScene());
  a.push_back(d.EndScene());

  d.ReleaseTexture(target);  // the target in place: the back buffer takes over, alone
  a.push_back(d.GetRenderTarget());
  a.push_back(d.GetRenderTargetAt(1));
  a.push_back(d.SetRenderTargetAt(1, second));
  a.push_back(d.GetDepthStencilSurface());
  size(target);
  a.push_back(d.Reset(320, 200));
  d.GetBackBufferSize(&w, &h);
  a.push_back(w * 1000 + h);
  // A multisampled back buffer takes no copies, but gives them.
  d.SetMultisampleType(4);
  a.push_back(d.Reset(320, 200));
  a.push_back(d.MultisampleType());
  a.push_back(d.StretchRect(second, {0, 0, 16, 16}, 0, {0, 0, 16, 16}, D3DTEXF_POINT));
  a.push_back(d.StretchRect(0, {0, 0, 16, 16}, second, {0, 0, 16, 16}, D3DTEXF_POINT));
  return a;
}

// What the device was left with, and drew.
struct Outcome {
  std::vector<int64_t> answers;
  std::vector<GR_DeviceOp> ops;
  std::vector<std::vector<uint8_t>> drawn;
  std::vector<std::vector<float>> constants;
  float world[16];
};

Outcome Observe(GR_RecordingDevice& recording, std::vector<int64_t> answers) {
  Outcome o;
  o.answers = std::move(answers);
  for (const GR_DeviceCall& call : recording.calls) o.ops.push_back(call.op);
  for (const GR_RecordedDraw& draw : recording.draws) o.drawn.push_back(draw.vertices);
  for (const auto& write : recording.constantWrites) o.constants.push_back(write.values);
  std::memcpy(o.world, recording.transforms[2], sizeof o.world);
  return o;
}

TEST(RenderThread, AFrameDrawsAndAnswersAsOnTheDeviceItself) {
  GR_RecordingDevice direct(640, 480);
  direct.multisampleLevels = 4;
  const Outcome expected = Observe(direct, Scene(direct));

  Whereabouts where;
  auto owned = std::make_unique<MovableRecording>(640, 480, &where);
  MovableRecording* recording = owned.get();
  recording->multisampleLevels = 4;
  std::unique_ptr<GraphicsDevice> threaded = GR_DriveFromRenderThread(std::move(owned));
  ASSERT_NE(threaded.get(), static_cast<GraphicsDevice*>(recording));
  std::vector<int64_t> answers = Scene(*threaded);
  threaded->Finish();
  const Outcome got = Observe(*recording, std::move(answers));

  EXPECT_EQ(got.answers, expected.answers);
  // The same calls in the same order, but for the buffer locks: those reach
  // the device at the unlock, with the bytes written.
  auto withoutLocks = [](std::vector<GR_DeviceOp> ops) {
    std::erase_if(ops, [](GR_DeviceOp op) {
      return op == GR_DeviceOp::LockVertexBuffer || op == GR_DeviceOp::UnlockVertexBuffer;
    });
    return ops;
  };
  EXPECT_EQ(withoutLocks(got.ops), withoutLocks(expected.ops));
  EXPECT_EQ(got.drawn, expected.drawn);
  EXPECT_EQ(got.constants, expected.constants);
  EXPECT_EQ(0, std::memcmp(got.world, expected.world, sizeof got.world));
  EXPECT_EQ(got.world[12], 3.0f);
}

TEST(RenderThread, CallsAreMadeOnTheThreadAndTheDeviceComesBackToEnd) {
  Whereabouts where;
  std::unique_ptr<GraphicsDevice> threaded =
      GR_DriveFromRenderThread(std::make_unique<MovableRecording>(64, 64, &where));
  EXPECT_STREQ(threaded->Name(), "recording");
  EXPECT_EQ(threaded->AdapterDescription(), "Vesk recording device");
  threaded->Present();
  threaded->Finish();
  EXPECT_NE(where.presented, std::this_thread::get_id());
  EXPECT_EQ(where.presented, where.attached);
  threaded.reset();
  EXPECT_EQ(where.attached, std::this_thread::get_id());
  EXPECT_EQ(where.destroyed, std::this_thread::get_id());
}

// The calls of a frame are kept in memory the thread reuses from frame to
// frame, grown to what the frames need: frames of a few calls hold little.
TEST(RenderThread, ASmallFrameHoldsLittleMemory) {
  Whereabouts where;
  auto recording = std::make_unique<MovableRecording>(64, 64, &where);
  const size_t before = HeapBytesInUse();
  std::unique_ptr<GraphicsDevice> threaded = GR_DriveFromRenderThread(std::move(recording));
  for (int frame = 0; frame < 3; ++frame) {
    threaded->Clear(D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
    threaded->SetRenderState(D3DRS_ZENABLE, 0);
    threaded->Present();
  }
  threaded->Finish();
  const size_t held = HeapBytesInUse() - before;
  EXPECT_LT(held, size_t{512} << 10);
}

// Frames of many draws, and draws of more vertices than the thread keeps
// in one piece, draw what they were given, in order, frame after frame,
// in the memory the first frames took.
TEST(RenderThread, ManyAndLargeDrawsAreDrawnAsGiven) {
  struct Frame {
    const char* name;
    std::vector<size_t> drawBytes;
  };
  const Frame frames[] = {
      {"one small draw", {72}},
      {"draws past the first pieces", std::vector<size_t>(400, 3000)},
      {"a draw larger than any piece", {240, 3 << 20, 240}},
      {"a large draw between small ones", {96, 600 << 10, 96, 900 << 10, 48}},
  };
  for (const Frame& frame : frames) {
    SCOPED_TRACE(frame.name);
    Whereabouts where;
    auto owned = std::make_unique<MovableRecording>(64, 64, &where);
    MovableRecording* recording = owned.get();
    std::unique_ptr<GraphicsDevice> threaded = GR_DriveFromRenderThread(std::move(owned));
    threaded->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    size_t heldAfterFirst = 0;
    for (int round = 0; round < 4; ++round) {
      std::vector<std::vector<uint8_t>> given;
      for (size_t bytes : frame.drawBytes) {
        std::vector<uint8_t> vertices(bytes / 48 * 48);
        for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = uint8_t(i * 7 + given.size() + round);
        threaded->DrawPrimitiveUP(D3DPT_TRIANGLELIST, uint32_t(vertices.size() / 48), vertices.data(), 16);
        given.push_back(std::move(vertices));
      }
      threaded->Finish();
      ASSERT_EQ(recording->draws.size(), given.size());
      for (size_t i = 0; i < given.size(); ++i) EXPECT_EQ(recording->draws[i].vertices, given[i]) << "draw " << i;
      threaded->Present();
      threaded->Finish();
      if (round == 1) heldAfterFirst = HeapBytesInUse();  // the thread's two lists have grown
    }
    EXPECT_LT(HeapBytesInUse(), heldAfterFirst + (size_t{64} << 10));
  }
}

// A device that copies a target over its back buffer, by the GL device's
// rules, counting the copies it makes.
class CopyingRecording : public MovableRecording {
 public:
  using MovableRecording::MovableRecording;
  bool CopiesOverBackBuffer() override { return true; }
  bool CopyOverBackBuffer(GR_Texture source) override {
    int32_t w = 0, h = 0, backWidth = 0, backHeight = 0;
    GetBackBufferSize(&backWidth, &backHeight);
    if (source == 0 || !GetTextureSize(source, &w, &h) || w != backWidth || h != backHeight ||
        !StretchRect(source, {0, 0, w, h}, 0, {0, 0, w, h}, D3DTEXF_POINT))
      return false;
    ++copies;
    return true;
  }
  std::atomic<int> copies = 0;
};

// The copy is answered from what the main thread knows, and made on the
// thread, in order, with the calls around it.
TEST(RenderThread, ACopyOverTheBackBufferIsAnsweredWithoutTheThread) {
  auto copiesOf = [](GraphicsDevice& d) {
    const GR_Texture fits = d.CreateTexture(64, 48, GR_TEXTURE_RENDERTARGET);
    const GR_Texture other = d.CreateTexture(32, 48, GR_TEXTURE_RENDERTARGET);
    const GR_Texture plain = d.CreateTexture(64, 48, GR_TEXTURE_PLAIN);
    std::vector<bool> answers;
    for (const GR_Texture source : {fits, other, plain, GR_Texture(0), GR_Texture(0x7777)})
      answers.push_back(d.CopyOverBackBuffer(source));
    d.SetMultisampleType(4);
    d.Reset(64, 48);
    answers.push_back(d.CopyOverBackBuffer(fits));  // multisampled
    return answers;
  };
  Whereabouts unused;
  CopyingRecording direct(64, 48, &unused);
  direct.multisampleLevels = 4;
  const std::vector<bool> expected = copiesOf(direct);
  EXPECT_EQ(expected, (std::vector<bool>{true, false, false, false, false, false}));

  Whereabouts where;
  auto owned = std::make_unique<CopyingRecording>(64, 48, &where);
  CopyingRecording* recording = owned.get();
  recording->multisampleLevels = 4;
  std::unique_ptr<GraphicsDevice> threaded = GR_DriveFromRenderThread(std::move(owned));
  EXPECT_TRUE(threaded->CopiesOverBackBuffer());
  const GR_Texture fits = threaded->CreateTexture(64, 48, GR_TEXTURE_RENDERTARGET);
  EXPECT_TRUE(threaded->CopyOverBackBuffer(fits));
  EXPECT_EQ(recording->copies, 0);  // recorded, not yet made
  threaded->Finish();
  EXPECT_EQ(recording->copies, 1);
  EXPECT_EQ(copiesOf(*threaded), expected);
  threaded->Finish();
  EXPECT_EQ(recording->copies, 2);
}

// Resident memory of the process, in bytes.
size_t ResidentBytes() {
  FILE* statm = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (statm == nullptr) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

// Memory freed in bulk (what a crowd that left the room held, or a room's
// loading: a tenth of what the client holds in the world) is kept by the
// allocator for the next frames, and goes back to the system once it has
// stayed free for a few seconds of frames.
TEST(RenderThread, MemoryLeftFreeGoesBackWithinAFewSecondsOfFrames) {
#if defined(VESK_ADDRESS_SANITISED) || defined(VESK_THREAD_SANITISED)
  GTEST_SKIP() << "the sanitiser's allocator keeps its own free memory";
#endif
  MemoryManager_KeepFreedPages();  // as the runner's start-up sets it
  Whereabouts where;
  std::unique_ptr<GraphicsDevice> threaded =
      GR_DriveFromRenderThread(std::make_unique<MovableRecording>(64, 64, &where));
  constexpr size_t kBlock = 64 << 10;
  for (const size_t blockCount : {size_t{1024}, size_t{192}}) {  // 64 MiB and 12 MiB in blocks the heap holds
    SCOPED_TRACE(blockCount);
    std::vector<void*> blocks;
    for (size_t i = 0; i < blockCount; ++i) {
      blocks.push_back(std::malloc(kBlock));
      std::memset(blocks.back(), 1, kBlock);
    }
    const size_t full = ResidentBytes();
    for (void* block : blocks) std::free(block);
    const auto presents = [&](int count) {
      for (int i = 0; i < count; ++i) threaded->Present();
      threaded->Finish();
    };
    presents(30);  // a second of frames: kept for them
    EXPECT_GT(ResidentBytes() + kBlock * blockCount / 4, full);
    presents(150);
    EXPECT_LT(ResidentBytes() + kBlock * blockCount / 2, full);
  }
}

TEST(RenderThread, ADeviceThatCannotMoveIsGivenBackAsItIs) {
  auto owned = std::make_unique<GR_RecordingDevice>(64, 64);
  GraphicsDevice* device = owned.get();
  EXPECT_EQ(GR_DriveFromRenderThread(std::move(owned)).get(), device);
  EXPECT_EQ(GR_DriveFromRenderThread(nullptr), nullptr);
}

}  // namespace
