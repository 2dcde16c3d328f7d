// The instance group of builtin variables: fields of the instance an access
// targets, with the side effects of setting them.
#pragma once

#include <cstdint>

// Registers the group in its fixed order (x is id 0); records the group's
// size as the instance-group boundary.
void InstanceVariables_Register();
// The number of entries in the table when the instance group was complete.
int32_t InstanceVariables_Boundary();
// Where iap_data reads the map id of the store event being delivered
// (unbound: -1).
void InstanceVariables_SetIapDataSource(int32_t (*source)());
// What display_aa reads: the display device's multisample counts.
void InstanceVariables_SetDisplayAASource(int32_t (*source)());
bool InstanceVariables_DisplayAASourceBound();
// Where event_data reads the map id of the gesture event being delivered
// (unbound: -1).
void InstanceVariables_SetEventDataSource(int32_t (*source)());
