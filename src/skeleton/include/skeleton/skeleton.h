// Skeleton sprites (sprite kind 2): skeletons with bones, slots, skins and
// animations, read from the sprite chunk or from ".json" and ".atlas" files,
// posed by the runner's frames, drawn, tested for collisions, and the
// skeleton builtins.
#pragma once

#include <cstdint>

#include "assets/sprite.h"
#include "core/program.h"

struct CInstance;

// Reads a kind-2 entry's texts and page image into its sprite. A skeleton
// that does not read leaves the sprite without skeleton (it draws nothing)
// and reports why on the debug console.
void Skeleton_LoadFromChunk(CSprite& sprite, const ChunkView& body);
// Loads "<name>.atlas" and "<name>.json" beside a ".json" path into a sprite
// and makes it a skeleton sprite; false when they do not read.
bool Skeleton_LoadFile(CSprite& sprite, const char* jsonPath);

// Sprite drawing of skeleton sprites: posed with the drawing instance's
// record when one is drawing, else with a temporary record.
void Skeleton_DrawSprite(const CSprite& sprite, int32_t frame, float xorigin, float yorigin, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colour, float alpha);

// The instance being drawn (its record poses the skeleton and receives the
// animation events); null after the drawing.
void Skeleton_SetDrawingInstance(CInstance* instance);
// The map id event_data reads during an animation event, -1 otherwise.
int32_t Skeleton_EventData();
// Binds the world's skeleton hooks: instance records (owned by their
// instances), image counts, boxes and collision tests.
void Skeleton_BindWorldHooks();

void InitSkeletonFunctions();
