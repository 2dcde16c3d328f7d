// The records behind the particle ids, inside the particle area: types,
// particles, emitters and systems, the two tables and their one validating
// lookup each, and the value rules the whole module shares.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "particles/particles.h"

// A particle type: the recipe of its particles. Values as stored; nothing
// is clamped or ordered.
struct ParticleType {
  int32_t sprite = -1;
  bool animate = true;
  bool stretch = false;
  bool randomFrame = false;
  int32_t shape = 0;
  float sizeMin = 1, sizeMax = 1, sizeIncrement = 0, sizeWiggle = 0;
  float xScale = 1, yScale = 1;
  int32_t lifeMin = 100, lifeMax = 100;
  int32_t deathType = 0, deathNumber = 0;
  int32_t stepType = 0, stepNumber = 0;
  float speedMin = 0, speedMax = 0, speedIncrement = 0, speedWiggle = 0;
  float directionMin = 0, directionMax = 0, directionIncrement = 0, directionWiggle = 0;
  float gravityAmount = 0, gravityDirection = 270;
  float orientationMin = 0, orientationMax = 0, orientationIncrement = 0, orientationWiggle = 0;
  bool orientationRelative = false;
  int32_t colourMode = 0;
  int32_t colour[6] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 0};
  float alphaStart = 1, alphaMiddle = 1, alphaEnd = 1;
  bool additive = false;
};

// Colour modes.
enum : int32_t {
  PARTICLE_COLOUR_ONE = 0,
  PARTICLE_COLOUR_TWO = 1,
  PARTICLE_COLOUR_THREE = 2,
  PARTICLE_COLOUR_RGB = 3,
  PARTICLE_COLOUR_HSV = 4,
  PARTICLE_COLOUR_MIX = 5,
};

// One particle: 64 bytes, kept by value in its system's array.
struct Particle {
  bool alive;
  int32_t type;
  int32_t age;
  int32_t lifetime;
  float x, y;
  float xPrevious, yPrevious;
  float speed;
  float direction;  // degrees, 0 right, 90 up
  float angle;      // image angle before wiggle
  int32_t colour;
  float alpha;
  float size;  // before wiggle
  int32_t startFrame;
  int32_t seed;  // 0..99999, the phase of the wiggles
};
static_assert(sizeof(Particle) == 64);

struct ParticleEmitter {
  bool inUse = false;
  int32_t streamNumber = 0;
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  int32_t distribution = 0;
  int32_t shape = 0;
  int32_t streamType = 0;
};

// A system: live particles in slots 0..count-1 (oldest first; records past
// the count are kept for reuse) and its emitters. What updating and drawing
// a system look at first comes first, in one cache line.
struct ParticleSystem {
  int32_t count = 0;
  // Whether an emitter may stream: set with a stream, found again by each
  // update, so a system that streams nothing never reads its emitters there.
  bool mayStream = false;
  bool autoUpdate = true;
  bool autoDraw = true;
  bool drawOldToNew = true;
  float depth = 0;
  float x = 0, y = 0;
  std::vector<Particle> particles;  // size() is the slot capacity
  std::vector<ParticleEmitter> emitters;
  int32_t layerElement = -1;
  int32_t layer = -1;
  bool temporary = false;
  bool reportedFull = false;  // the limit below was reported once
};

// The most live particles one system holds; creation past it is dropped
// (so a runaway stream or a type that spawns itself stays bounded).
inline constexpr int32_t PARTICLE_SYSTEM_LIMIT = 1000000;

// The table behind an id kind: records by index, an empty slot where one
// was destroyed; a new record takes the first empty slot, else the table
// grows by one. Every slot below `firstFree_` is taken, so that making
// thousands of records in a row (a hundred rockets of 84 types each) does
// not scan the taken ones again for each.
//
// The records lie in blocks of kBlock side by side, not each in a heap
// block of its own: the step walks every system and the room's drawing
// visits them by depth, and a crowd holds thousands, most of them idle. A
// record never moves while it lives (a block stays where it is); a block
// whose records are all destroyed is freed.
template <typename T>
class ParticleIdTable {
 public:
  static constexpr size_t kBlock = 64;

  T* Get(int32_t id) const {
    if (id < 0 || size_t(id) >= length_) return nullptr;
    Block* block = blocks_[size_t(id) / kBlock].get();
    const size_t slot = size_t(id) % kBlock;
    return block != nullptr && block->taken[slot] ? &block->records[slot] : nullptr;
  }
  int32_t Add() {
    size_t slot = firstFree_;
    while (slot < length_ && Get(int32_t(slot)) != nullptr) ++slot;
    if (slot == length_) ++length_;
    if (blocks_.size() <= slot / kBlock) blocks_.resize(slot / kBlock + 1);
    std::unique_ptr<Block>& block = blocks_[slot / kBlock];
    if (block == nullptr) block = std::make_unique<Block>();
    block->taken[slot % kBlock] = true;
    ++block->live;
    firstFree_ = slot + 1;
    return int32_t(slot);
  }
  void Remove(int32_t id) {
    if (Get(id) == nullptr) return;
    std::unique_ptr<Block>& block = blocks_[size_t(id) / kBlock];
    const size_t slot = size_t(id) % kBlock;
    block->records[slot] = T{};  // what it held goes now, as a destroyed record's did
    block->taken[slot] = false;
    if (--block->live == 0) block.reset();
    if (size_t(id) < firstFree_) firstFree_ = size_t(id);
  }
  void Clear() {
    blocks_.clear();
    blocks_.shrink_to_fit();
    length_ = 0;
    firstFree_ = 0;
  }
  // One past the highest slot ever taken since the last Clear.
  int32_t Length() const { return int32_t(length_); }

 private:
  struct Block {
    T records[kBlock] = {};
    bool taken[kBlock] = {};
    size_t live = 0;
  };
  std::vector<std::unique_ptr<Block>> blocks_;
  size_t length_ = 0;
  size_t firstFree_ = 0;
};

// The one validating lookup of each table: null for an id out of range or
// an empty slot.
ParticleType* ParticleType_Get(int32_t type);
ParticleSystem* ParticleSystem_Get(int32_t system);
int32_t ParticleSystem_TableLength();

// What the step's walk and the room's drawing ask of every system, kept by
// id side by side apart from the records: a crowd holds thousands of
// systems, nearly all of them without particles, and these marks answer
// for those without a cache miss on each record.
struct ParticleSystemMarks {
  uint32_t drawnInPass = 0;  // the room pass that last drew it (0: none since made or cleared)
  // Set whenever particles are made in the system or an emitter of it is set
  // to stream; cleared by the step's walk once it has neither. A system not
  // awake holds no particles and streams nothing.
  bool awake = false;
};
// The marks of a system that exists (made with it, reset when it is cleared).
ParticleSystemMarks& ParticleSystem_Marks(int32_t system);
void ParticleSystem_Wake(int32_t system);
// The first awake system from `system` on; the table's length when none is.
int32_t ParticleSystem_NextAwake(int32_t system);
// Counts the changes to which systems the room draws and at what depth
// (systems made, destroyed or cleared, a depth or the drawing flag set):
// the room's depth order is sorted again only after one.
uint64_t ParticleSystem_DrawOrderChanges();

// A value between min and max by a distribution (0 linear, 1 gaussian,
// 2 inverse gaussian), from the runtime's generator. A range of 0 or less
// gives min. Kept in double precision until the caller stores it, so a
// linear draw never reaches max.
double Particle_RandomInRange(float min, float max, int32_t distribution);
// The particle's colour by its type's colour mode and its age.
void Particle_UpdateColour(Particle& particle, const ParticleType& type);
// The wiggles' triangle wave in [-1, 1]: (phase mod period) over a quarter
// period, folded at 2. Phases are a particle's age plus a multiple of its seed.
inline float Particle_Wiggle(int64_t phase, int32_t period) {
  float q = float(phase % period) / float(period / 4);
  if (q > 2) q = 4 - q;
  return q - 1;
}
// Fills a particle from its type at (x, y), drawing its random values.
void Particle_Setup(Particle& particle, float x, float y, int32_t type, const ParticleType& recipe);

// Draws one system's particles (the room, part_system_drawit, elements).
void ParticleSystem_DrawRecord(const ParticleSystem& system);

// Rooms with layers: whether systems live on layers (the game's rooms have
// layers); the system's element freed (its id -1); a new system placed on
// `layer` (-1: at depth 0), false when the layer is not found or takes no
// element; a system given a new depth moved to the layer of that depth.
bool ParticleLayers_Active();
void ParticleLayers_RemoveElement(ParticleSystem& system);
bool ParticleLayers_Place(int32_t system, int32_t layer, bool persistent);
void ParticleLayers_SetDepth(int32_t id, ParticleSystem& system);

// The built-in effects forget their systems and types (a reset, or every
// type destroyed).
void Effect_ForgetTypes();
void Effect_ForgetSystems();
// The effects' two systems (-1 before the first effect).
int32_t Effect_BelowSystem();
int32_t Effect_AboveSystem();
