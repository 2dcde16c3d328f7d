// A placed platform: the visible half of a platform the server announced
// (its collision companion is an obj_jump_through or obj_step_on with the
// same `unique`). Every platform makes the particle machinery of every
// skin when it is created, whatever its owner wears, and frees it all when
// it goes.
#include "systems/game_code.h"
#include "world/data/platform_effects.h"
#include "world/data/platform_skins.h"

namespace game {

GAME_VARS(type, owner, unique, ownerinst, character, stardrop_count, fishy_bg, fe_surface1, fe_surface2, onfire_sys,
          onfire_part, onfire_part_cinder, onfire_emit,                                               //
          partys_sys, partys_part, partys_part_glitter1, partys_part_glitter2, partys_part_glitter3,  //
          partys_part_glitter4, partys_part_glitter5, partys_part_glitter6, partys_part_glitter7, partys_emit,
          litup_sys, litup_part, litup_emit, ab_trail_sys, ab_trail_part, ab_trail_emit,            //
          fo_fog_sys, fo_fog_part, fo_fog_part2, fo_fog_emit,                                       //
          fo_crow_sys, fo_crow_part_left, fo_crow_part_right, fo_crow_emit,                         //
          fd_lightsnow_sys, fd_lightsnow_part, fd_lightsnow_emit, fd_chimney_sys, fd_chimney_part,  //
          fd_chimney_emit, fd_quicksnow_sys, fd_quicksnow_part_1, fd_quicksnow_part_2, fd_quicksnow_part_3,
          fd_quicksnow_part_4, fd_quicksnow_part_5, fd_quicksnow_emit, fd_quicksnow2_emit, fd_quicksnow3_emit);

namespace {

constexpr double kGlowSurfaceSize = 40;

// A new particle type with the look of the platform's row of that name, or
// of the player's effects' row where the platform shares it.
Value NewType(std::string_view name) {
  const Value type = part_type_create();
  for (const ParticleLook& look : kPlatformParticleLooks) {
    if (name == look.type) {
      ApplyParticleLook(type, look);
      return type;
    }
  }
  if (const ParticleLook* shared = FindParticleLook(name)) ApplyParticleLook(type, *shared);
  return type;
}

// Every type the platform makes, in the order they are freed.
const Var* const kPlatformTypes[] = {
    &onfire_part,          &onfire_part_cinder,   &partys_part,          &partys_part_glitter1, &partys_part_glitter2,
    &partys_part_glitter3, &partys_part_glitter4, &partys_part_glitter5, &partys_part_glitter6, &partys_part_glitter7,
    &litup_part,           &ab_trail_part,        &fo_fog_part,          &fo_fog_part2,         &fo_crow_part_left,
    &fo_crow_part_right,   &fd_lightsnow_part,    &fd_chimney_part,      &fd_quicksnow_part_1,  &fd_quicksnow_part_2,
    &fd_quicksnow_part_3,  &fd_quicksnow_part_4,  &fd_quicksnow_part_5,
};

// Each system with its emitters.
struct GroupEmitters {
  const Var* system;
  const Var* emitters[3];
};
const GroupEmitters kGroupEmitters[] = {
    {&onfire_sys, {&onfire_emit}},
    {&partys_sys, {&partys_emit}},
    {&litup_sys, {&litup_emit}},
    {&ab_trail_sys, {&ab_trail_emit}},
    {&fo_fog_sys, {&fo_fog_emit}},
    {&fo_crow_sys, {&fo_crow_emit}},
    {&fd_lightsnow_sys, {&fd_lightsnow_emit}},
    {&fd_chimney_sys, {&fd_chimney_emit}},
    {&fd_quicksnow_sys, {&fd_quicksnow_emit, &fd_quicksnow2_emit, &fd_quicksnow3_emit}},
};

}  // namespace

GAME_EVENT(obj_platform, Create, 0) {
  // The placement message fills these right after the platform exists.
  SetEach(me, {{type, ""}, {owner, ""}, {unique, ""}, {ownerinst, ""}});

  me[onfire_sys] = part_system_create();
  me[onfire_part] = NewType("onfire_part");
  me[onfire_part_cinder] = NewType("onfire_part_cinder");
  me[onfire_emit] = part_emitter_create(me[onfire_sys]);

  me[stardrop_count] = 0;
  me[fishy_bg] = make_colour_rgb(kFishyBackdrop[0], kFishyBackdrop[1], kFishyBackdrop[2]);

  me[partys_sys] = part_system_create();
  me[partys_part] = NewType("partys_part");
  for (const Var* glitter : {&partys_part_glitter1, &partys_part_glitter2, &partys_part_glitter3, &partys_part_glitter4,
                             &partys_part_glitter5, &partys_part_glitter6, &partys_part_glitter7})
    me[*glitter] = NewType(glitter->Name());
  me[partys_emit] = part_emitter_create(me[partys_sys]);

  me[fe_surface1] = surface_create(kGlowSurfaceSize, kGlowSurfaceSize);
  me[fe_surface2] = surface_create(kGlowSurfaceSize, kGlowSurfaceSize);

  me[litup_sys] = part_system_create();
  me[litup_part] = NewType("litup_part");
  me[litup_emit] = part_emitter_create(me[litup_sys]);

  me[ab_trail_sys] = part_system_create();
  me[ab_trail_part] = NewType("ab_trail_part");
  part_system_depth(me[ab_trail_sys], me[depth] - 1);
  me[ab_trail_emit] = part_emitter_create(me[ab_trail_sys]);

  // The fog in front of the local player and the crows behind, at the depth
  // the player has now.
  // (With no local player in the world yet, the platform's own depth.)
  const Value playerDepth = instance_exists(obj_player) ? Value(of(obj_player)[depth]) : Value(me[depth]);
  me[fo_fog_sys] = part_system_create();
  part_system_depth(me[fo_fog_sys], playerDepth - 1);
  me[fo_fog_part] = NewType("fo_fog_part");
  me[fo_fog_emit] = part_emitter_create(me[fo_fog_sys]);
  me[fo_fog_part2] = NewType("fo_fog_part2");

  me[fo_crow_sys] = part_system_create();
  part_system_depth(me[fo_crow_sys], playerDepth + 1);
  me[fo_crow_part_left] = NewType("fo_crow_part_left");
  me[fo_crow_part_right] = NewType("fo_crow_part_right");
  me[fo_crow_emit] = part_emitter_create(me[fo_crow_sys]);

  me[fd_lightsnow_sys] = part_system_create();
  me[fd_lightsnow_part] = NewType("fd_lightsnow_part");
  me[fd_lightsnow_emit] = part_emitter_create(me[fd_lightsnow_sys]);

  me[fd_chimney_sys] = part_system_create();
  me[fd_chimney_part] = NewType("fd_chimney_part");
  me[fd_chimney_emit] = part_emitter_create(me[fd_chimney_sys]);

  // Each driving flake leaves a glint every step and turns into a fast flake
  // when it dies.
  me[fd_quicksnow_sys] = part_system_create();
  for (const Var* flake :
       {&fd_quicksnow_part_1, &fd_quicksnow_part_2, &fd_quicksnow_part_3, &fd_quicksnow_part_4, &fd_quicksnow_part_5})
    me[*flake] = NewType(flake->Name());
  part_type_step(me[fd_quicksnow_part_1], 1, me[fd_quicksnow_part_5]);
  part_type_step(me[fd_quicksnow_part_2], 1, me[fd_quicksnow_part_5]);
  part_type_death(me[fd_quicksnow_part_1], 1, me[fd_quicksnow_part_2]);
  me[fd_quicksnow_emit] = part_emitter_create(me[fd_quicksnow_sys]);
  me[fd_quicksnow2_emit] = part_emitter_create(me[fd_quicksnow_sys]);
  me[fd_quicksnow3_emit] = part_emitter_create(me[fd_quicksnow_sys]);
}

// The local player's own personal platforms are opaque, everyone else's
// half transparent (names compared with case). The masks give the platform
// its box for others' distance tests; stone shares the grass mask.
GAME_EVENT(obj_platform, Step, 2) {
  if (me[type] == kPlatformKinds[0]) {
    me[image_alpha] = me[owner] == of(obj_player)[character] ? 1 : 0.5;
    me[mask_index] = spr_platform_personal;
  } else {
    me[mask_index] = spr_platform_public_grass;
  }
}

namespace {

void GiveBack(Me me) {
  for (const Var* type : kPlatformTypes) part_type_destroy(me[*type]);
  for (const GroupEmitters& group : kGroupEmitters) {
    for (const Var* emitter : group.emitters)
      if (emitter != nullptr) part_emitter_destroy(me[*group.system], me[*emitter]);
    part_system_destroy(me[*group.system]);
  }
  surface_free(me[fe_surface1]);
  surface_free(me[fe_surface2]);
}

}  // namespace

GAME_EVENT(obj_platform, Destroy, 0) { GiveBack(me); }

// A logout restarts the game, which runs no Destroy event but this one: a
// platform standing then gives back the same, or every session with one in
// sight would leave its machinery behind.
GAME_EVENT(obj_platform, Other, 3) { GiveBack(me); }

}  // namespace game
