// The friend and block lists hold lower-case names, built from the ":"-ended
// names of the character data; lookups ignore letter case.
#include "chat/name_lists.h"

#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(friendlist, friendlist_data, blocklist, blocklist_data, i, gifc_name, gifc_found, character, iarray, sprite,
          clients, mod_move);

namespace {

// (Re)builds the list in `list` from the names in `data`: one name before
// each ":" (a last name without one is left out).
void BuildList(Me me, const Var& list, const Var& data) {
  if (is_real(global[list]) && ds_exists(global[list], ds_type_list)) {
    ds_list_clear(global[list]);
  } else {
    global[list] = ds_list_create();
  }
  if (string_length(global[data]) > 1) {
    for (me[i] = 1; me[i] <= string_count(":", global[data]); me[i] += 1) {
      ds_list_add(global[list], string_lower(get_word(global[data], me[i], kColon)));
    }
  }
}

Value OnList(const Var& list, const Value& name) {
  return ds_list_find_index(global[list], string_lower(name)) == -1 ? 0 : 1;
}

}  // namespace

GAME_SCRIPT(init_friendlist) {
  BuildList(me, friendlist, friendlist_data);
  return 0;
}

GAME_SCRIPT(init_blocklist) {
  BuildList(me, blocklist, blocklist_data);
  return 0;
}

GAME_SCRIPT(is_friend) { return OnList(friendlist, args[0]); }

GAME_SCRIPT(is_blocked) { return OnList(blocklist, args[0]); }

GAME_SCRIPT(get_instance_from_character) {
  me[gifc_name] = args[0];
  me[gifc_found] = 0;
  const SameNameIgnoringCase wanted(me[gifc_name]);
  GAME_WITH(obj_player_dummy) {
    if (wanted(me[character])) {
      of(other)[gifc_found] = 1;
      return me[id];
    }
  }
  if (!me[gifc_found]) return "--";
  return 0;
}

GAME_SCRIPT(is_last) {
  const Value slots = of(obj_inventory)[iarray];
  int count = 0;
  for (int n = 1; n < array_length_1d(slots).Int(); ++n) {
    if (args[0] == of(slots[n])[sprite]) ++count;
  }
  return count > 1 ? 0 : 1;
}

GAME_SCRIPT(update_playerlist) {
  const auto client = of(obj_client);
  ds_list_clear(client[mod_move]);
  Value key = ds_map_find_first(client[clients]);
  for (int n = 0; n < ds_map_size(client[clients]); ++n) {
    const auto player = of(ds_map_find_value(client[clients], key));
    const Value name = player[character];
    if (!name.IsUndefined() && name != of(obj_player)[character]) ds_list_add(client[mod_move], name);
    key = ds_map_find_next(client[clients], key);
  }
  return 0;
}

}  // namespace game
