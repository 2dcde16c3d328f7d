// The physics members of the instance group of builtin variables.
#pragma once

// Gives the twenty-eight physics variables the world reserves their
// accessors (after the instance group is registered).
void Physics_ProvideVariables();
