// What the item slots of the inventory and storage windows share: the
// pointer box, the GUI-skin suffix of their frames, emptying a slot, and
// the inventory drag. A dragged item stays in its slot until it is dropped,
// so ending a drag never has to put anything back.
#pragma once

#include "core/game_api.h"
#include "world/unit_world.h"

namespace game {

// Whether the value is a number whose whole part is at least 1. Anything
// else (a window or a player that does not exist reads as undefined) is no.
bool WholeAbove0(const Value& v);

// The cell's place on the inventory window's grid: `cx`, `cy`, then `x`, `y`.
void PlaceOnInventoryGrid(Me me);

// What a consumable or cosmetic cell does first in its step: it shows while
// the inventory window is up on its tab (a hidden cell fetches its tool
// tip's description again: `init` 0), takes the GUI skin and its grid place,
// counts its right-click delay down, and has the `focus` while neither the
// stats window nor the ability menu is being dragged.
void StepTabCell(Me me, int tab);

// The hover outline: red over any cell while an item is dragged (the
// inventory's drag, or with `storageDrag` the storage panel's), else yellow
// over a filled cell.
void DrawHoverOutline(Me me, bool storageDrag = false);

// Whether the pointer lies in the slot's 39 x 39 box from (x, y), in window
// pixels: the 40th column and row of a cell belong to no slot.
bool PointerOnSlot(Me me);

// "" when the player wears no GUI skin (or there is no player), else "_" and
// the skin's third word (a skin name without that word gives "_" alone).
Value GuiSkinSuffix();

// The sprite named `base` + `suffix`; -1 when the game has none of that name.
Value SkinnedSprite(const char* base, const Value& suffix);

// draw_sprite, except that a sprite index below 0 draws nothing: a skin's
// frame or an item whose picture the game lacks leaves an empty cell.
void DrawSpriteIfAny(const Value& sprite, const Value& frame, const Value& x, const Value& y);
// draw_sprite_ext at scale 1, angle 0, white, with the given alpha; the
// same rule.
void DrawSpriteFaded(const Value& sprite, const Value& x, const Value& y, const Value& alpha);

// The item's own picture at the slot's centre, at the current draw alpha.
void DrawItem(Me me, double offset = 20);
// The cell's frame (`sprite_index`) at alpha 0.85; leaves alpha 1 and black.
void DrawSlotFrame(Me me);
// A stacking item's count at the cell's top left, white over `shadow`.
void DrawStackCount(Me me);
// A storage cell: the frame, and the item with its count.
void DrawStoredCell(Me me);

// name "open", sprite "", count 0, unique "", in this order.
void EmptySlot(const Value& slot);
// One item out of the slot: the count lowered, or the slot emptied with
// the last one.
void TakeOneOff(Me me);
void TakeOneOff(const Value& slot);

// The idle inventory drag: nothing held.
void ClearItemDrag();
// A new consumable or cosmetic cell: hidden, under the window (depth
// -9999), masked by the slot sprite, its right click waiting 20 steps; it
// ends a drag but keeps the last unique id.
void StartTabCell(Me me);
// Takes this slot's item up into the drag (the slot keeps it).
void PickUpItem(Me me);
// The storage panel's own drag, the same way: `smoving`, `smovingitem` ...
// with the type "sto".
void ClearStorageDrag();
void PickUpStoredItem(Me me);

// Drops the dragged item here: into an empty slot it moves, with a filled
// one it swaps; name, sprite, count and unique travel with the item. When
// the source no longer holds what was picked up, nothing moves.
void DropItemHere(Me me);
// A consumable or cosmetic cell's left button: a press on a filled cell
// picks its item up, a release drops the inventory's drag here; either way
// the tool tip is fetched again for what the cell then holds.
void TabCellDrag(Me me);
void DropStoredItemHere(Me me);
// A new storage or storage-tab cell: hidden, at depth -9998, framed and
// masked by the slot sprite, with its count's shadow colour.
void StartStorageCell(Me me);

// Selling a stack asks how many first: the slot keeps the dialog's id in
// `numtosell`[0] and its own id in `numtosell`[1]. The answer (the slot's
// asynchronous dialog event) sells the stack when it is the whole count;
// any other number, a cancel or a word sells nothing. A single item sells
// at once.
void AskStackSale(Me me);
void AnswerStackSale(Me me);
// The sale of `units` of the slot's item: `shopn`, `sold` 1, and one
// SOLD_ITEM a unit, as the server sells and answers one item a request.
void SellSlot(Me me, double units = 1);

}  // namespace game
