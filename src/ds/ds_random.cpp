// The containers draw from the runner's one generator.
#include <cstdint>

#include "ds/ds_slot.h"

uint32_t Random_Int(int32_t n);

int32_t DS_RandomInt(int32_t n) { return int32_t(Random_Int(n)); }
