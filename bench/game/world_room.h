// The current room of the client the game's benchmarks run in.
#pragma once

#include <cstdint>

#include "support/logged_in_client.h"

// A remote player's balloon fixture needs a room with physics.
using testing_support::GivePhysicsToTheRoom;
