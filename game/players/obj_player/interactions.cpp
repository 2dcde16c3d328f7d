// The points the character can use where it stands: a hint for the CTRL key
// in the global `ctrltext`, and on CTRL the point's request to the server.
// The first point in reach wins: flag, dojo, shop, merchant, respawn point,
// action block, PvP heal point; then the doorbells have their say.
#include <limits>

#include "client/report_messages.h"
#include "client/save_messages.h"
#include "combat/combat_requests.h"
#include "monsters/monsters.h"
#include "players/obj_player/player.h"
#include "systems/game_code.h"
#include "world/world_markers.h"
#include "world/world_requests.h"

namespace game {

GAME_VARS(openworld, active, ctrltext, spwnflag, name, level, storage, shopid, shopping, canuse, status, actions,
          actions_block, event_halloween, gamepad);

namespace {

// Within this distance of a point its offer shows (the respawn point wants
// strictly less); the doorbell wants strictly less than kDoorbellReach.
constexpr double kReach = 80;
constexpr double kDoorbellReach = 20;

bool CtrlPressed() {
  return keyboard_check_pressed(vk_control) || gamepad_button_check_pressed(global[gamepad], gp_padu);
}

// The distance from the character's box to the nearest instance of
// `object`; a point the room does not have is out of reach, and so is one
// the nearest-instance query cannot find from where the character stands
// (past about 1.8e19 pixels its squared distance is beyond its range).
double DistanceTo(Me me, double object) {
  if (!instance_exists(object)) return std::numeric_limits<double>::infinity();
  const Value nearest = instance_nearest(me[x], me[y], object);
  if (!is_instance(nearest)) return std::numeric_limits<double>::infinity();
  return distance_to_point(of(nearest)[x], of(nearest)[y]).Real();
}

bool Within(double distance, double reach) { return distance - reach <= 1e-10; }

void ToggleShopping(Me me) { me[shopping] = me[shopping] ? 0 : 1; }

// A shop: the "Zudir" shop serves level 100 only, and below it keeps the
// hint of the frame before.
void Shop(Me me) {
  me[shopid] = instance_nearest(me[x], me[y], obj_shop);
  const Value shop_name = of(me[shopid])[name];
  if (shop_name == "Zudir" && !(me[level] == 100)) return;
  global[ctrltext] = "CTRL to shop.";
  if (CtrlPressed()) {
    ToggleShopping(me);
    me[shopid] = instance_nearest(me[x], me[y], obj_shop);
  }
}

bool StorageOpen() { return static_cast<bool>(of(obj_client)[storage]); }

// The chain; true when a point took the frame.
bool OfferNearestPoint(Me me) {
  if (Within(DistanceTo(me, obj_flag), kReach)) {
    global[ctrltext] = "CTRL to save spawn.";
    if (CtrlPressed()) {
      me[spwnflag] = instance_nearest(me[x], me[y], obj_flag);
      save_spawn(of(me[spwnflag])[name]);
      save_state();
    }
    return true;
  }
  if (Within(DistanceTo(me, obj_dojo), kReach) && me[level] == 100) {
    global[ctrltext] = "CTRL to boost Hybrid Abilities.";
    if (CtrlPressed()) of(obj_hybrid)[visible] = !of(obj_hybrid)[visible];
    return true;
  }
  if (Within(DistanceTo(me, obj_shop), kReach) && !StorageOpen()) {
    Shop(me);
    return true;
  }
  if (instance_exists(obj_merchant) && Within(DistanceTo(me, obj_merchant), kReach) && !StorageOpen()) {
    const Value merchant = instance_nearest(me[x], me[y], obj_merchant);
    if (of(merchant)[canuse]) {
      global[ctrltext] = "CTRL to shop.";
      if (CtrlPressed()) ToggleShopping(me);
    }
    return true;
  }
  if (DistanceTo(me, obj_gmrespawn) < kReach && me[status] > 90) {
    global[ctrltext] = "CTRL to spawn back down to map.";
    if (CtrlPressed()) use_warp("grassland");
    return true;
  }
  if (place_meeting(me[x], me[y], obj_action_block)) {
    me[actions] = 1;
    me[actions_block] = instance_nearest(me[x], me[y], obj_action_block);
    global[ctrltext] = "";
    // The keyboard's CTRL only.
    if (is_action() && required_action() == 8 && keyboard_check_pressed(vk_control)) send_action(8);
    return true;
  }
  if (place_meeting(me[x], me[y], obj_pvpheal)) {
    global[ctrltext] = "CTRL to heal. PvE disabled for 5 minutes.";
    if (CtrlPressed()) send_pvpheal();
    return true;
  }
  return false;
}

}  // namespace

void NearbyPoints(Me me) {
  if (!all_whole({me[openworld]}) || Impaired(me) || of(obj_prompt)[active]) return;
  if (OfferNearestPoint(me)) return;
  global[ctrltext] = "";
  SetEach(me, {{shopping, 0}, {shopid, 0}, {actions, 0}, {actions_block, -1}});
}

void Doorbells(Me me) {
  const bool at_doorbell = DistanceTo(me, obj_doorbell) < kDoorbellReach;
  if (all_whole({global[event_halloween]}) && !Impaired(me) && !of(obj_prompt)[active]) {
    if (at_doorbell) {
      global[ctrltext] = "CTRL to knock.";
      if (CtrlPressed()) event_doorbell_knock();
    } else {
      global[ctrltext] = "";
    }
  }
  // While the elder spirit lives, a knock reaches it whatever the event.
  if (CtrlPressed() && elder_alive() > 0.5 && at_doorbell) nonevent_knock();
}

}  // namespace game
