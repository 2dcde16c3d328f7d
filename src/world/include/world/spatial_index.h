// The spatial index of the current room's instance boxes, the moved and
// to-check lists that feed it, and the collision-event pass of each frame.
#pragma once

#include <cstdint>

class RTree;
struct CInstance;

// Null until the first instance is filed (or outside the index mode).
// Maintenance below does nothing outside the index mode.
RTree* Collision_Tree();
// An empty tree and empty lists.
void Collision_ResetTree();
// A new tree holding every active instance of the room that takes part.
void Collision_RebuildTree();
// Drops the tree alone; the moved and to-check lists stay (a rebuild follows).
void Collision_DeleteTree();
// Frees the tree and empties the lists (end of the game, tests).
void Collision_FreeTree();
// A new instance of the room: filed under its box and queued for a check.
void Collision_AddInstance(CInstance* instance);
// Index entry of a moved instance: queued for the next flush and check.
void Collision_MarkInstanceMoved(CInstance* instance);
void Collision_MarkForCheck(CInstance* instance);
// Files the instance under its current box (or drops it when it no longer
// takes part).
void Collision_UpdateInstance(CInstance* instance);
void Collision_RemoveInstance(CInstance* instance);
// Brings the tree up to date; every index query runs it first.
void Collision_FlushMoved();
// Filed when its object asks for the index and it is neither marked nor
// deactivated.
bool Collision_TakesPart(const CInstance* instance);

// The collision-event pass: once per overlapping pair with a collision
// event, solid pairs put back to their previous places.
void HandleCollision();
int32_t& Collision_FrameCounter();
