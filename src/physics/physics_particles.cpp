#include "physics/physics_particles.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/value.h"
#include "data/buffer.h"
#include "graphics/primitives.h"
#include "physics/physics_fixture.h"
#include "physics/physics_world.h"

namespace {

// Pressure pushes overlapping particles apart by this share of their
// overlap per step; the library's default pressure strength.
constexpr float kPressure = 0.05f;

struct ClosestHit : b2RayCastCallback {
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    if (fixture->IsSensor()) return -1;
    hit = true;
    where = point;
    towards = normal;
    return fraction;
  }
  bool hit = false;
  b2Vec2 where{0, 0}, towards{0, 0};
};

uint64_t CellKey(int32_t x, int32_t y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); }

}  // namespace

float PhysicsParticles::ParticleMass() const {
  const float stride = 0.75f * 2 * radius;
  return density * stride * stride;
}

int32_t PhysicsParticles::Create(const PhysicsParticle& particle) {
  if (maxCount > 0 && Count() >= maxCount) return -1;
  particles_.push_back(particle);
  return Count() - 1;
}

void PhysicsParticles::Destroy(int32_t index) {
  if (PhysicsParticle* p = At(index)) p->flags |= kParticleZombie;
}

void PhysicsParticles::DestroyInShape(const b2Shape& shape, const b2Transform& where) {
  for (PhysicsParticle& p : particles_) {
    if (shape.TestPoint(where, p.position)) p.flags |= kParticleZombie;
  }
}

void PhysicsParticles::SetCategoryFlags(int32_t category, uint32_t flags) {
  for (PhysicsParticle& p : particles_) {
    if (category == 0 || p.category == category) p.flags = flags;
  }
}

// Destroyed particles leave; groups left without particles free their slot.
void PhysicsParticles::Compact() {
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const PhysicsParticle& p) { return (p.flags & kParticleZombie) != 0; }),
                   particles_.end());
  for (size_t slot = 0; slot < groups_.size(); ++slot) {
    if (groups_[slot].used && GroupCount(int32_t(slot)) == 0) groups_[slot] = ParticleGroup{};
  }
}

// ---------------------------------------------------------------------------
// Groups
// ---------------------------------------------------------------------------

int32_t PhysicsParticles::CreateGroup(const ParticleGroupDef& def) {
  b2CircleShape circle;
  b2PolygonShape polygon;
  const b2Shape* shape = nullptr;
  switch (def.shape) {
    case ParticleGroupDef::Shape::None:
      return -1;
    case ParticleGroupDef::Shape::Circle:
      circle.m_radius = def.radius;
      shape = &circle;
      break;
    case ParticleGroupDef::Shape::Box:
      polygon.SetAsBox(def.halfWidth, def.halfHeight);
      shape = &polygon;
      break;
    case ParticleGroupDef::Shape::Polygon:
      PhysicsPolygon_Set(polygon, def.points);
      shape = &polygon;
      break;
  }
  int32_t slot = 0;
  while (slot < int32_t(groups_.size()) && groups_[size_t(slot)].used) ++slot;
  if (slot == int32_t(groups_.size())) {
    const size_t n = groups_.size();
    groups_.resize((3 * n + 3) / 2);
  }
  groups_[size_t(slot)] = ParticleGroup{true, def.groupFlags, def.position, def.angle};

  // Particles on a grid of three quarters of a diameter over the shape.
  const float stride = 0.75f * 2 * radius;
  b2AABB box;
  shape->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
  const b2Transform identity(b2Vec2(0, 0), b2Rot(0));
  const b2Rot rotation(def.angle);
  for (float y = std::floor(box.lowerBound.y / stride) * stride; y < box.upperBound.y; y += stride) {
    for (float x = std::floor(box.lowerBound.x / stride) * stride; x < box.upperBound.x; x += stride) {
      const b2Vec2 local(x, y);
      if (!shape->TestPoint(identity, local)) continue;
      PhysicsParticle p;
      p.flags = def.flags;
      const b2Vec2 arm = b2Mul(rotation, local);
      p.position = def.position + arm;
      p.velocity = def.linearVelocity + b2Cross(def.angularVelocity, arm);
      p.red = def.red, p.green = def.green, p.blue = def.blue, p.alpha = def.alpha;
      p.category = def.category;
      p.group = slot;
      if (Create(p) < 0) break;
    }
  }
  return slot;
}

ParticleGroup* PhysicsParticles::Group(int32_t slot) {
  if (slot < 0 || slot >= int32_t(groups_.size()) || !groups_[size_t(slot)].used) return nullptr;
  return &groups_[size_t(slot)];
}

void PhysicsParticles::GroupRange(int32_t slot, int32_t* first, int32_t* end) const {
  *first = *end = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    if (particles_[size_t(i)].group != slot) continue;
    if (*end == 0) *first = i;
    *end = i + 1;
  }
}

int32_t PhysicsParticles::GroupCount(int32_t slot) const {
  return int32_t(std::count_if(particles_.begin(), particles_.end(),
                               [slot](const PhysicsParticle& p) { return p.group == slot; }));
}

// Joining keeps a group's particles consecutive: b's particles move to just
// after a's.
void PhysicsParticles::JoinGroups(int32_t a, int32_t b) {
  if (Group(a) == nullptr || Group(b) == nullptr || a == b) return;
  int32_t first = 0, end = 0;
  GroupRange(a, &first, &end);
  std::vector<PhysicsParticle> joined;
  std::vector<PhysicsParticle> moved;
  joined.reserve(particles_.size());
  for (const PhysicsParticle& p : particles_) {
    if (p.group == b) moved.push_back(p);
  }
  for (auto& p : moved) p.group = a;
  for (int32_t i = 0; i < Count(); ++i) {
    const PhysicsParticle& p = particles_[size_t(i)];
    if (p.group != b) joined.push_back(p);
    if (i == end - 1) joined.insert(joined.end(), moved.begin(), moved.end());
  }
  if (end == 0) joined.insert(joined.end(), moved.begin(), moved.end());
  particles_.swap(joined);
  groups_[size_t(b)] = ParticleGroup{};
}

void PhysicsParticles::DestroyGroup(int32_t slot) {
  if (Group(slot) == nullptr) return;
  for (PhysicsParticle& p : particles_) {
    if (p.group == slot) {
      p.flags |= kParticleZombie;
      p.group = -1;
    }
  }
  groups_[size_t(slot)] = ParticleGroup{};
}

float PhysicsParticles::GroupMass(int32_t slot) const { return float(GroupCount(slot)) * ParticleMass(); }

b2Vec2 PhysicsParticles::GroupMean(int32_t slot, b2Vec2 PhysicsParticle::*field) const {
  b2Vec2 sum(0, 0);
  int32_t n = 0;
  for (const PhysicsParticle& p : particles_) {
    if (p.group == slot) sum += p.*field, ++n;
  }
  return n > 0 ? (1.0f / float(n)) * sum : sum;
}

b2Vec2 PhysicsParticles::GroupCentre(int32_t slot) const { return GroupMean(slot, &PhysicsParticle::position); }
b2Vec2 PhysicsParticles::GroupVelocity(int32_t slot) const { return GroupMean(slot, &PhysicsParticle::velocity); }

float PhysicsParticles::GroupInertia(int32_t slot) const {
  const b2Vec2 c = GroupCentre(slot);
  float inertia = 0;
  for (const PhysicsParticle& p : particles_) {
    if (p.group == slot) inertia += ParticleMass() * b2DistanceSquared(p.position, c);
  }
  return inertia;
}

float PhysicsParticles::GroupAngularVelocity(int32_t slot) const {
  const float inertia = GroupInertia(slot);
  if (!(inertia > 0)) return 0;
  const b2Vec2 c = GroupCentre(slot), v = GroupVelocity(slot);
  float momentum = 0;
  for (const PhysicsParticle& p : particles_) {
    if (p.group == slot) momentum += ParticleMass() * b2Cross(p.position - c, p.velocity - v);
  }
  return momentum / inertia;
}

// ---------------------------------------------------------------------------
// The solver
// ---------------------------------------------------------------------------

void PhysicsParticles::Step(PhysicsWorld& world, float dt) {
  Compact();
  if (particles_.empty() || !(dt > 0)) return;
  const b2Vec2 gravity = gravityScale * world.world->GetGravity();
  for (PhysicsParticle& p : particles_) {
    if ((p.flags & kParticleWall) == 0) p.velocity += dt * gravity;
  }

  // Pairs closer than a diameter, found through a grid of diameter cells.
  const float diameter = 2 * radius;
  std::unordered_map<uint64_t, std::vector<int32_t>> cells;
  auto cellOf = [diameter](float v) { return int32_t(std::floor(v / diameter)); };
  for (int32_t i = 0; i < Count(); ++i) {
    const b2Vec2 p = particles_[size_t(i)].position;
    cells[CellKey(cellOf(p.x), cellOf(p.y))].push_back(i);
  }
  for (int32_t i = 0; i < Count(); ++i) {
    PhysicsParticle& a = particles_[size_t(i)];
    const int32_t cx = cellOf(a.position.x), cy = cellOf(a.position.y);
    for (int32_t dy = -1; dy <= 1; ++dy) {
      for (int32_t dx = -1; dx <= 1; ++dx) {
        auto it = cells.find(CellKey(cx + dx, cy + dy));
        if (it == cells.end()) continue;
        for (int32_t j : it->second) {
          if (j <= i) continue;
          PhysicsParticle& b = particles_[size_t(j)];
          const b2Vec2 d = b.position - a.position;
          const float distance = d.Length();
          if (distance >= diameter || !(distance > b2_epsilon)) continue;
          const b2Vec2 n = (1.0f / distance) * d;
          const float w = 1.0f - distance / diameter;
          b2Vec2 push = (0.5f * kPressure * w * diameter / dt) * n;
          const float closing = b2Dot(b.velocity - a.velocity, n);
          if (closing < 0) push -= (0.5f * std::min(damping * w, 0.5f) * closing) * n;
          if ((a.flags & kParticleWall) == 0) a.velocity -= push;
          if ((b.flags & kParticleWall) == 0) b.velocity += push;
        }
      }
    }
  }

  // Moves along each path, stopping at the first fixture met.
  for (PhysicsParticle& p : particles_) {
    if (p.flags & kParticleWall) continue;
    const b2Vec2 target = p.position + dt * p.velocity;
    if (b2DistanceSquared(target, p.position) > b2_epsilon * b2_epsilon) {
      ClosestHit hit;
      world.world->RayCast(&hit, p.position, target);
      if (hit.hit) {
        p.position = hit.where + b2_linearSlop * hit.towards;
        const float into = b2Dot(p.velocity, hit.towards);
        if (into < 0) p.velocity -= into * hit.towards;
        continue;
      }
    }
    p.position = target;
  }
}

void PhysicsParticles::DrawDebug(PhysicsWorld& world, uint32_t drawFlags) {
  if (particles_.empty() || (drawFlags & b2Draw::e_shapeBit) == 0) return;
  const float inverse = world.Inverse();
  const float r = radius * inverse;
  for (const PhysicsParticle& p : particles_) {
    GR_Draw_SetColour(uint32_t(p.red) | (uint32_t(p.green) << 8) | (uint32_t(p.blue) << 16));
    const float x = p.position.x * inverse, y = p.position.y * inverse;
    GR_Draw_Ellipse(x - r, y - r, x + r, y + r, true);
  }
}

void PhysicsParticles::WriteData(IBuffer* buffer, uint32_t fields, int32_t first, int32_t end, float inverseScale) {
  if (!(first >= 0 && first < Count() && first <= end && end <= Count())) return;
  const int32_t start = buffer->m_Position;
  auto put = [buffer](int32_t type, double value) {
    RValue v = RValue_MakeReal(value);
    buffer->Write(type, &v);
  };
  constexpr int32_t kU32 = 5, kS32 = 6, kF32 = 8;
  for (int32_t i = first; i < end; ++i) {
    const PhysicsParticle& p = particles_[size_t(i)];
    if (fields & 1) put(kU32, p.flags);
    if (fields & 2) put(kF32, p.position.x * inverseScale), put(kF32, p.position.y * inverseScale);
    if (fields & 4) put(kF32, p.velocity.x * inverseScale), put(kF32, p.velocity.y * inverseScale);
    if (fields & 8) {
      put(kU32, double((uint32_t(p.alpha) << 24) | (uint32_t(p.red) << 16) | (uint32_t(p.green) << 8) | p.blue));
    }
    if (fields & 16) put(kS32, p.category);
  }
  buffer->Seek(0, start);
}
