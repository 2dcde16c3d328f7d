// The login screen's controller, the one instance of rm_welcome at (0, 0):
// the run's first state, the game's sockets and the connection to the game
// server, the client version check and updater, the login and registration
// replies, and the screen's window drag, web-site link and drawing.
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
GAME_VARS(info, version_update, version_check, version_check_addon, skip_dns_addon, p_string, version_check_version,
          version_check_result, version_savefile, version_download, version_downloaded, version_size,
          version_result, version_error, file_whereto, updating, update_timer, update_complete, update_string,
          option, atlogin, vp, verc, eventid, type, buff, event, register_result, login_result, login_info, spnloc,
          spn_room, chk2_cbar, chk2_inv, chk2_con, chk2_cos, chk2_sto);
// The run's globals: the connection, the typed login, interface settings.
GAME_VARS(login_attempt_result, register_attempt_result, abl, hbar, reposition, connected, defoption, iabcd, focus,
          character, password, password_hide, client, clientudp, init_agi_base, init_agi, init_jump, init_leap,
          init_gravity, sounds, shopid, claims, titles, sec_cn, sec_un, grey, udp1, udp2, gamepad, login_data);
// The character's data, from the server.
GAME_VARS(spawn_room, spawn_x, spawn_y, shopinfo, status, level, xp, weapon, hat, islots, credits, drop_rate,
          cooldowns, xp_rate, respawns, attack_speed, debugging, billboard, settings_agi_base, settings_agi,
          settings_jump, settings_leap, settings_gravity, pcnt, settings_motd, platcol, replay_level, guip, guip2,
          chatsize, clouds, parallax, init_bb_info, init_bb_info_e, potions, ss_pi, dinfo, collection);
GAME_VARS(data_one, data_two, data_three, data_four, data_five, data_six, data_seven, data_eight, data_nine,
          data_ten, data_skins, data_cbar, cbar_more, real_stats, act_stats, emote_info, data_eleven, data_twelve,
          data_thirteen, circle_shop, initial_circle_unlocks);
GAME_VARS(skin_sit, skin_mount, skin_weapon, skin_hat, skin_trail, skin_air, skin_hit, skin_gui, skin_balloon,
          skin_platform, skin_weaponeffect, skin_finisher, event_halloween, event_doorbells, event_christmas,
          event_anniversary, event_darkness, event_tembal, blocklist_data, friendlist_data);

namespace {

// The session's data that the world's start-up reads and that only a
// session start carries: empty until the server sends it, so that a login
// answered with the character's info alone still enters the world.
void SessionFirstValues() {
  for (const Var* text : {&guip2, &chatsize, &dinfo, &potions, &ss_pi, &blocklist_data, &friendlist_data}) {
    global[*text] = "";
  }
  for (const Var* number : {&spawn_x, &spawn_y, &event_christmas, &event_tembal, &init_bb_info, &init_bb_info_e}) {
    global[*number] = 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Create: the run's first state, the sockets, the connection and the version
// request. Nothing here waits for an answer.

GAME_EVENT(obj_welcome_control, Create, 0) {
  qel_release_mode(false);
  randomize();

  me[info] = "";
  global[login_attempt_result] = 0;
  global[register_attempt_result] = 0;
  global[abl] = "";
  global[hbar] = "";
  global[reposition] = 0;
  global[connected] = 0;
  global[defoption] = 1;
  global[iabcd] = 100;
  SessionFirstValues();

  me[version_update] = 0;
  me[version_check][0] = "";
  me[version_check_addon] = "";
  me[skip_dns_addon] = "";
  me[p_string][0] = "";

  // The parameters after the program's path, from element 0.
  const int count = parameter_count().Int();
  for (int i = 0; i < count; ++i) me[p_string][i] = parameter_string(i + 1);

  const Endpoints endpoints = ReadEndpoints();
  if (is_commandline("skip_dns")) me[skip_dns_addon] = "/skipping dns";
  if (is_commandline("skip_http_version_check")) {
    me[version_check_version] = kClientVersion;
    me[version_check_addon] = "/skipped http version check";
  } else {
    me[version_check][0] = http_get(endpoints.web_host + "/downloads/client/version.php");
  }

  me[version_download][0] = "";
  me[version_result] = "";
  me[file_whereto] = "";
  me[version_downloaded] = 0;
  me[version_size] = 0;
  me[updating] = 0;
  me[update_timer] = 300;
  me[update_complete] = 0;
  me[update_string] = "Checking version...";
  me[option] = "login";

  global[focus] = "character";
  global[character] = "";
  global[password] = "";
  global[password_hide] = "";

  global[client] = network_create_socket(network_socket_tcp);
  global[clientudp] = network_create_socket(network_socket_udp);

  global[init_agi_base] = 0;
  global[init_agi] = 0;
  global[init_jump] = 0;
  global[init_leap] = 0;
  global[init_gravity] = 0;
  global[sounds] = 1;
  global[shopid] = 0;
  global[claims] = "";
  global[titles] = 1;

  global[sec_cn] = base64_encode(environment_get_variable("COMPUTERNAME"));
  global[sec_un] = base64_encode(environment_get_variable("USERNAME"));

  // The server: the test server on the developer machine (a name that is
  // set; COMPUTERNAME is usually unset here), else the fixed address when
  // name look-ups are skipped, else the host name. The result is not kept:
  // the replies tell.
  const std::string& developer = endpoints.developer_machine;
  if (!developer.empty() && base64_decode(global[sec_cn]) == Value(developer)) {
    network_connect(global[client], endpoints.developer_server, endpoints.server_port);
  } else if (is_commandline("skip_dns")) {
    network_connect(global[client], endpoints.server_address, endpoints.server_port);
  } else {
    network_connect(global[client], endpoints.server_host, endpoints.server_port);
  }

  me[atlogin] = 1;
  global[grey] = 1;

  global[udp1] = network_create_socket_ext(network_socket_udp, 6511);
  global[udp2] = network_create_server(network_socket_udp, 6512, 1);

  global[gamepad] = 0;
  check_gamepad();
}

// ---------------------------------------------------------------------------
// Step: the end of a finished update, the window drag by the top strip, the
// web-site link on the logo, Esc to quit.

GAME_EVENT(obj_welcome_control, Step, 0) {
  if (me[atlogin] != 1) return;

  // The game ends on the 300th step after the download completed.
  if (me[update_complete] && me[update_timer] > 0) me[update_timer] -= 1;
  if (me[update_timer] == 0) game_end();

  const Value mouseX = window_mouse_get_x();
  const Value mouseY = window_mouse_get_y();
  if (mouseX >= 1 && mouseX < window_get_width() && mouseY < 15) {
    global[reposition] = mouse_check_button(mb_left) ? 1 : 0;
  }
  if (mouseX >= 250 && mouseX < 510 && mouseY >= 110 && mouseY < 270 && mouse_check_button_pressed(mb_left)) {
    url_open(ReadEndpoints().web_host + "/");
  }
  // The window hangs under the pointer, which stays in the strip.
  if (global[reposition]) {
    window_set_position(display_mouse_get_x() - window_get_width() / 2, display_mouse_get_y() - 10);
  }
  if (keyboard_check_pressed(vk_escape)) game_end();
}

// ---------------------------------------------------------------------------
// The HTTP event: the version reply, then the new client's download.

namespace {

bool Answered(const Value& httpStatus) { return httpStatus >= 200 && httpStatus < 300; }

// The web site's answer names the current version and the name to save the
// new client under. Only a completed request that the web server answered
// is a version: a failed or empty one tells nothing, and an outdated client
// still logs in (the server refuses it with "Game client outdated.").
void VersionReply(Me me, const Value& result, const Value& status, const Value& httpStatus) {
  if (status > 0) return;  // a progress report
  if (status < 0 || !Answered(httpStatus) || !result.IsString() || *result.Text() == '\0') {
    show_debug_message("The client version check got no answer (HTTP status " + string(httpStatus) + ")");
    return;
  }
  me[version_check_result] = result;
  me[version_check_version] = get_word(me[version_check_result], 1, kColon);
  me[version_savefile] = get_word(me[version_check_result], 2, kColon);
  if (me[version_check_version] == kClientVersion) return;

  me[version_update] = 1;
  me[file_whereto] = get_save_filename("", me[version_savefile]);
  if (me[file_whereto] == "") {
    game_end();
    return;
  }
  // The new client is only saved where the player chose; it is never
  // started from here.
  me[version_download][0] = http_get_file(ReadEndpoints().client_download, me[file_whereto]);
  me[updating] = 1;
}

void DownloadProgress(Me me, const Value& status, const Value& httpStatus) {
  me[version_size] = ds_map_find_value(me[async_load], "contentLength");
  if (status < 0 || (status == 0 && !Answered(httpStatus))) {
    me[version_result] = "Error.";
    me[version_error] = httpStatus;
  } else if (status == 0) {
    me[version_result] = "Update Complete. Game will close. Re-Open new client shown below.";
    me[update_complete] = 1;
  } else {
    me[version_downloaded] = ds_map_find_value(me[async_load], "sizeDownloaded");
    me[version_result] = "Downloading...";
  }
}

}  // namespace

GAME_EVENT(obj_welcome_control, Other, 62) {
  const Value request = ds_map_find_value(me[async_load], "id");
  const Value status = ds_map_find_value(me[async_load], "status");
  const Value httpStatus = ds_map_find_value(me[async_load], "http_status");
  if (request == me[version_check][0]) {
    VersionReply(me, ds_map_find_value(me[async_load], "result"), status, httpStatus);
  } else if (request == me[version_download][0]) {
    DownloadProgress(me, status, httpStatus);
  }
}

// ---------------------------------------------------------------------------
// The networking event: the replies to the login and register requests.
// Data counts only from the game's own connection; a message that ends
// before its last field is dropped (its reader has said so once).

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

// ---------------------------------------------------------------------------
// GUI draw: the status text, the download lines, the selected option's
// panel and the version line.

GAME_EVENT(obj_welcome_control, Draw, 64) {
  draw_set_colour(c_black);
  draw_set_font(font_hud_bars);
  draw_text(340, 375, string(me[info]));

  draw_text(5, 120, me[version_result]);
  if (me[version_downloaded] > 0 && me[version_size] > 0) {
    me[vp] = real(me[version_downloaded]) / real(me[version_size]) * 100;
    draw_text(5, 140, string(me[vp]) + "%");
  }
  draw_text(5, 160, me[file_whereto]);

  const Value selected = me[option];
  if (selected == "login" || selected == "register") {
    draw_sprite(spr_userpass, 0, 335, 317);
  } else if (selected == "credits") {
    draw_sprite(spr_control_credits, 0, 384, 320);
  } else if (selected == "control") {
    draw_sprite(spr_control_info, 0, 384, 320);
  }

  me[verc] = make_colour_rgb(142, 202, 251);
  draw_set_colour(me[verc]);
  draw_text(3, window_get_height() - 18,
            Value(kClientVersion) + string(me[version_check_addon]) + string(me[skip_dns_addon]));
}

}  // namespace game
