// The prompt dialog's one instance: its record, its countdown, its drawing
// (the prompt_drawgui script) and user event 0, which carries the answer out
// according to `calling` and clears the dialog for the next question.
#include "chat/chat_log.h"
#include "circles/circle_requests.h"
#include "client/requests.h"
#include "client/save_messages.h"
#include "hud/prompt.h"
#include "inventory/equip_requests.h"
#include "systems/game_code.h"
#include "text/formatting.h"

namespace game {

GAME_VARS(type, auto_close, auto_timer, auto_action, auto_count, timer_bar_width, text, text_alt, active, width, height,
          startx, starty, calling, input_text, extra_info_one, extra_info_two, button_text_ok, color_background,
          color_input_background, color_input_highlight, color_input_text, color_button_background, color_button_text,
          color_button_hover, answer, timer_remaining, timer_remaining_percent, storage, circle, character, waiting,
          last_iwheel);

GAME_EVENT(obj_prompt, Create, 0) {
  // clang-format off
  SetEach(me, {{type, "yesno"}, {auto_close, 0}, {auto_timer, 0}, {auto_action, 0}, {auto_count, 0},
               {timer_bar_width, 0}, {text, ""}, {text_alt, ""}, {active, 0}, {depth, -9999999}, {width, 0},
               {height, 0}, {startx, 0}, {starty, 0}, {calling, 0}, {input_text, ""}, {extra_info_one, ""},
               {extra_info_two, ""}, {button_text_ok, "OK"}});
  // clang-format on
  me[color_background] = make_colour_rgb(174, 229, 254);
  me[color_input_background] = make_colour_rgb(244, 245, 247);
  me[color_input_highlight] = make_colour_rgb(190, 202, 214);
  me[color_input_text] = make_colour_rgb(0, 0, 0);
  me[color_button_background] = make_colour_rgb(174, 229, 254);
  me[color_button_text] = make_colour_rgb(0, 0, 0);
  me[color_button_hover] = make_colour_rgb(142, 202, 251);
  me[answer] = "";
}

// The countdown: a question of S seconds answers itself with `auto_action`
// in the (30 S + 1)-th step it spends open.
GAME_EVENT(obj_prompt, Step, 0) {
  if (!all_whole({me[auto_close], me[active]})) return;
  me[timer_remaining] = me[auto_timer] - me[auto_count];
  me[timer_remaining_percent] = me[timer_remaining] / me[auto_timer];
  me[timer_bar_width] = floor(me[timer_remaining_percent] * me[width]);
  if (me[auto_count] < me[auto_timer]) {
    me[auto_count] += 1;
  } else {
    me[answer] = me[auto_action];
    event_user(0);
  }
}

GAME_EVENT(obj_prompt, Draw, 64) { prompt_drawgui(); }

// ---------------------------------------------------------------------------
// User event 0: the answer, carried out by the question's name

namespace {

struct Question {
  const char* calling;
  void (*answer)(Me me, bool yes);
};

// A circle question's yes goes to the server as the circle request it asks
// for; the shop waits for the server's answer to a purchase.
void circle_member_action(Me me, bool yes, const char* action) {
  if (yes) circle_action(action, of(obj_player)[circle], me[extra_info_one]);
}

void circle_purchase(Me me, bool yes, int list) {
  if (!yes) return;
  circle_shop_purchase(list, string(me[extra_info_one]), real(me[extra_info_two]));
  of(obj_circleshop)[waiting] = 1;
}

const Question kQuestions[] = {
    // The typed name, trimmed, founds a circle with the player last picked
    // on the wheel once it is three characters or more. Only the confirm
    // button answers with a text: CANCEL (the number 0) founds nothing,
    // whatever was typed.
    {"circlecreate",
     [](Me me, bool) {
       if (!me[answer].IsString()) return;
       me[answer] = trim_text(me[input_text]);
       if (string_length(string(me[answer])) > 2) {
         circle_action("create", string(me[answer]), string(global[last_iwheel]));
       }
     }},
    {"circlecreatesecond", [](Me, bool yes) { prompt_response("create", yes ? 1 : 0); }},
    {"circleinvite",
     [](Me me, bool yes) {
       if (yes) circle_action("invite", string(me[extra_info_one]), string(me[extra_info_two]));
     }},
    {"circleinvited", [](Me, bool yes) { prompt_response("invite", yes ? 1 : 0); }},
    {"circlekick", [](Me me, bool yes) { circle_member_action(me, yes, "kick"); }},
    {"circlepromote", [](Me me, bool yes) { circle_member_action(me, yes, "promote"); }},
    {"circledemote", [](Me me, bool yes) { circle_member_action(me, yes, "demote"); }},
    {"circleleave",
     [](Me me, bool yes) {
       if (!yes) return;
       circle_action("leave", of(obj_player)[circle], of(obj_player)[character]);
       display_chat("", 2, "You left " + string(me[extra_info_one]));
     }},
    {"circleshop1", [](Me me, bool yes) { circle_purchase(me, yes, 1); }},
    {"circleshop2", [](Me me, bool yes) { circle_purchase(me, yes, 2); }},
    {"circleshop3", [](Me me, bool yes) { circle_purchase(me, yes, 3); }},
    {"hatfuse1",
     [](Me me, bool yes) {
       if (yes) fuse_hats(me[extra_info_one], me[extra_info_two]);
     }},
    {"weaponfuse1",
     [](Me me, bool yes) {
       if (yes) fuse_weapons(me[extra_info_one]);
     }},
    {"storageexit1",
     [](Me, bool yes) {
       if (yes) {
         of(obj_client)[storage] = 0;
         of(obj_inventory)[visible] = 0;
         save_state();
       } else {
         of(obj_inventory)[visible] = 1;
       }
     }},
    {"replay1",
     [](Me, bool yes) {
       if (yes) {
         send_replay();
       } else {
         of(obj_inventory)[visible] = 1;
       }
     }},
};

}  // namespace

// A yes is `answer` above 0.5; a name that is no question only clears the
// dialog.
GAME_EVENT(obj_prompt, Other, 10) {
  const Value question = me[calling];
  const bool yes = me[answer].Real() > 0.5;
  for (const Question& q : kQuestions) {
    if (question == q.calling) {
      q.answer(me, yes);
      break;
    }
  }
  // clang-format off
  SetEach(me, {{active, 0}, {type, ""}, {text, ""}, {text_alt, ""}, {auto_close, 0}, {auto_timer, 0}, {auto_action, 0},
               {answer, ""}, {calling, 0}, {auto_count, 0}, {extra_info_one, ""}, {extra_info_two, ""}});
  // clang-format on
}

}  // namespace game
