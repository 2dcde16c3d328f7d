// Cameras in a whole new-style client: the matrices scripts read back equal a
// left-handed look-at and orthographic projection worked out independently
// in Python (in single precision when numpy is there), views follow their
// instance and run their update scripts, and bad input is reported.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_file.h"
#include "support/python.h"

namespace {

using namespace testing_support;

std::string CameraGame() {
  return R"({
    "header": {"bytecode_version": 15, "major": 2, "game_name": "vesk_cameras", "display_name": "Vesk cameras",
               "window_width": 320, "window_height": 240},
    "code": )" +
         ClientCodeEntries() + R"(,
    "scripts": [{"name": "cam_update", "code": "qel_Script_cam_update"}],
    "objects": [{"name": "obj_cam", "events": [{"type": 0, "subtype": 0, "code": "qel_Object_obj_cam_Create_0"},
                                               {"type": 3, "subtype": 0, "code": "qel_Object_obj_cam_Step_0"}]}],
    "rooms": [{"name": "rm_cameras", "width": 2000, "height": 480, "views_enabled": true,
               "views": [{"visible": true, "port_w": 160, "port_h": 240},
                         {"visible": true, "port_x": 160, "port_w": 160, "port_h": 240}],
               "instances": [{"x": 620, "y": 100, "object": "obj_cam", "id": 100001}]}]
  })";
}

// D3DX's left-handed look-at and orthographic projection, row-major for row
// vectors, each printed as "<label> m11 ... m44".
const char* kOracle = R"(
import math
try:
    import numpy as np
    f = np.float32
except ImportError:
    f = float

def sub(a, b): return [f(a[i] - b[i]) for i in range(3)]
def cross(a, b): return [f(a[1]*b[2] - a[2]*b[1]), f(a[2]*b[0] - a[0]*b[2]), f(a[0]*b[1] - a[1]*b[0])]
def dot(a, b): return f(a[0]*b[0] + a[1]*b[1] + a[2]*b[2])
def norm(a):
    l = f(math.sqrt(dot(a, a)))
    return [f(x / l) for x in a]

def look_at(eye, at, up):
    z = norm(sub(at, eye)); x = norm(cross(up, z)); y = cross(z, x)
    return [x[0], y[0], z[0], 0, x[1], y[1], z[1], 0, x[2], y[2], z[2], 0,
            -dot(x, eye), -dot(y, eye), -dot(z, eye), 1]

def ortho(w, h, zn, zf):
    return [2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1]

def camera(x, y, w, h, angle):
    a = f(-angle * f(0.01745329238474369))
    cx, cy = f(x + w * 0.5), f(y + h * 0.5)
    return look_at([cx, cy, f(-16000)], [cx, cy, f(0)], [f(math.sin(a)), f(math.cos(a)), f(0)]), ortho(w, h, 1, 32000)

def show(label, m): print(label, " ".join(repr(float(v)) for v in m))

v, p = camera(0, 0, 640, 480, 0); show("plain view", v); show("plain proj", p)
v, p = camera(100, 50, 320, 240, 30); show("turned view", v); show("turned proj", p)
v, p = camera(200, 80, 320, 240, 30); show("moved view", v)
)";

// The numbers after `label` on its line of `text`.
std::vector<double> Numbers(const std::string& text, const std::string& label) {
  std::vector<double> out;
  const size_t at = text.find(label + " ");
  if (at == std::string::npos) return out;
  std::istringstream line(text.substr(at + label.size(), text.find('\n', at) - at - label.size()));
  double x;
  while (line >> x) out.push_back(x);
  return out;
}

TEST(CamerasRun, MatricesFollowingScriptsAndBadInput) {
  ScratchDir dir;
  const std::string game = dir / "game.win";
  ASSERT_TRUE(BuildGameFile(CameraGame(), game));
  const std::string log = dir / "output.log";
  const RunResult run = RunClient("--frames 2 -headless -game " + Quote(game) + " -output " + Quote(log));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string out = run.output + ReadFile(log);
  EXPECT_EQ(out.find("runtime error:"), std::string::npos) << out;  // UBSan

  const std::string oracle = RunPythonProgram(kOracle);
  for (const char* label : {"plain view", "plain proj", "turned view", "turned proj", "moved view"}) {
    const std::vector<double> expected = Numbers(oracle, label), got = Numbers(run.output, label);
    ASSERT_EQ(expected.size(), 16u) << label << "\n" << oracle;
    ASSERT_EQ(got.size(), 16u) << label << "\n" << run.output;
    for (size_t i = 0; i < 16; ++i) {
      EXPECT_NEAR(got[i], expected[i], 1e-5 * std::max(1.0, std::fabs(expected[i]))) << label << " element " << i;
    }
  }
  // The default camera is 0, the template's eight views hold 1 to 8 and the
  // running room's copies 9 to 16: the first camera a script makes is 17.
  EXPECT_NE(run.output.find("first free camera 17\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("plain defaults -1 -1 640\n"), std::string::npos) << run.output;
  EXPECT_EQ(Numbers(run.output, "kept view"), Numbers(run.output, "plain view"));
  EXPECT_NE(out.find("camera_set_view_mat() - must be 16 entries in array"), std::string::npos) << out;
  EXPECT_NE(run.output.find("destroyed -1 active -1\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("view cameras 1 1 wport 160\n"), std::string::npos) << run.output;
  // Target at x 620 with borders of 32 in a 640-wide view: 620 + 32 - 640.
  EXPECT_NE(run.output.find("following 12 0 scripted 5 7\n"), std::string::npos) << run.output;
}

}  // namespace
