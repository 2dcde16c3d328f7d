// Particles: particle types (recipes), particle systems holding live
// particles and emitters, their drawing among the room's instances by depth,
// and the twelve built-in effects. Types and systems are integer ids into two
// tables whose empty slots are reused first; every operation resolves an id
// through one validating lookup and does nothing (or answers -1 or 0) for an
// id that names nothing. Emitters are (system id, emitter index). Colours
// are engine colours 0xBBGGRR. Main thread only.
#pragma once

#include <cstdint>

#include "platform/ports.h"

// ---------------------------------------------------------------------------
// Set-up, shut-down, the runner's services
// ---------------------------------------------------------------------------

// Systems in rooms with layers each own a particle-system element of a layer
// of the current room (world/room.h); layer ids and names given by
// scripts name layers of the room the layer builtins aim at. The effects
// are placed in the current room (640 x 480 with none).

// Registers the particle builtins (types, systems, particles, emitters,
// effects) in their fixed order; the three layer builtins only for a game
// whose rooms have layers.
void InitParticleFunctions(bool layerRooms = false);
// Global set-up (each pass of the restart loop): every system and type goes.
void Particle_Reset();
// Shut-down: systems, types and the shape textures go.
void Particle_Shutdown();
// Makes the 14 shape textures (needs the graphics device); again frees the old.
void Particle_CreateShapeTextures();
// Looks the 14 shapes up among the game file's embedded images by name
// ("pt_shape_disk", ...); a shape found there is drawn from it.
void Particle_FindShapeImages();

// ---------------------------------------------------------------------------
// Particle types
// ---------------------------------------------------------------------------

inline constexpr int32_t PARTICLE_SHAPE_COUNT = 14;

int32_t ParticleType_Create();
void ParticleType_Destroy(int32_t type);
bool ParticleType_Exists(int32_t type);
// Every field back to its first value, except the blend flag and colour
// words 4 to 6.
void ParticleType_Clear(int32_t type);
// Destroys every type (the built-in effects make theirs again when used).
void ParticleType_DeleteAll();

void ParticleType_SetShape(int32_t type, int32_t shape);
void ParticleType_SetSprite(int32_t type, int32_t sprite, bool animate, bool stretch, bool randomFrame);
void ParticleType_SetSize(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_SetScale(int32_t type, float x, float y);
void ParticleType_SetLife(int32_t type, int32_t min, int32_t max);
void ParticleType_SetStep(int32_t type, int32_t number, int32_t stepType);
void ParticleType_SetDeath(int32_t type, int32_t number, int32_t deathType);
void ParticleType_SetSpeed(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_SetDirection(int32_t type, float min, float max, float increment, float wiggle);
void ParticleType_SetOrientation(int32_t type, float min, float max, float increment, float wiggle, bool relative);
void ParticleType_SetGravity(int32_t type, float amount, float direction);
void ParticleType_SetColour1(int32_t type, int32_t colour);
void ParticleType_SetColour2(int32_t type, int32_t start, int32_t end);
void ParticleType_SetColour3(int32_t type, int32_t start, int32_t middle, int32_t end);
void ParticleType_SetColourRGB(int32_t type, int32_t rmin, int32_t rmax, int32_t gmin, int32_t gmax, int32_t bmin,
                               int32_t bmax);
void ParticleType_SetColourHSV(int32_t type, int32_t hmin, int32_t hmax, int32_t smin, int32_t smax, int32_t vmin,
                               int32_t vmax);
void ParticleType_SetColourMix(int32_t type, int32_t first, int32_t second);
void ParticleType_SetAlpha1(int32_t type, float alpha);
void ParticleType_SetAlpha2(int32_t type, float start, float end);
void ParticleType_SetAlpha3(int32_t type, float start, float middle, float end);
void ParticleType_SetBlend(int32_t type, bool additive);

// ---------------------------------------------------------------------------
// Particle systems
// ---------------------------------------------------------------------------

// A new system; `layer` and `persistent` matter only in rooms with layers.
int32_t ParticleSystem_Create(int32_t layer = -1, bool persistent = true);
void ParticleSystem_Destroy(int32_t system);
bool ParticleSystem_Exists(int32_t system);
// Particles and emitters go; the settings return to their first values.
void ParticleSystem_Clear(int32_t system);
void ParticleSystem_DestroyAll();
void ParticleSystem_SetDrawOrder(int32_t system, bool oldToNew);
void ParticleSystem_SetDepth(int32_t system, float depth);
void ParticleSystem_SetPosition(int32_t system, float x, float y);
void ParticleSystem_SetAutoUpdate(int32_t system, bool on);
void ParticleSystem_SetAutoDraw(int32_t system, bool on);
// The layer id a system was given, -1 for none or an invalid id.
int32_t ParticleSystem_GetLayer(int32_t system);
// Rooms with layers: the system moves to the layer `layer` of the current
// room (when the target room is the current one and has it), else to the
// layer of its depth there.
void ParticleSystem_SetLayer(int32_t system, int32_t layer);
// Room start: every system without an element gets one, on its layer or at
// its depth. Room end: every element goes, and the systems made for the room
// only (not persistent) are destroyed. Rooms with layers only.
void ParticleSystem_AttachElements();
void ParticleSystem_DetachElements();
// What a room's layers keep of a system (rooms with layers only): the
// layer element that draws it (ParticleSystem_DrawElement), its layer, and
// whether it goes when the room ends. Clearing a system resets these to
// -1, -1, false; the layer code removes the element it made first.
struct ParticleSystemLayering {
  int32_t element = -1;
  int32_t layer = -1;
  bool temporary = false;
};
// False (and `out` untouched) for an invalid id.
bool ParticleSystem_GetLayering(int32_t system, ParticleSystemLayering* out);
void ParticleSystem_SetLayering(int32_t system, const ParticleSystemLayering& layering);
float ParticleSystem_GetDepth(int32_t system);  // 0 for an invalid id

// `number` particles of `type` at (x, y); a missing system or type is
// reported on the debug console and nothing is made.
void ParticleSystem_CreateParticles(int32_t system, float x, float y, int32_t type, int32_t number);
// The same, each particle then taking `colour`.
void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, int32_t colour,
                                          int32_t number);
void ParticleSystem_ClearParticles(int32_t system);
int32_t ParticleSystem_CountParticles(int32_t system);

// One step of one system, whatever its automatic-update flag.
void ParticleSystem_Update(int32_t system);
// The frame's particle pass: one step of every system with automatic update.
void ParticleSystem_UpdateAll();

// Draws one system whatever its automatic-draw flag.
void ParticleSystem_Draw(int32_t system);
// For a layer's element: draws the system when it exists and draws
// automatically.
void ParticleSystem_DrawElement(int32_t system);
// The room's depth order (rooms without layers): the greatest depth among
// systems drawn automatically, the greatest one strictly below `depth`
// (-1e9 when there is none), and every such system within 0.01 of `depth`.
// Between two calls of BeginRoomPass (the room calls it for each view)
// DrawAtDepth draws a system once, even when the depths walked lie within
// 0.01 of each other.
void ParticleSystem_BeginRoomPass();
float ParticleSystem_MaxDepth();
float ParticleSystem_NextDepthBelow(float depth);
void ParticleSystem_DrawAtDepth(float depth);
// Systems at this depth or below are never drawn by the room.
inline constexpr float PARTICLE_NO_DEPTH = -1e8f;

// ---------------------------------------------------------------------------
// Emitters
// ---------------------------------------------------------------------------

// Region shapes and distributions.
enum : int32_t { PS_SHAPE_RECTANGLE = 0, PS_SHAPE_ELLIPSE = 1, PS_SHAPE_DIAMOND = 2, PS_SHAPE_LINE = 3 };
enum : int32_t { PS_DISTR_LINEAR = 0, PS_DISTR_GAUSSIAN = 1, PS_DISTR_INVGAUSSIAN = 2 };

int32_t ParticleEmitter_Create(int32_t system);
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_DestroyAll(int32_t system);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution);
void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, int32_t number);
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, int32_t number);

// ---------------------------------------------------------------------------
// Built-in effects
// ---------------------------------------------------------------------------

// Kinds ef_explosion 0 to ef_snow 11; sizes 0 small, 2 large, else medium.
// Below: behind everything; else in front.
void Effect_Create(bool below, int32_t kind, float x, float y, int32_t size, int32_t colour);
// Removes the effects' particles (effect_clear, and on entering a room).
void Effect_Clear();
