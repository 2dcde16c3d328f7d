// The instance group of builtin variables: fields of the instance an access
// targets, with the side effects of setting them.
#pragma once

#include <cstdint>

#include "platform/ports.h"

// Registers the group in its fixed order (x is id 0); records the group's
// size as the instance-group boundary.
void InstanceVariables_Register();
// The number of entries in the table when the instance group was complete.
int32_t InstanceVariables_Boundary();

// What the group reads of the areas above the world.
#define INSTANCE_VARIABLE_PORTS(PORT)                                                        \
  /* iap_data: the map id of the store event being delivered (unbound: -1). */              \
  PORT(iapData, nullptr, int32_t())                                                         \
  /* display_aa: the multisample counts the display device offers (bits 2, 4, 8, 16; */     \
  /* unbound: 0). */                                                                        \
  PORT(displayAA, nullptr, int32_t())                                                       \
  /* event_data: the map id of the gesture or skeleton event being delivered (unbound: -1). */ \
  PORT(eventData, nullptr, int32_t())

struct InstanceVariableSources {
  INSTANCE_VARIABLE_PORTS(VESK_PORT_MEMBER)
};
InstanceVariableSources& InstanceVariable_Sources();
