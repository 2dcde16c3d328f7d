#include "physics_joints.h"

#include <map>
#include <memory>

#include "physics_world.h"

namespace {

std::map<int32_t, std::unique_ptr<PhysicsJoint>>& Registry() {
  static std::map<int32_t, std::unique_ptr<PhysicsJoint>> registry;
  return registry;
}
int32_t g_lastJointId = 0;

bool OnBody(const b2Joint* joint, const b2Body* body) {
  // The library's getters are not const.
  b2Joint* j = const_cast<b2Joint*>(joint);
  return j->GetBodyA() == body || j->GetBodyB() == body;
}

}  // namespace

// The library clamps each bound against the other: the minimum is opened
// first so that the maximum can move either way.
void DistanceJoint_SetLimits(b2DistanceJoint* joint, float length, bool spring) {
  joint->SetMinLength(0);
  joint->SetMaxLength(spring ? b2_maxFloat : length);
  joint->SetLength(length);
  if (!spring) joint->SetMinLength(length);
}

void Rope_SetLength(b2DistanceJoint* joint, float length) {
  joint->SetMinLength(0);
  joint->SetMaxLength(length);
  joint->SetLength(length);
}

PhysicsJoint* PhysicsJoint_Register(PhysicsWorld* world, const b2JointDef& def) {
  auto entry = std::make_unique<PhysicsJoint>();
  entry->world = world;
  entry->joint = world->world->CreateJoint(&def);
  entry->id = ++g_lastJointId;
  PhysicsJoint* made = entry.get();
  Registry()[made->id] = std::move(entry);
  return made;
}

PhysicsJoint* PhysicsJoint_Find(int32_t id) {
  auto it = Registry().find(id);
  return it != Registry().end() ? it->second.get() : nullptr;
}

bool PhysicsJoint_Destroy(int32_t id) {
  auto it = Registry().find(id);
  if (it == Registry().end()) return false;
  std::unique_ptr<PhysicsJoint> entry = std::move(it->second);
  Registry().erase(it);
  // A gear joint over this one goes first: the library would leave it
  // pointing at a destroyed joint.
  for (auto gear = Registry().begin(); gear != Registry().end();) {
    b2Joint* j = gear->second->joint;
    const bool over = j->GetType() == e_gearJoint && (static_cast<b2GearJoint*>(j)->GetJoint1() == entry->joint ||
                                                      static_cast<b2GearJoint*>(j)->GetJoint2() == entry->joint);
    if (over) {
      entry->world->world->DestroyJoint(j);
      gear = Registry().erase(gear);
    } else {
      ++gear;
    }
  }
  entry->world->world->DestroyJoint(entry->joint);
  return true;
}

void PhysicsJoint_DestroyOnBody(const b2Body* body) {
  for (bool found = true; found;) {
    found = false;
    for (auto& [id, entry] : Registry()) {
      if (!OnBody(entry->joint, body)) continue;
      PhysicsJoint_Destroy(id);
      found = true;
      break;
    }
  }
}

void PhysicsJoint_Forget(const b2Joint* joint) {
  for (auto it = Registry().begin(); it != Registry().end(); ++it) {
    if (it->second->joint != joint) continue;
    Registry().erase(it);
    return;
  }
}

void PhysicsJoint_ForgetWorld(const PhysicsWorld* world) {
  for (auto it = Registry().begin(); it != Registry().end();) {
    it = it->second->world == world ? Registry().erase(it) : std::next(it);
  }
}

void PhysicsJoint_ForEachOnBody(const b2Body* body, void (*visit)(const PhysicsJoint&, void*), void* context) {
  for (auto& [id, entry] : Registry()) {
    if (OnBody(entry->joint, body)) visit(*entry, context);
  }
}

void PhysicsJoint_FreeAll() { Registry().clear(); }

// ---------------------------------------------------------------------------
// Values
// ---------------------------------------------------------------------------

void PhysicsJoint::ApplySpring() {
  float stiffness = 0, damping = 0;
  b2Body* a = joint->GetBodyA();
  b2Body* b = joint->GetBodyB();
  switch (joint->GetType()) {
    case e_distanceJoint: {
      auto* d = static_cast<b2DistanceJoint*>(joint);
      b2LinearStiffness(stiffness, damping, frequency, dampingRatio, a, b);
      d->SetStiffness(stiffness);
      d->SetDamping(damping);
      DistanceJoint_SetLimits(d, d->GetLength(), stiffness > 0);
      break;
    }
    case e_wheelJoint:
      b2LinearStiffness(stiffness, damping, frequency, dampingRatio, a, b);
      static_cast<b2WheelJoint*>(joint)->SetStiffness(stiffness);
      static_cast<b2WheelJoint*>(joint)->SetDamping(damping);
      break;
    case e_weldJoint:
      b2AngularStiffness(stiffness, damping, frequency, dampingRatio, a, b);
      static_cast<b2WeldJoint*>(joint)->SetStiffness(stiffness);
      static_cast<b2WeldJoint*>(joint)->SetDamping(damping);
      break;
    default: break;
  }
}

namespace {

// A rope is a distance joint whose minimum is 0 and whose maximum is its
// length, marked as a rope in its user data.
bool IsRope(const b2Joint* joint) {
  return joint->GetType() == e_distanceJoint && const_cast<b2Joint*>(joint)->GetUserData().pointer == kRopeMark;
}

}  // namespace

double PhysicsJoint::GetValue(int32_t valueId) const {
  const float inverse = world->Inverse();
  // The library turns its last impulses into forces with the inverse of the
  // sub-step's length: the update speed.
  const float inverseStep = world->updateSpeed > 0 ? float(world->updateSpeed) : 0.0f;
  const b2JointType type = joint->GetType();
  const bool rope = IsRope(joint);
  switch (valueId) {
    case 0: return joint->GetAnchorA().x * inverse;
    case 1: return joint->GetAnchorA().y * inverse;
    case 2: return joint->GetAnchorB().x * inverse;
    case 3: return joint->GetAnchorB().y * inverse;
    case 4: return joint->GetReactionForce(inverseStep).x;
    case 5: return joint->GetReactionForce(inverseStep).y;
    case 6: return joint->GetReactionTorque(inverseStep);
    case 7:
      if (type == e_revoluteJoint) return static_cast<const b2RevoluteJoint*>(joint)->GetMotorSpeed();
      if (type == e_prismaticJoint) return static_cast<const b2PrismaticJoint*>(joint)->GetMotorSpeed();
      if (type == e_wheelJoint) return static_cast<const b2WheelJoint*>(joint)->GetMotorSpeed();
      return 0;
    case 8:
      if (type == e_revoluteJoint) return static_cast<const b2RevoluteJoint*>(joint)->GetJointAngle();
      if (type == e_weldJoint) return static_cast<const b2WeldJoint*>(joint)->GetReferenceAngle();
      return 0;
    case 9:
      if (type == e_revoluteJoint) return static_cast<const b2RevoluteJoint*>(joint)->GetMotorTorque(inverseStep);
      if (type == e_wheelJoint) return static_cast<const b2WheelJoint*>(joint)->GetMotorTorque(inverseStep);
      return 0;
    case 10:
      if (type == e_revoluteJoint) return static_cast<const b2RevoluteJoint*>(joint)->GetMaxMotorTorque();
      if (type == e_wheelJoint) return static_cast<const b2WheelJoint*>(joint)->GetMaxMotorTorque();
      return 0;
    case 11:
      if (type == e_prismaticJoint) return static_cast<const b2PrismaticJoint*>(joint)->GetJointTranslation() * inverse;
      if (type == e_wheelJoint) return static_cast<const b2WheelJoint*>(joint)->GetJointTranslation() * inverse;
      return 0;
    case 12:
      if (type == e_prismaticJoint) return static_cast<const b2PrismaticJoint*>(joint)->GetJointSpeed();
      if (type == e_wheelJoint) return static_cast<const b2WheelJoint*>(joint)->GetJointLinearSpeed();
      return 0;
    case 13:
      if (type == e_prismaticJoint) return static_cast<const b2PrismaticJoint*>(joint)->GetMotorForce(inverseStep);
      return 0;
    case 14:
      if (type == e_prismaticJoint) return static_cast<const b2PrismaticJoint*>(joint)->GetMaxMotorForce();
      return 0;
    case 15:
      if (type == e_distanceJoint && !rope) return static_cast<const b2DistanceJoint*>(joint)->GetLength() * inverse;
      if (type == e_pulleyJoint) return static_cast<const b2PulleyJoint*>(joint)->GetLengthA() * inverse;
      return 0;
    case 16:
      if (type == e_pulleyJoint) return static_cast<const b2PulleyJoint*>(joint)->GetLengthB() * inverse;
      return 0;
    case 17:
      return (type == e_distanceJoint && !rope) || type == e_wheelJoint || type == e_weldJoint ? dampingRatio : 0;
    case 18: return (type == e_distanceJoint && !rope) || type == e_wheelJoint || type == e_weldJoint ? frequency : 0;
    case 19:
      if (type == e_revoluteJoint)
        return static_cast<const b2RevoluteJoint*>(joint)->GetLowerLimit() * 180.0f / kPhysicsPi;
      return 0;
    case 20:
      if (type == e_revoluteJoint)
        return static_cast<const b2RevoluteJoint*>(joint)->GetUpperLimit() * 180.0f / kPhysicsPi;
      return 0;
    case 21:
      if (type == e_revoluteJoint) return static_cast<const b2RevoluteJoint*>(joint)->IsLimitEnabled() ? 1 : 0;
      return 0;
    case 22:
      if (rope) return static_cast<const b2DistanceJoint*>(joint)->GetMaxLength() * inverse;
      return 0;
    case 23:
      if (type == e_frictionJoint) return static_cast<const b2FrictionJoint*>(joint)->GetMaxTorque();
      return 0;
    case 24:
      if (type == e_frictionJoint) return static_cast<const b2FrictionJoint*>(joint)->GetMaxForce();
      return 0;
    default: return 0;
  }
}

// Values the library would assert on are reported (non-fatally) and left.
void PhysicsJoint::SetValue(int32_t valueId, float value) {
  const b2JointType type = joint->GetType();
  const bool rope = IsRope(joint);
  auto* revolute = type == e_revoluteJoint ? static_cast<b2RevoluteJoint*>(joint) : nullptr;
  switch (valueId) {
    case 7:
      if (revolute) revolute->SetMotorSpeed(value);
      if (type == e_prismaticJoint) static_cast<b2PrismaticJoint*>(joint)->SetMotorSpeed(value);
      if (type == e_wheelJoint) static_cast<b2WheelJoint*>(joint)->SetMotorSpeed(value);
      return;
    case 10:
      if (revolute) revolute->SetMaxMotorTorque(value);
      if (type == e_wheelJoint) static_cast<b2WheelJoint*>(joint)->SetMaxMotorTorque(value);
      return;
    case 14:
      if (type == e_prismaticJoint) static_cast<b2PrismaticJoint*>(joint)->SetMaxMotorForce(value);
      return;
    case 15:
      if (type == e_distanceJoint && !rope) {
        auto* d = static_cast<b2DistanceJoint*>(joint);
        DistanceJoint_SetLimits(d, value, d->GetStiffness() > 0);
      }
      return;
    case 17:
    case 18:
      if ((type == e_distanceJoint && !rope) || type == e_wheelJoint || type == e_weldJoint) {
        (valueId == 17 ? dampingRatio : frequency) = value;
        ApplySpring();
      }
      return;
    case 19:
    case 20:
      if (revolute) {
        const float lower = valueId == 19 ? value * kPhysicsPi / 180.0f : revolute->GetLowerLimit();
        const float upper = valueId == 20 ? value * kPhysicsPi / 180.0f : revolute->GetUpperLimit();
        if (!PhysicsCheck(lower <= upper, "lower <= upper")) return;
        revolute->SetLimits(lower, upper);
      }
      return;
    case 21:
      if (revolute) revolute->EnableLimit(value > 0.5f);
      return;
    case 22:
      if (rope) Rope_SetLength(static_cast<b2DistanceJoint*>(joint), value);
      return;
    case 23:
    case 24:
      if (type == e_frictionJoint) {
        if (!PhysicsCheck(b2IsValid(value) && value >= 0.0f, valueId == 23 ? "b2IsValid(torque) && torque >= 0.0f"
                                                                           : "b2IsValid(force) && force >= 0.0f")) {
          return;
        }
        if (valueId == 23) static_cast<b2FrictionJoint*>(joint)->SetMaxTorque(value);
        if (valueId == 24) static_cast<b2FrictionJoint*>(joint)->SetMaxForce(value);
      }
      return;
    default: return;
  }
}
