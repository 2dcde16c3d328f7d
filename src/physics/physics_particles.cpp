#include "physics_particles.h"

#include <algorithm>
#include <cmath>

#include "core/value.h"
#include "data/buffer.h"
#include "graphics/draw.h"
#include "physics_fixture.h"
#include "physics_particle_grid.h"
#include "physics_world.h"

namespace {

// Bonds reach this far (in diameters): a grid's diagonal neighbours make
// triangles, the next row does not.
constexpr float kTriadReach = 1.1f;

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
  std::vector<int32_t> newIndexOf(particles_.size(), -1);
  int32_t kept = 0;
  bool any = false;
  for (size_t i = 0; i < particles_.size(); ++i) {
    if ((particles_[i].flags & kParticleZombie) != 0) any = true;
    else newIndexOf[i] = kept++;
  }
  if (any) Reorder(newIndexOf);
  for (size_t slot = 0; slot < groups_.size(); ++slot) {
    if (groups_[slot].used && GroupCount(int32_t(slot)) == 0) groups_[slot] = ParticleGroup{};
  }
}

void PhysicsParticles::Reorder(const std::vector<int32_t>& newIndexOf) {
  int32_t count = 0;
  for (int32_t to : newIndexOf) count = std::max(count, to + 1);
  std::vector<PhysicsParticle> moved(static_cast<size_t>(count));
  for (size_t i = 0; i < newIndexOf.size(); ++i) {
    if (newIndexOf[i] >= 0) moved[size_t(newIndexOf[i])] = particles_[i];
  }
  particles_.swap(moved);
  // Every member of a bond is renumbered, then a bond that lost one goes.
  auto renumber = [&](int32_t& index) { index = newIndexOf[size_t(index)]; };
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                              [&](ParticlePair& p) {
                                renumber(p.a);
                                renumber(p.b);
                                return p.a < 0 || p.b < 0;
                              }),
               pairs_.end());
  triads_.erase(std::remove_if(triads_.begin(), triads_.end(),
                               [&](ParticleTriad& t) {
                                 renumber(t.a);
                                 renumber(t.b);
                                 renumber(t.c);
                                 return t.a < 0 || t.b < 0 || t.c < 0;
                               }),
                triads_.end());
}

void PhysicsParticles::Bond(const std::vector<int32_t>& members, const std::vector<uint8_t>* side, float strength) {
  const float reach = kTriadReach * 2 * radius;
  const float pairReach = 2 * radius;
  auto flags = [&](size_t k) { return particles_[size_t(members[k])].flags; };
  auto at = [&](size_t k) { return particles_[size_t(members[k])].position; };
  auto mixed = [&](std::initializer_list<size_t> ks) {
    if (side == nullptr) return true;
    bool one = false, zero = false;
    for (size_t k : ks) ((*side)[k] != 0 ? one : zero) = true;
    return one && zero;
  };
  // The neighbours of each member within reach, later members only.
  std::vector<b2Vec2> points(members.size());
  for (size_t k = 0; k < members.size(); ++k) points[k] = at(k);
  std::vector<std::vector<size_t>> near(members.size());
  ParticleGrid_ForEachPair(points, reach, [&](int32_t i, int32_t j, float) { near[size_t(i)].push_back(size_t(j)); });
  for (auto& list : near) std::sort(list.begin(), list.end());
  for (size_t a = 0; a < members.size(); ++a) {
    for (size_t b : near[a]) {
      const float d = b2Distance(at(a), at(b));
      if ((flags(a) & flags(b) & kParticleSpring) != 0 && d < pairReach && mixed({a, b})) {
        pairs_.push_back({members[a], members[b], d, strength});
      }
      if ((flags(a) & flags(b) & kParticleElastic) == 0) continue;
      for (size_t c : near[b]) {
        if ((flags(c) & kParticleElastic) == 0 || !std::binary_search(near[a].begin(), near[a].end(), c)) continue;
        if (!mixed({a, b, c})) continue;
        ParticleTriad t{members[a], members[b], members[c], strength, at(a), at(b), at(c)};
        // A triangle with (almost) no area holds no shape.
        if (std::fabs(b2Cross(t.pb - t.pa, t.pc - t.pa)) < 0.01f * pairReach * pairReach) continue;
        const b2Vec2 centre = (1.0f / 3.0f) * (t.pa + t.pb + t.pc);
        t.pa -= centre, t.pb -= centre, t.pc -= centre;
        triads_.push_back(t);
      }
    }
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
    case ParticleGroupDef::Shape::None: return -1;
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
  groups_[size_t(slot)] = ParticleGroup{true, def.groupFlags, def.position, def.angle, def.strength};

  // Particles on a grid of three quarters of a diameter over the shape.
  const float stride = 0.75f * 2 * radius;
  b2AABB box;
  shape->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
  const b2Transform identity(b2Vec2(0, 0), b2Rot(0));
  const b2Rot rotation(def.angle);
  std::vector<int32_t> members;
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
      const int32_t index = Create(p);
      if (index < 0) break;
      members.push_back(index);
    }
  }
  Bond(members, nullptr, def.strength);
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
// after a's. Where the two meet, their particles are bonded.
void PhysicsParticles::JoinGroups(int32_t a, int32_t b) {
  if (Group(a) == nullptr || Group(b) == nullptr || a == b) return;
  int32_t first = 0, end = 0;
  GroupRange(a, &first, &end);
  std::vector<int32_t> order;  // old indices in their new order
  order.reserve(particles_.size());
  for (int32_t i = 0; i < Count(); ++i) {
    if (particles_[size_t(i)].group != b) order.push_back(i);
    if (i == end - 1 || (end == 0 && i == Count() - 1)) {
      for (int32_t j = 0; j < Count(); ++j) {
        if (particles_[size_t(j)].group == b) order.push_back(j);
      }
    }
  }
  std::vector<int32_t> newIndexOf(particles_.size(), -1);
  for (size_t k = 0; k < order.size(); ++k) newIndexOf[size_t(order[k])] = int32_t(k);
  Reorder(newIndexOf);
  std::vector<int32_t> members;
  std::vector<uint8_t> side;
  for (int32_t i = 0; i < Count(); ++i) {
    PhysicsParticle& p = particles_[size_t(i)];
    if (p.group != a && p.group != b) continue;
    members.push_back(i);
    side.push_back(p.group == b ? 1 : 0);
    p.group = a;
  }
  Bond(members, &side, std::min(groups_[size_t(a)].strength, groups_[size_t(b)].strength));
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
