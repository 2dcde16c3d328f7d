// 3D models: the text format through the save area and buffers, bad files,
// the recording made once per texture and recoloured, on the recording device.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/diagnostics.h"
#include "d3d_fixture.h"
#include "data/buffer.h"
#include "data/buffer_table.h"
#include "data/save_path.h"
#include "graphics/draw.h"
#include "graphics/model3d.h"
#include "graphics/texture.h"
#include "recording_fixture.h"
#include "support/builtin_call.h"
#include "support/scratch_dir.h"

namespace {

using testing_support::ScratchDir;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Debug console text written while the object lives.
class DebugText {
 public:
  DebugText() {
    Console_EnableDebugOutput(true);
    Console_Settings().headless = true;
    Console_Settings().remoteSink = [](const char* line) { Captured() += line; };
    Captured().clear();
  }
  ~DebugText() {
    Console_Settings().remoteSink = nullptr;
    Console_EnableDebugOutput(false);
  }
  const std::string& Text() const { return Captured(); }

 private:
  static std::string& Captured() {
    static std::string text;
    return text;
  }
};

class Models : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    RegisterD3DBuiltinsOnce();
    saved = LoadSave_Places();
    LoadSave_Places().saveArea = save / "area";
    LoadSave_Places().gameDirectory = game / "bundle";
    std::filesystem::create_directories(save / "area");
    std::filesystem::create_directories(game / "bundle");
    GR_Draw_SetColour(0xFFFFFF);
    GR_Draw_SetAlpha(1);
  }
  void TearDown() override {
    Model3D_FreeAll();
    LoadSave_Places() = saved;
    RecordingTest::TearDown();
  }
  double Call(const char* name, const std::vector<Value>& args) { return CallBuiltinReal(name, args); }
  Value Text(const std::string& s) { return Value(s.c_str()); }

  ScratchDir save, game;
  SavePathPlaces saved;
};

TEST_F(Models, ACommandOfEachKindSavesInTheTextFormatAndLoadsBack) {
  const double m = Call("d3d_model_create", {});
  Call("d3d_model_primitive_begin", {m, 5});
  Call("d3d_model_vertex_color", {m, 1, 2, 3, 255, 0.5});
  Call("d3d_model_vertex_normal_texture_colour", {m, 1, 2, 3, 0, 0, 1, 0.25, 0.75, 0x123456, 1});
  Call("d3d_model_primitive_end", {m});
  Call("d3d_model_cylinder", {m, 0, 0, 0, 10, 10, 20, 1, 2, 257, 24});  // closed keeps its lowest byte
  Call("d3d_model_ellipsoid", {m, -1, -1, -1, 1, 1, 1, 1, 1, 12});
  Call("d3d_model_save", {m, Text("models/one.d3d")});
  const std::string text = ReadAll(save / "area/models/one.d3d");
  EXPECT_EQ(text,
            "100\n6\n"
            "0     5.0000     0.0000     0.0000     0.0000     0.0000     0.0000     0.0000     0.0000     0.0000"
            "     0.0000\n"
            "3     1.0000     2.0000     3.0000   255.0000     0.5000     0.0000     0.0000     0.0000     0.0000"
            "     0.0000\n"
            "9     1.0000     2.0000     3.0000     0.0000     0.0000     1.0000     0.2500     0.7500 1193046.0000"
            "     1.0000\n"
            "1     0.0000     0.0000     0.0000     0.0000     0.0000     0.0000     0.0000     0.0000     0.0000"
            "     0.0000\n"
            "11     0.0000     0.0000     0.0000    10.0000    10.0000    20.0000     1.0000     2.0000     1.0000"
            "    24.0000\n"
            "13    -1.0000    -1.0000    -1.0000     1.0000     1.0000     1.0000     1.0000     1.0000    12.0000"
            "     0.0000\n");

  const double loaded = Call("d3d_model_create", {});
  EXPECT_EQ(Call("d3d_model_load", {loaded, Text("models/one.d3d")}), 1);
  ASSERT_EQ(Model3D_CommandCount(int32_t(loaded)), 6);
  EXPECT_EQ(Model3D_Command(int32_t(loaded), 1)->integer[3], 255);
  EXPECT_EQ(Model3D_Command(int32_t(loaded), 1)->value[4], 0.5f);
  EXPECT_EQ(Model3D_Command(int32_t(loaded), 2)->integer[8], 0x123456);
  EXPECT_EQ(Model3D_Command(int32_t(loaded), 4)->integer[8], 1);
  EXPECT_EQ(Model3D_Command(int32_t(loaded), 4)->integer[9], 24);
  EXPECT_EQ(Model3D_Command(int32_t(loaded), 5)->integer[8], 12);
}

TEST_F(Models, BuffersCarryNulTerminatedLinesAndSeekBackToTheStart) {
  const double m = Call("d3d_model_create", {});
  Call("d3d_model_block", {m, 0, 0, 0, 1, 2, 3, 1, 1});
  Call("d3d_model_vertex_colour", {m, 1, 2, 3, 255, 0.5});
  const int32_t id = Buffer_Create(16, buffer_grow, 1);
  IBuffer* buffer = Buffer_GetFromIndex(id);
  Call("d3d_model_save_buffer", {m, id});
  EXPECT_EQ(buffer->m_Position, 0);
  const std::string expected = std::string("100\n") + '\0' + "2\n" + '\0' +
                               "10 0.0000 0.0000 0.0000 1.0000 2.0000 3.0000 1.0000 1.0000 0.0000 0.0000\n" + '\0' +
                               "3 1.0000 2.0000 3.0000 255.0000 0.5000 0.0000 0.0000 0.0000 0.0000 0.0000\n" + '\0';
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->GetData()), expected.size()), expected);

  DebugText debug;
  const double loaded = Call("d3d_model_create", {});
  Call("d3d_model_load_buffer", {loaded, id});
  EXPECT_NE(debug.Text().find("Calling d3d_model_load_buffer"), std::string::npos);
  ASSERT_EQ(Model3D_CommandCount(int32_t(loaded)), 2);
  EXPECT_EQ(Model3D_Command(int32_t(loaded), 0)->value[5], 3.0f);
  Buffer_Free(id);
}

TEST_F(Models, BadFilesLoadWhatTheyHoldAndSayWhy) {
  struct Case {
    const char* what;
    std::string text;
    int commands;
    const char* message;  // on the debug console, "" for none
  };
  const Case cases[] = {
      {"wrong version", "101\n1\n2 1 2 3 0 0 0 0 0 0 0\n", 0, ""},
      {"windows lines", "\r\n100\r\n1\r\n2 1 2 3 0 0 0 0 0 0 0\r\n", 1, ""},
      {"last line without a break", "100\n1\n2 1 2 3 0 0 0 0 0 0 0", 1, ""},
      {"short line", "100\n3\n2 1 2 3 0 0 0 0 0 0 0\n2 1 2 3\n2 1 2 3 0 0 0 0 0 0 0\n", 1,
       "command 2 is not a kind and ten numbers: 2 1 2 3"},
      {"huge count", "100\n2000000000\n2 1 2 3 0 0 0 0 0 0 0\n", 1, "ends after 1 of 2000000000 commands"},
      {"unknown kind", "100\n1\n16 0 0 0 0 0 0 0 0 0 0\n", 0, "command 1 is not a kind and ten numbers"},
      {"not numbers", "100\n1\n2 a b c 0 0 0 0 0 0 0\n", 0, "command 1 is not"},
      {"integers out of range", "100\n1\n11 0 0 0 1 1 1 1 1 nan 1e300\n", 1, ""},
      {"no count", "100\n", 0, ""},
      {"empty", "", 0, ""},
  };
  const double m = Call("d3d_model_create", {});
  for (const Case& c : cases) {
    WriteAll(save / "area/bad.d3d", c.text);
    DebugText debug;
    EXPECT_EQ(Call("d3d_model_load", {m, Text("bad.d3d")}), 1) << c.what;  // the file was there
    EXPECT_EQ(Model3D_CommandCount(int32_t(m)), c.commands) << c.what;
    EXPECT_NE(debug.Text().find(c.message), std::string::npos) << c.what << ": " << debug.Text();
    CallBuiltin("d3d_model_draw", {m, 0, 0, 0, -1});  // whatever was read draws
  }
  EXPECT_EQ(Model3D_Command(int32_t(m), 0), nullptr);
  WriteAll(save / "area/bad.d3d", "100\n1\n11 0 0 0 1 1 1 1 1 nan 1e300\n");
  Call("d3d_model_load", {m, Text("bad.d3d")});
  EXPECT_EQ(Model3D_Command(int32_t(m), 0)->integer[8], 0);
  EXPECT_EQ(Model3D_Command(int32_t(m), 0)->integer[9], INT32_MAX);

  DebugText debug;
  EXPECT_EQ(Call("d3d_model_load", {m, Text("missing.d3d")}), 0);
  EXPECT_NE(debug.Text().find("d3d_model_load - unable to find file missing.d3d"), std::string::npos);
  // The game's own folder is read when the save area has no copy.
  WriteAll(game / "bundle/shipped.d3d", "100\n1\n2 1 2 3 0 0 0 0 0 0 0\n");
  EXPECT_EQ(Call("d3d_model_load", {m, Text("shipped.d3d")}), 1);
  EXPECT_EQ(Model3D_CommandCount(int32_t(m)), 1);
  // A name outside the save area is refused, and nothing is written.
  Call("d3d_model_save", {m, Text("../../escape.d3d")});
  EXPECT_FALSE(std::filesystem::exists(save / "escape.d3d"));
}

TEST_F(Models, DrawingRecordsOncePerTextureAndRecoloursTheDrawColour) {
  const double m = Call("d3d_model_create", {});
  Call("d3d_model_primitive_begin", {m, 4});
  Call("d3d_model_vertex", {m, 0, 0, 0});
  Call("d3d_model_vertex", {m, 1, 0, 0});
  Call("d3d_model_vertex_colour", {m, 0, 1, 0, 0x0000FF, 1});
  Call("d3d_model_primitive_end", {m});
  Call("d3d_model_draw", {m, 0, 0, 0, -1});
  Call("d3d_model_draw", {m, 5, 0, 0, -1});
  EXPECT_EQ(Model3D_RecordingCount(int32_t(m)), 1);
  ASSERT_EQ(Draws(), 2u);
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::CreateVertexBuffer), 1u);
  EXPECT_EQ(VerticesOf(device->draws[1])[0].colour, 0xFFFFFFFEu);

  device->ClearLog();
  GR_Draw_SetColour(0x00FF00);
  Call("d3d_model_draw", {m, 0, 0, 0, -1});
  ASSERT_EQ(Draws(), 1u);
  const auto v = VerticesOf(device->draws[0]);
  EXPECT_EQ(v[0].colour, 0xFF00FF00u);
  EXPECT_EQ(v[1].colour, 0xFF00FF00u);
  EXPECT_EQ(v[2].colour, 0xFFFF0000u);                                 // its own colour stays
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::CreateVertexBuffer), 1u);  // remade after the recolour

  Call("d3d_model_draw", {m, 0, 0, 0, GR_Texture_White()});  // another texture: another recording
  EXPECT_EQ(Model3D_RecordingCount(int32_t(m)), 2);
  EXPECT_EQ(device->draws.back().texture, GR_Texture_WhiteDevice());

  // A slot that no longer holds the texture it was recorded with is recorded
  // again: freed, it names no texture.
  const int32_t slot = GR_Texture_CreateEmpty(4, 4, false, false, 0);
  Call("d3d_model_draw", {m, 0, 0, 0, slot});
  EXPECT_NE(device->draws.back().texture, 0u);
  GR_Texture_Free(slot);
  device->ClearLog();
  Call("d3d_model_draw", {m, 0, 0, 0, slot});
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::CreateVertexBuffer), 1u);
  EXPECT_EQ(device->draws.back().texture, 0u);
  EXPECT_EQ(Model3D_RecordingCount(int32_t(m)), 3);

  Call("d3d_model_clear", {m});
  EXPECT_EQ(Model3D_RecordingCount(int32_t(m)), 0);
  Call("d3d_model_destroy", {m});
  device->ClearLog();
  Call("d3d_model_draw", {m, 0, 0, 0, -1});  // a destroyed index does nothing
  Call("d3d_model_vertex", {m, 0, 0, 0});
  Call("d3d_model_draw", {1e9, 0, 0, 0, -1});
  EXPECT_EQ(Draws(), 0u);
  EXPECT_EQ(Call("d3d_model_create", {}), m);  // the empty slot is taken again
}

}  // namespace
