// What the player arranged on the client side goes to the server in two
// save messages: the inventory tabs, hotbar and combo bar as lists of
// "sprite:count:slot:unique[:locked];" entries, the equipped cosmetics, the
// interface settings and the window positions, and the gold collected since
// the last save.
#include "client/save_messages.h"

#include <string>

#include "chat/chat_log.h"
#include "systems/game_code.h"
#include "systems/messages.h"

namespace game {

GAME_VARS(connected, iarray, iarray2, iarray3, iarray4, carray, name, sprite, count, slot, unique, locked);
GAME_VARS(sounds, clouds, parallax, titles, chatsize, combo_key1, combo_key2, combo_key3, combo_key4, combo_key5,
          active_slot, csg, credits, ecosm, cbar_more, s1, cnt_sto, type, logout);
GAME_VARS(mount, equipped_weaponskin, equipped_hatskin, equipped_trailskin, equipped_airskin, equipped_hitskin,
          equipped_guiskin, equipped_balloonskin, equipped_platformskin, equipped_weaponeffect, equipped_finisher);

namespace {

// Which fields an entry of a tab carries.
enum class Entry { WithLock, Plain, Hotbar };

struct Tab {
  std::string list;
  int count = 0;
};

// The occupied slots of a window's slot array (from index 1; a slot named
// "open" is empty), as the server delivers the same tab at login.
Tab SlotList(const Value& slots, Entry form) {
  Tab tab;
  const int n = array_length_1d(slots).Int();
  for (int i = 1; i < n; ++i) {
    const auto s = of(slots[i]);
    if (s[name] == "open") continue;
    const Value amount = form == Entry::Hotbar ? Value("1") : string(s[count]);
    tab.list += std::string(string(s[sprite]).Text()) + ":" + amount.Text() + ":" + string(s[slot]).Text();
    if (form != Entry::Hotbar) tab.list += std::string(":") + string(s[unique]).Text();
    if (form == Entry::WithLock) tab.list += std::string(":") + string(s[locked]).Text();
    tab.list += ";";
    ++tab.count;
  }
  return tab;
}

Value Join(const char* separator, std::initializer_list<Value> parts) { return join(separator, parts); }

}  // namespace

GAME_SCRIPT(save_state) {
  if (global[connected]) {
    const auto inventory = of(obj_inventory);
    Outgoing message(to_server::SAVE_STATE);
    const Tab equipment = SlotList(inventory[iarray], Entry::WithLock);
    const Tab hotbar = SlotList(of(obj_hotbar)[iarray], Entry::Hotbar);
    const Tab consumables = SlotList(inventory[iarray2], Entry::Plain);

    const Value windows = Join("_", {string(of(obj_stats)[x]), string(of(obj_stats)[y]), string(of(obj_abilitymenu)[x]),
                                     string(of(obj_abilitymenu)[y]), string(inventory[x]), string(inventory[y]),
                                     string(of(obj_claim)[x]), string(of(obj_claim)[y])});
    const Value settings = Join(":", {string(global[sounds]), string(global[clouds]), string(global[parallax]),
                                      string(global[titles]), windows, string(of(obj_client)[chatsize])});
    const auto player = of(obj_player);
    me[ecosm] = Join(":", {player[mount], player[equipped_weaponskin], player[equipped_hatskin],
                           player[equipped_trailskin], player[equipped_airskin], player[equipped_hitskin],
                           player[equipped_guiskin], player[equipped_balloonskin], player[equipped_platformskin],
                           player[equipped_weaponeffect], player[equipped_finisher]});
    const Value bar = of(obj_combo)[carray];
    const Value comboBar =
        Join(":", {of(bar[1])[sprite], of(bar[2])[sprite], of(bar[3])[sprite], of(bar[4])[sprite], of(bar[5])[sprite]});
    const auto client = of(obj_client);
    me[cbar_more] = Join(":", {string(client[combo_key1]), string(client[combo_key2]), string(client[combo_key3]),
                               string(client[combo_key4]), string(client[combo_key5]), string(of(obj_combo)[x]),
                               string(of(obj_combo)[y]), string(of(obj_potions)[active_slot])});

    message.str(equipment.list + "__eo").u32(player[csg]).u32(player[credits]);
    message.u8(real(equipment.count)).u8(real(consumables.count));
    message.str(hotbar.list).str(consumables.list).str(settings).str(me[ecosm]).str(comboBar).str(me[cbar_more]);
    message.str("_eop");

    // The whole message and the runner's 12-byte frame header must go out;
    // otherwise the same bytes are sent again, up to three times. The
    // buffer is deleted once, after the last of them. A save that never
    // went out is the connection's loss, which the client's step reports.
    const Value whole_message = buffer_tell(message.buffer()) + 12;
    Value sent = message.send_and_keep();
    for (int attempt = 1; attempt <= 3 && sent != whole_message; ++attempt) {
      sent = message.send_and_keep();
      display_chat("Saving", 5, "Resending.. (" + string(attempt) + ")");
    }
  }
  of(obj_player)[csg] = 0;
  return 0;
}

GAME_SCRIPT(save_state_second) {
  if (!global[connected]) return 0;
  Outgoing message(to_server::SAVE_STATE_SECOND);
  const Tab cosmetics = SlotList(of(obj_inventory)[iarray3], Entry::Plain);
  me[s1] = "";
  me[cnt_sto] = 0;
  const Tab storage = SlotList(of(obj_inventory)[iarray4], Entry::Plain);
  me[s1] = storage.list;
  me[cnt_sto] = storage.count;
  message.u8(cosmetics.count).u8(me[cnt_sto]).str(cosmetics.list).str(me[s1]).str("_eop");
  message.send();
  return 0;
}

GAME_SCRIPT(quit_game) {
  me[type] = args[0];
  if (args[0] == "clean") {
    save_state();
    of(obj_client)[alarm][2] = 300;
  } else if (args[0] == "timeout") {
    of(obj_client)[alarm][3] = 300;
  }
  return 0;
}

}  // namespace game
