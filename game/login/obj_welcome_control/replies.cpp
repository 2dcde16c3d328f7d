// The login screen's networking event: the replies to the login and
// register requests, the character's data and the session's start. Data
// counts only from the game's own connection; a message that ends before
// its last field is dropped (its reader has said so once).
#include <string>

#include "client/data/client_version.h"
#include "client/gamepad.h"
#include "client/requests.h"
#include "client/settings.h"
#include "login/login_messages.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/words.h"

namespace game {

// The login screen's own state.
GAME_VARS(info, option, eventid, type, buff, event, register_result, login_result, login_info, spnloc, spn_room,
          chk2_cbar, chk2_inv, chk2_con, chk2_cos, chk2_sto);
// The run's globals: the connection, the typed login, interface settings.
GAME_VARS(defoption, iabcd, focus, character, password, password_hide, client, sounds, titles, gamepad, login_data);
// The character's data, from the server.
GAME_VARS(spawn_room, spawn_x, spawn_y, shopinfo, status, level, xp, weapon, hat, islots, credits, drop_rate, cooldowns,
          xp_rate, respawns, attack_speed, debugging, billboard, settings_agi_base, settings_agi, settings_jump,
          settings_leap, settings_gravity, pcnt, settings_motd, platcol, replay_level, guip, guip2, chatsize, clouds,
          parallax, init_bb_info, init_bb_info_e, potions, ss_pi, dinfo, collection);
GAME_VARS(data_one, data_two, data_three, data_four, data_five, data_six, data_seven, data_eight, data_nine, data_ten,
          data_skins, data_cbar, cbar_more, real_stats, act_stats, emote_info, data_eleven, data_twelve, data_thirteen,
          circle_shop, initial_circle_unlocks);
GAME_VARS(skin_sit, skin_mount, skin_weapon, skin_hat, skin_trail, skin_air, skin_hit, skin_gui, skin_balloon,
          skin_platform, skin_weaponeffect, skin_finisher, event_halloween, event_doorbells, event_christmas,
          event_anniversary, event_darkness, event_tembal, blocklist_data, friendlist_data);

namespace {

constexpr const char* kLoginRefusals[][2] = {
    {"0", "Account not found."},         {"-1", "Account is banned."},       {"-3", "Bad account information."},
    {"-4", "Too many connections."},     {"-5", "Character already online."}, {"-6", "Game client outdated."},
    {"-7", "You are banned."},
};

// Field n of a text, as a text (stored as it came) or as a number.
Value Text(const Value& text, int n, int delimiter) { return get_word(text, n, delimiter); }
Value Number(const Value& text, int n, int delimiter) { return real(get_word(text, n, delimiter)); }

// The spawn room is switched to only when the server names one of the
// world's rooms; anything else leaves the player on the login screen.
void GoToSpawnRoom(const Value& name) {
  const Value index = asset_get_index(name);
  if (index != rm_welcome && room_exists(index) && room_get_name(index) == name) {
    room_goto(index);
  } else {
    show_debug_message("The server named no room to spawn in: " + string(name));
  }
}

void RegisterResult(Me me, Incoming& in) {
  const Value result = in.u8();
  if (in.short_read()) return;
  me[register_result] = result;
  if (me[register_result] == 0) {
    me[info] = "Character name already taken.";
  } else if (me[register_result] == 1) {
    me[info] =
        "Successfully registered.#You are now required to join the#game's discord server listed on the website.#"
        "Once joined, send tembal a message with your#username and an email address.#Click the Vesk logo to open "
        "the website.";
    me[keyboard_string] = "";
    global[password] = "";
    global[password_hide] = "";
    global[focus] = "password";
    of(obj_welcome_control)[option] = "login";
  }
}

void LoginResult(Me me, Incoming& in) {
  const Value result = in.u8();
  const Value text = in.str();
  if (in.short_read()) return;
  me[login_result] = result;
  me[login_info] = text;
  if (me[login_result] == 0) {
    for (const auto& [code, message] : kLoginRefusals) {
      if (me[login_info] == code) {
        me[info] = message;
        break;
      }
    }
  } else if (me[login_result] == 1) {
    me[info] = "Successful login.";
    global[login_data] = get_word(me[login_info], 2, kSemicolon);
    character_data(get_word(global[login_data], 1, kColon));
  }
}

void ForgetPassword(Me me) {
  global[password] = "";
  global[password_hide] = "";
  me[keyboard_string] = "";
}

// The rates text: fields 1 to 6 (7, the billboard, only at a session start).
void SplitRates(const Value& rates, bool withBillboard) {
  global[drop_rate] = Text(rates, 1, kColon);
  global[cooldowns] = Text(rates, 2, kColon);
  global[xp_rate] = Text(rates, 3, kColon);
  global[respawns] = Text(rates, 4, kColon);
  global[attack_speed] = Text(rates, 5, kColon);
  global[debugging] = Text(rates, 6, kColon);
  if (withBillboard) global[billboard] = Text(rates, 7, kColon);
}

void CharacterInfo(Me me, Incoming& in) {
  const Value location = in.str();
  const Value rates = in.str();
  const Value shop = in.str();
  const Value fields[] = {in.u8(), in.u8(), in.u32(), in.str(), in.str(), in.u8(), in.u32()};
  if (in.short_read()) return;
  ForgetPassword(me);
  me[spnloc] = location;
  global[shopinfo] = shop;
  global[status] = fields[0];
  global[level] = fields[1];
  global[xp] = fields[2];
  global[weapon] = fields[3];
  global[hat] = fields[4];
  global[islots] = fields[5];
  global[credits] = fields[6];
  SplitRates(rates, false);
  me[spn_room] = Text(me[spnloc], 1, kHyphen);
  global[spawn_x] = Number(me[spnloc], 2, kHyphen);
  global[spawn_y] = Number(me[spnloc], 3, kHyphen);
  GoToSpawnRoom(me[spn_room]);
}

// The texts of a session start that are stored whole, fields 8 to 35 but
// the two numbers 30 and 31, in the message's order.
const Var* const kStoredWhole[] = {
    &shopinfo,   &data_one,    &data_two,  &data_three,   &data_four,   &data_five,     &data_six,
    &data_seven, &data_eight,  &data_nine, &data_ten,     &data_skins,  &data_cbar,     &cbar_more,
    &real_stats, &act_stats,   &emote_info, &data_eleven, &data_twelve, &data_thirteen, &circle_shop,
    &initial_circle_unlocks,
};
const Var* const kStoredAfterBossBattle[] = {&potions, &ss_pi, &dinfo, &collection};
void SplitSession(const Value& rates, const Value& settings) {
  SplitRates(rates, true);

  global[settings_agi_base] = Number(settings, 1, kColon);
  global[settings_agi] = Number(settings, 2, kColon);
  global[settings_jump] = Number(settings, 3, kColon);
  global[settings_leap] = Number(settings, 4, kColon);
  global[settings_gravity] = Number(settings, 5, kColon);
  global[settings_motd] = Text(settings, 7, kColon);
  global[defoption] = Number(settings, 8, kColon);
  global[platcol] = Number(settings, 9, kColon);
  global[iabcd] = Number(settings, 10, kColon);
  global[pcnt] = Number(settings, 6, kColon);

  // The character record, fields separated by ">"; its third field is the
  // spawn point "room-x-y".
  const Value record = global[data_one];
  global[status] = Number(record, 1, kGreater);
  global[level] = Number(record, 2, kGreater);
  global[replay_level] = Number(record, 17, kGreater);
  const Value spawn = Text(record, 3, kGreater);
  global[spawn_room] = Text(spawn, 1, kHyphen);
  global[spawn_x] = Number(spawn, 2, kHyphen);
  global[spawn_y] = Number(spawn, 3, kHyphen);
  global[xp] = Number(record, 4, kGreater);
  global[weapon] = Text(record, 5, kGreater);
  global[hat] = Text(record, 6, kGreater);

  static const Var* const skins[] = {&skin_sit,   &skin_mount,   &skin_weapon,  &skin_hat,
                                     &skin_trail, &skin_air,     &skin_hit,     &skin_gui,
                                     &skin_balloon, &skin_platform, &skin_weaponeffect, &skin_finisher};
  for (int i = 0; i < 12; ++i) global[*skins[i]] = Text(global[data_skins], i + 1, kColon);

  global[islots] = Number(record, 8, kGreater);
  global[credits] = Number(record, 9, kGreater);
  global[guip] = Text(record, 12, kGreater);
  global[guip2] = Text(global[guip], 5, kColon);
  global[chatsize] = Text(global[guip], 6, kColon);
  global[sounds] = Number(global[guip], 1, kColon);
  global[clouds] = Number(global[guip], 2, kColon);
  global[parallax] = Number(global[guip], 3, kColon);
  global[titles] = Number(global[guip], 4, kColon);

  const Value events = global[data_nine];
  global[event_halloween] = Number(events, 1, kColon);
  global[event_doorbells] = Text(events, 2, kColon);
  global[event_christmas] = Number(events, 3, kColon);
  global[event_anniversary] = Number(events, 4, kColon);
  global[event_darkness] = Number(events, 5, kColon);
  global[event_tembal] = Number(events, 6, kColon);

  global[blocklist_data] = Text(global[data_ten], 1, kSemicolon);
  global[friendlist_data] = Text(global[data_ten], 2, kSemicolon);
}

void SessionStart(Me me, Incoming& in) {
  Value lengths[5];
  for (Value& length : lengths) length = in.u16();
  const Value rates = in.str();
  const Value settings = in.str();
  Value whole[std::size(kStoredWhole)];
  for (Value& text : whole) text = in.str();
  const Value bossBattle = in.u8();
  const Value bossBattleExtra = in.u8();
  Value after[std::size(kStoredAfterBossBattle)];
  for (Value& text : after) text = in.str();
  if (in.short_read()) return;

  ForgetPassword(me);
  me[info] = "Logging in..";
  for (size_t i = 0; i < std::size(kStoredWhole); ++i) global[*kStoredWhole[i]] = whole[i];
  global[init_bb_info] = bossBattle;
  global[init_bb_info_e] = bossBattleExtra;
  for (size_t i = 0; i < std::size(kStoredAfterBossBattle); ++i) global[*kStoredAfterBossBattle[i]] = after[i];

  // The five texts whose lengths the server announced must have arrived
  // whole (counted in characters); otherwise the server is told and sends
  // the session again.
  me[chk2_cbar] = string_length(global[data_cbar]);
  me[chk2_inv] = string_length(global[data_two]);
  me[chk2_con] = string_length(global[data_five]);
  me[chk2_cos] = string_length(global[data_six]);
  me[chk2_sto] = string_length(global[data_thirteen]);
  bool mismatch = false;
  const Var* const checks[] = {&chk2_cbar, &chk2_inv, &chk2_con, &chk2_cos, &chk2_sto};
  for (int i = 0; i < 5; ++i) mismatch |= lengths[i] != me[*checks[i]];
  if (mismatch) {
    Outgoing message(to_server::SESSION_READY);
    message.u8(0);
    message.send();
    return;
  }
  SplitSession(rates, settings);
  GoToSpawnRoom(global[spawn_room]);
}

}  // namespace

GAME_EVENT(obj_welcome_control, Other, 68) {
  me[eventid] = ds_map_find_value(me[async_load], "id");
  me[type] = ds_map_find_value(me[async_load], "type");
  if (me[type] != network_type_data || me[eventid] != global[client]) return;
  me[buff] = ds_map_find_value(me[async_load], "buffer");
  Incoming in(me[buff].Int(), ds_map_find_value(me[async_load], "size").Int());
  me[event] = in.u8();
  if (in.short_read()) return;
  const Value id = me[event];
  if (id == from_server::REGISTER_RESULT) {
    RegisterResult(me, in);
  } else if (id == from_server::LOGIN_RESULT) {
    LoginResult(me, in);
  } else if (id == from_server::CHARACTER_INFO) {
    CharacterInfo(me, in);
  } else if (id == from_server::SESSION_START) {
    SessionStart(me, in);
  }
}

}  // namespace game
