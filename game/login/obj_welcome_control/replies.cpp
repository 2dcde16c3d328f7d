// The login screen's networking event: the replies to the login and
// register requests, the character's data and the session's start. Data
// counts only from the game's own connection; a message that ends before
// its last field is dropped (its reader has said so once).
#include <initializer_list>
#include <span>
#include <string>

#include "client/data/client_version.h"
#include "client/gamepad.h"
#include "client/message_numbers.h"
#include "client/requests.h"
#include "client/settings.h"
#include "login/game_server_link.h"
#include "login/login_messages.h"
#include "players/remote_players.h"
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
    {"0", "Account not found."},     {"-1", "Account is banned."},        {"-3", "Bad account information."},
    {"-4", "Too many connections."}, {"-5", "Character already online."}, {"-6", "Game client outdated."},
    {"-7", "You are banned."},
};

// Field n of a text, as a text (stored as it came) or as a number.
Value Text(const Value& text, int n, int delimiter) { return get_word(text, n, delimiter); }
Value Number(const Value& text, int n, int delimiter) { return real(get_word(text, n, delimiter)); }

// A field of a delimited text and the global it is stored in.
enum Kind { kText, kNumber };
struct Field {
  const Var& variable;
  int n;
  Kind kind;
};

// Stores the fields of `text` one by one, in the table's order.
void StoreFields(const Value& text, int delimiter, std::initializer_list<Field> fields) {
  for (const Field& field : fields) {
    global[field.variable] = field.kind == kNumber ? Number(text, field.n, delimiter) : Text(text, field.n, delimiter);
  }
}

// Whether each number of `fields` in `text` fits the world
// (client/message_numbers.h); a reply holding one that does not is dropped
// whole with one debug line, `what` naming it.
bool NumbersFit(const char* what, const Value& text, std::span<const NumberInField> fields) {
  std::string problem;
  for (const NumberInField& field : fields) {
    if (field_fits_the_world(field, text, &problem)) continue;
    show_debug_message(std::string(what) + " dropped: " + problem);
    return false;
  }
  return true;
}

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
  StoreFields(rates, kColon,
              {{drop_rate, 1, kText},
               {cooldowns, 2, kText},
               {xp_rate, 3, kText},
               {respawns, 4, kText},
               {attack_speed, 5, kText},
               {debugging, 6, kText}});
  if (withBillboard) global[billboard] = Text(rates, 7, kColon);
}

void CharacterInfo(Me me, Incoming& in) {
  const Value location = in.str();
  const Value rates = in.str();
  const Value shop = in.str();
  const Value fields[] = {in.u8(), in.u8(), in.u32(), in.str(), in.str(), in.u8(), in.u32()};
  if (in.short_read() || !NumbersFit("Character info", location, kPlaceNumbers)) return;
  ForgetPassword(me);
  me[spnloc] = location;
  global[shopinfo] = shop;
  SetEach(global, {{status, fields[0]},
                   {level, fields[1]},
                   {xp, fields[2]},
                   {weapon, fields[3]},
                   {hat, fields[4]},
                   {islots, fields[5]},
                   {credits, fields[6]}});
  SplitRates(rates, false);
  me[spn_room] = Text(me[spnloc], 1, kHyphen);
  global[spawn_x] = Number(me[spnloc], 2, kHyphen);
  global[spawn_y] = Number(me[spnloc], 3, kHyphen);
  GoToSpawnRoom(me[spn_room]);
}

// The texts of a session start that are stored whole, fields 8 to 35 but
// the two numbers 30 and 31, in the message's order.
// clang-format off
const Var* const kStoredWhole[] = {
    &shopinfo,   &data_one,    &data_two,  &data_three,   &data_four,   &data_five,     &data_six,
    &data_seven, &data_eight,  &data_nine, &data_ten,     &data_skins,  &data_cbar,     &cbar_more,
    &real_stats, &act_stats,   &emote_info, &data_eleven, &data_twelve, &data_thirteen, &circle_shop,
    &initial_circle_unlocks,
};
// clang-format on
const Var* const kStoredAfterBossBattle[] = {&potions, &ss_pi, &dinfo, &collection};
void SplitSession(const Value& rates, const Value& settings) {
  SplitRates(rates, true);

  StoreFields(settings, kColon,
              // clang-format off
              {{settings_agi_base, 1, kNumber}, {settings_agi, 2, kNumber}, {settings_jump, 3, kNumber},
               {settings_leap, 4, kNumber}, {settings_gravity, 5, kNumber}, {settings_motd, 7, kText},
               {defoption, 8, kNumber}, {platcol, 9, kNumber}, {iabcd, 10, kNumber}, {pcnt, 6, kNumber}});
  // clang-format on

  // The character record, fields separated by ">"; its third field is the
  // spawn point "room-x-y".
  const Value record = global[data_one];
  StoreFields(record, kGreater, {{status, 1, kNumber}, {level, 2, kNumber}, {replay_level, 17, kNumber}});
  // Written in roman numerals over the player, thousands as repeated "M":
  // kept within what the world's messages keep it to.
  global[replay_level] = ReplayLevel(global[replay_level]);
  const Value spawn = Text(record, 3, kGreater);
  StoreFields(spawn, kHyphen, {{spawn_room, 1, kText}, {spawn_x, 2, kNumber}, {spawn_y, 3, kNumber}});
  StoreFields(record, kGreater, {{xp, 4, kNumber}, {weapon, 5, kText}, {hat, 6, kText}});

  static const Var* const skins[] = {&skin_sit,     &skin_mount,    &skin_weapon,       &skin_hat,
                                     &skin_trail,   &skin_air,      &skin_hit,          &skin_gui,
                                     &skin_balloon, &skin_platform, &skin_weaponeffect, &skin_finisher};
  for (int i = 0; i < 12; ++i) global[*skins[i]] = Text(global[data_skins], i + 1, kColon);

  StoreFields(record, kGreater, {{islots, 8, kNumber}, {credits, 9, kNumber}, {guip, 12, kText}});
  const Value gui_settings = global[guip];
  StoreFields(gui_settings, kColon,
              {{guip2, 5, kText},
               {chatsize, 6, kText},
               {sounds, 1, kNumber},
               {clouds, 2, kNumber},
               {parallax, 3, kNumber},
               {titles, 4, kNumber}});

  const Value events = global[data_nine];
  StoreFields(events, kColon,
              {{event_halloween, 1, kNumber},
               {event_doorbells, 2, kText},
               {event_christmas, 3, kNumber},
               {event_anniversary, 4, kNumber},
               {event_darkness, 5, kNumber},
               {event_tembal, 6, kNumber}});

  const Value lists = global[data_ten];
  StoreFields(lists, kSemicolon, {{blocklist_data, 1, kText}, {friendlist_data, 2, kText}});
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
  // The character record (stored whole as `data_one`) holds the spawn
  // point "room-x-y" as its third field.
  const Value spawnPoint = Fields(whole[1], char(kGreater))(3);
  if (!NumbersFit("Session start", settings, kMovementSettingNumbers) ||
      !NumbersFit("Session start", spawnPoint, kPlaceNumbers))
    return;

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
    RequestAnswered();
    RegisterResult(me, in);
  } else if (id == from_server::LOGIN_RESULT) {
    RequestAnswered();
    LoginResult(me, in);
  } else if (id == from_server::CHARACTER_INFO) {
    CharacterInfo(me, in);
  } else if (id == from_server::SESSION_START) {
    SessionStart(me, in);
  }
}

}  // namespace game
