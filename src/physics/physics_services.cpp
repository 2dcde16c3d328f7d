// The physics area's side of the world's hooks and of the physics instance
// variables.
#include "physics/physics.h"
#include "physics_fixture.h"
#include "physics_joints.h"
#include "physics_object.h"
#include "physics_world.h"
#include "world/physics_hooks.h"
#include "world/physics_variables.h"
#include "world/room.h"
#include "world/world_state.h"

namespace {

// A room entered from a template with the physics flag: its scale, its
// speed as update speed (a second-generation game's speed), its gravity.
void CreateRoomWorld(CRoom* room) {
  const int32_t speed = Game_Settings().secondGeneration ? PhysicsWorld_FrameSpeed() : room->speed;
  PhysicsWorld* world = PhysicsWorld_CreateFor(room, room->pixelToMetre, speed);
  if (world != nullptr) world->SetGravity(float(room->gravityX), float(room->gravityY));
}

void CreateBody(CInstance* instance, CRoom* room) { PhysicsObject_CreateFromObject(instance, room->physics); }

void Step(bool anyPath) {
  if (PhysicsWorld* world = PhysicsWorld_Current()) world->Update(PhysicsWorld_FrameSpeed(), anyPath);
}

PhysicsObject* Object(void* body) { return static_cast<PhysicsObject*>(body); }

void Read(void* body, PhysicsBodyState* state) {
  const PhysicsObject* object = Object(body);
  const b2Body* b = object->body;
  state->type = int32_t(b->GetType());
  state->awake = b->IsAwake();
  state->bullet = b->IsBullet();
  state->fixedRotation = b->IsFixedRotation();
  state->active = b->IsEnabled();
  state->x = b->GetPosition().x;
  state->y = b->GetPosition().y;
  state->angle = b->GetAngle();
  state->comX = b->GetWorldCenter().x;
  state->comY = b->GetWorldCenter().y;
  state->localComX = b->GetLocalCenter().x;
  state->localComY = b->GetLocalCenter().y;
  state->vx = b->GetLinearVelocity().x;
  state->vy = b->GetLinearVelocity().y;
  state->angularVelocity = b->GetAngularVelocity();
  state->mass = b->GetMass();
  // The library gives the inertia about the origin; the state holds it
  // about the centre.
  state->inertiaAtCentre = b->GetInertia() - b->GetMass() * b2Dot(b->GetLocalCenter(), b->GetLocalCenter());
  state->linearDamping = b->GetLinearDamping();
  state->angularDamping = b->GetAngularDamping();
  state->previousX = object->previousX;
  state->previousY = object->previousY;
}

void BindVariables() {
  PhysicsVariableServices& s = PhysicsVariable_Services();
  s.bodyOf = [](CInstance* instance) -> void* { return Body_Of(instance); };
  s.worldScale = [](float* scale) {
    const PhysicsWorld* world = PhysicsWorld_Current();
    if (world != nullptr) *scale = world->scale;
    return world != nullptr;
  };
  s.read = Read;
  s.setRotation = [](void* body, float degrees) { Object(body)->SetRotation(degrees); };
  s.setAngularVelocity = [](void* body, float degrees) { Object(body)->SetAngularVelocity(degrees); };
  s.setPosition = [](void* body, float x, float y) { Object(body)->SetPosition(x, y); };
  s.setLinearVelocity = [](void* body, float vx, float vy) { Object(body)->SetLinearVelocity(vx, vy); };
  s.setDamping = [](void* body, float angular, float linear) {
    Object(body)->body->SetAngularDamping(angular);
    Object(body)->body->SetLinearDamping(linear);
  };
  s.setBullet = [](void* body, bool on) { Object(body)->body->SetBullet(on); };
  s.setFixedRotation = [](void* body, bool on) { Object(body)->body->SetFixedRotation(on); };
  s.setActive = [](void* body, bool on) { Object(body)->body->SetEnabled(on); };
  s.collisionPointCount = [](CInstance* instance) {
    const PhysicsWorld* world = PhysicsWorld_Current();
    return world != nullptr ? world->CollisionPointCount(instance) : 0;
  };
  s.collisionPoint = [](CInstance* instance, int32_t n, float* x, float* y) {
    const PhysicsWorld* world = PhysicsWorld_Current();
    return world != nullptr && world->CollisionPoint(instance, n, x, y);
  };
  s.collisionNormal = [](CInstance* instance, int32_t n, float* x, float* y) {
    const PhysicsWorld* world = PhysicsWorld_Current();
    return world != nullptr && world->CollisionNormal(instance, n, x, y);
  };
}

}  // namespace

void Physics_BindServices() {
  WorldPhysicsHooks& hooks = World_PhysicsHooks();
  hooks.createRoomWorld = CreateRoomWorld;
  hooks.freeRoomWorld = PhysicsWorld_FreeOf;
  hooks.step = Step;
  hooks.createBody = CreateBody;
  hooks.destroyBody = PhysicsObject_Destroy;
  BindVariables();
}

void Physics_FreeAll() {
  PhysicsFixture_FreeAll();
  PhysicsJoint_FreeAll();
}
