// Drawing posed skeletons and the draw calls of the skeleton builtins.
#pragma once

#include <cstdint>

#include "skeleton_instance.h"

// Colour is the runner's 0xBBGGRR, alpha 0..1.
void Skeleton_DrawSlots(const skel::Skeleton& skeleton, uint32_t colour, float alpha);
// The box and every polygon, in the drawing colour.
void Skeleton_DrawBounds(const skel::SkeletonBounds& bounds);
// Names may be null (the first animation, the default skin). A given record
// keeps the animation and skin set on it; without one a temporary is used.
void Skeleton_DrawWith(const CSkeletonSprite& sprite, const char* animation, const char* skin, int32_t frame, float x,
                       float y, float xscale, float yscale, float angle, uint32_t colour, float alpha,
                       CSkeletonInstance* record);
void Skeleton_DrawTime(const CSkeletonSprite& sprite, const char* animation, const char* skin, float time, float x,
                       float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
void Skeleton_DrawInstance(const CSkeletonInstance& source, const char* animation, const char* skin, int32_t frame,
                           float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
void Skeleton_DrawCollision(const CSkeletonSprite& sprite, const char* animation, int32_t frame, float x, float y,
                            float xscale, float yscale, float angle);
