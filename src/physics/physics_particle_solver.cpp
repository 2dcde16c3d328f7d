// The particle solver: one sub-step of every particle. Forces are changes of
// velocity between neighbours (equal and opposite, so momentum is kept);
// positions move last, along each particle's path, stopping at fixtures.
#include <algorithm>
#include <cmath>

#include "physics_particle_grid.h"
#include "physics_particles.h"
#include "physics_world.h"

namespace {

// Shares of an error corrected per step (bonds: per pass).
constexpr float kPressure = 0.05f;       // of the overlap, pushed apart
constexpr float kViscous = 0.25f;        // of the velocity difference, shared
constexpr float kPowder = 0.5f;          // of a grain's pressing in, pushed apart
constexpr float kPowderFriction = 0.5f;  // of the sliding between touching grains
constexpr float kTensile = 0.2f;         // of the spacing error, pulled or pushed
constexpr float kSpring = 0.5f;          // of a pair's distance error, at each end
constexpr float kElastic = 0.5f;         // of a triad's shape error
constexpr int32_t kColourMixing = 128;   // of 256: half the difference each contact
constexpr float kSolid = 0.5f;           // of the overlap between groups, pushed apart
constexpr int32_t kBondPasses = 8;
// Particles are made three quarters of a diameter apart: the spacing that
// grains and tensile particles keep, at which the weight is a quarter.
constexpr float kSpacing = 0.75f;
constexpr float kSpacingWeight = 1.0f - kSpacing;
// Grains closer than a little over their spacing touch, and rub.
constexpr float kTouchWeight = 1.0f - kSpacing * 1.05f;

bool Moves(const PhysicsParticle& p) { return (p.flags & kParticleWall) == 0; }

// Equal and opposite changes of velocity: a gets -dv, b gets +dv.
void Exchange(PhysicsParticle& a, PhysicsParticle& b, b2Vec2 dv) {
  if (Moves(a)) a.velocity -= dv;
  if (Moves(b)) b.velocity += dv;
}

// The part of a change of velocity that a fixture the particle rests on
// lets through: all of it, less what would push the particle into it.
b2Vec2 Allowed(const PhysicsParticle& p, b2Vec2 dv) {
  const float into = b2Dot(dv, p.resting);
  return into < 0 ? dv - into * p.resting : dv;
}

struct ClosestHit : b2RayCastCallback {
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    if (f->IsSensor()) return -1;
    fixture = f;
    where = point;
    towards = normal;
    return fraction;
  }
  b2Fixture* fixture = nullptr;
  b2Vec2 where{0, 0}, towards{0, 0};
};

}  // namespace

void PhysicsParticles::Step(PhysicsWorld& world, float dt) {
  Compact();
  if (particles_.empty() || !(dt > 0)) return;
  allFlags_ = 0;
  const b2Vec2 gravity = gravityScale * world.world->GetGravity();
  for (PhysicsParticle& p : particles_) {
    allFlags_ |= p.flags;
    if (Moves(p)) p.velocity += dt * gravity;
  }
  FindContacts();
  SolvePressure(dt);
  SolveDamping();
  if (allFlags_ & kParticleViscous) SolveViscous();
  if (allFlags_ & kParticlePowder) SolvePowder(dt);
  if (allFlags_ & kParticleTensile) SolveTensile(dt);
  // Bonds pass their corrections on through a group only one neighbour per
  // pass: a few passes a step keep a tall group from sagging under its own
  // weight.
  for (int32_t pass = 0; pass < kBondPasses && !(pairs_.empty() && triads_.empty()); ++pass) {
    SolveSprings(dt);
    SolveElastic(dt);
  }
  if (allFlags_ & kParticleColourMixing) SolveColourMixing();
  SolveSolid(dt);
  MoveRigidGroups(dt);
  for (PhysicsParticle& p : particles_) p.resting.SetZero();
  PushOutOfBodies(world);
  Move(world, dt);
}

// Pairs closer than a diameter.
void PhysicsParticles::FindContacts() {
  contacts_.clear();
  const float diameter = 2 * radius;
  std::vector<b2Vec2> points(particles_.size());
  for (size_t i = 0; i < particles_.size(); ++i) points[i] = particles_[i].position;
  ParticleGrid_ForEachPair(points, diameter, [&](int32_t i, int32_t j, float distance) {
    contacts_.push_back(
        {i, j, 1.0f - distance / diameter, (1.0f / distance) * (points[size_t(j)] - points[size_t(i)])});
  });
}

// Water's pressure between every pair but grains (which have their own) and
// tensile pairs (which hold their spacing instead).
void PhysicsParticles::SolvePressure(float dt) {
  const float diameter = 2 * radius;
  for (const ParticleContact& c : contacts_) {
    PhysicsParticle& a = particles_[size_t(c.a)];
    PhysicsParticle& b = particles_[size_t(c.b)];
    if (((a.flags | b.flags) & kParticlePowder) != 0 || (a.flags & b.flags & kParticleTensile) != 0) continue;
    Exchange(a, b, (0.5f * kPressure * c.weight * diameter / dt) * c.normal);
  }
}

// Neighbours closing on each other lose part of that speed.
void PhysicsParticles::SolveDamping() {
  for (const ParticleContact& c : contacts_) {
    PhysicsParticle& a = particles_[size_t(c.a)];
    PhysicsParticle& b = particles_[size_t(c.b)];
    const float closing = b2Dot(b.velocity - a.velocity, c.normal);
    if (closing < 0) Exchange(a, b, (-0.5f * std::min(damping * c.weight, 0.5f) * closing) * c.normal);
  }
}

// A viscous particle and each neighbour share part of their velocity
// difference, the more the closer they are.
void PhysicsParticles::SolveViscous() {
  for (const ParticleContact& c : contacts_) {
    PhysicsParticle& a = particles_[size_t(c.a)];
    PhysicsParticle& b = particles_[size_t(c.b)];
    if (((a.flags | b.flags) & kParticleViscous) == 0) continue;
    Exchange(a, b, (-0.5f * kViscous * c.weight) * (b.velocity - a.velocity));
  }
}

// Grains push apart only when pressed closer than their spacing, and touching
// grains rub: part of their sliding past each other is taken away.
void PhysicsParticles::SolvePowder(float dt) {
  const float diameter = 2 * radius;
  for (const ParticleContact& c : contacts_) {
    PhysicsParticle& a = particles_[size_t(c.a)];
    PhysicsParticle& b = particles_[size_t(c.b)];
    if (((a.flags | b.flags) & kParticlePowder) == 0 || c.weight < kTouchWeight) continue;
    if (c.weight > kSpacingWeight) {
      Exchange(a, b, (0.5f * kPowder * (c.weight - kSpacingWeight) * diameter / dt) * c.normal);
    }
    const b2Vec2 relative = b.velocity - a.velocity;
    const b2Vec2 sliding = relative - b2Dot(relative, c.normal) * c.normal;
    Exchange(a, b, (-0.5f * kPowderFriction) * sliding);
  }
}

// Tensile neighbours hold to their spacing, pulling when farther and pushing
// when closer, and lose part of the speed at which they part.
void PhysicsParticles::SolveTensile(float dt) {
  const float diameter = 2 * radius;
  for (const ParticleContact& c : contacts_) {
    PhysicsParticle& a = particles_[size_t(c.a)];
    PhysicsParticle& b = particles_[size_t(c.b)];
    if ((a.flags & b.flags & kParticleTensile) == 0) continue;
    const float distance = (1.0f - c.weight) * diameter;
    Exchange(a, b, (0.5f * kTensile * (kSpacing * diameter - distance) / dt) * c.normal);
    const float parting = b2Dot(b.velocity - a.velocity, c.normal);
    if (parting > 0) Exchange(a, b, (-0.5f * std::min(damping * c.weight, 0.5f) * parting) * c.normal);
  }
}

// Each pair moves toward its distance, measured where the particles are
// about to be.
void PhysicsParticles::SolveSprings(float dt) {
  for (const ParticlePair& pair : pairs_) {
    PhysicsParticle& a = particles_[size_t(pair.a)];
    PhysicsParticle& b = particles_[size_t(pair.b)];
    const b2Vec2 d = (b.position + dt * b.velocity) - (a.position + dt * a.velocity);
    const float length = d.Length();
    if (!(length > b2_epsilon) || !(Moves(a) || Moves(b))) continue;
    // Each end moves along the pair as far as it can: a fixture holds a
    // resting particle, a wall never moves; the other end makes up for it.
    const b2Vec2 u = (1.0f / length) * d;
    const float error = 2 * kSpring * pair.strength * (pair.distance - length);
    const b2Vec2 pushA = Moves(a) ? Allowed(a, -u) : b2Vec2(0, 0), pushB = Moves(b) ? Allowed(b, u) : b2Vec2(0, 0);
    const float reach = -b2Dot(pushA, u) + b2Dot(pushB, u);
    if (!(reach > b2_epsilon)) continue;
    a.velocity += (error / (reach * dt)) * pushA;
    b.velocity += (error / (reach * dt)) * pushB;
  }
}

// Each triad turns its bonded shape to fit where its particles are about to
// be, and moves them toward that shape. The corrections sum to nothing, so the
// triad's centre and momentum stay.
void PhysicsParticles::SolveElastic(float dt) {
  for (const ParticleTriad& t : triads_) {
    PhysicsParticle* p[3] = {&particles_[size_t(t.a)], &particles_[size_t(t.b)], &particles_[size_t(t.c)]};
    const b2Vec2 rest[3] = {t.pa, t.pb, t.pc};
    b2Vec2 next[3];
    b2Vec2 centre(0, 0);
    for (int k = 0; k < 3; ++k) {
      next[k] = p[k]->position + dt * p[k]->velocity;
      centre += (1.0f / 3.0f) * next[k];
    }
    float s = 0, c = 0;
    for (int k = 0; k < 3; ++k) {
      const b2Vec2 arm = next[k] - centre;
      s += b2Cross(rest[k], arm);
      c += b2Dot(rest[k], arm);
    }
    const float length = std::sqrt(s * s + c * c);
    if (!(length > b2_epsilon)) continue;
    b2Rot turn;
    turn.s = s / length;
    turn.c = c / length;
    const float share = kElastic * t.strength / dt;
    for (int k = 0; k < 3; ++k) {
      if (Moves(*p[k])) p[k]->velocity += Allowed(*p[k], share * (centre + b2Mul(turn, rest[k]) - next[k]));
    }
  }
}

// Two mixing neighbours move each colour channel halfway to each other, in
// whole steps: their sum stays exactly as it was. Halves are rounded away
// from zero, so neighbours one apart trade places rather than stand still,
// and no gradient of ones can hold out against the mixing.
void PhysicsParticles::SolveColourMixing() {
  for (const ParticleContact& contact : contacts_) {
    PhysicsParticle& a = particles_[size_t(contact.a)];
    PhysicsParticle& b = particles_[size_t(contact.b)];
    if ((a.flags & b.flags & kParticleColourMixing) == 0) continue;
    for (uint8_t PhysicsParticle::*channel :
         {&PhysicsParticle::red, &PhysicsParticle::green, &PhysicsParticle::blue, &PhysicsParticle::alpha}) {
      const int32_t part = kColourMixing * (int32_t(b.*channel) - int32_t(a.*channel));
      const int32_t shift = (part + (part > 0 ? 255 : part < 0 ? -255 : 0)) / 256;
      a.*channel = uint8_t(int32_t(a.*channel) + shift);
      b.*channel = uint8_t(int32_t(b.*channel) - shift);
    }
  }
}

// Where a particle of a solid group meets one of another group, the two
// stop closing in on each other (their momentum along the contact is
// shared) and part of their overlap is pushed apart, until they are a
// diameter apart. Last of the forces, so nothing after it undoes the stop.
void PhysicsParticles::SolveSolid(float dt) {
  std::vector<uint8_t> solid(groups_.size(), 0);
  bool any = false;
  for (size_t slot = 0; slot < groups_.size(); ++slot) {
    solid[slot] = groups_[slot].used && (groups_[slot].groupFlags & kParticleGroupSolid) != 0;
    any = any || solid[slot] != 0;
  }
  if (!any) return;
  const auto isSolid = [&](int32_t group) {
    return group >= 0 && size_t(group) < solid.size() && solid[size_t(group)];
  };
  const float diameter = 2 * radius;
  for (const ParticleContact& c : contacts_) {
    PhysicsParticle& a = particles_[size_t(c.a)];
    PhysicsParticle& b = particles_[size_t(c.b)];
    if (a.group == b.group || !(isSolid(a.group) || isSolid(b.group))) continue;
    const float closing = b2Dot(b.velocity - a.velocity, c.normal);
    const float stop = closing < 0 ? -0.5f * closing : 0.0f;
    Exchange(a, b, (stop + 0.5f * kSolid * c.weight * diameter / dt) * c.normal);
  }
}

// A rigid group moves as one body: its particles take the group's mean
// velocity and spin, and the group's position and angle follow.
void PhysicsParticles::MoveRigidGroups(float dt) {
  for (size_t slot = 0; slot < groups_.size(); ++slot) {
    ParticleGroup& group = groups_[slot];
    if (!group.used || (group.groupFlags & kParticleGroupRigid) == 0) continue;
    const int32_t s = int32_t(slot);
    const b2Vec2 centre = GroupCentre(s), velocity = GroupVelocity(s);
    const float spin = GroupAngularVelocity(s);
    for (PhysicsParticle& p : particles_) {
      if (p.group == s) p.velocity = velocity + b2Cross(spin, p.position - centre);
    }
    group.position += dt * velocity;
    group.angle += dt * spin;
  }
}

// ---------------------------------------------------------------------------
// Fixtures and bodies
// ---------------------------------------------------------------------------

// The impulse is that of two bodies meeting without bounce: the particle's
// mass against the body's mass and turning inertia at the point.
void PhysicsParticles::Collide(PhysicsParticle& p, b2Fixture* fixture, b2Vec2 point, b2Vec2 normal) {
  b2Body* body = fixture->GetBody();
  const b2Vec2 surface = body->GetLinearVelocityFromWorldPoint(point);
  const b2Vec2 relative = p.velocity - surface;
  const float into = b2Dot(relative, normal);
  p.resting = normal;
  if (into >= 0) return;
  const float mass = ParticleMass();
  float share = 1;  // of the speed into the fixture the particle loses
  if (body->GetType() == b2_dynamicBody && body->GetMass() > 0) {
    const b2Vec2 arm = point - body->GetWorldCenter();
    const b2Vec2 local = body->GetLocalCenter();
    const float inertia = body->GetInertia() - body->GetMass() * b2Dot(local, local);
    const float turn = b2Cross(arm, normal);
    const float bodyInverse = 1.0f / body->GetMass() + (inertia > 0 ? turn * turn / inertia : 0);
    const float impulse = -into / (1.0f / mass + bodyInverse);
    body->ApplyLinearImpulse(-impulse * normal, point, true);
    share = impulse / (mass * -into);
  }
  const b2Vec2 lost = (share * into) * normal;
  p.velocity -= lost;
  // Viscous particles are dragged along by the fixture; grains rub along it
  // by its friction. The body takes the opposite impulse.
  const b2Vec2 sliding = relative - into * normal;
  const float speed = sliding.Length();
  if (speed <= b2_epsilon || (p.flags & (kParticleViscous | kParticlePowder)) == 0) return;
  float slowed = 0;
  if (p.flags & kParticleViscous) slowed = kViscous * speed;
  if (p.flags & kParticlePowder) slowed = std::max(slowed, std::min(speed, fixture->GetFriction() * lost.Length()));
  const b2Vec2 change = (slowed / speed) * sliding;
  p.velocity -= change;
  if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulse(mass * change, point, true);
}

// A moving body that has come over particles pushes them out ahead of it:
// back along its motion to its surface, with the impulse of the meeting.
void PhysicsParticles::PushOutOfBodies(PhysicsWorld& world) {
  struct Inside : b2QueryCallback {
    bool ReportFixture(b2Fixture* f) override {
      if (!f->IsSensor() && f->GetBody()->GetType() != b2_staticBody && f->TestPoint(point)) fixture = f;
      return fixture == nullptr;
    }
    b2Vec2 point{0, 0};
    b2Fixture* fixture = nullptr;
  };
  for (PhysicsParticle& p : particles_) {
    if (!Moves(p)) continue;
    Inside inside;
    inside.point = p.position;
    b2AABB box;
    box.lowerBound = p.position - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = p.position + b2Vec2(b2_linearSlop, b2_linearSlop);
    world.world->QueryAABB(&inside, box);
    if (inside.fixture == nullptr) continue;
    b2Body* body = inside.fixture->GetBody();
    b2Vec2 away = body->GetLinearVelocityFromWorldPoint(p.position) - p.velocity;
    if (away.LengthSquared() < b2_epsilon) away = p.position - body->GetWorldCenter();
    if (away.Normalize() < b2_epsilon) continue;
    b2AABB bounds = inside.fixture->GetAABB(0);
    for (int32_t child = 1; child < inside.fixture->GetShape()->GetChildCount(); ++child) {
      bounds.Combine(inside.fixture->GetAABB(child));
    }
    b2RayCastInput ray;
    ray.p1 = p.position + (2 * (bounds.upperBound - bounds.lowerBound).Length() + 1) * away;
    ray.p2 = p.position;
    ray.maxFraction = 1;
    b2RayCastOutput best{};
    bool hit = false;
    for (int32_t child = 0; child < inside.fixture->GetShape()->GetChildCount(); ++child) {
      b2RayCastOutput output;
      if (inside.fixture->RayCast(&output, ray, child) && (!hit || output.fraction < best.fraction)) {
        best = output;
        hit = true;
      }
    }
    if (!hit) continue;
    const b2Vec2 surface = ray.p1 + best.fraction * (ray.p2 - ray.p1);
    p.position = surface + b2_linearSlop * best.normal;
    Collide(p, inside.fixture, surface, best.normal);
  }
}

// Each particle moves along its path. At the first fixture met it stops,
// and the rest of its way, less the part into the fixture, takes it along the
// fixture's surface (up to the next fixture met there).
void PhysicsParticles::Move(PhysicsWorld& world, float dt) {
  for (PhysicsParticle& p : particles_) {
    if (!Moves(p)) continue;
    b2Vec2 target = p.position + dt * p.velocity;
    for (int32_t leg = 0; leg < 2; ++leg) {
      if (b2DistanceSquared(target, p.position) <= b2_epsilon * b2_epsilon) break;
      ClosestHit hit;
      world.world->RayCast(&hit, p.position, target);
      if (hit.fixture == nullptr) {
        p.position = target;
        break;
      }
      const b2Vec2 rest = target - hit.where;
      p.position = hit.where + b2_linearSlop * hit.towards;
      Collide(p, hit.fixture, hit.where, hit.towards);
      target = p.position + (rest - b2Dot(rest, hit.towards) * hit.towards);
    }
  }
}
