// The action family: builtins that express drag-and-drop actions, with the
// relative flag, the score, lives and health counters with their events and
// captions, and the slots of the one action particle system.
#pragma once

#include <cstdint>

// Registers the action builtins and resets the particle slots.
void InitActionFunctions();

// The action particle system (-1 when none) and its 16 type and 16 emitter
// slots (ids of the particle module, negative when empty).
inline constexpr int ACTION_PARTICLE_SLOTS = 16;
struct ActionParticleState {
  int32_t system = -1;
  int32_t types[ACTION_PARTICLE_SLOTS] = {};
  int32_t emitters[ACTION_PARTICLE_SLOTS] = {};
};
ActionParticleState& Action_Particles();

// Set when action_set_caption changes the caption settings; whoever shows
// the captions clears it.
bool& Action_CaptionsChanged();

// What the actions ask of the runner; unset entries do nothing.
struct ActionServices {
  // action_sleep's redraw: draws the room, presents the frame, starts the next.
  void (*redraw)() = nullptr;
};
ActionServices& Action_Services();
