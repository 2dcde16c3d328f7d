// The test client's view of how the application surface reached the window
// and of the room colours the views left out, for units that print them.
#include "scene/scene.h"

uint64_t TestClient_AppSurfaceCopies() { return Scene_AppSurfaceCopies(); }
uint64_t TestClient_HiddenRoomColours() { return Scene_HiddenRoomColours(); }
