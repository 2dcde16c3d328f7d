// The labels over a player: its name, the ability and status icons to the
// right of it, the subscription and staff badges to the left, and above it
// the circle tag, the title and the replay and trihard numerals. The local
// and the remote player draw them with one routine; where they differ is
// said once, in LabelRules.
#pragma once

#include "core/game_api.h"

namespace game {

// Where the badge left of the name stands.
enum class BadgePlace {
  kFromFlooredX,       // the local player: from `nax`, after the subscription badge
  kFromXBut96FromNax,  // a remote player: from its unfloored x, but status 96 from `nax`
  kStaffView,          // a hidden player seen by staff: from x, 15 left of the name, staff badges only
};

struct LabelRules {
  bool alpha_first;              // the draw alpha is set to 1 before the name
  bool name_measured_in_chat;    // the name's width is measured in font_chat whatever font draws it
  bool full;                     // icons, circle, title, numerals and subscription badge (not the staff view)
  bool sub_before_numerals;      // the subscription badge is drawn before the numerals
  bool advance_after_last_icon;  // `status_x` moves on after the last status icon too
  BadgePlace badge;
};

inline constexpr LabelRules kLocalLabels = {.alpha_first = false,
                                            .name_measured_in_chat = true,
                                            .full = true,
                                            .sub_before_numerals = false,
                                            .advance_after_last_icon = true,
                                            .badge = BadgePlace::kFromFlooredX};
inline constexpr LabelRules kRemoteLabels = {.alpha_first = true,
                                             .name_measured_in_chat = false,
                                             .full = true,
                                             .sub_before_numerals = true,
                                             .advance_after_last_icon = false,
                                             .badge = BadgePlace::kFromXBut96FromNax};
inline constexpr LabelRules kStaffViewLabels = {.alpha_first = true,
                                                .name_measured_in_chat = false,
                                                .full = false,
                                                .sub_before_numerals = false,
                                                .advance_after_last_icon = false,
                                                .badge = BadgePlace::kStaffView};

// Draws the labels of the player `me` and leaves the draw colour black (and,
// after a circle tag, a title or the remote player's name, the alpha 1 and
// the font font_chat). A sprite named from the player's values that does not
// exist is not drawn; a status icon still takes its place in the row.
void DrawPlayerLabels(Me me, const LabelRules& rules);

// The name tags show (`showtags`) while the pointer is over the player: over
// its sprite's width around x, and up to 100 pixels above its feet.
void HoverNameTag(Me me);

}  // namespace game
