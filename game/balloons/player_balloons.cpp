#include "balloons/player_balloons.h"

#include <unordered_map>
#include <vector>

#include "systems/game_code.h"

namespace game {

GAME_VARS(balloons, ballcg, balfix);

namespace {

constexpr int32_t kMostGroups = 32767;

struct GroupUse {
  int32_t group = 0;
  int32_t owners = 0;
};

struct BalloonGroups {
  std::unordered_map<int32_t, GroupUse> byNumber;
  std::vector<bool> taken = std::vector<bool>(kMostGroups + 1, false);
  int32_t next = 1;  // where the search for a free group starts

  int32_t FreeGroup() {
    for (int32_t tried = 0; tried < kMostGroups; ++tried) {
      const int32_t group = next;
      next = next == kMostGroups ? 1 : next + 1;
      if (!taken[group]) return group;
    }
    // Every group is held (32,767 owners with balloons at once): share.
    show_debug_message("Balloon collision groups: all in use; one is shared");
    const int32_t group = next;
    next = next == kMostGroups ? 1 : next + 1;
    return group;
  }
};

BalloonGroups& Groups() {
  static BalloonGroups groups;
  return groups;
}

}  // namespace

int32_t BalloonGroupFor(int32_t number) {
  BalloonGroups& groups = Groups();
  GroupUse& use = groups.byNumber[number];
  if (use.owners++ == 0) {
    use.group = groups.FreeGroup();
    groups.taken[use.group] = true;
  }
  return use.group;
}

void ReleaseBalloonGroup(int32_t number) {
  BalloonGroups& groups = Groups();
  auto it = groups.byNumber.find(number);
  if (it == groups.byNumber.end()) return;
  if (--it->second.owners > 0) return;
  groups.taken[it->second.group] = false;
  groups.byNumber.erase(it);
}

int32_t BalloonGroupsInUse() { return int32_t(Groups().byNumber.size()); }

void MakeBalloonHolder(Me me, double radius) {
  me[balloons] = ds_map_create();
  me[ballcg] = irandom_range(1, 999999);
  me[balfix] = physics_fixture_create();
  physics_fixture_set_circle_shape(me[balfix], radius);
  physics_fixture_set_collision_group(me[balfix], BalloonGroupFor(me[ballcg].Int()));
}

void FreeBalloonHolder(Me me) {
  ds_map_destroy(me[balloons]);
  physics_fixture_delete(me[balfix]);
  ReleaseBalloonGroup(me[ballcg].Int());
}

}  // namespace game
