// The particle actions: one action particle system made on first use, whose
// types and emitters live in 16 + 16 numbered slots.
#include "action_builtins.h"
#include "actions/actions.h"

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "particles/particles.h"

ActionParticleState& Action_Particles() {
  static ActionParticleState state;
  return state;
}

namespace {

int32_t System() {
  ActionParticleState& s = Action_Particles();
  if (s.system < 0) s.system = ParticleSystem_Create();
  return s.system;
}

// The slot index argument, kept inside the table.
int Slot(RValue* args, int index) {
  const int32_t slot = Arg_Int32(args, index);
  return slot >= 0 && slot < ACTION_PARTICLE_SLOTS ? slot : -1;
}

// The type of a slot, created when the slot is negative; -1 for a bad slot.
int32_t TypeOfSlot(RValue* args, int index) {
  System();
  const int slot = Slot(args, index);
  if (slot < 0) return -1;
  int32_t& type = Action_Particles().types[slot];
  if (type < 0) type = ParticleType_Create();
  return type;
}

// The type a slot names as it stands (never created).
int32_t TypeAsIs(RValue* args, int index) {
  const int slot = Slot(args, index);
  return slot < 0 ? -1 : Action_Particles().types[slot];
}

void F_PartsystCreate(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t system = System();
  ParticleSystem_ClearParticles(system);
  ParticleEmitter_DestroyAll(system);
  ParticleSystem_SetDepth(system, Arg_Float(args, 0));
  ActionParticleState& s = Action_Particles();
  for (int i = 0; i < ACTION_PARTICLE_SLOTS; ++i) s.types[i] = s.emitters[i] = -1;
}

void F_PartsystDestroy(RValue&, CInstance*, CInstance*, int, RValue*) {
  ActionParticleState& s = Action_Particles();
  if (s.system >= 0) ParticleSystem_Destroy(s.system);
  s.system = -1;
}

void F_PartsystClear(RValue&, CInstance*, CInstance*, int, RValue*) { ParticleSystem_ClearParticles(System()); }

void F_ParttypeCreateOld(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t type = TypeOfSlot(args, 0);
  if (type < 0) return;
  ParticleType_SetShape(type, Arg_Int32(args, 1));
  ParticleType_SetSize(type, Arg_Float(args, 2), Arg_Float(args, 3), 0, 0);
  ParticleType_SetColour2(type, Arg_Int32(args, 4), Arg_Int32(args, 5));
}

void F_ParttypeCreate(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t type = TypeOfSlot(args, 0);
  if (type < 0) return;
  ParticleType_SetShape(type, Arg_Int32(args, 1));
  ParticleType_SetSprite(type, Arg_Int32(args, 2), true, false, false);
  ParticleType_SetSize(type, Arg_Float(args, 3), Arg_Float(args, 4), Arg_Float(args, 5), 0);
}

void F_ParttypeColour(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t type = TypeOfSlot(args, 0);
  if (type < 0) return;
  if (Arg_Int32(args, 1) != 0) {
    ParticleType_SetColour2(type, Arg_Int32(args, 2), Arg_Int32(args, 3));
  } else {
    ParticleType_SetColourMix(type, Arg_Int32(args, 2), Arg_Int32(args, 3));
  }
  const float a1 = Arg_Float(args, 4), a2 = Arg_Float(args, 5);
  ParticleType_SetAlpha3(type, a1, (a1 + a2) / 2, a2);
}

void F_ParttypeLife(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t type = TypeOfSlot(args, 0);
  if (type >= 0) ParticleType_SetLife(type, Arg_Int32(args, 1), Arg_Int32(args, 2));
}

void F_ParttypeSpeed(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t type = TypeOfSlot(args, 0);
  if (type < 0) return;
  ParticleType_SetSpeed(type, Arg_Float(args, 1), Arg_Float(args, 2), -Arg_Float(args, 5), 0);
  ParticleType_SetDirection(type, Arg_Float(args, 3), Arg_Float(args, 4), 0, 0);
}

void F_ParttypeGravity(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t type = TypeOfSlot(args, 0);
  if (type >= 0) ParticleType_SetGravity(type, Arg_Float(args, 1), Arg_Float(args, 2));
}

void F_ParttypeSecondary(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t type = TypeOfSlot(args, 0);
  if (type < 0) return;
  ParticleType_SetStep(type, Arg_Int32(args, 2), TypeAsIs(args, 1));
  ParticleType_SetDeath(type, Arg_Int32(args, 4), TypeAsIs(args, 3));
}

void F_PartemitCreate(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t system = System();
  const int slot = Slot(args, 0);
  if (slot < 0) return;
  int32_t& emitter = Action_Particles().emitters[slot];
  if (emitter < 0) emitter = ParticleEmitter_Create(system);
  ParticleEmitter_SetRegion(system, emitter, Arg_Float(args, 2), Arg_Float(args, 3), Arg_Float(args, 4),
                            Arg_Float(args, 5), Arg_Int32(args, 1), PS_DISTR_LINEAR);
}

void F_PartemitDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t system = System();
  const int slot = Slot(args, 0);
  if (slot >= 0 && Action_Particles().emitters[slot] >= 0)
    ParticleEmitter_Destroy(system, Action_Particles().emitters[slot]);
}

// The emitter of the slot, reporting when it was never created.
int32_t ExistingEmitter(RValue* args) {
  const int slot = Slot(args, 0);
  const int32_t emitter = slot < 0 ? -1 : Action_Particles().emitters[slot];
  if (emitter < 0) Error_Report("The particle emitter must first be created.", false);
  return emitter;
}

void F_PartemitBurst(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t system = System();
  const int32_t emitter = ExistingEmitter(args);
  if (emitter >= 0) ParticleEmitter_Burst(system, emitter, TypeAsIs(args, 1), Arg_Int32(args, 2));
}

void F_PartemitStream(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t system = System();
  const int32_t emitter = ExistingEmitter(args);
  if (emitter >= 0) ParticleEmitter_SetStream(system, emitter, TypeAsIs(args, 1), Arg_Int32(args, 2));
}

// No CD drive is ever present.
void F_CdNothing(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_CdAnswer(RValue& result, CInstance*, CInstance*, int, RValue*) { ResultReal(result, 0); }

const BuiltinSpec kActionParticles[] = {
    {"action_partsyst_create", F_PartsystCreate, 1, true},
    {"action_partsyst_destroy", F_PartsystDestroy, 0, true},
    {"action_partsyst_clear", F_PartsystClear, 0, true},
    {"action_parttype_create_old", F_ParttypeCreateOld, 6, true},
    {"action_parttype_create", F_ParttypeCreate, 6, true},
    {"action_parttype_color", F_ParttypeColour, 6, true},
    {"action_parttype_colour", F_ParttypeColour, 6, true},
    {"action_parttype_life", F_ParttypeLife, 3, true},
    {"action_parttype_speed", F_ParttypeSpeed, 6, true},
    {"action_parttype_gravity", F_ParttypeGravity, 3, true},
    {"action_parttype_secondary", F_ParttypeSecondary, 5, true},
    {"action_partemit_create", F_PartemitCreate, 6, true},
    {"action_partemit_destroy", F_PartemitDestroy, 1, true},
    {"action_partemit_burst", F_PartemitBurst, 3, true},
    {"action_partemit_stream", F_PartemitStream, 3, true},
    {"action_cd_play", F_CdNothing, 2, true},
    {"action_cd_stop", F_CdNothing, 0, true},
    {"action_cd_pause", F_CdNothing, 0, true},
    {"action_cd_resume", F_CdNothing, 0, true},
    {"action_cd_present", F_CdAnswer, 0, true},
    {"action_cd_playing", F_CdAnswer, 0, true},
};

}  // namespace

void Action_RegisterParticles() {
  ActionParticleState& s = Action_Particles();
  s = ActionParticleState{};
  Builtin_RegisterTable(kActionParticles);
}
