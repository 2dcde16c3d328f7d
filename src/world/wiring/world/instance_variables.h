// The instance group of builtin variables: fields of the instance an access
// targets, with the side effects of setting them.
#pragma once

#include <cstdint>

// Registers the group in its fixed order (x is id 0); records the group's
// size as the instance-group boundary. The members other areas own are
// reserved in their places for those areas to provide: event_data,
// iap_data, the 28 physics variables (phy_rotation .. phy_col_normal_y) and
// display_aa.
void InstanceVariables_Register();
// The number of entries in the table when the instance group was complete.
int32_t InstanceVariables_Boundary();
