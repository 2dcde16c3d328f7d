// The "Graphic.." builtin family: colour and draw state, shapes and
// primitives, textures. Registered by the runner in its family order.
#pragma once

void InitGraphicsFunctions();

struct CInstance;
// Where the builtins read an instance's image_index (frames of -1 and below).
void Graphics_SetImageIndexSource(float (*imageIndexOf)(CInstance* self));
