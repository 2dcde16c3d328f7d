// The pad back end in use.
#include "platform/gamepad.h"

namespace {
const PadBackend* g_current = nullptr;
}

const PadBackend& Pad_Current() { return g_current != nullptr ? *g_current : Pad_SDL(); }
void Pad_SetBackend(const PadBackend* backend) { g_current = backend; }
