// Item requests: fire and forget. A number given to a text field goes out
// as its text, and a u8 field takes the low 8 bits of the whole part.
#include "inventory/item_requests.h"

#include "systems/game_code.h"
#include "systems/messages.h"

namespace game {

GAME_VARS(level, resisttimer);

namespace {

Value SendText(int id, const Value& text) {
  Outgoing(id).str(string(text)).send();
  return 0;
}

}  // namespace

GAME_SCRIPT(sold_item) {
  Outgoing(to_server::SOLD_ITEM).str(string(args[0])).u8(real(args[1])).str(string(args[2])).send();
  return 0;
}

GAME_SCRIPT(use_stoken) { return SendText(to_server::USE_STOKEN, args[0]); }
GAME_SCRIPT(use_stoken_tier) { return SendText(to_server::USE_STOKEN_TIER, args[0]); }
GAME_SCRIPT(use_statreset) { return SendText(to_server::USE_STATRESET, args[0]); }
GAME_SCRIPT(use_invtoken) { return SendText(to_server::USE_INVTOKEN, args[0]); }
GAME_SCRIPT(use_bdr) { return SendText(to_server::USE_BDR, args[0]); }
GAME_SCRIPT(use_morph) { return SendText(to_server::USE_MORPH, args[0]); }
GAME_SCRIPT(use_voucher) { return SendText(to_server::USE_VOUCHER, args[0]); }
GAME_SCRIPT(use_atoken) { return SendText(to_server::USE_ATOKEN, args[0]); }
GAME_SCRIPT(use_remix) { return SendText(to_server::USE_REMIX, args[0]); }

// A level token lifts a player only up to its level.
GAME_SCRIPT(use_leveltoken) {
  const Value tokenLevel = real(args[0]);
  if (of(obj_player)[level] < tokenLevel) Outgoing(to_server::USE_LEVELTOKEN).u8(tokenLevel).send();
  return 0;
}

// The cool-down starts whatever became of the send.
GAME_SCRIPT(use_dotresist) {
  SendText(to_server::USE_DOTRESIST, args[0]);
  global[resisttimer] = 90;
  return 0;
}

GAME_SCRIPT(use_potion) {
  Outgoing(to_server::USE_POTION).u8(args[0]).send();
  return 0;
}

}  // namespace game
