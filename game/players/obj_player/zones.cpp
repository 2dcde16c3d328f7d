// The zone the character stands in, by its x alone, and the sky colour that
// fades to the zone's over 100 frames; the Halloween tint; and the ears of
// the world's sounds, which follow the character.
#include <string_view>

#include "players/obj_player/player.h"
#include "systems/game_code.h"

namespace game {

GAME_VARS(area, area_fade, area_fval, area_newcol, color_grassland, color_forest, color_mountain, color_castle,
          color_desert, color_beach, color_halloween, halloween_fval, hfv, event_halloween);

namespace {

struct Zone {
  const char* name;
  double from, to;  // from inclusive; to inclusive unless `below_to`
  bool below_to = false;
};

// The bands of the world from west to east; the beach's band is the
// pirates' while their boss battle runs.
constexpr Zone kZones[] = {{"grassland", 0, 18300, true}, {"forest", 18300, 29888}, {"mountain", 29889, 40999},
                           {"castle", 41000, 49000},      {"desert", 49001, 70624}, {"beach", 70625, 90000}};

const Var& ZoneColour(const Value& zone) {
  if (zone == "forest") return color_forest;
  if (zone == "mountain") return color_mountain;
  if (zone == "castle") return color_castle;
  if (zone == "desert" || zone == "beachPirates") return color_desert;
  if (zone == "beach") return color_beach;
  return color_grassland;
}

}  // namespace

Value ZoneAt(const Value& at_x) {
  for (const Zone& zone : kZones) {
    if (at_x >= zone.from && (zone.below_to ? at_x < zone.to : at_x <= zone.to)) {
      if (std::string_view(zone.name) == "beach" && instance_exists(obj_bb)) return "beachPirates";
      return zone.name;
    }
  }
  return "unknown";
}

void ZoneAmbience(Me me) {
  const Value zone = ZoneAt(me[x]);
  if (zone == "unknown") {
    me[area] = zone;  // no fade starts, and a running one goes on
  } else if (!(me[area] == zone)) {
    me[area] = zone;
    me[area_fade] = 1;
    me[area_fval] = 0;
  }
  if (me[area_fade]) {
    me[area_newcol] = me[ZoneColour(me[area])];
    me[background_color] = merge_colour(me[background_color], me[area_newcol], me[area_fval]);
    me[area_fval] += 0.01;
  }
  if (me[area_fval] >= 1) {
    me[area_fval] = 0;
    me[area_fade] = 0;
    me[halloween_fval] = 0.99;
  }
  if (all_whole({global[event_halloween]}) && !me[area_fade]) {
    // The tint breathes between 0.75 and 0.99 of the zone's colour.
    if (me[halloween_fval] < 0.75) {
      me[hfv] = 1;
    } else if (me[halloween_fval] > 0.99) {
      me[hfv] = -1;
    }
    me[halloween_fval] += me[hfv] * 0.002;
    me[background_color] = merge_colour(me[color_halloween], me[area_newcol], me[halloween_fval]);
  }
  audio_listener_position(me[x], me[y], 0);
}

}  // namespace game
