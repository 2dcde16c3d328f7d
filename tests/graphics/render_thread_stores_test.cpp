// Locks of a dynamic vertex buffer through the render thread, on a device
// that keeps its stores mapped: the caller writes a store no draw may still
// read, and every draw reads what its own lock wrote, whatever the caller
// wrote after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/device_recording.h"
#include "graphics/graphics_setup.h"

namespace {

constexpr uint32_t kVertexBytes = 16;

// The recording device with stores that stay mapped, as the OpenGL device
// keeps them where the driver offers buffer storage. The GPU finishes a
// frame only when the test says so. Renewed stores keep their old memory
// alive, as a driver does for draws made from it.
class MappedStoresDevice : public GR_RecordingDevice {
 public:
  MappedStoresDevice() : GR_RecordingDevice(64, 64) {}
  bool DetachFromThread() override { return true; }
  bool AttachToThread() override { return true; }

  GR_VertexBuffer CreateDynamicVertexBuffer(uint32_t bytes) override {
    dynamic_ = GR_RecordingDevice::CreateDynamicVertexBuffer(bytes);
    bytes_ = bytes;
    stores_.clear();
    stores_.push_back(std::make_unique<std::vector<uint8_t>>(bytes));
    current_ = 0;
    return dynamic_;
  }
  void* MapVertexStore(GR_VertexBuffer buffer, uint32_t store, bool renew) override {
    if (buffer != dynamic_ || !maps || store > stores_.size()) return nullptr;
    if (store == stores_.size()) {
      if (stores_.size() >= mostStores) return nullptr;
      stores_.push_back(std::make_unique<std::vector<uint8_t>>(bytes_));
      ++made;
    } else if (renew) {
      if (!renews) return nullptr;
      retired_.push_back(std::move(stores_[store]));
      stores_[store] = std::make_unique<std::vector<uint8_t>>(bytes_);
      ++renewed;
    }
    return stores_[store]->data();
  }
  bool UseVertexStore(GR_VertexBuffer buffer, uint32_t store) override {
    if (buffer != dynamic_ || store >= stores_.size()) return false;
    current_ = store;
    return true;
  }
  // A lock the caller could not write in place (it copies) reaches the
  // current store, as on the OpenGL device.
  void* LockVertexBuffer(GR_VertexBuffer buffer, uint32_t offset, uint32_t bytes, uint32_t /*flags*/) override {
    ++deviceLocks;
    if (buffer != dynamic_ || uint64_t(offset) + bytes > bytes_) return nullptr;
    return stores_[current_]->data() + offset;
  }
  bool UnlockVertexBuffer(GR_VertexBuffer buffer, uint32_t /*written*/) override { return buffer == dynamic_; }
  void DrawPrimitive(uint32_t type, uint32_t primitiveCount, GR_VertexBuffer buffer, uint32_t offset,
                     uint32_t stride) override {
    if (buffer != dynamic_) return;
    const uint32_t bytes = GR_VerticesForPrimitives(type, primitiveCount) * stride;
    const uint8_t* at = stores_[current_]->data() + offset;
    // The value its vertex was filled with; -1 for a mix.
    drawn.push_back(std::all_of(at, at + bytes, [at](uint8_t b) { return b == at[0]; }) ? at[0] : -1);
  }
  void Present() override {
    GR_RecordingDevice::Present();
    ++presented_;
  }
  uint64_t FramesPresented() override { return presented_; }
  uint64_t FramesCompleted() override { return std::min<uint64_t>(gpuDone.load(), presented_); }

  // Set by the test before the buffer is made.
  bool maps = true;
  size_t mostStores = 64;
  bool renews = true;
  // The frames the GPU has finished, set by the test at any time.
  std::atomic<uint64_t> gpuDone = 0;
  // Read once the thread is idle.
  std::vector<int> drawn;
  int made = 0, renewed = 0, deviceLocks = 0;

 private:
  GR_VertexBuffer dynamic_ = 0;
  uint32_t bytes_ = 0;
  std::vector<std::unique_ptr<std::vector<uint8_t>>> stores_, retired_;
  size_t current_ = 0;
  uint64_t presented_ = 0;
};

// A lock of one vertex at `slot` with `flags`, filled with `value`, then
// drawn.
struct Lock {
  uint32_t slot, flags;
  uint8_t value;
};
constexpr uint32_t kLockPlain = 0, kLockDiscard = GR_LOCK_DISCARD, kLockNoOverwrite = GR_LOCK_NOOVERWRITE;

struct StoreCase {
  const char* name;
  bool maps;
  size_t mostStores;
  bool renews;
  bool gpuKeepsUp;  // each frame finished by the GPU before the next begins
  std::vector<std::vector<Lock>> frames;
  int made, renewed, deviceLocks;  // stores made after the first, renewed, locks that copied
};

TEST(RenderThreadStores, EveryDrawReadsWhatItsLockWrote) {
  const std::vector<Lock> ring = {{0, kLockDiscard, 1},
                                  {1, kLockNoOverwrite, 2},
                                  {2, kLockNoOverwrite, 3},
                                  {0, kLockDiscard, 4},
                                  {1, kLockNoOverwrite, 5}};
  // The GPU finishes nothing unless it keeps up.
  // clang-format off
  const std::vector<StoreCase> cases = {
      {"a ring wrapped in each frame: a store for each discard", true, 64, true, false, {ring, ring, ring}, 5, 0, 0},
      {"the GPU done at each present: the same two stores again", true, 64, true, true, {ring, ring, ring}, 1, 0, 0},
      {"past the store limit the least recently used store is renewed", true, 3, true, false, {ring, ring}, 2, 1, 0},
      {"plain locks copy, after the draws before them", true, 64, true, false,
       {{{0, kLockDiscard, 1}, {0, kLockPlain, 2}, {1, kLockNoOverwrite, 3}, {1, kLockPlain, 4}}}, 0, 0, 2},
      {"a device that keeps no stores mapped: every lock copies", false, 64, true, false, {ring, ring}, 0, 0, 10},
      {"a device that can neither add nor renew a store: the buffer copies from then on", true, 1, false, false,
       {{{0, kLockNoOverwrite, 1}, {1, kLockDiscard, 2}, {0, kLockDiscard, 3}}, ring}, 0, 0, 7},
  };
  // clang-format on
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto owned = std::make_unique<MappedStoresDevice>();
    MappedStoresDevice* device = owned.get();
    device->maps = c.maps;
    device->mostStores = c.mostStores;
    device->renews = c.renews;
    std::unique_ptr<GraphicsDevice> threaded = GR_DriveFromRenderThread(std::move(owned));
    ASSERT_NE(threaded.get(), static_cast<GraphicsDevice*>(device));
    const GR_VertexBuffer buffer = threaded->CreateDynamicVertexBuffer(4 * kVertexBytes);
    ASSERT_NE(buffer, 0u);
    std::vector<int> written;
    for (const auto& frame : c.frames) {
      for (const Lock& lock : frame) {
        auto* p = static_cast<uint8_t*>(
            threaded->LockVertexBuffer(buffer, lock.slot * kVertexBytes, kVertexBytes, lock.flags));
        ASSERT_NE(p, nullptr);
        std::memset(p, lock.value, kVertexBytes);
        written.push_back(lock.value);
        ASSERT_TRUE(threaded->UnlockVertexBuffer(buffer, kVertexBytes));
        threaded->DrawPrimitive(D3DPT_POINTLIST, 1, buffer, lock.slot * kVertexBytes, kVertexBytes);
      }
      threaded->Present();
      if (c.gpuKeepsUp) {
        threaded->Finish();
        device->gpuDone = device->FramesPresented();
        threaded->Present();  // the thread tells at the present what the GPU finished
        threaded->Finish();
      }
    }
    threaded->Finish();
    EXPECT_EQ(device->drawn, written);
    EXPECT_EQ(device->made, c.made);
    EXPECT_EQ(device->renewed, c.renewed);
    EXPECT_EQ(device->deviceLocks, c.deviceLocks);
    // The rules of a lock hold as before: a known, unlocked buffer, a range
    // inside it.
    EXPECT_EQ(threaded->LockVertexBuffer(buffer + 99, 0, kVertexBytes, kLockDiscard), nullptr);
    EXPECT_EQ(threaded->LockVertexBuffer(buffer, 4 * kVertexBytes - 1, 2, kLockNoOverwrite), nullptr);
    ASSERT_NE(threaded->LockVertexBuffer(buffer, 0, kVertexBytes, kLockNoOverwrite), nullptr);
    EXPECT_EQ(threaded->LockVertexBuffer(buffer, 0, kVertexBytes, kLockNoOverwrite), nullptr);
    EXPECT_TRUE(threaded->UnlockVertexBuffer(buffer, 0));
    EXPECT_FALSE(threaded->UnlockVertexBuffer(buffer, 0));
  }
}

}  // namespace
