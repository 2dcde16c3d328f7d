// A one-frame sprite with a rectangle mask, for collision tests.
#pragma once

#include <memory>
#include <optional>

#include "assets/sprite.h"

// Appends a `width` x `height` sprite whose bounding box is `box` (the whole
// image unless given) and answers its index.
inline int32_t AddBoxSprite(int32_t width, int32_t height, std::optional<BBox> box = std::nullopt) {
  auto sprite = std::make_unique<CSprite>();
  sprite->bbox = box.value_or(BBox{0, 0, width - 1, height - 1});
  sprite->width = width;
  sprite->height = height;
  sprite->numFrames = 1;
  sprite->precise = false;
  return Sprite_Append(std::move(sprite));
}
