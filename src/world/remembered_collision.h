// The collision answers the game remembers of its instances between steps
// (world/unit_world.h, RememberedAnswer): one record for each instance that
// asked, owned by the instance.
#pragma once

struct CInstance;

// Frees what the instance remembers; the next question is asked afresh.
void RememberedCollision_Forget(CInstance* instance);
