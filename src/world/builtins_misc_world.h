// The miscellaneous builtins that reach the world: events of instances,
// alarms, and variables read and written by name.
#pragma once

#include <cstdint>

struct CInstance;

void InitMiscWorldFunctions();

// User event n (Other, subtype n + 10) of self's object on self.
void Event_PerformUser(CInstance* self, CInstance* other, int32_t n);
