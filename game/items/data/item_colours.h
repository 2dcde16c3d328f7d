// The colours of item names (by grade) and of trait tier words, as
// 0xBBGGRR: the fill of the text and the rim drawn around it.
#pragma once

namespace game::data {

struct TextColours {
  const char* subject;
  double fill;
  double rim;
};

// Grades of the item table, weakest first.
inline constexpr TextColours kGradeColours[] = {
    {"very common", 0xDAC7BF, 0x908989}, {"common", 0xE5D8D2, 0xBB8178},     {"uncommon", 0xEDE4E0, 0x8DBB78},
    {"semi rare", 0xF2ECE9, 0x41ADC1},   {"rare", 0xF6F2F0, 0x05A5F8},       {"very rare", 0xFFFFFF, 0x0024FF},
    {"ultra rare", 0xFFFFFF, 0xBD3DEC},  {"hyper rare", 0xFFFFFF, 0xB21D74},
};
// Lootbox prizes that are not items.
inline constexpr TextColours kPrizeColours[] = {
    {"Gold", 0xDAC7BF, 0x908989}, {"Credits", 0xDAC7BF, 0x908989}, {"1 of 40 awesome prizes", 0xFFFFFF, 0xB21D74},
};
// Trait tiers, weakest first ("Novice" comes before any trait has a tier).
inline constexpr TextColours kTierColours[] = {
    {"Novice", 0xDAC7BF, 0x908989},  {"Basic", 0xFFA987, 0x645654},  {"Advanced", 0x7CFF49, 0x464E41},
    {"Greater", 0x56FDFF, 0x151A45}, {"Superb", 0x008AFF, 0x030F19}, {"Extreme", 0x0018FF, 0x000000},
    {"Ultra", 0x8A3CEA, 0x000000},   {"Hyper", 0xB90E9B, 0xFFFFFF},
};

}  // namespace game::data
