// Balloons: how an item name gives the in-world sprite, how many balloons an
// account may carry, where a balloon is tied to its owner, and how long it
// lives. An item name is read as words: the kind ("Basic"), the colour
// ("Red", used lower-cased) and a third word ("Clear" for a clear balloon).
#pragma once

namespace game {

// A name looked up whole.
struct BalloonByName {
  const char* name;
  const char* sprite;
};

// Names that hold "Birthday" resolve only by these rows. The many-mini toy
// knows the first four alone.
inline constexpr BalloonByName kBirthdayBalloons[] = {
    {"[Event] Bleep Birthday Balloon", "spr_balloon_ruzer_bleep"},
    {"[Event] Clear Bleep Birthday Balloon", "spr_balloon_ruzer_bleep_clear"},
    {"[Event] Guardian Birthday Balloon", "spr_balloon_ruzer_guardian"},
    {"[Event] Clear Guardian Birthday Balloon", "spr_balloon_ruzer_guardian_clear"},
    {"[Event] Windmill Birthday Balloon", "spr_balloon_ruzer_windmill"},
    {"[Event] Clear Windmill Birthday Balloon", "spr_balloon_ruzer_windmill_clear_sheet"},
    {"[Event] Ship Birthday Balloon", "spr_balloon_ruzer_ship"},
    {"[Event] Clear Ship Birthday Balloon", "spr_balloon_ruzer_ship_clear_sheet"},
};
inline constexpr int kManyminiBirthdayBalloons = 4;

// "[Event]" names of no known event resolve whole (not for the many-mini toy).
inline constexpr BalloonByName kOtherEventBalloons[] = {
    {"[Event] Clear Cherry Pi2k Balloon", "spr_balloon_pi2k_cherry_clear"},
    {"[Event] Clear Lime Pi2k Balloon", "spr_balloon_pi2k_lime_clear"},
    {"[Event] Clear Lemon Pi2k Balloon", "spr_balloon_pi2k_lemon_clear"},
    {"[Event] Clear Blueberry Pi2k Balloon", "spr_balloon_pi2k_blueberry_clear"},
    {"[Event] Clear Pumpkin Pi2k Balloon", "spr_balloon_pi2k_pumpkin_clear"},
};

// A kind word and the start of its sprite name.
struct BalloonKind {
  const char* word;
  const char* prefix;
};

// Colour and clear suffix follow the prefix ("spr_balloon_basic_red_clear").
inline constexpr BalloonKind kPlainBalloonKinds[] = {
    {"Basic", "spr_balloon_basic_"}, {"Square", "spr_balloon_square_"}, {"Star", "spr_balloon_star_"},
    {"Nr.1", "spr_balloon_one_"},    {"Small", "spr_balloon_small_"},
};
// "[Event]" with these third words: the colour follows, never a suffix.
inline constexpr BalloonKind kEventBalloonKinds[] = {
    {"Halloween", "spr_balloon_halloween_"},
    {"Christmas", "spr_balloon_christmas_"},
};
// "[Special]" by its third word, the shape.
inline constexpr BalloonByName kSpecialBalloons[] = {
    {"Dog", "spr_balloon_special_dog"},
    {"Crescent", "spr_balloon_special_crescent"},
    {"Winged", "spr_balloon_special_winged"},
    {"Blob", "spr_balloon_special_blob"},
};
inline constexpr const char* kSmallBalloonKind = "Small";
inline constexpr const char* kClearWord = "Clear";

// How many balloons an account may carry, by its status.
struct BalloonLimit {
  int status;
  int most;
};
inline constexpr BalloonLimit kBalloonLimits[] = {{1, 3}, {10, 3}, {95, 5}, {99, 1000}};

// The owners whose name changes how their balloons hang.
inline constexpr const char* kBalloonStandName = "stand";
// The tie point: above an owner's origin; the merchant's off his hand.
inline constexpr double kTieAbove = 40;
inline constexpr double kMerchantTieRight = 13;
inline constexpr double kMerchantTieAbove = 38;
// A new balloon starts this far above its tie point, on a rope of a length
// drawn for each balloon, held back by friction at the tie point.
inline constexpr double kBalloonStartAbove = 100;
inline constexpr int kShortestRope = 85;
inline constexpr int kLongestRope = 115;
inline constexpr double kTieFrictionForce = 5;
// A stand's string runs down to the stand itself.
inline constexpr double kStandStringBelow = 40;

// A stand is dressed with five basic balloons of random colours.
inline constexpr int kStandBalloons = 5;
inline constexpr const char* kStandBalloonNames[] = {
    "Basic Red Balloon",  "Basic Blue Balloon", "Basic Yellow Balloon", "Basic Green Balloon",
    "Basic Pink Balloon", "Basic Sky Balloon",  "Basic Purple Balloon", "Basic Orange Balloon",
};

// The steps a balloon lives before it reports itself to the server (ten
// minutes at 30 steps a second), and the steps a released one floats.
inline constexpr double kBalloonReportAfter = 18000;
inline constexpr double kBalloonFloatSteps = 300;

// The most balloons the client ties to one owner on the server's word. An
// account carries five at most in play (staff more); the balloons of one
// owner all bump into each other, so each more costs every frame.
inline constexpr int kMostBalloonsHeld = 100;
// The most balloons in the room the client ties on the server's word, all
// owners together (those that float away count until they are gone); a
// crowded room, a hundred players with five each, holds 500.
inline constexpr int kMostTiedBalloons = 2000;

// The many-mini toy: the balloon it comes in, and how many minis tumble in
// its cage.
inline constexpr const char* kManyminiBalloon = "Basic Sky Clear Balloon";
inline constexpr int kFewestMinis = 1;
inline constexpr int kMostMinis = 5;

}  // namespace game
