// What the client asks of the server about circles: one message each.
#pragma once

#include "core/game_api.h"

namespace game {
// (action, second, third): CIRCLE_ACTION, three texts as given. The actions
// are "create" (name, partner), "invite" (circle, player) and "kick",
// "promote", "demote" and "leave" (circle, member).
extern const Script circle_action;
// (list 1-3, entry key, price): CIRCLE_SHOP_PURCHASE.
extern const Script circle_shop_purchase;
// (): REQUEST_CIRCLE_BUFF_TIMES, answered with the running buffs.
extern const Script request_circle_buff_times;
// (): REQUEST_CIRCLE_COMP_DATA, answered with the competition's text.
extern const Script request_circle_comp_data;
// (action, answer, text): the three-field PROMPT_RESPONSE. Nothing in the
// client sends it; the server's circle questions are answered with
// prompt_response.
extern const Script circle_action_response;
}  // namespace game
