// The joint builtins: the nine creators, motor, values and deletion.
#include "core/diagnostics.h"
#include "builtins_common.h"
#include "physics_joints.h"
#include "physics_object.h"
#include "physics_world.h"
#include "world/instance.h"

namespace {

// -1 self, -2 other, an object index the first instance of that object, else
// the instance with that id.
CInstance* NamedInstance(int32_t value, CInstance* self, CInstance* other) {
  if (value == TARGET_SELF) return self;
  if (value == TARGET_OTHER) return other;
  if (Target_IsInstanceId(value)) return Instance_Find(value);
  if (value < 0) return nullptr;
  CInstanceIterator it;
  it.Begin(value, self, other, false);
  return it.Current();
}

struct JointBodies {
  PhysicsWorld* world = nullptr;
  b2Body* a = nullptr;
  b2Body* b = nullptr;
};

// The common checks of every creator; false after its report.
bool Bodies(CInstance* self, CInstance* other, RValue* args, const char* missingBody, JointBodies* out) {
  CInstance* first = NamedInstance(Arg_Int32(args, 0), self, other);
  if (first == nullptr) {
    RuntimeWarning("Unable to find instance: %d", Arg_Int32(args, 0));
    return false;
  }
  CInstance* second = NamedInstance(Arg_Int32(args, 1), self, other);
  if (second == nullptr) {
    RuntimeWarning("Unable to find instance: %d", Arg_Int32(args, 1));
    return false;
  }
  out->world = PhysicsWorld_Current();
  if (Body_Of(first) == nullptr || Body_Of(second) == nullptr) {
    RuntimeWarning("%s", out->world != nullptr ? missingBody : kNoWorld);
    return false;
  }
  if (out->world == nullptr) {
    RuntimeWarning("%s", kNoWorld);
    return false;
  }
  out->a = Body_Of(first)->body;
  out->b = Body_Of(second)->body;
  if (!PhysicsCheck(out->a != out->b, "def->bodyA != def->bodyB")) return false;
  out->a->SetAwake(true);
  out->b->SetAwake(true);
  return true;
}

b2Vec2 Point(RValue* args, int index, float scale) {
  return b2Vec2(Arg_Float(args, index) * scale, Arg_Float(args, index + 1) * scale);
}

void Made(RValue& result, PhysicsJoint* joint) { ResultReal(result, joint != nullptr ? joint->id : -1); }

PHYSICS_BUILTIN(F_JointDistanceCreate) {
  ResultReal(result, -1);
  JointBodies j;
  if (!Bodies(self, other, args,
              "physics_joint_distance_create: An instance does not have an associated physics representation", &j))
    return;
  const float s = j.world->scale;
  b2DistanceJointDef def;
  def.Initialize(j.a, j.b, Point(args, 2, s), Point(args, 4, s));
  def.collideConnected = Arg_Bool(args, 6);
  Made(result, PhysicsJoint_Register(j.world, def));
}

PHYSICS_BUILTIN(F_JointRopeCreate) {
  ResultReal(result, -1);
  JointBodies j;
  if (!Bodies(self, other, args,
              "physics_rope_distance_create: An instance does not have an associated physics representation", &j))
    return;
  const float s = j.world->scale;
  b2DistanceJointDef def;
  def.bodyA = j.a;
  def.bodyB = j.b;
  def.localAnchorA = j.a->GetLocalPoint(Point(args, 2, s));
  def.localAnchorB = j.b->GetLocalPoint(Point(args, 4, s));
  const float length = Arg_Float(args, 6) * s;
  def.length = length;
  def.minLength = 0;
  def.maxLength = length;
  def.collideConnected = Arg_Bool(args, 7);
  def.userData.pointer = kRopeMark;
  PhysicsJoint* joint = PhysicsJoint_Register(j.world, def);
  Rope_SetLength(static_cast<b2DistanceJoint*>(joint->joint), length);
  Made(result, joint);
}

PHYSICS_BUILTIN(F_JointRevoluteCreate) {
  ResultReal(result, -1);
  JointBodies j;
  if (!Bodies(self, other, args,
              "physics_joint_revolute_create: An instance does not have an associated physics representation", &j))
    return;
  b2RevoluteJointDef def;
  def.Initialize(j.a, j.b, Point(args, 2, j.world->scale));
  def.lowerAngle = Arg_Float(args, 4) * kPhysicsPi / 180.0f;
  def.upperAngle = Arg_Float(args, 5) * kPhysicsPi / 180.0f;
  def.enableLimit = Arg_Bool(args, 6);
  def.maxMotorTorque = Arg_Float(args, 7);
  def.motorSpeed = Arg_Float(args, 8);
  def.enableMotor = Arg_Bool(args, 9);
  def.collideConnected = Arg_Bool(args, 10);
  if (!PhysicsCheck(def.lowerAngle <= def.upperAngle, "def->lowerAngle <= def->upperAngle")) {
    def.upperAngle = def.lowerAngle;
  }
  Made(result, PhysicsJoint_Register(j.world, def));
}

PHYSICS_BUILTIN(F_JointPrismaticCreate) {
  ResultReal(result, -1);
  JointBodies j;
  if (!Bodies(self, other, args,
              "physics_joint_prismatic_create: An instance does not have an associated physics representation", &j))
    return;
  const float s = j.world->scale;
  b2Vec2 axis(Arg_Float(args, 4), Arg_Float(args, 5));
  if (!PhysicsCheck(axis.LengthSquared() > 0, "axis length > 0")) axis.Set(1, 0);
  b2PrismaticJointDef def;
  def.Initialize(j.a, j.b, Point(args, 2, s), axis);
  def.lowerTranslation = Arg_Float(args, 6) * s;
  def.upperTranslation = Arg_Float(args, 7) * s;
  def.enableLimit = Arg_Bool(args, 8);
  def.maxMotorForce = Arg_Float(args, 9);
  def.motorSpeed = Arg_Float(args, 10);
  def.enableMotor = Arg_Bool(args, 11);
  def.collideConnected = Arg_Bool(args, 12);
  if (!PhysicsCheck(def.lowerTranslation <= def.upperTranslation, "def->lowerTranslation <= def->upperTranslation")) {
    def.upperTranslation = def.lowerTranslation;
  }
  Made(result, PhysicsJoint_Register(j.world, def));
}

PHYSICS_BUILTIN(F_JointPulleyCreate) {
  ResultReal(result, -1);
  JointBodies j;
  if (!Bodies(self, other, args,
              "physics_joint_pulley_create: An instance does not have an associated physics representation", &j))
    return;
  const float s = j.world->scale;
  const b2Vec2 groundA = Point(args, 2, s), groundB = Point(args, 4, s);
  const b2Vec2 anchorA = j.a->GetWorldPoint(b2Vec2(Arg_Float(args, 6), Arg_Float(args, 7)));
  const b2Vec2 anchorB = j.b->GetWorldPoint(b2Vec2(Arg_Float(args, 8), Arg_Float(args, 9)));
  float ratio = Arg_Float(args, 10);
  if (!PhysicsCheck(ratio > b2_epsilon, "ratio > b2_epsilon")) return;
  b2PulleyJointDef def;
  def.Initialize(j.a, j.b, groundA, groundB, anchorA, anchorB, ratio);
  def.collideConnected = Arg_Bool(args, 11);
  Made(result, PhysicsJoint_Register(j.world, def));
}

PHYSICS_BUILTIN(F_JointWheelCreate) {
  ResultReal(result, -1);
  JointBodies j;
  if (!Bodies(self, other, args, kNoBody, &j)) return;
  b2Vec2 axis(Arg_Float(args, 4), Arg_Float(args, 5));
  if (!PhysicsCheck(axis.LengthSquared() > 0, "axis length > 0")) axis.Set(1, 0);
  b2WheelJointDef def;
  def.Initialize(j.a, j.b, Point(args, 2, j.world->scale), axis);
  def.enableMotor = Arg_Bool(args, 6);
  def.maxMotorTorque = Arg_Float(args, 7);
  def.motorSpeed = Arg_Float(args, 8);
  def.collideConnected = Arg_Bool(args, 11);
  PhysicsJoint* joint = PhysicsJoint_Register(j.world, def);
  joint->frequency = Arg_Float(args, 9);
  joint->dampingRatio = Arg_Float(args, 10);
  joint->ApplySpring();
  Made(result, joint);
}

PHYSICS_BUILTIN(F_JointGearCreate) {
  ResultReal(result, -1);
  JointBodies j;
  if (!Bodies(self, other, args,
              "physics_joint_gear_create: An instance does not have an associated physics representation", &j))
    return;
  PhysicsJoint* first = PhysicsJoint_Find(Arg_Int32(args, 2));
  PhysicsJoint* second = PhysicsJoint_Find(Arg_Int32(args, 3));
  if (first == nullptr || second == nullptr) {
    RuntimeWarning("A joint does not exist");
    return;
  }
  auto turns = [](const b2Joint* joint) {
    return joint->GetType() == e_revoluteJoint || joint->GetType() == e_prismaticJoint;
  };
  if (!turns(first->joint) || !turns(second->joint)) return;
  const float ratio = Arg_Float(args, 4);
  // A ratio of 0 locks nothing; the library asserts a valid number only.
  PhysicsCheck(ratio != 0, "ratio != 0.0f");
  if (!PhysicsCheck(b2IsValid(ratio), "b2IsValid(ratio)")) return;
  b2GearJointDef def;
  def.bodyA = j.a;
  def.bodyB = j.b;
  def.joint1 = first->joint;
  def.joint2 = second->joint;
  def.ratio = ratio;
  def.collideConnected = false;
  Made(result, PhysicsJoint_Register(j.world, def));
}

PHYSICS_BUILTIN(F_JointWeldCreate) {
  ResultReal(result, -1);
  JointBodies j;
  if (!Bodies(self, other, args, kNoBody, &j)) return;
  b2WeldJointDef def;
  def.Initialize(j.a, j.b, Point(args, 2, j.world->scale));
  def.referenceAngle = -Arg_Float(args, 4) * kPhysicsPi / 180.0f;
  def.collideConnected = Arg_Bool(args, 7);
  PhysicsJoint* joint = PhysicsJoint_Register(j.world, def);
  joint->frequency = Arg_Float(args, 5);
  joint->dampingRatio = Arg_Float(args, 6);
  joint->ApplySpring();
  Made(result, joint);
}

PHYSICS_BUILTIN(F_JointFrictionCreate) {
  ResultReal(result, -1);
  JointBodies j;
  if (!Bodies(self, other, args, kNoBody, &j)) return;
  b2FrictionJointDef def;
  def.Initialize(j.a, j.b, Point(args, 2, j.world->scale));
  def.maxForce = Arg_Float(args, 4);
  def.maxTorque = Arg_Float(args, 5);
  def.collideConnected = Arg_Bool(args, 6);
  if (!PhysicsCheck(def.maxForce >= 0, "b2IsValid(force) && force >= 0.0f")) def.maxForce = 0;
  if (!PhysicsCheck(def.maxTorque >= 0, "b2IsValid(torque) && torque >= 0.0f")) def.maxTorque = 0;
  Made(result, PhysicsJoint_Register(j.world, def));
}

PhysicsJoint* ExistingJoint(RValue* args) {
  PhysicsJoint* joint = PhysicsJoint_Find(Arg_Int32(args, 0));
  if (joint == nullptr) RuntimeWarning("A joint does not exist");
  return joint;
}

PHYSICS_BUILTIN(F_JointEnableMotor) {
  PhysicsJoint* entry = ExistingJoint(args);
  if (entry == nullptr) return;
  b2Joint* joint = entry->joint;
  const bool on = Arg_Bool(args, 1);
  joint->GetBodyA()->SetAwake(true);
  joint->GetBodyB()->SetAwake(true);
  if (joint->GetType() == e_revoluteJoint) static_cast<b2RevoluteJoint*>(joint)->EnableMotor(on);
  if (joint->GetType() == e_prismaticJoint) static_cast<b2PrismaticJoint*>(joint)->EnableMotor(on);
  if (joint->GetType() == e_wheelJoint) static_cast<b2WheelJoint*>(joint)->EnableMotor(on);
}

PHYSICS_BUILTIN(F_JointGetValue) {
  if (PhysicsJoint* joint = ExistingJoint(args)) ResultReal(result, joint->GetValue(Arg_Int32(args, 1)));
}

PHYSICS_BUILTIN(F_JointSetValue) {
  if (PhysicsJoint* joint = ExistingJoint(args)) joint->SetValue(Arg_Int32(args, 1), Arg_Float(args, 2));
}

PHYSICS_BUILTIN(F_JointDelete) {
  if (Physics_World() == nullptr) return;
  PhysicsJoint_Destroy(Arg_Int32(args, 0));
}

const BuiltinSpec kPhysicsJoints[] = {
    {"physics_joint_distance_create", F_JointDistanceCreate, 7},
    {"physics_joint_rope_create", F_JointRopeCreate, 8},
    {"physics_joint_revolute_create", F_JointRevoluteCreate, 11},
    {"physics_joint_prismatic_create", F_JointPrismaticCreate, 13},
    {"physics_joint_pulley_create", F_JointPulleyCreate, 12},
    {"physics_joint_wheel_create", F_JointWheelCreate, 12},
    {"physics_joint_gear_create", F_JointGearCreate, 5},
    {"physics_joint_weld_create", F_JointWeldCreate, 8},
    {"physics_joint_friction_create", F_JointFrictionCreate, 7},
    {"physics_joint_enable_motor", F_JointEnableMotor, 2},
    {"physics_joint_get_value", F_JointGetValue, 2},
    {"physics_joint_set_value", F_JointSetValue, 3},
    {"physics_joint_delete", F_JointDelete, 1},
};

}  // namespace

void InitPhysicsJointFunctions() { Builtin_RegisterTable(kPhysicsJoints); }
