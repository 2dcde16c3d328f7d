// Texture slots, page-entry handles and the textured quads, read from the
// recording device.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "core/value.h"
#include "graphics/draw.h"
#include "graphics/texture.h"
#include "recording_fixture.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"
#include "support/python_png.h"
#include "support/scratch_dir.h"

namespace {

class Textures : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    RegisterGraphicsBuiltinsOnce();
  }
  void TearDown() override {
    GR_PageEntries_Clear();
    EmbeddedImages_Clear();
    GR_Texture_SetCreation({});
    RecordingTest::TearDown();
  }

  // A w x h texture id of one colour, made from raw pixels.
  int32_t Solid(int32_t w, int32_t h, uint32_t argb = 0xFFFFFFFFu) {
    std::vector<uint32_t> pixels(size_t(w) * h, argb);
    return GR_Texture_CreateFromData(w, h, reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4);
  }

  // One texture-page entry on page `page`, loaded as the game file's TPAG.
  void LoadEntry(const TexturePageEntry& entry) {
    std::vector<uint8_t> bytes(8 + sizeof entry);
    const uint32_t count = 1, at = 8;
    std::memcpy(&bytes[0], &count, 4);
    std::memcpy(&bytes[4], &at, 4);
    std::memcpy(&bytes[8], &entry, sizeof entry);
    container = Container(bytes);
    GR_PageEntries_Load(ChunkView(container, Chunk{ChunkTag("TPAG"), 0, uint32_t(bytes.size())}));
  }

  std::vector<GR_VertexTextured> Vertices(size_t draw) {
    const GR_RecordedDraw& d = device->draws.at(draw);
    std::vector<GR_VertexTextured> v(d.vertices.size() / 24);
    std::memcpy(v.data(), d.vertices.data(), v.size() * 24);
    return v;
  }

  std::vector<double> RealArray(Value value) {
    std::vector<double> out;
    for (int32_t i = 0;; ++i) {
      const RValue* e = RValue_ElementForRead(value.get(), i);
      if (e == nullptr || e->Kind() != VALUE_REAL) break;
      out.push_back(e->real);
    }
    return out;
  }

  Container container;
};

TEST_F(Textures, SizesRoundToPowersOfTwoAndSlotsKeepTheImageSize) {
  const int32_t id = Solid(100, 60);
  const TextureSlot* slot = GR_Texture_GetSlot(id);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->width, 100);
  EXPECT_EQ(slot->height, 60);
  EXPECT_EQ(slot->texture->width, 128);
  EXPECT_EQ(slot->texture->height, 64);
  EXPECT_FLOAT_EQ(slot->texelWidth, 1.0f / 128);
  EXPECT_FLOAT_EQ(float(CallBuiltinReal("texture_get_width", std::vector<double>{double(id)})), 100.0f / 128);
  EXPECT_EQ(CallBuiltinReal("texture_get_width", std::vector<double>{-1}), 1.0);
  EXPECT_EQ(CallBuiltinReal("texture_exists", std::vector<double>{double(id)}), 1.0);

  ASSERT_TRUE(GR_Texture_Draw(id, 5, 7));
  GR_Batch_Flush();
  const auto v = Vertices(0);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[2].x, 105.0f);
  EXPECT_EQ(v[2].y, 67.0f);
  EXPECT_FLOAT_EQ(v[2].u, 100.0f / 128);
  EXPECT_FLOAT_EQ(v[2].v, 60.0f / 64);
}

TEST_F(Textures, SidesPastTheMaximumAreCapped) {
  const uint32_t pixel = 0xFF00FF00u;
  TextureD3D* wide = GR_Texture_Create(9000, 3, false, GR_FORMAT_A8R8G8B8);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->width, GR_Texture_MaxSize());
  EXPECT_EQ(wide->height, 4);
  EXPECT_TRUE(GR_Texture_UploadImage(wide, 0, 1, 1, &pixel));
  GR_Texture_Destroy(wide);
}

TEST_F(Textures, FreedSlotsAreReusedAndFreeSlotsReadAsNone) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(Solid(2, 2));
  GR_Texture_Free(ids[3]);
  EXPECT_FALSE(GR_Texture_Exists(ids[3]));
  EXPECT_EQ(GR_Texture_GetWidthFraction(ids[3]), 1.0f);
  EXPECT_FALSE(GR_Texture_Draw(ids[3], 0, 0));
  EXPECT_EQ(Solid(2, 2), ids[3]);
}

TEST_F(Textures, RawPagesReachTheDeviceAsBlueGreenRedAlpha) {
  std::vector<uint8_t> raw = {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x20, 0x30, 0x40};
  const int32_t id = GR_Texture_LoadFromMemory(raw.data(), raw.size());
  ASSERT_GE(id, 0);
  GR_LockedRect rect;
  ASSERT_TRUE(device->LockRect(GR_Texture_GetD3D(id)->device, &rect));
  EXPECT_EQ(std::vector<uint8_t>(rect.bits, rect.bits + 4), (std::vector<uint8_t>{0x30, 0x20, 0x10, 0x40}));
  device->UnlockRect(GR_Texture_GetD3D(id)->device);
  std::string error;
  raw.resize(18);
  EXPECT_EQ(GR_Texture_LoadFromMemory(raw.data(), raw.size(), &error), -1);
  EXPECT_NE(error.find("RAW"), std::string::npos) << error;
}

TEST_F(Textures, PageEntryHandlesGiveTheirUVs) {
  const int32_t page = Solid(256, 256);
  LoadEntry(TexturePageEntry{64, 32, 16, 16, 0, 0, 16, 16, 16, 16, 0});
  GR_PageEntries_BindPages({page});
  const int32_t handle = GR_PageEntry_Handle(0);
  EXPECT_EQ(RealArray(CallBuiltin("texture_get_uvs", {RValue_MakeReal(handle)})),
            (std::vector<double>{0.25, 0.125, 0.3125, 0.1875, 0, 0, 1, 1}));
  EXPECT_EQ(RealArray(CallBuiltin("texture_get_uvs", {RValue_MakeReal(-1)})),
            (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
  // An entry handle is not a texture id.
  EXPECT_EQ(CallBuiltinReal("texture_exists", std::vector<double>{double(handle)}), 0.0);
  // A page that failed to load leaves its entries unusable.
  GR_PageEntries_BindPages({-1});
  EXPECT_EQ(GR_TextureHandle_Resolve(handle).kind, GR_TextureRef::None);
}

TEST_F(Textures, TrimmedEntriesDrawAtTheirOffsetsWithTheirSourceRectangle) {
  const int32_t page = Solid(256, 256);
  // A 24 x 20 frame trimmed to 16 x 16 at (4, 2), placed at (64, 32) on the page.
  LoadEntry(TexturePageEntry{64, 32, 16, 16, 4, 2, 16, 16, 24, 20, 0});
  GR_PageEntries_BindPages({page});
  const TexturePageEntry* entry = GR_PageEntry_Get(0);
  ASSERT_TRUE(GR_Texture_DrawTPE(entry, 100, 200));
  // A part starting 4 pixels left of the trimmed image at xscale 2: x moves by
  // 8 and the width is 4 pixels less.
  ASSERT_TRUE(GR_Texture_DrawTPEPart(entry, 0, 2, 12, 16, 10, 10, 2, 1, 0, 0xFFFFFF, 1));
  // A part wholly left of the trimmed image draws nothing but succeeds.
  ASSERT_TRUE(GR_Texture_DrawTPEPart(entry, 0, 2, 3, 16, 10, 10, 1, 1, 0, 0xFFFFFF, 1));
  GR_Batch_Flush();
  ASSERT_EQ(Draws(), 1u);
  const auto v = Vertices(0);
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].x, 104.0f);
  EXPECT_EQ(v[0].y, 202.0f);
  EXPECT_EQ(v[2].x, 120.0f);
  EXPECT_EQ(v[2].y, 218.0f);
  EXPECT_FLOAT_EQ(v[0].u, 0.25f);
  EXPECT_FLOAT_EQ(v[2].u, 0.3125f);
  EXPECT_FLOAT_EQ(v[2].v, 48.0f / 256);
  EXPECT_EQ(v[6].x, 18.0f);                    // the part's top-left
  EXPECT_EQ(v[7].x, 18.0f + 8 * 2);            // top-right: 8 pixels wide at xscale 2
  EXPECT_FLOAT_EQ(v[7].u, (64.0f + 8) / 256);  // source columns 0..8 of the trim
}

TEST_F(Textures, EmbeddedImagesAreFoundByNameOrByPartOfIt) {
  // One file: TPAG (one entry at 8), then EMBI at 30, then the names at 54.
  std::vector<uint8_t> bytes(80, 0);
  auto put = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
  put(0, 1), put(4, 8);
  const TexturePageEntry entry{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0};
  std::memcpy(&bytes[8], &entry, sizeof entry);
  put(30, 1), put(34, 2), put(38, 54), put(42, 8), put(46, 70), put(50, 0);
  std::memcpy(&bytes[54], "my_pt_shape_disk", 17);
  std::memcpy(&bytes[70], "spark", 6);
  container = Container(bytes);
  GR_PageEntries_Load(ChunkView(container, Chunk{ChunkTag("TPAG"), 0, 30}));
  ASSERT_TRUE(EmbeddedImages_Load(ChunkView(container, Chunk{ChunkTag("EMBI"), 30, 24})));
  EXPECT_EQ(EmbeddedImage_Find("pt_shape_disk", false), nullptr);
  const EmbeddedImage* disk = EmbeddedImage_Find("pt_shape_disk", true);
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->texture, GR_PageEntry_Handle(0));
  const EmbeddedImage* spark = EmbeddedImage_Find("spark", false);
  ASSERT_NE(spark, nullptr);
  EXPECT_EQ(spark->texture, -1);
  // Another version stores nothing.
  put(30, 2);
  container = Container(bytes);
  EXPECT_FALSE(EmbeddedImages_Load(ChunkView(container, Chunk{ChunkTag("EMBI"), 30, 24})));
  EXPECT_EQ(EmbeddedImage_Find("spark", false), nullptr);
}

TEST_F(Textures, TiledTexturesStartTheirColumnsLeftOfTheRegion) {
  const int32_t id = Solid(32, 32);
  ASSERT_TRUE(GR_Texture_DrawTiled(id, 0, 0, 70, 0, 1, 1, true, false, 0, 0, 64, 32, 0xFFFFFF, 1));
  GR_Batch_Flush();
  ASSERT_EQ(Draws(), 1u);  // the columns' quads go in one batch
  const auto v = Vertices(0);
  ASSERT_EQ(v.size(), 18u);
  EXPECT_EQ(v[0].x, -26.0f);  // 70 mod 32 = 6, minus 32
  EXPECT_EQ(v[6].x, 6.0f);
  EXPECT_EQ(v[12].x, 38.0f);
  EXPECT_EQ(v[14].x, 70.0f);  // the last column's right edge
}

// A tiled entry puts a quad on each tile that reaches the view's region (a
// pixel more each way) and on no other: the tiles' places counted here one
// by one against what was drawn, for views at several places.
TEST_F(Textures, TiledEntriesDrawTheTilesOverTheViewAlone) {
  const int32_t page = Solid(64, 64);
  LoadEntry(TexturePageEntry{0, 0, 32, 32, 0, 0, 32, 32, 32, 32, 0});
  GR_PageEntries_BindPages({page});
  const TexturePageEntry* entry = GR_PageEntry_Get(0);
  struct View {
    int32_t x, y, w, h;
  };
  for (const View& view : {View{100, 50, 200, 100}, View{0, 0, 640, 480}, View{-333, 1017, 95, 31}}) {
    SCOPED_TRACE(testing::Message() << "view at " << view.x << "," << view.y << " " << view.w << "x" << view.h);
    GR_View_SetVisibleRegion(float(view.x), float(view.y), float(view.w), float(view.h), 0);
    GR_ViewBounds_Invalidate();  // as a room's view does
    device->ClearLog();
    ASSERT_TRUE(GR_Texture_DrawTPETiled(entry, 0, 0, 7, 3, 1, 1, true, true, 0xFFFFFF, 1));
    GR_Batch_Flush();
    std::set<std::pair<int, int>> drawn;
    for (size_t d = 0; d < Draws(); ++d) {
      const auto v = Vertices(d);
      for (size_t q = 0; q + 6 <= v.size(); q += 6) {
        float left = v[q].x, top = v[q].y;
        for (size_t k = q; k < q + 6; ++k) left = std::min(left, v[k].x), top = std::min(top, v[k].y);
        EXPECT_TRUE(drawn.insert({int(left), int(top)}).second) << "drawn twice: " << left << "," << top;
      }
    }
    const GR_Rect& r = GR_View_VisibleRegion();
    std::set<std::pair<int, int>> reaching;
    for (int x = 7 - 32 * 100; x < 7 + 32 * 100; x += 32)
      for (int y = 3 - 32 * 100; y < 3 + 32 * 100; y += 32)
        if (x + 32 > r.left - 1 && x < r.right + 1 && y + 32 > r.top - 1 && y < r.bottom + 1) reaching.insert({x, y});
    EXPECT_EQ(drawn, reaching);
  }
}

TEST_F(Textures, TheRenderTargetStackHoldsEightLevelsAndGuardsWhatItHolds) {
  ErrorCapture capture;
  const int32_t id = GR_Texture_CreateEmpty(100, 60, true, true, 0);
  TextureD3D* target = GR_Texture_GetD3D(id);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->width, 100);                                            // render targets keep their size
  EXPECT_FALSE(GR_D3D_SetRenderTarget(0, GR_Texture_GetD3D(Solid(2, 2))));  // not a render target
  ASSERT_TRUE(GR_D3D_PushRenderTarget());
  ASSERT_TRUE(GR_D3D_SetRenderTarget(0, target));
  EXPECT_EQ(device->GetRenderTarget(), target->device);
  for (int i = 1; i < 8; ++i) EXPECT_TRUE(GR_D3D_PushRenderTarget()) << i;
  EXPECT_FALSE(GR_D3D_PushRenderTarget());  // the ninth
  EXPECT_EQ(GR_D3D_RenderTargetDepth(), 8);
  // A saved level holds the target: freeing it reports and keeps it usable.
  GR_Texture_Free(id);
  EXPECT_NE(ErrorCapture::LastReport().find("Cannot free this surface"), std::string::npos);
  EXPECT_TRUE(GR_Texture_Exists(id));
  GR_D3D_PopAllRenderTargets();
  EXPECT_EQ(GR_D3D_RenderTargetDepth(), 0);
  EXPECT_EQ(device->GetRenderTarget(), 0u);  // back to the back buffer
  EXPECT_FALSE(GR_D3D_PopRenderTarget());
  GR_Texture_Free(id);
  EXPECT_FALSE(GR_Texture_Exists(id));
}

TEST_F(Textures, GlobalScaleMustBeAPowerOfTwo) {
  ErrorCapture capture;
  for (double bad : {3.0, 0.0}) {
    const std::string report =
        ErrorCapture::ExpectFatal([&] { CallBuiltinReal("texture_global_scale", std::vector<double>{bad}); });
    EXPECT_NE(report.find("texture global scale needs to be a positive power of 2"), std::string::npos) << bad;
  }
  CallBuiltinReal("texture_global_scale", std::vector<double>{4});
  EXPECT_EQ(GR_Texture_GlobalScale(), 4);
  GR_Texture_SetGlobalScale(1);
}

// A w x h PNG (pixel (x, y): red x, green y, blue 7) written by Python, as bytes.
std::vector<uint8_t> GradientPng(int w, int h) {
  testing_support::ScratchDir dir;
  testing_support::WriteGradientPngWithPython(dir / "page.png", w, h);
  std::ifstream file(dir / "page.png", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

uint32_t Gradient(int x, int y) { return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 7u; }

// A page's pixels, on the device and as a read gives them back, are the
// PNG's (written by Python) wherever the image lies and clear beyond it:
// pages of whole sides and pages rounded up, made at once and on demand.
// Either way the page keeps its encoded bytes and no decoded copy: the
// device holds the pixels. Bytes given with their holder (a page of the
// loaded game file) are kept where they are, alive while the page needs
// them, not copied.
TEST_F(Textures, PagesHoldTheirImagesPixelsAndClearBeyondThem) {
  struct Case {
    int w, h;      // the image
    int side, up;  // the page
  };
  const Case cases[] = {{8, 4, 8, 4}, {16, 16, 16, 16}, {1, 1, 1, 1}, {5, 3, 8, 4}, {8, 3, 8, 4}, {17, 2, 32, 2}};
  for (bool held : {false, true})
    for (bool onDemand : {false, true})
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (onDemand ? ", on demand" : ", at once")
                                        << (held ? ", held" : ", copied"));
        GR_Texture_SetCreation({.onDemand = onDemand});
        const std::vector<uint8_t> png = GradientPng(c.w, c.h);
        auto file = std::make_shared<const std::vector<uint8_t>>(png);
        const uint8_t* inFile = file->data();
        const int32_t id = held ? GR_Texture_LoadFromMemory(std::shared_ptr<const uint8_t>(file, inFile), png.size())
                                : GR_Texture_LoadFromMemory(png.data(), png.size());
        file.reset();  // held, the page is the bytes' only holder now
        ASSERT_GE(id, 0);
        TextureD3D* page = GR_Texture_GetD3D(id);
        ASSERT_EQ(page->width, c.side);
        ASSERT_EQ(page->height, c.up);
        if (onDemand) {
          ASSERT_TRUE(GR_Texture_MakeDeviceCopy(page));
        }
        ASSERT_NE(page->device, 0u);
        const std::vector<uint32_t>& onDevice = *device->TexturePixels(page->device);
        ASSERT_EQ(onDevice.size(), size_t(c.side) * size_t(c.up));
        EXPECT_TRUE(page->memory.empty());
        const TextureSource& source = page->source;
        EXPECT_EQ(std::vector<uint8_t>(source.Data(), source.Data() + source.Size()), png);
        EXPECT_EQ(source.Data() == inFile, held);
        std::unique_ptr<uint32_t[]> read = GR_Texture_ReadPixels(page, 0, 0, c.side, c.up);
        ASSERT_NE(read, nullptr);
        for (int y = 0; y < c.up; ++y)
          for (int x = 0; x < c.side; ++x) {
            const uint32_t want = x < c.w && y < c.h ? Gradient(x, y) : 0u;
            ASSERT_EQ(onDevice[size_t(y) * size_t(c.side) + size_t(x)], want) << x << "," << y;
            ASSERT_EQ(read[size_t(y) * size_t(c.side) + size_t(x)], want) << x << "," << y;
          }
        GR_Texture_Free(id);
      }
}

// On demand, a page keeps its encoded bytes: the device copy is made when
// it is first drawn, from those bytes, and a flush gives it back.
TEST_F(Textures, OnDemandPagesReachTheDeviceWhenDrawnAndLeaveItWhenFlushed) {
  GR_Texture_SetCreation({.onDemand = true});
  const std::vector<uint8_t> png = GradientPng(5, 3);
  const size_t before = device->LiveTextures();
  const int32_t id = GR_Texture_LoadFromMemory(png.data(), png.size());
  ASSERT_GE(id, 0);
  const TextureSlot* slot = GR_Texture_GetSlot(id);
  EXPECT_EQ(slot->width, 5);
  EXPECT_EQ(slot->height, 3);
  TextureD3D* page = slot->texture;
  EXPECT_EQ(page->width, 8);
  EXPECT_EQ(page->height, 4);
  EXPECT_EQ(page->device, 0u);
  EXPECT_TRUE(page->memory.empty());
  EXPECT_EQ(device->LiveTextures(), before);

  ASSERT_TRUE(GR_Texture_Draw(id, 0, 0));
  GR_Batch_Flush();
  ASSERT_NE(page->device, 0u);
  EXPECT_EQ(device->draws.back().texture, page->device);
  const std::vector<uint32_t>& pixels = *device->TexturePixels(page->device);
  for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {2, 1}, {4, 2}}) EXPECT_EQ(pixels[size_t(y) * 8 + x], Gradient(x, y));
  EXPECT_TRUE(page->memory.empty()) << "the bytes stand for the pixels";

  // A flush of all gives back every copy but those kept (the white
  // texture the shapes use); drawing makes the page's again.
  const TextureD3D* white = GR_Texture_GetD3D(GR_Texture_White());
  GR_Texture_ReleaseAllDeviceCopies(false);
  EXPECT_EQ(page->device, 0u);
  EXPECT_NE(white->device, 0u);
  EXPECT_EQ(device->LiveTextures(), before);
  std::unique_ptr<uint32_t[]> read = GR_Texture_ReadPixels(page, 4, 2, 1, 1);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read[0], Gradient(4, 2));

  // Pixels written into it are its own from then on: a flush keeps them.
  const uint32_t red = 0xFFFF0000u;
  GR_Texture_WritePixels(&red, page, 1, 1, 1, 1);
  GR_Texture_ReleaseAllDeviceCopies(false);
  ASSERT_TRUE(GR_Texture_MakeDeviceCopy(page));
  EXPECT_EQ((*device->TexturePixels(page->device))[8 + 1], red);
  EXPECT_EQ((*device->TexturePixels(page->device))[8 + 2], Gradient(2, 1));
}

TEST_F(Textures, OnDemandRawPagesAndBrokenImages) {
  GR_Texture_SetCreation({.onDemand = true});
  std::vector<uint8_t> raw = {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x20, 0x30, 0x40};
  const int32_t id = GR_Texture_LoadFromMemory(raw.data(), raw.size());
  ASSERT_GE(id, 0);
  TextureD3D* page = GR_Texture_GetD3D(id);
  EXPECT_EQ(page->device, 0u);
  ASSERT_TRUE(GR_Texture_MakeDeviceCopy(page));
  EXPECT_EQ((*device->TexturePixels(page->device))[0], 0x40102030u);
  // A header that promises more than the bytes hold is refused at once.
  std::string error;
  raw.resize(18);
  EXPECT_EQ(GR_Texture_LoadFromMemory(raw.data(), raw.size(), &error), -1);
  EXPECT_NE(error.find("RAW"), std::string::npos) << error;

  // Pixels that do not decode are found when first used: said once (on the
  // error console), and the page draws transparent from then on.
  std::vector<uint8_t> png = GradientPng(5, 3);
  png.resize(png.size() - 20);  // the compressed pixels cut short
  const int32_t broken = GR_Texture_LoadFromMemory(png.data(), png.size());
  ASSERT_GE(broken, 0);
  TextureD3D* record = GR_Texture_GetD3D(broken);
  EXPECT_FALSE(GR_Texture_MakeDeviceCopy(record));
  EXPECT_TRUE(record->source.Empty());
  ASSERT_TRUE(GR_Texture_Draw(broken, 0, 0));
  GR_Batch_Flush();
  ASSERT_NE(record->device, 0u);
  EXPECT_EQ((*device->TexturePixels(record->device))[0], 0u);
}

// Made whole, a texture keeps its device copy: the flushes are for textures
// made on demand.
TEST_F(Textures, FlushesLeaveTexturesMadeWholeAlone) {
  const std::vector<uint8_t> png = GradientPng(5, 3);
  const int32_t id = GR_Texture_LoadFromMemory(png.data(), png.size());
  ASSERT_GE(id, 0);
  TextureD3D* page = GR_Texture_GetD3D(id);
  ASSERT_NE(page->device, 0u);
  GR_Texture_ReleaseAllDeviceCopies(false);
  GR_Texture_ReleaseDeviceCopy(page);
  EXPECT_NE(page->device, 0u);
}

// Compressed where the device offers it: images of the game file, not the
// pages the runner fills itself.
TEST_F(Textures, CompressedTexturesAreAskedForImagesWhereOffered) {
  const std::vector<uint8_t> png = GradientPng(5, 3);
  std::vector<uint8_t> raw = {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x20, 0x30, 0x40};
  GR_Texture_SetCreation({.compress = true});
  EXPECT_FALSE(GR_Texture_GetD3D(GR_Texture_LoadFromMemory(png.data(), png.size()))->compressed);  // not offered
  device->compressedTextures = true;
  const int32_t id = GR_Texture_LoadFromMemory(png.data(), png.size());
  ASSERT_GE(id, 0);
  EXPECT_TRUE(GR_Texture_GetD3D(id)->compressed);
  EXPECT_EQ(device->compressedMade, 1);
  EXPECT_FALSE(GR_Texture_GetD3D(GR_Texture_LoadFromMemory(raw.data(), raw.size()))->compressed);
  EXPECT_FALSE(GR_Texture_GetD3D(Solid(4, 4))->compressed);
  EXPECT_EQ(device->compressedMade, 1);
}

}  // namespace
