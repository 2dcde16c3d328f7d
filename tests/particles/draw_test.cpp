// Drawing systems on the recording device: the quads of shape particles,
// blending, drawing order, orientation, the early ends, and the depth
// queries the room draws systems by.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "assets/sprite.h"
#include "core/program.h"
#include "graphics/pipeline.h"
#include "graphics/texture.h"
#include "graphics/device_recording.h"
#include "particle_fixture.h"
#include "particles/particle_draw.h"

namespace {

class ParticleDrawing : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    device = std::make_unique<GR_RecordingDevice>(640, 480);
    GR_Graphics_Init(device.get());
    GR_SetViewport(0, 0, 640, 480);
    GR_State_ApplyDefaults();
    Particle_CreateShapeTextures();
    GR_D3D_StartFrame();
    GR_SetViewProjection(0, 0, 640, 480, 0);
    GR_View_SetVisibleRegion(0, 0, 640, 480, 0);
    GR_Batch_Flush();
    device->ClearLog();
    ps = ParticleSystem_Create();
  }
  void TearDown() override {
    Particle_Shutdown();
    GR_Graphics_Init(nullptr);
    device.reset();
    ParticleTest::TearDown();
  }
  int32_t SquareType(uint32_t colour = 0xFFFFFF) {
    const int32_t t = ParticleType_Create();
    ParticleType_SetShape(t, 2);
    ParticleType_SetColour1(t, int32_t(colour));
    return t;
  }
  // The vertices drawn since the log was cleared.
  std::vector<GR_VertexTextured> Vertices() {
    GR_Batch_Flush();
    std::vector<GR_VertexTextured> out;
    for (const GR_RecordedDraw& d : device->draws) {
      EXPECT_EQ(d.stride, sizeof(GR_VertexTextured));
      const size_t n = d.vertices.size() / sizeof(GR_VertexTextured);
      const size_t at = out.size();
      out.resize(at + n);
      std::memcpy(&out[at], d.vertices.data(), n * sizeof(GR_VertexTextured));
    }
    return out;
  }
  // The destination blend factor each draw was made with.
  std::vector<uint32_t> DestBlendPerDraw() {
    GR_Batch_Flush();
    std::vector<uint32_t> out;
    uint32_t dest = 0;
    for (const GR_DeviceCall& c : device->calls) {
      if (c.op == GR_DeviceOp::SetRenderState && c.a == D3DRS_DESTBLEND) dest = c.b;
      if (c.op == GR_DeviceOp::DrawPrimitiveUP || c.op == GR_DeviceOp::DrawPrimitive) out.push_back(dest);
    }
    return out;
  }

  std::unique_ptr<GR_RecordingDevice> device;
  int32_t ps = -1;
};

TEST_F(ParticleDrawing, AShapeParticleIsAQuadAroundItsTruncatedPosition) {
  const int32_t t = SquareType(0x3050A0);
  ParticleType_SetAlpha1(t, 0.5f);
  ParticleSystem_CreateParticles(ps, 10.9f, 20.7f, t, 1);
  GR_SetNewStyleGame(true);  // 2D drawing keeps its depth
  GR_D3D_SetDepth(7);
  ParticleSystem_Draw(ps);
  GR_SetNewStyleGame(false);
  GR_D3D_SetDepth(0);
  const std::vector<GR_VertexTextured> v = Vertices();
  ASSERT_EQ(v.size(), 6u);
  const float xs[6] = {-22, 42, 42, 42, -22, -22}, ys[6] = {-12, -12, 52, 52, 52, -12};
  const float us[6] = {0, 1, 1, 1, 0, 0}, vs[6] = {0, 0, 1, 1, 1, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, xs[i]) << i;
    EXPECT_FLOAT_EQ(v[i].y, ys[i]) << i;
    EXPECT_FLOAT_EQ(v[i].u, us[i]) << i;
    EXPECT_FLOAT_EQ(v[i].v, vs[i]) << i;
    EXPECT_FLOAT_EQ(v[i].z, 7) << i;
    EXPECT_EQ(v[i].colour, 0x7FA05030u) << i;  // alpha trunc(0.5 * 255), then red, green, blue
  }
}

TEST_F(ParticleDrawing, SizeScaleAndTheSystemOffsetPlaceTheQuad) {
  const int32_t t = SquareType();
  ParticleType_SetSize(t, 0.5f, 0.5f, 0, 0);
  ParticleType_SetScale(t, 2, 1);
  ParticleSystem_SetPosition(ps, 100, 50);
  ParticleSystem_CreateParticles(ps, 0, 0, t, 1);
  ParticleSystem_Draw(ps);
  const std::vector<GR_VertexTextured> v = Vertices();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_FLOAT_EQ(v[0].x, 100 - 32);
  EXPECT_FLOAT_EQ(v[0].y, 50 - 16);
  EXPECT_FLOAT_EQ(v[2].x, 100 + 32);
  EXPECT_FLOAT_EQ(v[2].y, 50 + 16);
}

// A shape wholly off the view is not drawn; one whose quad, turned any way,
// could reach the view is.
TEST_F(ParticleDrawing, AShapeParticleOffTheViewIsNotDrawn) {
  const int32_t t = SquareType();
  struct Place {
    float x, y;
    bool drawn;
  };
  const Place places[] = {{-40, 100, true},  {-48, 100, false}, {670, 100, true},
                          {690, 100, false}, {100, 520, true},  {100, 600, false}};
  for (const Place& p : places) {
    ParticleSystem_ClearParticles(ps);
    ParticleSystem_CreateParticles(ps, p.x, p.y, t, 1);
    ParticleSystem_Draw(ps);
    EXPECT_EQ(Vertices().size(), p.drawn ? 6u : 0u) << p.x << "," << p.y;
    device->ClearLog();
  }
  // Larger, it reaches further.
  ParticleType_SetSize(t, 4, 4, 0, 0);
  ParticleSystem_ClearParticles(ps);
  ParticleSystem_CreateParticles(ps, 800, 100, t, 1);
  ParticleSystem_Draw(ps);
  EXPECT_EQ(Vertices().size(), 6u);
}

TEST_F(ParticleDrawing, RelativeOrientationAddsTheDirection) {
  const int32_t t = SquareType();
  ParticleType_SetOrientation(t, 0, 0, 0, 0, true);
  ParticleType_SetDirection(t, 90, 90, 0, 0);
  ParticleSystem_CreateParticles(ps, 100, 100, t, 1);
  ParticleSystem_Draw(ps);
  const std::vector<GR_VertexTextured> v = Vertices();
  ASSERT_EQ(v.size(), 6u);
  // Turned a quarter anticlockwise on the screen: the top-left corner goes
  // to the bottom-left.
  EXPECT_NEAR(v[0].x, 68, 1e-3);
  EXPECT_NEAR(v[0].y, 132, 1e-3);
  EXPECT_NEAR(v[1].x, 68, 1e-3);
  EXPECT_NEAR(v[1].y, 68, 1e-3);
}

TEST_F(ParticleDrawing, AdditiveParticlesSwitchBlendingAndNormalComesBack) {
  const int32_t add = SquareType(), normal = SquareType();
  ParticleType_SetBlend(add, true);
  ParticleSystem_CreateParticles(ps, 0, 0, add, 1);
  ParticleSystem_CreateParticles(ps, 0, 0, normal, 1);
  ParticleSystem_Draw(ps);
  // Destination factors: 2 one (additive), 6 inverse source alpha (normal).
  const std::vector<uint32_t> dest = DestBlendPerDraw();
  ASSERT_EQ(dest.size(), 2u);
  EXPECT_EQ(dest[0], 2u);
  EXPECT_EQ(dest[1], 6u);
  // An additive particle last: blending is normal again after the system.
  device->ClearLog();
  ParticleSystem_ClearParticles(ps);
  ParticleSystem_CreateParticles(ps, 0, 0, add, 1);
  ParticleSystem_Draw(ps);
  GR_Batch_Flush();
  EXPECT_EQ(GR_RenderStates().GetRenderState(GR_RS_DESTBLEND), 6u);
}

TEST_F(ParticleDrawing, DrawOrderOldToNewOrNewestFirst) {
  const int32_t red = SquareType(0x0000FF), green = SquareType(0x00FF00);
  ParticleSystem_CreateParticles(ps, 0, 0, red, 1);    // oldest
  ParticleSystem_CreateParticles(ps, 0, 0, green, 1);  // newest
  ParticleSystem_Draw(ps);
  std::vector<GR_VertexTextured> v = Vertices();
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].colour, 0xFFFF0000u);
  device->ClearLog();
  ParticleSystem_SetDrawOrder(ps, false);
  ParticleSystem_Draw(ps);
  v = Vertices();
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].colour, 0xFF00FF00u);
  EXPECT_EQ(v[6].colour, 0xFFFF0000u);  // the oldest ends on top
}

TEST_F(ParticleDrawing, ABadShapeEndsTheSystemsPassAndMissingTypesAreSkipped) {
  const int32_t good = SquareType(), bad = SquareType(), gone = SquareType();
  ParticleType_SetShape(bad, 99);
  ParticleSystem_CreateParticles(ps, 0, 0, good, 1);
  ParticleSystem_CreateParticles(ps, 0, 0, gone, 1);
  ParticleSystem_CreateParticles(ps, 0, 0, good, 1);
  ParticleSystem_CreateParticles(ps, 0, 0, bad, 1);
  ParticleSystem_CreateParticles(ps, 0, 0, good, 1);
  ParticleType_Destroy(gone);
  ParticleSystem_Draw(ps);
  EXPECT_EQ(Vertices().size(), 12u);  // the two before the bad shape
  ParticleSystem_Draw(-1);
  ParticleSystem_Draw(1000);
}

TEST_F(ParticleDrawing, DepthQueriesFindSystemsDrawnAutomatically) {
  const int32_t t = SquareType();
  const int32_t deep = ParticleSystem_Create(), near = ParticleSystem_Create(), hidden = ParticleSystem_Create();
  ParticleSystem_SetDepth(ps, 10);
  ParticleSystem_SetDepth(deep, 10.005f);
  ParticleSystem_SetDepth(near, -50);
  ParticleSystem_SetDepth(hidden, 500);
  ParticleSystem_SetAutoDraw(hidden, false);
  for (int32_t s : {ps, deep, near, hidden}) ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  EXPECT_FLOAT_EQ(ParticleSystem_MaxDepth(), 10.005f);
  EXPECT_FLOAT_EQ(ParticleSystem_NextDepthBelow(10.005f), 10);
  EXPECT_FLOAT_EQ(ParticleSystem_NextDepthBelow(10), -50);
  EXPECT_FLOAT_EQ(ParticleSystem_NextDepthBelow(-50), -1e9f);
  ParticleSystem_DrawAtDepth(10);
  EXPECT_EQ(Vertices().size(), 12u);  // both within 0.01
  device->ClearLog();
  ParticleSystem_DrawElement(hidden);
  EXPECT_EQ(Vertices().size(), 0u);
  ParticleSystem_Draw(hidden);  // drawn on request all the same
  EXPECT_EQ(Vertices().size(), 6u);
  ParticleSystem_DestroyAll();
  EXPECT_FLOAT_EQ(ParticleSystem_MaxDepth(), -1e9f);
}

// The room's walk down the depths: systems 0.005 and 0.008 apart are each
// drawn once in a pass, though every depth walked finds its neighbours.
TEST_F(ParticleDrawing, InARoomPassEverySystemIsDrawnOnce) {
  const int32_t t = SquareType();
  const int32_t b = ParticleSystem_Create(), c = ParticleSystem_Create();
  ParticleSystem_SetDepth(ps, 10.005f);
  ParticleSystem_SetDepth(b, 10);
  ParticleSystem_SetDepth(c, 9.992f);
  for (int32_t s : {ps, b, c}) ParticleSystem_CreateParticles(s, 0, 0, t, 1);
  for (int pass = 0; pass < 2; ++pass) {
    device->ClearLog();
    ParticleSystem_BeginRoomPass();
    for (float d = ParticleSystem_MaxDepth(); d > PARTICLE_NO_DEPTH; d = ParticleSystem_NextDepthBelow(d)) {
      ParticleSystem_DrawAtDepth(d);
    }
    EXPECT_EQ(Vertices().size(), 18u) << "pass " << pass;
  }
}

// What a room pass remembers of a system goes with the system: one cleared,
// or destroyed and made again under its id, in the middle of a pass is drawn
// again in that pass. Emptied by the step's walk, a system draws nothing
// until it is given particles again; one that the walk does not update keeps
// drawing its particles.
TEST_F(ParticleDrawing, ARoomPassRemembersWhatItDrewOfEachSystemOnly) {
  const int32_t t = SquareType(), brief = SquareType();
  ParticleType_SetLife(brief, 1, 1);
  const auto drawnAt10 = [&] {
    device->ClearLog();
    ParticleSystem_DrawAtDepth(10);
    return Vertices().size() / 6;
  };
  const auto madeAt10 = [&](int32_t id, int32_t type) {
    ParticleSystem_SetDepth(id, 10);
    ParticleSystem_CreateParticles(id, 0, 0, type, 1);
  };
  madeAt10(ps, t);
  ParticleSystem_BeginRoomPass();
  EXPECT_EQ(drawnAt10(), 1u);
  EXPECT_EQ(drawnAt10(), 0u) << "drawn once in a pass";
  ParticleSystem_Clear(ps);
  madeAt10(ps, t);
  EXPECT_EQ(drawnAt10(), 1u) << "cleared";
  ParticleSystem_Destroy(ps);
  ASSERT_EQ(ParticleSystem_Create(), ps);
  madeAt10(ps, t);
  EXPECT_EQ(drawnAt10(), 1u) << "made again";

  ParticleSystem_ClearParticles(ps);
  madeAt10(ps, brief);
  for (int step = 0; step < 2; ++step) ParticleSystem_UpdateAll();
  ParticleSystem_BeginRoomPass();
  EXPECT_EQ(drawnAt10(), 0u) << "emptied";
  ParticleSystem_BeginRoomPass();
  madeAt10(ps, t);
  EXPECT_EQ(drawnAt10(), 1u) << "given particles again";
  ParticleSystem_SetAutoUpdate(ps, false);
  for (int step = 0; step < 2; ++step) ParticleSystem_UpdateAll();
  ParticleSystem_BeginRoomPass();
  EXPECT_EQ(drawnAt10(), 1u) << "not updated";
}

// The room's walk down the depths, over a table of systems made, hidden,
// moved and destroyed in any order, draws what a scan of the whole table at
// every step of the walk draws, in the same order: deepest first, each
// system once, those within 0.01 of a depth by their ids. A draw event that
// moves or makes a system in the middle of the walk is seen at once.
TEST_F(ParticleDrawing, TheWalkDownTheDepthsDrawsWhatAScanOfTheTableDraws) {
  struct Made {
    int32_t id;
    float depth;
    bool drawn;
  };
  std::vector<Made> made;
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  ParticleSystem_Destroy(ps);
  for (int k = 0; k < 120; ++k) {
    const int32_t id = ParticleSystem_Create();
    // Few depths, close neighbours among them.
    const float depth = float(int(next(9)) * 10 - 40) + float(next(3)) * 0.004f;
    ParticleSystem_SetDepth(id, depth);
    const bool drawn = next(5) != 0;
    ParticleSystem_SetAutoDraw(id, drawn);
    // The system's particle is tinted by its id (red channel id + 1).
    ParticleSystem_CreateParticles(id, 100, 100, SquareType(uint32_t(id + 1)), 1);
    made.push_back({id, depth, drawn});
    if (next(7) == 0) {  // some go again; their ids are taken by later ones
      ParticleSystem_Destroy(id);
      made.pop_back();
    }
  }
  const auto drawnIds = [&] {
    std::vector<int32_t> ids;
    const std::vector<GR_VertexTextured> v = Vertices();
    for (size_t i = 0; i < v.size(); i += 6) ids.push_back(int32_t((v[i].colour >> 16) & 0xFF) - 1);
    return ids;
  };
  // What the scan of every system at every step finds, from `depth` on,
  // past the systems already `done`.
  const auto scanned = [&made](float depth, std::vector<bool> done) {
    std::vector<int32_t> order;
    while (depth > PARTICLE_NO_DEPTH) {
      std::vector<const Made*> here;
      for (const Made& m : made)
        if (m.drawn && std::fabs(m.depth - depth) < 0.01f && !done[size_t(m.id)]) here.push_back(&m);
      std::sort(here.begin(), here.end(), [](const Made* a, const Made* b) { return a->id < b->id; });
      for (const Made* m : here) {
        done[size_t(m->id)] = true;
        order.push_back(m->id);
      }
      float below = -1e9f;
      for (const Made& m : made)
        if (m.drawn && m.depth < depth && m.depth > below) below = m.depth;
      depth = below;
    }
    return order;
  };
  float deepest = -1e9f;
  for (const Made& m : made)
    if (m.drawn && m.depth > deepest) deepest = m.depth;
  device->ClearLog();
  ParticleSystem_BeginRoomPass();
  for (float d = ParticleSystem_MaxDepth(); d > PARTICLE_NO_DEPTH; d = ParticleSystem_NextDepthBelow(d))
    ParticleSystem_DrawAtDepth(d);
  const std::vector<int32_t> expected = scanned(deepest, std::vector<bool>(256, false));
  ASSERT_GT(expected.size(), 60u);
  EXPECT_EQ(drawnIds(), expected);

  // In the middle of the walk, as a draw event would: the shallowest system
  // moves above where the walk stands, and a new one is made and set just
  // below it. The rest of the walk draws the new one in its place and the
  // moved one no more, as the scan would.
  device->ClearLog();
  ParticleSystem_BeginRoomPass();
  const float first = ParticleSystem_MaxDepth();
  ParticleSystem_DrawAtDepth(first);
  std::vector<bool> done(256, false);
  for (int32_t id : drawnIds()) done[size_t(id)] = true;
  Made* shallow = &made.front();
  for (Made& m : made)
    if (m.drawn && !done[size_t(m.id)] && (!shallow->drawn || m.depth < shallow->depth)) shallow = &m;
  const int32_t late = ParticleSystem_Create();
  ParticleSystem_CreateParticles(late, 100, 100, SquareType(uint32_t(late + 1)), 1);
  ParticleSystem_NextDepthBelow(first);  // the walk asked in between
  ParticleSystem_SetDepth(shallow->id, 1000);
  ParticleSystem_SetDepth(late, first - 15);
  shallow->depth = 1000;
  made.push_back({late, first - 15, true});
  float below = -1e9f;
  for (const Made& m : made)
    if (m.drawn && m.depth < first && m.depth > below) below = m.depth;
  device->ClearLog();
  for (float d = ParticleSystem_NextDepthBelow(first); d > PARTICLE_NO_DEPTH; d = ParticleSystem_NextDepthBelow(d))
    ParticleSystem_DrawAtDepth(d);
  const std::vector<int32_t> rest = drawnIds();
  EXPECT_EQ(rest, scanned(below, done));
  EXPECT_EQ(std::count(rest.begin(), rest.end(), late), 1);
  EXPECT_EQ(std::count(rest.begin(), rest.end(), shallow->id), 0);
}

// Effects set their systems' depths and drawing flags again every step: the
// same depth or flag again leaves the room's depth order as it was sorted,
// and only a new one (or a system made or destroyed) has it sorted again.
TEST_F(ParticleDrawing, OnlyANewDepthOrDrawingFlagSortsTheRoomsOrderAgain) {
  const int32_t other = ParticleSystem_Create();
  ParticleSystem_SetDepth(ps, 10);
  ParticleSystem_SetDepth(other, -5);
  ParticleSystem_MaxDepth();
  const uint64_t sorted = ParticleSystem_DrawOrderChanges();
  for (int step = 0; step < 3; ++step) {
    ParticleSystem_SetDepth(ps, 10);
    ParticleSystem_SetDepth(other, -5);
    ParticleSystem_SetAutoDraw(ps, true);
    ParticleSystem_SetPosition(other, float(step), 0);
  }
  EXPECT_EQ(ParticleSystem_DrawOrderChanges(), sorted);
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"a new depth", [&] { ParticleSystem_SetDepth(other, 20); }},
      {"hidden", [&] { ParticleSystem_SetAutoDraw(other, false); }},
      {"shown", [&] { ParticleSystem_SetAutoDraw(other, true); }},
      {"made", [&] { ParticleSystem_Create(); }},
      {"destroyed", [&] { ParticleSystem_Destroy(ps); }},
  };
  for (const auto& c : changes) {
    const uint64_t before = ParticleSystem_DrawOrderChanges();
    c.change();
    EXPECT_NE(ParticleSystem_DrawOrderChanges(), before) << c.what;
  }
  EXPECT_FLOAT_EQ(ParticleSystem_MaxDepth(), 20);
}

// A game file that embeds an image named like a shape: that shape is drawn
// from the image (its page's texture, about the origin (32, 32)).
TEST_F(ParticleDrawing, AnEmbeddedImageNamedLikeAShapeIsDrawnInItsPlace) {
  // One file: TPAG (one 4 x 4 entry at 8), then EMBI at 30, then the name at 54.
  std::vector<uint8_t> bytes(80, 0);
  auto put = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
  put(0, 1), put(4, 8);
  const TexturePageEntry entry{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0};
  std::memcpy(&bytes[8], &entry, sizeof entry);
  put(30, 1), put(34, 1), put(38, 54), put(42, 8);
  std::memcpy(&bytes[54], "pt_shape_disk", 14);
  Container file(bytes);
  GR_PageEntries_Load(ChunkView(file, Chunk{ChunkTag("TPAG"), 0, 30}));
  const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  const int32_t page = GR_Texture_CreateFromAlpha(4, 4, white);
  GR_PageEntries_BindPages({page});
  ASSERT_TRUE(EmbeddedImages_Load(ChunkView(file, Chunk{ChunkTag("EMBI"), 30, 16})));
  Particle_FindShapeImages();
  const int32_t disk = ParticleType_Create(), square = SquareType();
  ParticleType_SetShape(disk, 1);
  ParticleSystem_CreateParticles(ps, 100, 100, disk, 1);
  ParticleSystem_CreateParticles(ps, 100, 100, square, 1);
  ParticleSystem_Draw(ps);
  GR_Batch_Flush();
  ASSERT_EQ(device->draws.size(), 2u);
  EXPECT_EQ(device->draws[0].texture, GR_Texture_GetD3D(page)->device);
  EXPECT_NE(device->draws[1].texture, GR_Texture_GetD3D(page)->device);  // the square has no image
  const std::vector<GR_VertexTextured> v = Vertices();
  EXPECT_FLOAT_EQ(v[0].x, 100 - 32);
  EXPECT_FLOAT_EQ(v[0].y, 100 - 32);
  EmbeddedImages_Clear();
  GR_PageEntries_Clear();
  Particle_FindShapeImages();
}

// A run-time sprite of three frames, each its own texture.
int32_t ThreeFrameSprite(int32_t textures[3]) {
  auto sprite = std::make_unique<CSprite>();
  sprite->width = sprite->height = 4;
  sprite->numFrames = 3;
  const uint8_t coverage[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  for (int i = 0; i < 3; ++i) {
    textures[i] = GR_Texture_CreateFromAlpha(4, 4, coverage);
    sprite->bitmaps.emplace_back(4, 4);
    sprite->textureIds.push_back(textures[i]);
  }
  return Sprite_Append(std::move(sprite));
}

TEST_F(ParticleDrawing, SpriteParticlesShowTheFrameOfTheirAge) {
  int32_t textures[3];
  const int32_t sprite = ThreeFrameSprite(textures);
  struct Case {
    bool animate, stretch;
    int expectedFrame[4];  // after 0..3 updates, life 4
  };
  const Case cases[] = {{false, false, {0, 0, 0, 0}}, {true, false, {0, 1, 2, 0}}, {true, true, {0, 0, 1, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "animate " << c.animate << " stretch " << c.stretch);
    ParticleSystem_ClearParticles(ps);
    const int32_t t = ParticleType_Create();
    ParticleType_SetSprite(t, sprite, c.animate, c.stretch, false);
    ParticleType_SetLife(t, 4, 4);
    ParticleSystem_CreateParticles(ps, 10, 10, t, 1);
    for (int age = 0; age < 4; ++age) {
      device->ClearLog();
      ParticleSystem_Draw(ps);
      GR_Batch_Flush();
      ASSERT_EQ(device->draws.size(), 1u) << age;
      EXPECT_EQ(device->draws[0].texture, GR_Texture_GetD3D(textures[c.expectedFrame[age]])->device) << age;
      ParticleSystem_Update(ps);
    }
  }
  Sprite_DeleteAll();
}

TEST_F(ParticleDrawing, TheShapesAreWhiteWithTheirPictureInTheAlpha) {
  // The square is solid, the disk is round, the pixel is a dot.
  const uint8_t* square = Particle_ShapeCoverage(2);
  const uint8_t* disk = Particle_ShapeCoverage(1);
  const uint8_t* pixel = Particle_ShapeCoverage(0);
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(square[0], 255);
  EXPECT_EQ(square[64 * 64 - 1], 255);
  EXPECT_EQ(disk[0], 0);
  EXPECT_EQ(disk[32 * 64 + 32], 255);
  int lit = 0;
  for (int i = 0; i < 64 * 64; ++i) lit += pixel[i] != 0;
  EXPECT_LE(lit, 4);
  EXPECT_EQ(Particle_ShapeCoverage(14), nullptr);
}

}  // namespace
