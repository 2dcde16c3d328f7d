// Moving items between the inventory tabs and storage, while the storage
// window is open. Nothing is sent: the next save carries the change.
#pragma once

#include "core/game_api.h"

namespace game {
// (inventory slot instance): its item into storage.
extern const Script store_item;
// (storage slot instance): its item back into the inventory.
extern const Script unstore_item;
// (key) -> 1 when a storage slot holds the item.
extern const Script storage_has;
// (key) -> the highest storage slot number holding the item, or 0.
extern const Script storage_locate;
}  // namespace game
