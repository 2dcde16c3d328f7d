// The containers draw from the runner's one generator.
#include "ds/containers.h"
#include "stdlib/random.h"

int32_t DS_RandomInt(int32_t n) { return int32_t(Random_Int(n)); }
