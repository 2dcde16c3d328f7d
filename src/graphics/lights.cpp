// Light tables and their device twins.
#include "lights.h"

#include <cmath>

#include "graphics/device.h"
#include "graphics/pipeline.h"

namespace {

GR_LightTables g_lights;

// Engine colour 0xBBGGRR as the table's floats (and the device's, alpha 0).
void ChannelsOf(uint32_t colour, float out[4], float alpha) {
  out[0] = float(colour & 0xFF) / 255.0f;
  out[1] = float((colour >> 8) & 0xFF) / 255.0f;
  out[2] = float((colour >> 16) & 0xFF) / 255.0f;
  out[3] = alpha;
}

GR_Light DeviceLight(uint32_t type, uint32_t colour) {
  GR_Light light;
  light.type = type;
  float c[4];
  ChannelsOf(colour, c, 0.0f);
  light.diffuse = GR_ColorValue{c[0], c[1], c[2], c[3]};
  light.direction[2] = 0.0f;
  return light;
}

}  // namespace

const GR_LightTables& GR_Lights() { return g_lights; }
void GR_Lights_Reset() { g_lights = GR_LightTables{}; }

void GR_Light_DefineAmbient(uint32_t colour) {
  g_lights.ambient = colour;
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return;
  GR_Material material;
  material.diffuse = material.ambient = material.specular = GR_ColorValue{1, 1, 1, 1};
  material.power = 1.0f;
  device->SetMaterial(material);
  // Red and blue exchanged, the top byte kept.
  device->SetRenderState(D3DRS_AMBIENT, (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF));
}

void GR_Light_DefineDirection(int index, float dx, float dy, float dz, uint32_t colour) {
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  const float nx = dx / length, ny = dy / length, nz = dz / length;
  g_lights.type[index] = 0;
  float* d = g_lights.direction[index];
  d[0] = -nx, d[1] = -ny, d[2] = -nz, d[3] = 1.0f;
  for (float& v : g_lights.posRange[index]) v = 0.0f;
  ChannelsOf(colour, g_lights.colour[index], 1.0f);
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return;
  GR_Light light = DeviceLight(D3DLIGHT_DIRECTIONAL, colour);
  light.direction[0] = nx, light.direction[1] = ny, light.direction[2] = nz;
  device->SetLight(uint32_t(index), light);
}

void GR_Light_DefinePoint(int index, float x, float y, float z, float range, uint32_t colour) {
  g_lights.type[index] = 1;
  float* p = g_lights.posRange[index];
  p[0] = x, p[1] = y, p[2] = z, p[3] = range;
  for (float& v : g_lights.direction[index]) v = 0.0f;
  ChannelsOf(colour, g_lights.colour[index], 1.0f);
  GraphicsDevice* device = GR_D3D_Device();
  if (device == nullptr) return;
  GR_Light light = DeviceLight(D3DLIGHT_POINT, colour);
  light.position[0] = x, light.position[1] = y, light.position[2] = z;
  light.range = range;
  light.attenuation0 = 1.0f;
  light.attenuation1 = range > 0.0f ? 1.0f / range : 0.0f;
  device->SetLight(uint32_t(index), light);
}

void GR_Light_Enable(int index, bool on) {
  g_lights.enabled[index] = on ? 1.0f : 0.0f;
  if (GraphicsDevice* device = GR_D3D_Device()) device->LightEnable(uint32_t(index), on);
}

void GR_Light_SetLighting(bool on) {
  g_lights.lighting = on;
  GR_SetLighting(on);
}
