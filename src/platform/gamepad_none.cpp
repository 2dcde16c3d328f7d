// No pads: the system offers no pad support.
#include "platform/gamepad.h"

namespace {

const PadBackend kNone{
    "none",
    [] { return false; },
    [] {},
    [] { return false; },
    [](int32_t, PadPortState*) { return false; },
    [](int32_t, int32_t*) { return false; },
    [](int32_t, uint16_t, uint16_t) {},
    [](PadDeviceInfo*, int32_t) { return 0; },
    [](int32_t, PadDeviceCaps*) { return false; },
    [](int32_t, PadDeviceState*) { return false; },
    [](int32_t) {},
};

}  // namespace

const PadBackend& Pad_None() { return kNone; }
