// What the game-message fuzz target reads of the game's own sources: the
// dispatch table of the server's messages and the layout walk its frame
// checks every message with. Their paths live here alone.
#pragma once

#include "objects/obj_client/server_messages.h"
#include "systems/message_layout.h"
