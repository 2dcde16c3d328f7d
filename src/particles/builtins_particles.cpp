// The particle builtins: part_type_*, part_system_*, part_particles_*,
// part_emitter_* and effect_*, in their registration order. Each reads its
// arguments with the runtime's getters (ids, counts, shapes and colours as
// int32, positions, sizes and angles as float, flags as bool), calls one
// operation and, where it answers, stores a real.
#include "core/builtins.h"
#include "particles/particles.h"
#include "world/room.h"

namespace {

#define PARTICLE_BUILTIN(name) \
  void name([[maybe_unused]] RValue& result, CInstance*, CInstance*, int, [[maybe_unused]] RValue* args)

int32_t I(RValue* args, int i) { return Arg_Int32(args, i); }
float F(RValue* args, int i) { return Arg_Float(args, i); }
bool B(RValue* args, int i) { return Arg_Bool(args, i); }

// --- Types -------------------------------------------------------------------

PARTICLE_BUILTIN(F_PartTypeCreate) { ResultReal(result, ParticleType_Create()); }
PARTICLE_BUILTIN(F_PartTypeDestroy) { ParticleType_Destroy(I(args, 0)); }
PARTICLE_BUILTIN(F_PartTypeExists) { ResultReal(result, ParticleType_Exists(I(args, 0)) ? 1 : 0); }
PARTICLE_BUILTIN(F_PartTypeClear) { ParticleType_Clear(I(args, 0)); }
PARTICLE_BUILTIN(F_PartTypeShape) { ParticleType_SetShape(I(args, 0), I(args, 1)); }
PARTICLE_BUILTIN(F_PartTypeSprite) {
  ParticleType_SetSprite(I(args, 0), I(args, 1), B(args, 2), B(args, 3), B(args, 4));
}
PARTICLE_BUILTIN(F_PartTypeSize) { ParticleType_SetSize(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
PARTICLE_BUILTIN(F_PartTypeScale) { ParticleType_SetScale(I(args, 0), F(args, 1), F(args, 2)); }
PARTICLE_BUILTIN(F_PartTypeLife) { ParticleType_SetLife(I(args, 0), I(args, 1), I(args, 2)); }
PARTICLE_BUILTIN(F_PartTypeStep) { ParticleType_SetStep(I(args, 0), I(args, 1), I(args, 2)); }
PARTICLE_BUILTIN(F_PartTypeDeath) { ParticleType_SetDeath(I(args, 0), I(args, 1), I(args, 2)); }
PARTICLE_BUILTIN(F_PartTypeSpeed) { ParticleType_SetSpeed(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
PARTICLE_BUILTIN(F_PartTypeDirection) {
  ParticleType_SetDirection(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
PARTICLE_BUILTIN(F_PartTypeOrientation) {
  ParticleType_SetOrientation(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), B(args, 5));
}
PARTICLE_BUILTIN(F_PartTypeGravity) { ParticleType_SetGravity(I(args, 0), F(args, 1), F(args, 2)); }
PARTICLE_BUILTIN(F_PartTypeColourMix) { ParticleType_SetColourMix(I(args, 0), I(args, 1), I(args, 2)); }
PARTICLE_BUILTIN(F_PartTypeColourRGB) {
  ParticleType_SetColourRGB(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6));
}
PARTICLE_BUILTIN(F_PartTypeColourHSV) {
  ParticleType_SetColourHSV(I(args, 0), I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6));
}
PARTICLE_BUILTIN(F_PartTypeColour1) { ParticleType_SetColour1(I(args, 0), I(args, 1)); }
PARTICLE_BUILTIN(F_PartTypeColour2) { ParticleType_SetColour2(I(args, 0), I(args, 1), I(args, 2)); }
PARTICLE_BUILTIN(F_PartTypeColour3) { ParticleType_SetColour3(I(args, 0), I(args, 1), I(args, 2), I(args, 3)); }
PARTICLE_BUILTIN(F_PartTypeAlpha1) { ParticleType_SetAlpha1(I(args, 0), F(args, 1)); }
PARTICLE_BUILTIN(F_PartTypeAlpha2) { ParticleType_SetAlpha2(I(args, 0), F(args, 1), F(args, 2)); }
PARTICLE_BUILTIN(F_PartTypeAlpha3) { ParticleType_SetAlpha3(I(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
PARTICLE_BUILTIN(F_PartTypeBlend) { ParticleType_SetBlend(I(args, 0), B(args, 1)); }

// --- Systems -------------------------------------------------------------------

PARTICLE_BUILTIN(F_PartSystemCreate) { ResultReal(result, ParticleSystem_Create(-1, true)); }
PARTICLE_BUILTIN(F_PartSystemDestroy) { ParticleSystem_Destroy(I(args, 0)); }
PARTICLE_BUILTIN(F_PartSystemExists) { ResultReal(result, ParticleSystem_Exists(I(args, 0)) ? 1 : 0); }
PARTICLE_BUILTIN(F_PartSystemClear) { ParticleSystem_Clear(I(args, 0)); }
PARTICLE_BUILTIN(F_PartSystemDrawOrder) { ParticleSystem_SetDrawOrder(I(args, 0), B(args, 1)); }
PARTICLE_BUILTIN(F_PartSystemDepth) { ParticleSystem_SetDepth(I(args, 0), F(args, 1)); }
PARTICLE_BUILTIN(F_PartSystemPosition) { ParticleSystem_SetPosition(I(args, 0), F(args, 1), F(args, 2)); }
PARTICLE_BUILTIN(F_PartSystemAutomaticUpdate) { ParticleSystem_SetAutoUpdate(I(args, 0), B(args, 1)); }
PARTICLE_BUILTIN(F_PartSystemAutomaticDraw) { ParticleSystem_SetAutoDraw(I(args, 0), B(args, 1)); }
PARTICLE_BUILTIN(F_PartSystemUpdate) { ParticleSystem_Update(I(args, 0)); }
PARTICLE_BUILTIN(F_PartSystemDrawit) { ParticleSystem_Draw(I(args, 0)); }

// --- Systems on layers (games whose rooms have layers) ----------------------

// The layer an argument names in the target room, -1 when none.
int32_t LayerArgument(const RValue* arg) { return Layer_FindLayerArgument(arg); }

void F_PartSystemCreateLayer(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  ResultReal(result, -1);
  if (argc < 1) return;
  const int32_t layer = LayerArgument(&args[0]);
  if (layer == -1) return;
  ResultReal(result, ParticleSystem_Create(layer, argc >= 2 && B(args, 1)));
}
PARTICLE_BUILTIN(F_PartSystemGetLayer) { ResultReal(result, ParticleSystem_GetLayer(I(args, 0))); }
PARTICLE_BUILTIN(F_PartSystemLayer) {
  ResultReal(result, -1);
  if (const int32_t layer = LayerArgument(&args[1]); layer != -1) ParticleSystem_SetLayer(I(args, 0), layer);
}

// --- Particles and emitters ---------------------------------------------------

PARTICLE_BUILTIN(F_PartParticlesCreate) {
  ParticleSystem_CreateParticles(I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4));
}
PARTICLE_BUILTIN(F_PartParticlesCreateColour) {
  ParticleSystem_CreateParticlesColour(I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4), I(args, 5));
}
PARTICLE_BUILTIN(F_PartParticlesClear) { ParticleSystem_ClearParticles(I(args, 0)); }
PARTICLE_BUILTIN(F_PartParticlesCount) { ResultReal(result, ParticleSystem_CountParticles(I(args, 0))); }
PARTICLE_BUILTIN(F_PartEmitterCreate) { ResultReal(result, ParticleEmitter_Create(I(args, 0))); }
PARTICLE_BUILTIN(F_PartEmitterDestroy) { ParticleEmitter_Destroy(I(args, 0), I(args, 1)); }
PARTICLE_BUILTIN(F_PartEmitterDestroyAll) { ParticleEmitter_DestroyAll(I(args, 0)); }
PARTICLE_BUILTIN(F_PartEmitterExists) { ResultReal(result, ParticleEmitter_Exists(I(args, 0), I(args, 1)) ? 1 : 0); }
PARTICLE_BUILTIN(F_PartEmitterClear) { ParticleEmitter_Clear(I(args, 0), I(args, 1)); }
PARTICLE_BUILTIN(F_PartEmitterRegion) {
  ParticleEmitter_SetRegion(I(args, 0), I(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), I(args, 6),
                            I(args, 7));
}
PARTICLE_BUILTIN(F_PartEmitterBurst) { ParticleEmitter_Burst(I(args, 0), I(args, 1), I(args, 2), I(args, 3)); }
PARTICLE_BUILTIN(F_PartEmitterStream) { ParticleEmitter_SetStream(I(args, 0), I(args, 1), I(args, 2), I(args, 3)); }

// --- Effects -------------------------------------------------------------------

PARTICLE_BUILTIN(F_EffectCreateBelow) {
  Effect_Create(true, I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4));
}
PARTICLE_BUILTIN(F_EffectCreateAbove) {
  Effect_Create(false, I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4));
}
PARTICLE_BUILTIN(F_EffectClear) { Effect_Clear(); }

// The builtins before the three layer builtins, and those after them.
const BuiltinSpec kParticleTypesAndSystems[] = {
    {"part_type_create", F_PartTypeCreate, 0},
    {"part_type_destroy", F_PartTypeDestroy, 1},
    {"part_type_exists", F_PartTypeExists, 1},
    {"part_type_clear", F_PartTypeClear, 1},
    {"part_type_shape", F_PartTypeShape, 2},
    {"part_type_sprite", F_PartTypeSprite, 5},
    {"part_type_size", F_PartTypeSize, 5},
    {"part_type_scale", F_PartTypeScale, 3},
    {"part_type_life", F_PartTypeLife, 3},
    {"part_type_step", F_PartTypeStep, 3},
    {"part_type_death", F_PartTypeDeath, 3},
    {"part_type_speed", F_PartTypeSpeed, 5},
    {"part_type_direction", F_PartTypeDirection, 5},
    {"part_type_orientation", F_PartTypeOrientation, 6},
    {"part_type_gravity", F_PartTypeGravity, 3},
    {"part_type_color_mix", F_PartTypeColourMix, 3},
    {"part_type_color_rgb", F_PartTypeColourRGB, 7},
    {"part_type_color_hsv", F_PartTypeColourHSV, 7},
    {"part_type_color1", F_PartTypeColour1, 2},
    {"part_type_color2", F_PartTypeColour2, 3},
    {"part_type_color3", F_PartTypeColour3, 4},
    {"part_type_color", F_PartTypeColour3, 4},
    {"part_type_colour_mix", F_PartTypeColourMix, 3},
    {"part_type_colour_rgb", F_PartTypeColourRGB, 7},
    {"part_type_colour_hsv", F_PartTypeColourHSV, 7},
    {"part_type_colour1", F_PartTypeColour1, 2},
    {"part_type_colour2", F_PartTypeColour2, 3},
    {"part_type_colour3", F_PartTypeColour3, 4},
    {"part_type_colour", F_PartTypeColour3, 4},
    {"part_type_alpha1", F_PartTypeAlpha1, 2},
    {"part_type_alpha2", F_PartTypeAlpha2, 3},
    {"part_type_alpha3", F_PartTypeAlpha3, 4},
    {"part_type_alpha", F_PartTypeAlpha3, 4},
    {"part_type_blend", F_PartTypeBlend, 2},
    {"part_system_create", F_PartSystemCreate, 0},
    {"part_system_destroy", F_PartSystemDestroy, 1},
    {"part_system_exists", F_PartSystemExists, 1},
    {"part_system_clear", F_PartSystemClear, 1},
    {"part_system_draw_order", F_PartSystemDrawOrder, 2},
    {"part_system_depth", F_PartSystemDepth, 2},
    {"part_system_position", F_PartSystemPosition, 3},
    {"part_system_automatic_update", F_PartSystemAutomaticUpdate, 2},
    {"part_system_automatic_draw", F_PartSystemAutomaticDraw, 2},
    {"part_system_update", F_PartSystemUpdate, 1},
    {"part_system_drawit", F_PartSystemDrawit, 1},
};

const BuiltinSpec kParticleLayers[] = {
    {"part_system_create_layer", F_PartSystemCreateLayer, 2},
    {"part_system_get_layer", F_PartSystemGetLayer, 1},
    {"part_system_layer", F_PartSystemLayer, 2},
};

const BuiltinSpec kParticlesEmittersAndEffects[] = {
    {"part_particles_create", F_PartParticlesCreate, 5},
    {"part_particles_create_color", F_PartParticlesCreateColour, 6},
    {"part_particles_create_colour", F_PartParticlesCreateColour, 6},
    {"part_particles_clear", F_PartParticlesClear, 1},
    {"part_particles_count", F_PartParticlesCount, 1},
    {"part_emitter_create", F_PartEmitterCreate, 1},
    {"part_emitter_destroy", F_PartEmitterDestroy, 2},
    {"part_emitter_destroy_all", F_PartEmitterDestroyAll, 1},
    {"part_emitter_exists", F_PartEmitterExists, 2},
    {"part_emitter_clear", F_PartEmitterClear, 2},
    {"part_emitter_region", F_PartEmitterRegion, 8},
    {"part_emitter_burst", F_PartEmitterBurst, 4},
    {"part_emitter_stream", F_PartEmitterStream, 4},
    {"effect_create_below", F_EffectCreateBelow, 5},
    {"effect_create_above", F_EffectCreateAbove, 5},
    {"effect_clear", F_EffectClear, 0},
};

}  // namespace

// The three layer builtins exist only in games whose rooms have layers.
void InitParticleFunctions(bool layerRooms) {
  Builtin_RegisterTable(kParticleTypesAndSystems);
  if (layerRooms) Builtin_RegisterTable(kParticleLayers);
  Builtin_RegisterTable(kParticlesEmittersAndEffects);
}
