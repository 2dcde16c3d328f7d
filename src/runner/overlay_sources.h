// The debug overlay's sources (services/debug_overlay.h) bound to the text,
// graphics, input, window and audio areas and the game's header.
#pragma once

void Runner_BindOverlaySources();
