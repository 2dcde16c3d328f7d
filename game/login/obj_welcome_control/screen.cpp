// The login screen's controller, the one instance of rm_welcome at (0, 0):
// the run's first state, the game's sockets and the connection to the game
// server, the client version check and updater, and the screen's window
// drag, web-site link and drawing; the replies to the login and the
// registration are in replies.cpp.
#include <string>

#include "client/data/client_version.h"
#include "client/gamepad.h"
#include "client/requests.h"
#include "client/settings.h"
#include "login/game_server_link.h"
#include "login/login_messages.h"
#include "systems/game_code.h"
#include "systems/messages.h"
#include "text/words.h"

namespace game {

// The login screen's own state.
GAME_VARS(info, version_update, version_check, version_check_addon, skip_dns_addon, p_string, version_check_version,
          version_check_result, version_savefile, version_download, version_downloaded, version_size, version_result,
          version_error, file_whereto, updating, update_timer, update_complete, update_string, option, atlogin, vp,
          verc, event);
// The run's globals: the connection, the typed login, interface settings.
GAME_VARS(login_attempt_result, register_attempt_result, abl, hbar, reposition, connected, defoption, iabcd, focus,
          character, password, password_hide, client, clientudp, init_agi_base, init_agi, init_jump, init_leap,
          init_gravity, sounds, shopid, claims, titles, sec_cn, sec_un, grey, udp1, udp2, gamepad);
// The character's data, from the server.
GAME_VARS(spawn_x, spawn_y, status, credits, guip2, chatsize, init_bb_info, init_bb_info_e, potions, ss_pi, dinfo);
GAME_VARS(event_christmas, event_tembal, blocklist_data, friendlist_data);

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
  // clang-format off
  SetEach(global, {{login_attempt_result, 0}, {register_attempt_result, 0}, {abl, ""}, {hbar, ""}, {reposition, 0},
                   {connected, 0}, {defoption, 1}, {iabcd, 100}});
  // clang-format on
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
  // clang-format off
  SetEach(me, {{version_result, ""}, {file_whereto, ""}, {version_downloaded, 0}, {version_size, 0}, {updating, 0},
               {update_timer, 300}, {update_complete, 0}, {update_string, "Checking version..."}, {option, "login"}});
  // clang-format on

  SetEach(global, {{focus, "character"}, {character, ""}, {password, ""}, {password_hide, ""}});

  global[client] = network_create_socket(network_socket_tcp);
  global[clientudp] = network_create_socket(network_socket_udp);

  // clang-format off
  SetEach(global, {{init_agi_base, 0}, {init_agi, 0}, {init_jump, 0}, {init_leap, 0}, {init_gravity, 0}, {sounds, 1},
                   {shopid, 0}, {claims, ""}, {titles, 1}});
  // clang-format on

  global[sec_cn] = base64_encode(environment_get_variable("COMPUTERNAME"));
  global[sec_un] = base64_encode(environment_get_variable("USERNAME"));

  ConnectToGameServer();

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
