// Physics particles: our own store and solver of fluid particles living in a
// room's physics world (the library has none). Particles are addressed by
// index in creation order; indices shift when destroyed particles are
// compacted away at the start of the next step. Groups are addressed by
// slot; an emptied slot is reused first.
//
// Every particle is water: gravity and damping, a pairwise pressure that
// keeps particles about a diameter apart (with a damping of their closing
// speed), and collisions with the world's fixtures along each particle's
// path, which push dynamic bodies with the particle's momentum (and a body
// that moves onto particles pushes them out ahead of it). The kinds add to
// that, each acting on the particles whose flag word holds its bit:
// - viscous: neighbours share their velocities (a drag between them);
// - powder: no pressure; grains repel only when pressed closer than their
//   spacing, and rub against each other and against fixtures (friction);
// - tensile: no pressure; neighbours hold to their spacing, pulling as well
//   as pushing, so a drop keeps together (surface tension);
// - spring: particles of a group keep the distance they were made at to
//   each neighbour that is a spring particle too (pairs made with the group);
// - elastic: a group keeps the shape of the triangles of neighbouring
//   elastic particles it was made with (each triangle turns as a whole);
// - colour mixing: neighbours that both mix exchange colour, the sum of
//   their colours staying as it was.
// A solid group keeps the particles of every other group out: where they
// meet, they stop closing in on each other and are pushed apart to a
// diameter, harder than water presses.
// Joining groups bonds the particles where they meet. A rigid group moves
// as one body (its particles share its velocity and spin) and keeps its
// position and angle up to date; the position and angle of other groups stay
// those they were created with.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

struct PhysicsWorld;
class IBuffer;

struct PhysicsParticle {
  uint32_t flags = 0;
  b2Vec2 position{0, 0};  // metres
  b2Vec2 velocity{0, 0};  // metres per second
  uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  int32_t category = 0;
  int32_t group = -1;  // slot of its group, -1 none
  // The surface normal of the fixture it met in the last step, (0, 0) when
  // none: bonds do not push it into that fixture.
  b2Vec2 resting{0, 0};
};

// Particle flags the solver acts on (the kinds above).
inline constexpr uint32_t kParticleZombie = 1u << 1;  // destroyed at the next step
inline constexpr uint32_t kParticleWall = 1u << 2;    // never moves
inline constexpr uint32_t kParticleSpring = 1u << 3;
inline constexpr uint32_t kParticleElastic = 1u << 4;
inline constexpr uint32_t kParticleViscous = 1u << 5;
inline constexpr uint32_t kParticlePowder = 1u << 6;
inline constexpr uint32_t kParticleTensile = 1u << 7;
inline constexpr uint32_t kParticleColourMixing = 1u << 8;
// Group flags the solver acts on.
inline constexpr uint32_t kParticleGroupSolid = 1u << 0;  // other groups do not pass through it
inline constexpr uint32_t kParticleGroupRigid = 1u << 1;  // moves as one body

struct ParticleGroupDef {
  uint32_t flags = 0, groupFlags = 0;
  b2Vec2 position{0, 0};
  float angle = 0;
  b2Vec2 linearVelocity{0, 0};
  float angularVelocity = 0;
  uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  float strength = 1;
  int32_t category = 0;
  // The shape: none, circle, box or polygon (metres).
  enum class Shape { None, Circle, Box, Polygon } shape = Shape::None;
  float radius = 0, halfWidth = 0, halfHeight = 0;
  std::vector<b2Vec2> points;
};

struct ParticleGroup {
  bool used = false;
  uint32_t groupFlags = 0;
  b2Vec2 position{0, 0};
  float angle = 0;
  float strength = 1;  // of the spring and elastic bonds made with it
};

// Two spring particles held at the distance they were bonded at.
struct ParticlePair {
  int32_t a = 0, b = 0;
  float distance = 0;
  float strength = 1;
};

// Three elastic particles holding the triangle they were bonded in: each
// one's place relative to the triangle's centre then.
struct ParticleTriad {
  int32_t a = 0, b = 0, c = 0;
  float strength = 1;
  b2Vec2 pa{0, 0}, pb{0, 0}, pc{0, 0};
};

// Two particles closer than a diameter in this step: the weight 1 - distance
// / diameter and the direction from a to b.
struct ParticleContact {
  int32_t a = 0, b = 0;
  float weight = 0;
  b2Vec2 normal{0, 0};
};

class PhysicsParticles {
 public:
  int32_t Count() const { return int32_t(particles_.size()); }
  PhysicsParticle* At(int32_t index) { return index >= 0 && index < Count() ? &particles_[size_t(index)] : nullptr; }

  // The new particle's index, -1 when the maximum count is reached.
  int32_t Create(const PhysicsParticle& particle);
  void Destroy(int32_t index);
  // Destroys the particles inside the shape placed at the transform.
  void DestroyInShape(const b2Shape& shape, const b2Transform& where);
  void SetCategoryFlags(int32_t category, uint32_t flags);

  // Groups: the new group's slot (-1 when the shape held no particle).
  int32_t CreateGroup(const ParticleGroupDef& def);
  ParticleGroup* Group(int32_t slot);
  void JoinGroups(int32_t a, int32_t b);
  void DestroyGroup(int32_t slot);
  // The consecutive range of the group's particles: [first, end).
  void GroupRange(int32_t slot, int32_t* first, int32_t* end) const;
  int32_t GroupCount(int32_t slot) const;
  float GroupMass(int32_t slot) const;
  float GroupInertia(int32_t slot) const;
  b2Vec2 GroupCentre(int32_t slot) const;
  b2Vec2 GroupVelocity(int32_t slot) const;
  float GroupAngularVelocity(int32_t slot) const;
  const std::vector<ParticlePair>& Pairs() const { return pairs_; }
  const std::vector<ParticleTriad>& Triads() const { return triads_; }
  // The mass of one particle (kilograms per metre of depth).
  float ParticleMass() const;

  // One sub-step of the solver.
  void Step(PhysicsWorld& world, float dt);
  // The debug draw of the particles (outlined circles in their colours).
  // With the library's shape flag among `drawFlags`.
  void DrawDebug(PhysicsWorld& world, uint32_t drawFlags);

  // Records of particles [first, end) into the buffer (see the builtins);
  // nothing for a range outside the particles.
  void WriteData(IBuffer* buffer, uint32_t fields, int32_t first, int32_t end, float inverseScale);

  // The group the group builtins are building; its shape stays for the next.
  ParticleGroupDef pending;
  int32_t maxCount = 0;  // 0: no limit
  float radius = 1.0f;
  float density = 1.0f;
  float damping = 1.0f;
  float gravityScale = 1.0f;

 private:
  // The mean of a vector field over the group's particles.
  b2Vec2 GroupMean(int32_t slot, b2Vec2 PhysicsParticle::*field) const;
  void Compact();
  // Particles move to new indices (-1: gone); bonds follow or go with them.
  void Reorder(const std::vector<int32_t>& newIndexOf);
  // Spring pairs and elastic triads among `members` (particle indices); with
  // `side` (0 or 1 for each member), only bonds that join both sides.
  void Bond(const std::vector<int32_t>& members, const std::vector<uint8_t>* side, float strength);

  // The solver's passes (physics_particle_solver.cpp).
  void FindContacts();
  void SolvePressure(float dt);
  void SolveDamping();
  void SolveViscous();
  void SolvePowder(float dt);
  void SolveTensile(float dt);
  void SolveSprings(float dt);
  void SolveElastic(float dt);
  void SolveColourMixing();
  void SolveSolid(float dt);
  void MoveRigidGroups(float dt);
  void PushOutOfBodies(PhysicsWorld& world);
  void Move(PhysicsWorld& world, float dt);
  // A particle meeting a fixture at `point` (normal out of it): it loses the
  // speed it had into the fixture (relative to the body there), which a
  // dynamic body takes up as an impulse.
  void Collide(PhysicsParticle& p, b2Fixture* fixture, b2Vec2 point, b2Vec2 normal);

  std::vector<PhysicsParticle> particles_;
  std::vector<ParticleGroup> groups_;
  std::vector<ParticlePair> pairs_;
  std::vector<ParticleTriad> triads_;
  std::vector<ParticleContact> contacts_;  // this step's
  uint32_t allFlags_ = 0;                  // every flag some particle holds, this step
};
