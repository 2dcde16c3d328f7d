// The emotes' scripts.
#include "cosmetics/emotes.h"

#include "chat/chat_log.h"
#include "inventory/inventory.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/words.h"

namespace game {

GAME_VARS(emotes, emote_info, earray, name, sprite, fav, tier, emoting, emote, sitting, confetticannon_shot);

namespace {

constexpr int kColumns = 7;
constexpr int kSlots = 48;
constexpr const char* kFieldNames[kColumns] = {"id", "sprite", "name", "desc", "loop", "tier", "speed"};

// A cell of the table; the real 0 where the row is shorter (the first
// table is one row holding a single -1).
Value Cell(const Value& table, int row, int column) {
  if (!(array_length_2d(table, row) > column)) return 0;
  return table.at(row, column);
}

int ColumnOf(const Value& field) {
  for (int c = 0; c < kColumns; ++c) {
    if (field == kFieldNames[c]) return c;
  }
  return -1;
}

// The emote key of an emote item: the item key without its "_icon".
Value EmoteOfItem(const Value& item) { return string_copy(item, 1, string_length(item) - 5); }

// An emote slot shows the emote: its name and tier from the table, its
// still frame ("_frame" after the key) as its picture.
void ShowEmote(const Value& slot, const Value& key, const Value& favourite) {
  const auto s = of(slot);
  s[name] = get_emote_info(key, "name");
  s[sprite] = key;
  s[fav] = favourite;
  s[sprite_index] = asset_get_index(string(key) + "_frame");
  s[tier] = real(get_emote_info(key, "tier"));
}

Value EmoteSlot(int i) { return inventory_slot(of(obj_emotes)[earray], i); }

}  // namespace

GAME_SCRIPT(save_emotes) {
  const Value rows = array_height_2d(global[emotes]);
  for (int i = 0; i < rows; ++i) {
    for (int c = 0; c < kColumns; ++c) global[emotes](i, c) = -1;
  }
  const Value text = global[emote_info];
  if (text == "") return 0;
  const double n = string_count(";", text).Real();
  const Fields records(text, kSemicolon);
  for (int i = 0; i < n; ++i) {
    const Fields record(records(i + 1), kColon);
    for (int k = 1; k <= kColumns; ++k) global[emotes](i, k - 1) = record(k);
  }
  return 0;
}

GAME_SCRIPT(get_emote_info) {
  const int column = ColumnOf(args[1]);
  const Value key = args[0];
  const Value table = global[emotes];
  Value result = "--";
  if (column < 0 || !table.IsArray()) return result;
  const int rows = array_height_2d(table).Int();
  for (int i = 0; i < rows; ++i) {
    if (Cell(table, i, 1) == key) result = Cell(table, i, column);
  }
  return result;
}

GAME_SCRIPT(populate_my_emotes) {
  const Value owned = of(obj_emotes)[emotes];
  const double n = string_count(";", owned).Real();
  if (n > kSlots) {
    show_debug_message("Owned emotes: " + string(n) + " records for " + string(kSlots) +
                       " slots; the ones past the last slot are left out");
  }
  const Fields records(owned, kSemicolon);
  for (int i = 1; i <= n && i <= kSlots; ++i) {
    const Value slot = EmoteSlot(i);
    if (slot.IsUndefined()) continue;
    const Fields record(records(i), kColon);
    ShowEmote(slot, record(1), real(record(2)));
  }
  return 0;
}

GAME_SCRIPT(can_learn_emote) {
  const Value key = EmoteOfItem(args[0]);
  Value answer = 1;
  GAME_WITH(obj_eslot) {
    if (Me{self}[sprite] == key) answer = 0;
  }
  return answer;
}

GAME_SCRIPT(learn_emote) {
  const Value item = args[0];
  Outgoing(to_server::LEARN_EMOTE).str(item).send();
  const Value key = EmoteOfItem(item);
  for (int i = 1; i <= kSlots; ++i) {
    const Value slot = EmoteSlot(i);
    if (slot.IsUndefined() || !(of(slot)[name] == "")) continue;
    ShowEmote(slot, key, 0);
    display_chat("", 4, "Learned Emote: " + string(get_emote_info(key, "name")));
    break;
  }
  return 0;
}

GAME_SCRIPT(do_emote) {
  const Value key = args[0];
  const auto player = of(obj_player);
  player[sprite_index] = asset_get_index(string(key));
  player[image_index] = 0;
  player[image_speed] = real(get_emote_info(key, "speed"));
  player[emoting] = 1;
  player[emote] = key;
  player[sitting] = 0;
  Outgoing(to_server::DO_EMOTE).str(key).send();
  return 0;
}

void EndEmoteWithItsAnimation(Me me) {
  if (!me[emoting]) return;
  const Value loops = real(get_emote_info(me[emote], "loop"));
  if (!(loops.IsNumber() && loops == 0)) return;
  me[emoting] = 0;
  me[sprite_index] = spr_character_idle;
  me[confetticannon_shot] = 0;
}

}  // namespace game
