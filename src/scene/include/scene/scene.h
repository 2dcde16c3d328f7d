// The scene: the current room drawn through the graphics layer each frame
// (background colour, backgrounds, tiles and instances by depth, foregrounds,
// for each view; then the GUI pass), with the draw events of objects; the
// tile builtins; what the drawing builtins read of instances.
#pragma once

#include <cstdint>

struct CInstance;
struct GR_InstanceImage;

// One frame of the current room (nothing without one or without a device):
// drawn into the application surface, which is then shown in the window's
// letterbox, then the GUI passes and the cursor sprite over it.
void GR_Room_Draw();

// How many frames showed the application surface by a copy in place of
// its quad (tests read it).
uint64_t Scene_AppSurfaceCopies();
// How many views left the room's colour out of their clear, as the first
// backdrop would hide all of it (tests read it).
uint64_t Scene_HiddenRoomColours();

// Moves classic views to their follow targets and works out the factors from
// the ports' bounding box to the application surface.
void GR_Views_Update();
// The scale from port pixels to application-surface pixels (1 without views).
void Scene_PortScale(float* sx, float* sy);

// The image of an instance as the drawing builtins read it (blend as an
// engine colour). False for a null instance.
bool Scene_InstanceImage(CInstance* instance, GR_InstanceImage* out);
// The current room's size; 0 x 0 without one.
void Scene_RoomSize(int32_t* width, int32_t* height);
// A path as draw_path draws it: at its own place (absolute), else moved so
// that it starts at (x, y); false when there is no such path.
bool Scene_DrawPath(int32_t path, float x, float y, bool absolute);

// Binds what the scene gives the areas below it (the rooms' cameras, the
// layers' particle systems, the room's size, what the drawing builtins read
// of instances and paths); the runner's wiring calls it at start-up.
void Scene_BindServices();

// The legacy tile builtins.
void InitTileFunctions();
// The tilemap drawing builtins (draw_tilemap, draw_tile), registered between
// the layer area's tilemap and tile-word builtins.
void InitTilemapDrawFunctions();
