// Legacy 3D on the OpenGL back end: fog at known depths in each fog mode, a
// lit cube and a point-lit quad against an independent Python computation of
// Direct3D's lighting and projection, a model saved, loaded and drawn equal
// to its primitives drawn directly, and projections without a pixel shift.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "d3d_fixture.h"
#include "data/save_path.h"
#include "gl_fixture.h"
#include "graphics/draw.h"
#include "graphics/model3d.h"
#include "graphics/texture.h"
#include "support/builtin_call.h"
#include "support/python.h"
#include "support/scratch_dir.h"

namespace {

class GLPixelsD3D : public GLPixels {
 protected:
  void SetUp() override {
    GLPixels::SetUp();
    if (device == nullptr) return;
    RegisterD3DBuiltinsOnce();
    Call("draw_set_colour", {0xFFFFFF});
    Call("draw_set_alpha", {1});
  }
  void TearDown() override {
    if (device != nullptr) {
      Call("d3d_set_fog", {0, 0, 0, 0});
      Call("d3d_set_lighting", {0});
      Call("d3d_end", {});
      Model3D_FreeAll();
    }
    GLPixels::TearDown();
  }
  static void Call(const char* name, const std::vector<Value>& args) { CallBuiltin(name, args); }
  void Clear() { GR_D3D_Clear(kBackground, 1.0f, 7); }
  // A square of half-size h at (x, y, z) facing -z, in the draw colour.
  static void Square(float x, float y, float z, float h) {
    Call("d3d_primitive_begin", {6});
    Call("d3d_vertex_normal", {x - h, y - h, z, 0, 0, -1});
    Call("d3d_vertex_normal", {x + h, y - h, z, 0, 0, -1});
    Call("d3d_vertex_normal", {x + h, y + h, z, 0, 0, -1});
    Call("d3d_vertex_normal", {x - h, y + h, z, 0, 0, -1});
    Call("d3d_primitive_end", {});
  }
  // White fogged towards blue by f: engine colour 0xFFBBGGRR.
  static uint32_t Fogged(double f) {
    const uint32_t c = uint32_t(std::lround(255 * std::clamp(f, 0.0, 1.0)));
    return 0xFFFF0000u | c << 8 | c;
  }
};

TEST_F(GLPixelsD3D, FogInTwoDimensionsTakesTheGamesColourWholeAtNoughtAndNought) {
  Call("d3d_set_fog", {1, 0x00FF00, 0, 0});  // what the game's draw events do
  Quad(GR_Texture_WhiteDevice(), 10, 10, 20, 20);
  Call("d3d_set_fog", {0, 0x00FF00, 0, 0});
  Quad(GR_Texture_WhiteDevice(), 30, 10, 40, 20);
  ExpectNear(Pixel(15, 15), 0xFF00FF00u, 0);
  ExpectNear(Pixel(35, 15), 0xFFFFFFFFu, 0);
}

TEST_F(GLPixelsD3D, TableFogInTheOrthographicViewFollowsTheDepth) {
  // The 2D view looks from z = -16000: a square at z lies 16000 + z away.
  Call("d3d_set_fog", {1, 0xFF0000, 16000, 16100});
  for (double z : {-10.0, 0.0, 25.0, 50.0, 75.0, 100.0, 140.0}) {
    Clear();
    Square(32, 24, float(z), 6);
    ExpectNear(Pixel(32, 24), Fogged((16100 - (16000 + z)) / 100), 2);
  }
}

TEST_F(GLPixelsD3D, TableFogInPerspectiveFollowsTheEyeDepthAndVertexFogTheDistance) {
  Call("d3d_start", {});
  Call("d3d_set_projection_ext", {0, 0, -10, 0, 0, 0, 0, 1, 0, 90, 64.0 / 48, 1, 1000});
  Call("d3d_set_fog", {1, 0xFF0000, 10, 20});
  for (double depth : {10.0, 12.5, 15.0, 17.5, 20.0}) {
    Clear();
    Square(0, 0, float(depth - 10), float(0.15 * depth));
    ExpectNear(Pixel(32, 24), Fogged((20 - depth) / 10), 2);
  }
  // A device with vertex fog only fogs by the distance to each vertex
  // (range fog): the square's corners lie a little further than its depth.
  CRenderStateManager& states = GR_RenderStates();
  states.SetRenderState(GR_RS_FOGTABLEMODE, D3DFOG_NONE);
  states.SetRenderState(GR_RS_FOGVERTEXMODE, D3DFOG_LINEAR);
  states.SetRenderState(GR_RS_RANGEFOG, 1);
  for (double depth : {10.0, 12.5, 15.0, 17.5}) {
    Clear();
    Square(0, 0, float(depth - 10), float(0.15 * depth));
    const double distance = depth * std::sqrt(1 + 2 * 0.15 * 0.15);
    ExpectNear(Pixel(32, 24), Fogged((20 - distance) / 10), 2);
  }
  states.SetRenderState(GR_RS_FOGVERTEXMODE, D3DFOG_NONE);
  states.SetRenderState(GR_RS_RANGEFOG, 0);
}

// Direct3D 9's vertex lighting, written from its documentation: colour =
// material ambient x global ambient + vertex colour x the sum of light
// colour x max(N.L, 0) x attenuation, clamped; the projection as the d3d
// builtins build it, pixel rows counted from the top.
const char* kLightingOracle = R"(
import math
W, H = 64, 48
def norm(v): n = math.sqrt(sum(a*a for a in v)); return [a/n for a in v]
def sub(a, b): return [p-q for p, q in zip(a, b)]
def dot(a, b): return sum(p*q for p, q in zip(a, b))
def cross(a, b): return [a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0]]
eye, target, up = [3, 2.5, -4], [0, 0, 0], [0, 1, 0]
d = norm(sub(target, eye)); r = norm(cross(up, d)); u = cross(d, r)
ys = 1/math.tan(math.radians(60)/2); xs = ys/(W/H)
def pixel(p):
    q = sub(p, eye); x, y, z = dot(q, r), dot(q, u), dot(q, d)
    return int(((xs*x/z)+1)/2*W), int((1-(ys*y/z))/2*H)
ambient = [0x30/255]*3
vc = [0x60/255, 0x80/255, 0xC0/255]
light_dir = norm([-1, -2, 3]); light = [0xFF/255, 0xE0/255, 0xA0/255]
L = [-a for a in light_dir]
def shade(n, extra):
    return [round(255*min(1.0, max(0.0, ambient[i] + vc[i]*(light[i]*max(0.0, dot(n, L)) + extra[i])))) for i in range(3)]
for n in ([1,0,0], [-1,0,0], [0,1,0], [0,-1,0], [0,0,1], [0,0,-1]):
    if dot(n, sub(eye, n)) > 0:
        x, y = pixel(n); print('cube', x, y, *shade(n, [0, 0, 0]))
# A square facing the eye, lit by a point light on its axis: every corner is
# as far from the light, so the square is one colour.
point = [0x40/255, 0xFF/255, 0x40/255]
for dist, rng in ((3.0, 50.0), (3.0, 2.0)):
    corner = math.sqrt(2*0.5*0.5 + dist*dist)
    on = corner <= rng
    att = 1/(1 + corner/rng) if on else 0.0
    nl = dist/corner
    print('point', dist, rng, *[round(255*min(1.0, ambient[i] + vc[i]*point[i]*nl*att)) for i in range(3)])
)";

TEST_F(GLPixelsD3D, ALitCubeAndAPointLitSquareMatchDirect3DsLighting) {
  std::istringstream oracle(testing_support::RunPythonProgram(kLightingOracle));
  Call("d3d_start", {});
  Call("d3d_set_projection_ext", {3, 2.5, -4, 0, 0, 0, 0, 1, 0, 60, 64.0 / 48, 1, 100});
  Call("d3d_light_define_ambient", {0x303030});
  Call("d3d_light_define_direction", {0, -1, -2, 3, 0xA0E0FF});
  Call("d3d_light_enable", {0, 1});
  Call("d3d_set_lighting", {1});
  Call("draw_set_colour", {0xC08060});
  Call("d3d_draw_block", {-1, -1, -1, 1, 1, 1, -1, 1, 1});
  SaveScreenshot("/tmp/vesk_d3d_lit_cube.png");
  std::string kind;
  int faces = 0, squares = 0;
  while (oracle >> kind) {
    if (kind == "cube") {
      int x, y, red, green, blue;
      oracle >> x >> y >> red >> green >> blue;
      ExpectNear(Pixel(x, y), 0xFF000000u | uint32_t(blue) << 16 | uint32_t(green) << 8 | uint32_t(red), 2);
      ++faces;
      continue;
    }
    double dist, range;
    int red, green, blue;
    oracle >> dist >> range >> red >> green >> blue;
    if (squares++ == 0) {
      Call("d3d_light_enable", {0, 0});
      Call("d3d_set_projection_ext", {0, 0, -10, 0, 0, 0, 0, 1, 0, 60, 64.0 / 48, 1, 100});
    }
    Clear();
    Call("d3d_light_define_point", {1, 0, 0, -dist, range, 0x40FF40});
    Call("d3d_light_enable", {1, 1});
    Square(0, 0, 0, 0.5);
    ExpectNear(Pixel(32, 24), 0xFF000000u | uint32_t(blue) << 16 | uint32_t(green) << 8 | uint32_t(red), 2);
  }
  EXPECT_EQ(faces, 3);
  EXPECT_EQ(squares, 2);
}

TEST_F(GLPixelsD3D, AModelSavedLoadedAndDrawnEqualsItsPrimitivesDrawnDirectly) {
  testing_support::ScratchDir save;
  const SavePathPlaces places = LoadSave_Places();
  LoadSave_Places().saveArea = save / "area";
  std::filesystem::create_directories(save / "area");
  Call("d3d_start", {});
  Call("d3d_set_projection_ext", {2, 1.5, -3, 0, 0, 0, 0, 1, 0, 70, 64.0 / 48, 1, 100});
  Call("draw_set_colour", {0x40C0FF});
  auto direct = [] {
    Call("d3d_draw_block", {-1, -1, -1, 0, 0, 0, -1, 1, 1});
    Call("d3d_draw_cylinder", {0.2, -1, -1, 1.4, 0.2, 1, -1, 1, 1, 1, 12});
    Call("d3d_primitive_begin", {5});
    Call("d3d_vertex_colour", {-2, 1, 0, 0x0000FF, 1});
    Call("d3d_vertex_colour", {-2, 2, 0, 0x00FF00, 1});
    Call("d3d_vertex", {-1, 1, 0});
    Call("d3d_vertex_colour", {-1, 2, 0, 0xFF0000, 1});
    Call("d3d_primitive_end", {});
  };
  direct();
  SaveScreenshot("/tmp/vesk_d3d_model_scene.png");
  std::vector<uint32_t> drawn(64 * 48), modelled(64 * 48);
  ASSERT_TRUE(device->ReadPixels(0, 0, 64, 48, drawn.data()));

  const double model = CallBuiltinReal("d3d_model_create", std::vector<double>{});
  Call("d3d_model_block", {model, -1, -1, -1, 0, 0, 0, 1, 1});
  Call("d3d_model_cylinder", {model, 0.2, -1, -1, 1.4, 0.2, 1, 1, 1, 1, 12});
  Call("d3d_model_primitive_begin", {model, 5});
  Call("d3d_model_vertex_colour", {model, -2, 1, 0, 0x0000FF, 1});
  Call("d3d_model_vertex_colour", {model, -2, 2, 0, 0x00FF00, 1});
  Call("d3d_model_vertex", {model, -1, 1, 0});
  Call("d3d_model_vertex_colour", {model, -1, 2, 0, 0xFF0000, 1});
  Call("d3d_model_primitive_end", {model});
  Call("d3d_model_save", {model, "shapes.d3d"});
  const double loaded = CallBuiltinReal("d3d_model_create", std::vector<double>{});
  EXPECT_EQ(CallBuiltinReal("d3d_model_load", std::vector<Value>{loaded, "shapes.d3d"}), 1);
  Clear();
  Call("d3d_model_draw", {loaded, 0, 0, 0, -1});
  GR_Batch_Flush();
  ASSERT_TRUE(device->ReadPixels(0, 0, 64, 48, modelled.data()));
  int differing = 0, covered = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    differing += drawn[i] != modelled[i];
    covered += drawn[i] != 0xFF604020u;  // kBackground as ARGB
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(covered, 300);

  // Drawn at an offset the model moves before the world transform applies.
  Clear();
  Call("d3d_transform_set_translation", {-1, 0, 0});
  Call("d3d_model_draw", {loaded, 1, 0, 0, -1});
  Call("d3d_transform_set_identity", {});
  GR_Batch_Flush();
  ASSERT_TRUE(device->ReadPixels(0, 0, 64, 48, modelled.data()));
  EXPECT_EQ(drawn, modelled);
  LoadSave_Places() = places;
}

TEST_F(GLPixelsD3D, AnOrthographicProjectionCoversExactlyItsPixels) {
  Call("d3d_set_projection_ortho", {0, 0, 64, 48, 0});
  Call("draw_set_colour", {0x0000FF});
  Call("d3d_primitive_begin", {4});
  const float xs[6] = {10, 11, 10, 11, 11, 10}, ys[6] = {10, 10, 11, 10, 11, 11};
  for (int i = 0; i < 6; ++i) Call("d3d_vertex", {xs[i], ys[i], 0});
  Call("d3d_primitive_end", {});
  EXPECT_EQ(Pixel(10, 10), 0xFF0000FFu);
  for (auto [x, y] : {std::pair{9, 10}, {11, 10}, {10, 9}, {10, 11}})
    EXPECT_EQ(Pixel(x, y), kBackground) << x << "," << y;
}

}  // namespace
