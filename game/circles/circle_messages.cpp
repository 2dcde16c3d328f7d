// Circles, the players' guilds: the circle shop's lists and its wait for the
// server, circle buffs and their timers, the spawn-party fund, the roster,
// the funds and unlocks, invitations and errors. The circle windows own what
// these texts become; the handlers store them, clear the shop's wait and
// write the circle channel's lines (channel 2).
#include "chat/chat_log.h"
#include "circles/circle_competition.h"
#include "circles/circle_shop.h"
#include "circles/circles.h"
#include "client/server_messages.h"
#include "hud/prompt.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "text/words.h"
#include "windows/windows.h"
#include "world/object_bounds.h"

namespace game {

GAME_VARS(cslist, cb_target, cb_circle, cb_type, cb_onoff, cb_time, cb_name, server_attack_speed, server_cooldowns,
          scbt, ccbt, cbt_initial, buff, time, active_server_buff, active_server_buff_timer, spawnparty_balance,
          spawnparty_trigger, waiting, cc_cdata, sp_from, sp_amt, sp_bal, sp_trig, tmp_roster, data_twelve, ca_err,
          cg_amt, cai_action, cai_from, cai_circle, scm_msg, cul_list, circle, circle_funds, circle_unlocks);

namespace {

constexpr int kCircleChannel = 2;
constexpr const char* kUnlockClaimed = "Unlocked item is in your item claim.";
// A circle runs a handful of buffs at once; more timers than this would be
// the server's mistake, and each would stay for as long as its time says.
constexpr double kMostCircleBuffs = 1000;

void circle_line(const Value& text) { display_chat("", kCircleChannel, text); }

// The shop window stops waiting for the server's answer to a purchase.
void shop_answered() { of(obj_circleshop)[waiting] = 0; }

bool is_local_circle(const Value& name) { return name == of(obj_player)[circle]; }

}  // namespace

// ---------------------------------------------------------------------------
// The circle shop and its buffs

SERVER_MESSAGE(on_circle_shop_list) {
  me[cslist] = in.str();
  init_circle_shop(me[cslist]);
}

// A buff sponsored for the whole server (1), activated for a circle (2), or
// an unlockable bought (3). The fun buffs set the server's paces at once;
// nothing here sets them back (the server's events do).
SERVER_MESSAGE(on_circle_buff) {
  me[cb_target] = in.u8();
  me[cb_circle] = in.str();
  me[cb_type] = in.str();
  me[cb_onoff] = in.u8();
  me[cb_time] = in.u16();
  me[cb_name] = circle_shop_item_info(me[cb_type]);
  if (me[cb_type] == "fun>super" && all_whole({me[cb_onoff]})) {
    me[server_attack_speed] = 150;
    me[server_cooldowns] = 60;
  } else if (me[cb_type] == "fun>extreme" && all_whole({me[cb_onoff]})) {
    me[server_attack_speed] = 200;
    me[server_cooldowns] = 20;
  }
  if (me[cb_target] == 1) {
    circle_line(string(me[cb_circle]) + " Sponsored a Circle Buff for Server: " + string(me[cb_name]));
    if (is_local_circle(me[cb_circle])) shop_answered();
  }
  if (is_local_circle(me[cb_circle]) && me[cb_target] == 2) {
    shop_answered();
    circle_line("Activated Circle Buff: " + string(me[cb_name]));
  }
  if (is_local_circle(me[cb_circle]) && me[cb_target] == 3) {
    shop_answered();
    circle_line("Bought Circle Unlockable: " + string(me[cb_name]));
    circle_line(kUnlockClaimed);
  }
}

// One running timer, "kind:entry:time": the server's buff (1), a circle's
// buff (2, one more obj_circlebuff each), the spawn-party fund (0); or
// "cleared", which ends every buff.
SERVER_MESSAGE(on_circle_buff_times) {
  me[scbt] = in.str();
  const Value kind = get_word(me[scbt], 1, kColon);
  const Value entry = get_word(me[scbt], 2, kColon);
  const Value timer = get_word(me[scbt], 3, kColon);
  if (kind == "1") {
    of(obj_circleshop)[active_server_buff] = entry;
    of(obj_circleshop)[active_server_buff_timer] = real(timer);
  } else if (kind == "2") {
    if (RoomForInstance(obj_circlebuff, kMostCircleBuffs, "Circle buff " + string(entry) + " dropped",
                        "buffs already run")) {
      me[ccbt] = instance_create(0, 0, obj_circlebuff);
      of(me[ccbt])[buff] = entry;
      of(me[ccbt])[time] = real(timer);
    }
  } else if (kind == "0") {
    of(obj_circleshop)[spawnparty_balance] = real(entry);
    of(obj_circleshop)[spawnparty_trigger] = real(timer);
  } else if (me[scbt] == "cleared") {
    GAME_WITH(obj_circlebuff) { instance_destroy(); }
    of(obj_circleshop)[active_server_buff] = 0;
    of(obj_circleshop)[active_server_buff_timer] = 0;
  }
  // While the client has just started, each running buff is also
  // announced by its shown name.
  if (me[cbt_initial]) {
    if (kind == "1") display_chat("Active Circle Buff for Server", kCircleChannel, circle_shop_item_info(entry));
    if (kind == "2") display_chat("Active Circle Buff for Circle", kCircleChannel, circle_shop_item_info(entry));
  }
}

SERVER_MESSAGE(on_wait_clear) { shop_answered(); }

SERVER_MESSAGE(on_circle_comp_data) {
  me[cc_cdata] = in.str();
  init_cc_data(me[cc_cdata]);
}

// A contribution to the spawn-party fund (a circle's name, longer than two
// characters), or one of the party's notices ("p1" to "p3").
SERVER_MESSAGE(on_spawn_party_fund) {
  me[sp_from] = in.str();
  me[sp_amt] = in.u32();
  me[sp_bal] = in.u32();
  me[sp_trig] = in.u32();
  of(obj_circleshop)[spawnparty_balance] = me[sp_bal];
  of(obj_circleshop)[spawnparty_trigger] = me[sp_trig];
  if (string_length(string(me[sp_from])) > 2) {
    if (is_local_circle(me[sp_from])) shop_answered();
    circle_line(string(me[sp_from]) + " added " + string(format_commas(me[sp_amt])) + " to the Spawn Party Fund!");
  } else if (me[sp_from] == "p1") {
    circle_line("A Spawn Party has been fully funded");
    circle_line("and will begin in 10 minutes just east");
    circle_line("of the Castle Training Grounds!");
  } else if (me[sp_from] == "p2") {
    circle_line("A Spawn Party will begin in 5 minutes.");
  } else if (me[sp_from] == "p3") {
    circle_line("A Spawn Party will begin in 1 minute.");
  }
}

// ---------------------------------------------------------------------------
// The circle itself

SERVER_MESSAGE(on_circle_roster) {
  me[tmp_roster] = in.str();
  global[data_twelve] = me[tmp_roster];
  init_roster();
}

// A one-word error code; a text with a space in it is not shown.
SERVER_MESSAGE(on_circle_error) {
  me[ca_err] = in.str();
  if (string_count(" ", string(me[ca_err])) == 0) display_chat("Error", 5, string(me[ca_err]));
}

// A change of the funds, signed. Before the player stands in the world there
// are no funds to change.
SERVER_MESSAGE(on_circle_funds) {
  me[cg_amt] = in.s32();
  if (!instance_exists(obj_player)) {
    show_debug_message("Circle funds changed before the player is in the world; ignored");
    return;
  }
  of(obj_player)[circle_funds] = of(obj_player)[circle_funds] + me[cg_amt];
}

// An invitation to join a circle, or to found one with others: the window
// flashes and a yes/no question opens; its answer is the prompt's business.
SERVER_MESSAGE(on_circle_invite) {
  me[cai_action] = in.str();
  me[cai_from] = in.str();
  me[cai_circle] = in.str();
  Value calling;
  if (me[cai_action] == "invite") calling = "circleinvited";
  if (me[cai_action] == "create") calling = "circlecreatesecond";
  if (calling.IsUndefined()) return;
  window_flash(2, 5, 200);
  prompt("yesno", string(me[cai_from]) + " is inviting you to join " + string(me[cai_circle]), "Join?", 0, 0, 0,
         calling, 0, 0);
}

SERVER_MESSAGE(on_circle_unlock_msg) {
  me[scm_msg] = in.str();
  if (me[scm_msg] == kUnlockClaimed) shop_answered();
  circle_line(string(me[scm_msg]));
}

SERVER_MESSAGE(on_circle_unlocks) {
  me[cul_list] = in.str();
  of(obj_player)[circle_unlocks] = me[cul_list];
}

}  // namespace game
