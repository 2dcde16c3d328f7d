// The client's step counters and countdowns: the steps in the world, the
// resist timer, the time left of a timed server event, and the server's
// messages per period.
#include "client.h"
#include "systems/game_code.h"
#include "text/formatting.h"

namespace game {

GAME_VARS(online, cbt_initial, resisttimer, _remix_active, _remix_recount, _remix_secondsleft, _remix_texttime,
          _remix_end_datetime, _packet_timer, _packet_numsec, _packet_count);

void CountSteps(Me me) {
  me[online] += 1;
  if (me[online] >= 150) me[cbt_initial] = 0;
  if (global[resisttimer] > 0) global[resisttimer] -= 1;
}

void CountRemixTime(Me me) {
  if (!me[_remix_active]) return;
  if (me[_remix_recount] > 0) {
    me[_remix_recount] -= 1;
  } else {
    me[_remix_recount] = 10;
    me[_remix_secondsleft] = date_second_span(date_current_datetime(), me[_remix_end_datetime]);
    me[_remix_texttime] = minsec(me[_remix_secondsleft]);
  }
}

// A period runs from 1 to 29: the count of its messages is shown until the
// next one ends.
void CountMessageRate(Me me) {
  me[_packet_timer] += 1;
  if (me[_packet_timer] >= 30) {
    me[_packet_timer] = 1;
    me[_packet_numsec] = me[_packet_count];
    me[_packet_count] = 0;
  }
}

}  // namespace game
