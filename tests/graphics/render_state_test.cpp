#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "recording_fixture.h"

namespace {

std::string g_messages;
void Capture(const char* text) { g_messages += text; }

class RenderStateTest : public RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    g_messages.clear();
    GR_SetMessageOutput(Capture);
  }
  void TearDown() override {
    GR_SetMessageOutput(nullptr);
    RecordingTest::TearDown();
  }
  CRenderStateManager& states = GR_RenderStates();
};

TEST_F(RenderStateTest, SettingBackToTheDeviceValueSendsNothing) {
  states.SetRenderState(GR_RS_CULLMODE, 1);
  EXPECT_TRUE(states.AnyDirty());
  states.SetRenderState(GR_RS_CULLMODE, 0);
  EXPECT_FALSE(states.AnyDirty());
  GR_Batch_Flush();
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::SetRenderState), 0u);
}

// A flush sends each changed state once, render states then samplers, each
// in index order whatever order they were set in; a state set back to what
// the device holds is not sent. Samplers of the last stages included.
TEST_F(RenderStateTest, AFlushSendsTheChangedStatesInIndexOrder) {
  const int render[] = {GR_RS_STENCILWRITEMASK, GR_RS_ZENABLE, GR_RS_FOGCOLOR, GR_RS_SRCBLEND, GR_RS_CULLMODE};
  const int samplers[][2] = {{7, GR_SS_MIPENABLE}, {0, GR_SS_MAGFILTER}, {6, GR_SS_ADDRESSU},
                             {6, GR_SS_MIPBIAS},   {3, GR_SS_MAXANISO},  {1, GR_SS_ADDRESSV}};
  // What the device must be sent, by the appliers themselves in order.
  std::vector<int> renderOrder(std::begin(render), std::end(render));
  std::sort(renderOrder.begin(), renderOrder.end());
  renderOrder.erase(std::remove(renderOrder.begin(), renderOrder.end(), GR_RS_FOGCOLOR), renderOrder.end());
  std::vector<int> samplerOrder;
  for (const auto& s : samplers) samplerOrder.push_back(s[0] * GR_SAMPLER_STATES + s[1]);
  std::sort(samplerOrder.begin(), samplerOrder.end());
  for (int i : renderOrder) GR_D3D_ApplyRenderState(i, states.GetRenderState(i) + 1);
  for (int flat : samplerOrder)
    GR_D3D_ApplySamplerState(flat / GR_SAMPLER_STATES, flat % GR_SAMPLER_STATES,
                             states.GetSamplerState(flat / GR_SAMPLER_STATES, flat % GR_SAMPLER_STATES) + 1);
  const std::vector<GR_DeviceCall> expected = device->calls;
  ASSERT_FALSE(expected.empty());
  device->ClearLog();

  const uint32_t fog = states.GetRenderState(GR_RS_FOGCOLOR);
  for (int i : render) states.SetRenderState(i, states.GetRenderState(i) + 1);
  states.SetRenderState(GR_RS_FOGCOLOR, fog);  // back to the device's value
  for (const auto& s : samplers) states.SetSamplerState(s[0], s[1], states.GetSamplerState(s[0], s[1]) + 1);
  EXPECT_TRUE(states.AnyDirty());
  EXPECT_TRUE(states.RenderDirty(GR_RS_CULLMODE));
  EXPECT_FALSE(states.RenderDirty(GR_RS_FOGCOLOR));
  states.Flush();
  EXPECT_FALSE(states.AnyDirty());
  ASSERT_EQ(device->calls.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(device->calls[k].op, expected[k].op);
    EXPECT_EQ(device->calls[k].a, expected[k].a);
    EXPECT_EQ(device->calls[k].b, expected[k].b);
    EXPECT_EQ(device->calls[k].c, expected[k].c);
  }
  device->ClearLog();
  states.Flush();
  EXPECT_TRUE(device->calls.empty());
}

struct MapCase {
  int index;
  uint32_t value;
  uint32_t deviceState;
  uint32_t deviceValue;
};

TEST_F(RenderStateTest, ValuesAreMappedToTheDevice) {
  const MapCase cases[] = {
      {GR_RS_SRCBLEND, 0, D3DRS_SRCBLEND, 1},         {GR_RS_DESTBLEND, 18, D3DRS_DESTBLEND, 1},
      {GR_RS_SRCBLEND, 17, D3DRS_SRCBLEND, 17},       {GR_RS_ZFUNC, 0, D3DRS_ZFUNC, 8},
      {GR_RS_ALPHAFUNC, 9, D3DRS_ALPHAFUNC, 8},       {GR_RS_ALPHAFUNC, 7, D3DRS_ALPHAFUNC, 7},
      {GR_RS_CULLMODE, 1, D3DRS_CULLMODE, 2},         {GR_RS_CULLMODE, 2, D3DRS_CULLMODE, 3},
      {GR_RS_CULLMODE, 5, D3DRS_CULLMODE, 1},         {GR_RS_FILLMODE, 1, D3DRS_FILLMODE, 1},
      {GR_RS_FILLMODE, 0, D3DRS_FILLMODE, 3},         {GR_RS_SHADEMODE, 1, D3DRS_SHADEMODE, 1},
      {GR_RS_SHADEMODE, 7, D3DRS_SHADEMODE, 2},       {GR_RS_FOGTABLEMODE, 2, D3DRS_FOGTABLEMODE, 2},
      {GR_RS_FOGTABLEMODE, 9, D3DRS_FOGTABLEMODE, 3}, {GR_RS_STENCILPASS, 0, D3DRS_STENCILPASS, 1},
      {GR_RS_STENCILPASS, 8, D3DRS_STENCILPASS, 8},   {GR_RS_COLORWRITEENABLE, 0x35, D3DRS_COLORWRITEENABLE, 5},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.index);
    states.SetRenderState(c.index, c.value);
    GR_Batch_Flush();
    EXPECT_EQ(device->renderStates[c.deviceState], c.deviceValue);
  }
}

TEST_F(RenderStateTest, UnsentStatesChangeOnlyTheCache) {
  for (int index : {0, 14, 19, 22, 33, 34, 35}) states.SetRenderState(index, 77);
  for (int state = 4; state < 10; ++state) states.SetSamplerState(3, state, 77);
  GR_Batch_Flush();
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::SetRenderState), 0u);
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::SetSamplerState), 0u);
  EXPECT_EQ(states.GetRenderState(33), 77u);
  EXPECT_EQ(states.GetSamplerState(3, 9), 77u);
  EXPECT_EQ(states.GetRenderState(36), 0u);
  EXPECT_EQ(states.GetSamplerState(8, 0), 0u);
}

TEST_F(RenderStateTest, SamplerStatesMapFilterAndAddressing) {
  GR_SetTextureInterpolationStage(2, false);
  GR_SetTextureRepeatStage(2, true);
  GR_SetTextureRepeatStage(8, true);  // ignored
  GR_Batch_Flush();
  EXPECT_EQ(device->samplerStates[2][D3DSAMP_MAGFILTER], D3DTEXF_POINT);
  EXPECT_EQ(device->samplerStates[2][D3DSAMP_MINFILTER], D3DTEXF_POINT);
  EXPECT_EQ(device->samplerStates[2][D3DSAMP_ADDRESSU], D3DTADDRESS_WRAP);
  EXPECT_EQ(device->samplerStates[0][D3DSAMP_ADDRESSU], D3DTADDRESS_CLAMP);
  EXPECT_EQ(device->samplerStates[0][D3DSAMP_MAGFILTER], D3DTEXF_LINEAR);
}

TEST_F(RenderStateTest, BlendModes) {
  const uint32_t expected[][2] = {{5, 6}, {5, 2}, {5, 4}, {1, 4}, {5, 6}, {5, 6}, {5, 6}, {5, 6}};
  for (int mode = 0; mode < 8; ++mode) {
    GR_SetBlendMode(mode);
    EXPECT_EQ(states.GetRenderState(GR_RS_SRCBLEND), expected[mode][0]) << mode;
    EXPECT_EQ(states.GetRenderState(GR_RS_DESTBLEND), expected[mode][1]) << mode;
    EXPECT_EQ(states.GetRenderState(GR_RS_SRCBLENDALPHA), expected[mode][0]) << mode;
  }
}

TEST_F(RenderStateTest, StackHoldsThirtyTwoLevels) {
  for (int i = 0; i < 32; ++i) {
    states.SetRenderState(GR_RS_ALPHAREF, static_cast<uint32_t>(i));
    states.PushState();
  }
  EXPECT_EQ(g_messages, "");
  states.SetRenderState(GR_RS_ALPHAREF, 99);
  states.PushState();
  EXPECT_EQ(g_messages, "GPU state stack has run out of space\n");
  EXPECT_EQ(states.Depth(), 32);
  states.PopState();
  EXPECT_EQ(states.GetRenderState(GR_RS_ALPHAREF), 31u);
  for (int i = 0; i < 31; ++i) states.PopState();
  EXPECT_EQ(states.GetRenderState(GR_RS_ALPHAREF), 0u);
  g_messages.clear();
  states.SetRenderState(GR_RS_ALPHAREF, 5);
  states.PopState();
  EXPECT_EQ(g_messages, "Attempting to drop below bottom of GPU state stack\n");
  EXPECT_EQ(states.GetRenderState(GR_RS_ALPHAREF), 0u);
}

TEST_F(RenderStateTest, PushThenPopSendsNothing) {
  states.PushState();
  states.PopState();
  GR_Batch_Flush();
  EXPECT_EQ(device->CountCalls(GR_DeviceOp::SetRenderState), 0u);
}

TEST_F(RenderStateTest, ZTestNeedsThreeDMode) {
  GR_SetZTest(true);
  EXPECT_EQ(states.GetRenderState(GR_RS_ZENABLE), 0u);
  GR_D3D_Set3DMode(true);
  EXPECT_EQ(states.GetRenderState(GR_RS_ZENABLE), 1u);
  GR_SetZTest(false);
  GR_D3D_Set3DMode(true);  // unchanged mode: nothing happens
  EXPECT_EQ(states.GetRenderState(GR_RS_ZENABLE), 0u);
  GR_D3D_Set3DMode(false);
  GR_D3D_Set3DMode(true);
  EXPECT_TRUE(GR_GetZTestRequest());
}

TEST_F(RenderStateTest, FogChoosesTableFogAndMapsTheOrthographicRange) {
  GR_SetFog(true, 0x0000FF, 1, 32000);
  EXPECT_EQ(states.GetRenderState(GR_RS_FOGENABLE), 1u);
  EXPECT_EQ(states.GetRenderState(GR_RS_FOGTABLEMODE), 3u);
  EXPECT_EQ(states.GetRenderState(GR_RS_FOGCOLOR), 0xFFFF0000u);
  EXPECT_FLOAT_EQ(std::bit_cast<float>(states.GetRenderState(GR_RS_FOGSTART)), 0.0f);
  EXPECT_FLOAT_EQ(std::bit_cast<float>(states.GetRenderState(GR_RS_FOGEND)), 31999.0f / 31999.0f);
}

TEST_F(RenderStateTest, FogFallsBackToVertexFogThenToNone) {
  device->rasterCaps = D3DPRASTERCAPS_FOGVERTEX;
  GR_SetFog(true, 0, 10, 20);
  EXPECT_EQ(states.GetRenderState(GR_RS_FOGVERTEXMODE), 3u);
  EXPECT_EQ(states.GetRenderState(GR_RS_RANGEFOG), 1u);
  device->rasterCaps = 0;
  GR_SetFog(true, 0, 10, 20);
  EXPECT_EQ(states.GetRenderState(GR_RS_FOGENABLE), 0u);
  EXPECT_FALSE(GR_GetFog().enabled);
}

TEST_F(RenderStateTest, StageBlendingSelectsOrModulates) {
  GR_SetTextureBlending(false);
  EXPECT_EQ(device->stageStates[0][D3DTSS_COLOROP], D3DTOP_SELECTARG1);
  GR_SetTextureBlending(true);
  EXPECT_EQ(device->stageStates[0][D3DTSS_COLOROP], D3DTOP_MODULATE);
  EXPECT_EQ(device->stageStates[0][D3DTSS_ALPHAARG2], D3DTA_DIFFUSE);
}

TEST_F(RenderStateTest, SaveToBytesWritesStatesOneToThirtyFive) {
  uint8_t bytes[140];
  EXPECT_EQ(states.SaveToBytes(bytes), 35);
  EXPECT_EQ(bytes[0], 0);          // state 1, depth test off
  EXPECT_EQ(bytes[4], 3);          // state 2, solid fill
  EXPECT_EQ(bytes[4 * 30], 0xFF);  // state 31, stencil read mask
}

}  // namespace
