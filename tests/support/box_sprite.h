// A one-frame sprite with a rectangle mask, for collision tests.
#pragma once

#include <memory>
#include <optional>
#include <vector>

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

// A `width` x `height` sprite of two precise frames: frame 0 solid over its
// whole box, frame 1 empty.
inline int32_t AddSolidThenEmptySprite(int32_t width, int32_t height) {
  auto sprite = std::make_unique<CSprite>();
  sprite->bbox = BBox{0, 0, width - 1, height - 1};
  sprite->width = width;
  sprite->height = height;
  sprite->numFrames = 2;
  sprite->precise = true;
  sprite->separateMasks = true;
  for (uint8_t bit : {1, 0}) {
    sprite->masks.push_back(CollisionMask{width * height, std::vector<uint8_t>(size_t(width * height), bit)});
  }
  sprite->masksReady = true;
  return Sprite_Append(std::move(sprite));
}
