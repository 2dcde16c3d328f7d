// The numbers each server message carries in its texts, as the dispatch
// table (message_table.cpp) names them beside its layouts: where in the
// message each lies and what it means in the world, whose range it must fit
// before the handler runs (client/message_numbers.h).
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "client/message_numbers.h"
#include "monsters/monster_table.h"

namespace game::dispatch_table {

// The numbers the messages carry in their texts, which a world must be able
// to use: the movement settings, the places a player is put at
// ("room-x-y") or a tombstone falls from ("x:y"), the knocks that push a
// player ("x:y"), the players' and creatures' speeds, gravities, facings
// and attack speeds, and the monster table's columns that drive a
// monster's motion.
constexpr std::array<NumberInText, std::size(kMovementSettingNumbers)> MovementSettingTexts() {
  std::array<NumberInText, std::size(kMovementSettingNumbers)> texts{};
  for (size_t i = 0; i < texts.size(); ++i) {
    const NumberInField& setting = kMovementSettingNumbers[i];
    texts[i] = {setting.word, {0, 0, setting.kind, setting.name}};
  }
  return texts;
}
constexpr auto kMovementSettingTexts = MovementSettingTexts();
constexpr NumberInText kRespawnPlaceNumbers[] = {{1, kPlaceNumbers[0]}, {1, kPlaceNumbers[1]}};
constexpr NumberInText kDeathPlaceNumbers[] = {{2, kPlaceNumbers[0]},
                                               {2, kPlaceNumbers[1]},
                                               {3, {1, ':', WorldNumber::kPlace, "tombstone's x"}},
                                               {3, {2, ':', WorldNumber::kPlace, "tombstone's y"}}};
constexpr NumberInText kWarpPlaceNumbers[] = {{2, kPlaceNumbers[0]}, {2, kPlaceNumbers[1]}};
// The knocks of hits and knock-backs, in their first, second or third text.
constexpr NumberInText kKnockFirst[] = {{1, kKnockNumbers[0]}, {1, kKnockNumbers[1]}};
constexpr NumberInText kKnockSecond[] = {{2, kKnockNumbers[0]}, {2, kKnockNumbers[1]}};
constexpr NumberInText kKnockThird[] = {{3, kKnockNumbers[0]}, {3, kKnockNumbers[1]}};

// A whole text that is one number of its kind.
constexpr NumberInField Whole(WorldNumber kind, const char* name) { return {0, 0, kind, name}; }
constexpr NumberInField kSpeed = Whole(WorldNumber::kSpeed, "speed");
constexpr NumberInField kFacing = Whole(WorldNumber::kFacing, "facing");
// A player's own motion, which its items add to.
constexpr NumberInField kPlayersSpeed = Whole(WorldNumber::kPlayerMotion, "speed");
constexpr NumberInField kPlayersVerticalSpeed = Whole(WorldNumber::kPlayerMotion, "vertical speed");
constexpr NumberInField kPlayersGravity = Whole(WorldNumber::kPlayerMotion, "gravity");
constexpr NumberInField kPlayersAttackSpeed = Whole(WorldNumber::kPlayerMotion, "attack speed");

// Other players: a key's motion, an arrival's facing and gravity, a
// position report's speeds, an attack's speed.
constexpr NumberInText kPlayerKeyNumbers[] = {
    {2, kPlayersSpeed}, {3, kPlayersVerticalSpeed}, {4, kPlayersGravity}, {5, kFacing}};
constexpr NumberInText kPlayerSpawnNumbers[] = {{15, kFacing}, {24, kPlayersGravity}};
constexpr NumberInText kPlayerLoggedInNumbers[] = {{15, kPlayersGravity}};
constexpr NumberInText kRemotePositionNumbers[] = {{2, kPlayersSpeed}, {3, kPlayersVerticalSpeed}};
constexpr NumberInText kPlayerAttackNumbers[] = {{3, kPlayersAttackSpeed}};
// The local player's: its effective speed, jump, gravity and attack speed;
// the dash's length and speed; a potion's speed and jump ("duration:
// cooldown:speed:jump:impatience"); a soak's share of the speed, which only
// the water effect "j" carries.
constexpr NumberInText kEffectiveStatNumbers[] = {
    {1, kPlayersSpeed}, {2, Whole(WorldNumber::kPlayerMotion, "jump")}, {3, kPlayersGravity}, {4, kPlayersAttackSpeed}};
constexpr NumberInText kDashNumbers[] = {{1, Whole(WorldNumber::kPlace, "dash length")},
                                         {3, Whole(WorldNumber::kSpeed, "dash speed")}};
constexpr NumberInText kPotionNumbers[] = {{1, {3, ':', WorldNumber::kSpeed, "potion's speed"}},
                                           {1, {4, ':', WorldNumber::kSpeed, "potion's jump"}}};
constexpr std::string_view kSoaking[] = {"j"};
constexpr NumberInText kEffectNumbers[] = {{3, Whole(WorldNumber::kSpeedFactor, "soak"), {2, kSoaking}}};
// A decoy's walk takes its facing; a jump ("j") and a stop ("0") do not.
constexpr std::string_view kDecoyStandsStill[] = {"j", "0"};
constexpr NumberInText kDecoyMoveNumbers[] = {{3, kFacing, {2, kDecoyStandsStill, true}}};
// A monster's action data: two speeds for a knock or a push ("k", "i",
// "x:y"), a seed's speed, else the monster's facing (but for the actions
// that leave the facing alone).
constexpr std::string_view kMonsterPushes[] = {"k", "i"};
constexpr std::string_view kMonsterSeeds[] = {"seed"};
constexpr std::string_view kMonsterKeepsItsFacing[] = {"a_shipcon", "seed", "i", "no", "k"};
constexpr NumberInText kMonsterActionNumbers[] = {{3, kFacing, {2, kMonsterKeepsItsFacing, true}},
                                                  {3, {1, ':', WorldNumber::kSpeed, "push's x"}, {2, kMonsterPushes}},
                                                  {3, {2, ':', WorldNumber::kSpeed, "push's y"}, {2, kMonsterPushes}},
                                                  {3, Whole(WorldNumber::kSpeed, "seed's speed"), {2, kMonsterSeeds}}};

// A monster table row's columns that move a monster, a decoy or a ball:
// the walk and the jump, the attack's speed (a ball's gravity share), the
// knocks (a ball's friction and extra fall), the knock resistance and the
// fleeing (a ball's rest and top speeds). The texts of a row count from 1.
constexpr uint8_t MonsterText(MonsterTable::Column column) { return uint8_t(column + 1); }
constexpr NumberInText kMonsterColumnNumbers[] = {
    {MonsterText(MonsterTable::kSpeed), kSpeed},
    {MonsterText(MonsterTable::kAttackSpeed), Whole(WorldNumber::kAnimationSpeed, "atkspeed")},
    {MonsterText(MonsterTable::kKnockX), Whole(WorldNumber::kSpeed, "knockx")},
    {MonsterText(MonsterTable::kKnockY), Whole(WorldNumber::kSpeed, "knocky")},
    {MonsterText(MonsterTable::kKnockResist), Whole(WorldNumber::kSpeed, "knockresist")},
    {MonsterText(MonsterTable::kFlees), Whole(WorldNumber::kSpeed, "flees")},
    {MonsterText(MonsterTable::kJump), Whole(WorldNumber::kSpeed, "jump")}};
// A merchant's place in its record: "x:y", or the balloon merchant's x.
constexpr NumberInText kMerchantPlaceNumbers[] = {{2, {1, ':', WorldNumber::kPlace, "merchant's x"}},
                                                  {2, {2, ':', WorldNumber::kPlace, "merchant's y"}}};

// What a row of the table names: the numbers in its texts, and in the
// texts of each of its rows (a table's columns).
struct MessageNumbers {
  std::span<const NumberInText> texts = {};
  std::span<const NumberInText> rows = {};
  constexpr MessageNumbers() = default;
  template <size_t N>
  constexpr MessageNumbers(const NumberInText (&numbers)[N]) : texts(numbers) {}
  template <size_t N>
  constexpr MessageNumbers(const std::array<NumberInText, N>& numbers) : texts(numbers) {}
  constexpr MessageNumbers(std::span<const NumberInText> inTexts, std::span<const NumberInText> inRows)
      : texts(inTexts), rows(inRows) {}
};
constexpr MessageNumbers kMonsterRows{{}, kMonsterColumnNumbers};
constexpr MessageNumbers kMerchantRows{{}, kMerchantPlaceNumbers};

}  // namespace game::dispatch_table
