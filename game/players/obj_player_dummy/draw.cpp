// A remote player's draw: nothing of it while the local player is in the
// other cut-scene state; otherwise where its worn hat sits this frame,
// worked out before anything is drawn, then its body section in one of
// three forms: a possessed player's bare body; the full form (body layers,
// hat and labels); or, for a player hidden by the blindness hat, nothing,
// or the staff view to a viewer of staff rank. The weapon-skin effects,
// the bolt and the arcs, which show in every form (a player without a
// sprite shows nothing else), follow the body section.
#include "players/hat_placement.h"
#include "players/player_body.h"
#include "players/player_hat.h"
#include "players/player_labels.h"
#include "systems/game_code.h"
#include "weapons/weapon_skin_effects.h"

namespace game {

GAME_VARS(possessed, hat, weapons, status);

namespace {

constexpr const char* kHidingHat = "spr_blind";
// Viewers above this rank see hidden players.
constexpr double kStaffRank = 90;

void DrawFullForm(Me me) {
  SetHitAlpha(me);
  DrawNoarkOverlay(me, me[weapons], false);
  DrawGlitchCopies(me, me[weapons]);
  DrawBody(me);
  DrawPotionFlash(me);
  DrawPlayerHat(me, kRemoteHat);
  DrawPlayerLabels(me, kRemoteLabels);
}

// What staff see of a hidden player: its body, hat, name and rank.
void DrawStaffView(Me me) {
  SetHitAlpha(me);
  DrawNoarkOverlay(me, me[weapons], false);
  DrawBody(me);
  DrawPlayerHat(me, kStaffViewHat);
  DrawPlayerLabels(me, kStaffViewLabels);
}

void DrawBodySection(Me me) {
  if (me[possessed]) {
    SetHitAlpha(me);
    DrawBody(me);
    return;
  }
  const bool hiding = me[hat] == kHidingHat;
  const bool seen_by_staff = Value(of(obj_player)[status]).Real() - kStaffRank > 1e-10;
  // Not even the trail's echoes of a player hiding from the viewer: they
  // would give it away.
  if (hiding && !seen_by_staff) return;
  DrawTrailEchoes(me);
  if (me[sprite_index] == -1) return;
  if (hiding) {
    DrawStaffView(me);
  } else {
    DrawFullForm(me);
  }
}

}  // namespace

GAME_EVENT(obj_player_dummy, Draw, 0) {
  if (!RemotePlayerShown(me)) return;
  PlaceRemoteHat(me);
  DrawBodySection(me);
  DrawWeaponSkinEffects(me, Wearer::kRemotePlayer);
}

}  // namespace game
