// A decoy: a monster's look that the server places and steers (walk, stop,
// jump, health). Between the server's reports it walks and falls on its
// own, stopped by steps, walls and the ground, and shows its health under
// it. It never ends itself: the server removes it.
#include "players/stat_values.h"
#include "systems/game_code.h"
#include "text/text_drawing.h"
#include "world/movers.h"

namespace game {

GAME_VARS(chki, chks, sd, hspd, mok, inair, chasing, jumpwait, vspd, jump, info_jumpwait, jumping, mcjt, remove, dead,
          hp, sight, target, targetx, moves, targetting, react, f, sprite, hit, htimer, percent, percent_text,
          percent_w, movement_speed, u, decoys);

namespace {

constexpr double kLabelLineColour = 32768;  // green at the decoy, shading to black

// The sprite of that name, or -1.
Value SpriteNamed(const Value& name) { return asset_get_index(name); }

// The facing as a number: the server's walk command stores the text of it.
Value Facing(Me me) { return real(me[sd]); }

void MoveSideways(Me me) {
  const Value facing = Facing(me);
  SteppingLoop(me, hspd, u, [&](const Value& ahead) {
    me[mok] = 0;
    me[chki] = instance_place(me[x] + ahead, me[y] - 1, obj_step_on);
    if (me[chki] == noone) {
      if (place_meeting(me[x] + ceil(me[u] * facing), me[y], obj_wall)) {
        me[hspd] = 0;
      } else {
        me[mok] = 1;
      }
    } else if (facing == 1) {
      // A step whose origin lies ahead stops it; one behind lets it on.
      if (of(me[chki])[x] > me[x] + me[u]) {
        me[hspd] = 0;
      } else {
        me[mok] = 1;
      }
    } else if (of(me[chki])[x] < me[x] - me[u]) {
      me[hspd] = 0;
    } else {
      me[mok] = 1;
    }
    if (me[mok]) me[x] += me[u] * sign(me[hspd]);
  });
}

void Fall(Me me) {
  const int passes = PixelPasses(me[vspd]);
  for (int i = 0; i < passes; ++i) {
    const Value dir = sign(me[vspd]);
    if (me[vspd] >= 0) {
      if (place_meeting(me[x], me[y] + dir, obj_step_on)) {
        me[vspd] = 0;
        me[inair] = 0;
        me[jumping] = 0;
      } else {
        me[y] += dir;
        me[inair] = 1;
      }
    } else if (place_meeting(me[x], me[y] + dir, obj_step_on)) {
      me[vspd] = 0;  // a ceiling ends the rise
    } else {
      me[y] -= 1;
      me[inair] = 1;
    }
  }
}

}  // namespace

GAME_EVENT(obj_decoy, Create, 0) {
  me[chki] = 0;
  me[chks] = 0;
  me[sd] = 1;
  for (const Var* zero :
       {&hspd,   &mok,  &inair, &chasing, &jumpwait, &vspd,    &jump,  &info_jumpwait, &jumping, &mcjt,
        &remove, &dead, &hp,    &sight,   &target,   &targetx, &moves, &targetting,    &react,   &f}) {
    me[*zero] = 0;
  }
  // clang-format off
  SetEach(me, {{sprite, "spr_blig"}, {hit, 0}, {htimer, 0}, {percent, 100}, {percent_text, "100%"}, {jumpwait, 0},
               {info_jumpwait, 0}, {jumping, 0}});
  // clang-format on
}

GAME_EVENT(obj_decoy, Destroy, 0) { ds_map_delete(of(obj_client)[decoys], me[id]); }

GAME_EVENT(obj_decoy, Step, 0) {
  if (me[inair]) {
    me[chks] = me[sprite] + "_jump";
  } else if (me[hspd] == 0) {
    me[chks] = me[sprite];
  } else {
    me[chks] = me[sprite] + "_walk";
  }
  const Value wanted = SpriteNamed(me[chks]);
  me[sprite_index] = sprite_exists(wanted) ? wanted : SpriteNamed(me[sprite]);
  const Value mask = SpriteNamed(me[sprite] + "_mask");
  me[mask_index] = sprite_exists(mask) ? mask : SpriteNamed(me[sprite]);
  me[image_xscale] = Facing(me);
  me[percent_text] = string(me[percent]) + "%";
  me[hspd] = me[chasing] ? Facing(me) * real(me[movement_speed]) : Value(0);
}

GAME_EVENT(obj_decoy, Step, 2) {
  // A kind with no sprite has no shape: it meets nothing and stays put.
  const bool shaped = HasCollisionShape(me);
  if (shaped) MoveSideways(me);
  ApplyFriction(me, hspd, f);
  if (shaped) Fall(me);
  if (me[vspd] < kFastestFall) me[vspd] += GravityLess(movement_setting(MovementSetting::gravity));
  me[x] = round(me[x] * 10) / 10;
  me[y] = round(me[y] * 10) / 10;
}

GAME_EVENT(obj_decoy, Draw, 0) {
  if (!sprite_exists(me[sprite_index])) return;
  draw_self();
  draw_set_colour(c_white);
  draw_set_font(font_emote_header);
  me[percent_w] = string_width(me[percent_text]);
  const Value half = floor(me[percent_w] / 2);
  draw_line_width_color(me[x], me[y] + 5, me[x] - half - 4, me[y] + 57, 1.5, kLabelLineColour, c_black);
  draw_line_width_color(me[x], me[y] + 5, me[x] + half + 4, me[y] + 57, 1.5, kLabelLineColour, c_black);
  draw_text_outline(me[x] - half, me[y] + 48, me[percent_text], c_black);
}

}  // namespace game
