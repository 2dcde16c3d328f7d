// Lights: the tables, the device's fixed-function lights and material, the
// getters, out-of-range indices, and the tables reaching a game shader when
// it is activated.
#include <gtest/gtest.h>

#include "core/value.h"
#include "d3d_fixture.h"
#include "graphics/lights.h"
#include "graphics/pipeline/shader.h"
#include "recording_fixture.h"
#include "shader_chunk.h"
#include "support/builtin_call.h"
#include "support/error_capture.h"

namespace {

class Lights : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    RegisterD3DBuiltinsOnce();
  }
  double Call(const char* name, const std::vector<double>& args) { return CallBuiltinReal(name, args); }
  std::vector<double> Get(int index) {
    const Value array = CallBuiltin("draw_light_get", {index});
    std::vector<double> out;
    for (int i = 0; i < 7; ++i)
      out.push_back(RValue_ToReal(RValue_ElementForRead(const_cast<RValue*>(array.get()), i)));
    return out;
  }
};

TEST_F(Lights, DefinitionsFillTheTablesAndTheDevice) {
  Call("d3d_light_define_direction", {3, 0, 0, 2, 0x0000FF});
  Call("d3d_light_enable", {3, 1});
  EXPECT_EQ(Get(3), (std::vector<double>{1, 0, 0, 0, -1, 1, 4278190335.0}));  // towards the light; 0xFF0000FF
  EXPECT_EQ(device->lights[3].type, uint32_t(D3DLIGHT_DIRECTIONAL));
  EXPECT_EQ(device->lights[3].direction[2], 1.0f);
  EXPECT_EQ(device->lights[3].diffuse.r, 1.0f);
  EXPECT_EQ(device->lights[3].diffuse.a, 0.0f);
  EXPECT_TRUE(device->lightsOn[3]);

  Call("draw_light_define_point", {5, 10, 20, 30, 0, 0x00FF00});
  EXPECT_EQ(Get(5), (std::vector<double>{0, 1, 10, 20, 30, 0, double(0xFF00FF00u)}));
  EXPECT_EQ(device->lights[5].type, uint32_t(D3DLIGHT_POINT));
  EXPECT_EQ(device->lights[5].attenuation0, 1.0f);
  EXPECT_EQ(device->lights[5].attenuation1, 0.0f);  // range 0
  Call("draw_light_define_point", {5, 10, 20, 30, 50, 0x00FF00});
  EXPECT_FLOAT_EQ(device->lights[5].attenuation1, 1.0f / 50);
  EXPECT_EQ(device->lights[5].range, 50.0f);

  EXPECT_EQ(Call("draw_light_get_ambient", {}), 4294967295.0);
  Call("d3d_light_define_ambient", {0x80402010});
  EXPECT_EQ(Call("draw_light_get_ambient", {}), double(0x80402010u));
  EXPECT_EQ(device->renderStates[D3DRS_AMBIENT], 0x80102040u);  // red and blue exchanged, top byte kept
  EXPECT_EQ(device->material.ambient.g, 1.0f);
  EXPECT_EQ(device->material.emissive.r, 0.0f);
  EXPECT_EQ(device->material.power, 1.0f);

  EXPECT_EQ(Call("draw_get_lighting", {}), 0);
  Call("d3d_set_lighting", {1});
  EXPECT_EQ(Call("draw_get_lighting", {}), 1);
  GR_Batch_Flush();
  EXPECT_EQ(device->renderStates[D3DRS_LIGHTING], 1u);
  Call("draw_set_lighting", {256});  // the lowest byte counts
  EXPECT_EQ(Call("draw_get_lighting", {}), 0);
}

TEST_F(Lights, IndicesOutsideNoughtToSevenChangeNothing) {
  ErrorCapture capture;
  Call("draw_light_define_point", {2, 1, 2, 3, 4, 0xFFFFFF});
  const GR_LightTables before = GR_Lights();
  for (double index : {8.0, -1.0, 4294967296.0 + 2}) {
    for (const char* name : {"d3d_light_define_direction", "d3d_light_define_point", "d3d_light_enable"}) {
      Error_ResetState();
      Error_State().showDialog = false;
      device->ClearLog();
      CallBuiltin(name, {index, 1, 1, 1, 1, 1});
      const std::string report = ErrorCapture::LastReport();
      EXPECT_NE(report.find("Light index out of range - must be between 0 and 7 (inclusive)"), std::string::npos)
          << name << " " << index << ": " << report;
      EXPECT_EQ(report.find("FATAL"), std::string::npos);
      EXPECT_EQ(device->calls.size(), 0u);
    }
  }
  EXPECT_EQ(std::memcmp(&before, &GR_Lights(), sizeof before), 0);
  Error_ResetState();
  Error_State().showDialog = false;
  CallBuiltin("draw_light_get", {8});
  EXPECT_NE(ErrorCapture::LastReport().find("draw_light_get() - light index out of range"), std::string::npos);
  CallBuiltin("draw_light_get", {});
  EXPECT_NE(ErrorCapture::LastReport().find("draw_light_get() - wrong number of arguments - should take light index"),
            std::string::npos);
}

TEST_F(Lights, AGameShaderReceivesTheTablesWhenActivated) {
  const char* vertex = R"(
uniform mat4 kd_Matrices[5];
uniform vec4 kd_Lights_Direction[8];
uniform vec4 kd_Lights_PosRange[8];
uniform vec4 kd_Lights_Colour[8];
uniform vec4 kd_AmbientColour;
uniform int kd_LightingEnabled;
void main() { gl_Position = vec4(0.0); })";
  ShaderChunkBuilder builder;
  builder.entries = {{"sh_lit", vertex, "void main() {}"}};
  const Container container = builder.Build();
  LoadShaderChunk(container);
  Call("d3d_light_define_direction", {1, 1, 0, 0, 0xFF0000});
  Call("d3d_light_define_direction", {2, 0, 1, 0, 0x00FF00});
  Call("d3d_light_enable", {2, 1});  // light 1 stays off: its colour is sent as zero
  Call("d3d_light_define_point", {4, 1, 2, 3, 9, 0x0000FF});
  Call("d3d_light_define_ambient", {0xFF804020});
  Call("d3d_set_lighting", {1});
  device->constantWrites.clear();
  ShaderRecord* record = Shader_Get(0);
  Shader_Select(record);
  Shader_Apply();
  auto written = [&](GR_ShaderBuiltin which) {
    const int32_t constant = record->builtins[which];
    for (const auto& w : device->constantWrites)
      if (int32_t(w.constant) == constant) return w.values;
    ADD_FAILURE() << "nothing written to built-in " << which;
    return std::vector<float>{};
  };
  const std::vector<float> direction = written(GR_SHADER_LIGHTS_DIRECTION);
  ASSERT_EQ(direction.size(), 32u);
  EXPECT_EQ(direction[4], -1.0f);
  EXPECT_EQ(direction[7], 1.0f);
  const std::vector<float> colour = written(GR_SHADER_LIGHTS_COLOUR);
  ASSERT_EQ(colour.size(), 32u);
  EXPECT_EQ(colour[6], 0.0f);  // light 1's blue, off
  EXPECT_EQ(colour[9], 1.0f);  // light 2's green
  const std::vector<float> posRange = written(GR_SHADER_LIGHTS_POSRANGE);
  ASSERT_EQ(posRange.size(), 32u);
  EXPECT_EQ(posRange[16], 1.0f);
  EXPECT_EQ(posRange[19], 9.0f);
  const std::vector<float> ambient = written(GR_SHADER_AMBIENT_COLOUR);
  ASSERT_GE(ambient.size(), 4u);
  EXPECT_FLOAT_EQ(ambient[0], 0x20 / 255.0f);
  EXPECT_FLOAT_EQ(ambient[2], 0x80 / 255.0f);
  EXPECT_FLOAT_EQ(ambient[3], 1.0f);
  const std::vector<float> lighting = written(GR_SHADER_LIGHTING_ENABLED);
  ASSERT_GE(lighting.size(), 1u);
  EXPECT_EQ(lighting[0], 1.0f);
  Shader_FreeAll();
}

}  // namespace
