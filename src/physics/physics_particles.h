// Physics particles: our own store and solver of fluid particles living in a
// room's physics world (the library has none). Particles are addressed by
// index in creation order; indices shift when destroyed particles are
// compacted away at the start of the next step. Groups are addressed by
// slot; an emptied slot is reused first.
//
// The solver is simple and correct before fast: gravity and damping, a
// pairwise pressure that keeps particles about a diameter apart (with a
// damping of their closing speed), and collisions with the world's fixtures
// along each particle's path. It does not model the library's elastic,
// spring, viscous, powder, tensile or colour-mixing particle kinds beyond
// their flags, and groups do not move as rigid bodies: a group's position and
// angle stay those it was created with.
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
};

// Particle flags the solver acts on.
inline constexpr uint32_t kParticleZombie = 1u << 1;  // destroyed at the next step
inline constexpr uint32_t kParticleWall = 1u << 2;    // never moves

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
  float ParticleMass() const;
  // The mean of a vector field over the group's particles.
  b2Vec2 GroupMean(int32_t slot, b2Vec2 PhysicsParticle::*field) const;
  void Compact();
  std::vector<PhysicsParticle> particles_;
  std::vector<ParticleGroup> groups_;
};
