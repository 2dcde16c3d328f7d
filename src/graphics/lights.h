// The eight lights and the ambient colour. Every definition goes twice: to
// the device's fixed-function lighting at once, and to the runner's own
// tables, which a game shader receives when it is activated.
#pragma once

#include <cstdint>

constexpr int GR_LIGHT_COUNT = 8;

struct GR_LightTables {
  int32_t type[GR_LIGHT_COUNT] = {};        // 0 directional, 1 point
  float direction[GR_LIGHT_COUNT][4] = {};  // towards the light, and 1 (directional only)
  float posRange[GR_LIGHT_COUNT][4] = {};   // x, y, z, range (point only)
  float colour[GR_LIGHT_COUNT][4] = {};     // red, green, blue / 255, and 1
  float enabled[GR_LIGHT_COUNT] = {};       // 0 or 1
  uint32_t ambient = 0xFFFFFFFFu;           // engine colour with its top byte
  bool lighting = false;                    // the lighting switch
};
const GR_LightTables& GR_Lights();
// Back to start values (tables zero, ambient white, lighting off).
void GR_Lights_Reset();

// Index checks are the callers': each takes 0..7.
void GR_Light_DefineAmbient(uint32_t colour);
void GR_Light_DefineDirection(int index, float dx, float dy, float dz, uint32_t colour);
void GR_Light_DefinePoint(int index, float x, float y, float z, float range, uint32_t colour);
void GR_Light_Enable(int index, bool on);
// The lighting switch and the lighting render state.
void GR_Light_SetLighting(bool on);
