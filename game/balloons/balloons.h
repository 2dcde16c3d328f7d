// Balloons: tying one to an owner (a player, a remote player, a monster, the
// balloon merchant or a stand), the limit the local player's account sets,
// letting them float away or pop, the time-out report, and the many-mini
// toy. An owner keeps `balloons` (a map from balloon id to balloon id),
// `balfix` (the fixture its balloons and anchors are bound with), `name` and
// `character`. A balloon is named by its in-world sprite name everywhere, on
// the wire too.
#pragma once

#include "core/game_api.h"

namespace game {
// (item name, owner): ties the balloon to the owner: an anchor 40 pixels
// above it (the merchant's off his hand), the balloon 100 above the anchor,
// a friction joint and a rope between them, one entry in the owner's map;
// USE_BALLOON when the owner is the local player. Works in the caller's
// `bic`, `balx`, `baly`, `balm` and `ba`. An owner that does not exist gets
// nothing.
extern const Script use_balloon;
// (owner) -> 1 while the owner holds fewer balloons than the account's
// status allows (status 1 or 10: 3, 95: 5, 99: 1000, any other: none).
extern const Script can_use_balloon;
// (owner, 1 or all, "f" or "p", sprite name): lets the owner's balloons
// float away ("f") or pop ("p"): with 1 the first whose sprite is the
// name (for "f" one not floating yet, and of the local player's only one
// reported to the server), with any other value every balloon.
extern const Script release_balloons;
// (sprite name): SEND_BALLOON_TIMEOUT.
extern const Script send_balloon_timeout;
// (item name, owner): a balloon tied as use_balloon ties one, on a rope
// alone, with a cage riding on it and one to five minis tumbling inside.
// The cage is kept in the caller's `manyminifix`.
extern const Script add_manymini;

// use_balloon on the server's word (another player's, a monster's, the
// merchant's balloons): an owner already holding the most balloons any
// account may carry gets no more (one debug line).
void TieServerBalloon(const Value& item, const Value& owner);

// What the balloon objects share.
//
// Whether the instance has its physics body: none in a room without a
// physics world, where the balloon objects leave their bodies alone.
bool HasBody(Me me);
// A room change gives the carried balloons new bodies without their ropes:
// they float away as if released.
void LetGoOnRoomChange(Me me);
// Turns the balloon towards its owner: upright when the owner is straight
// below.
void LeanTowardsOwner(Me me);
// Sends the balloon's time-out report once, when it is the local player's
// own, older than ten minutes, neither on a stand nor floating.
void ReportTimeOut(Me me);
// Takes the balloon out of its owner's map, while both still exist.
void LeaveOwner(Me me);
// Destroys the balloon's anchor, and with it the joints that hold it.
void CutAnchor(Me me);
// A balloon still tied when its owner went goes too, with its anchor: true
// when it did (its step then ends).
bool GoneWithOwner(Me me);
}  // namespace game
