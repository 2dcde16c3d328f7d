// The world's roots for the object collector: every instance of the room's
// active and deactivated lists.
#pragma once

void World_InstallGCRoots();
