// Leaderboards: the cache of boards by name, the requests waiting for their
// board's handle, and the upload and download results.
#pragma once

void Leaderboards_Init();
// Frees the cache and every waiting request.
void Leaderboards_Shutdown();
