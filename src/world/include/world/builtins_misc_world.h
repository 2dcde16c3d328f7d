// The miscellaneous builtin family: events of instances, library functions,
// debug output, alarms, variables read and written by name, the game speed;
// its registrar also registers the date builtins.
#pragma once

#include <cstdint>

struct CInstance;

// Registers the whole family, in its fixed order.
void InitMiscWorldFunctions();

// User event n (Other, subtype n + 10) of self's object on self.
void Event_PerformUser(CInstance* self, CInstance* other, int32_t n);
// The running event of the running object's parent, on self.
void Event_Inherited(CInstance* self, CInstance* other);
