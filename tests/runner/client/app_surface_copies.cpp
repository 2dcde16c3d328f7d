// The test client's view of how the application surface reached the window,
// for units that print it.
#include "scene/scene.h"

uint64_t TestClient_AppSurfaceCopies() { return Scene_AppSurfaceCopies(); }
