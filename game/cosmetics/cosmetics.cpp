#include "cosmetics/cosmetics.h"

#include "chat/chat_log.h"
#include "inventory/inventory.h"
#include "items/item_table.h"
#include "items/items.h"
#include "systems/game_code.h"
#include "text/words.h"

namespace game {

GAME_VARS(cl_skin, cl_io, cl_skin_check, sprite, mount, equipped_weaponskin, equipped_hitskin, equipped_hatskin,
          equipped_trailskin, equipped_airskin, equipped_sit, equipped_balloonskin, equipped_platformskin,
          equipped_weaponeffect, iarray3, name, count, headphones, notes, hat_emit, headphones_on);
GAME_VARS(comical_hit, confetti_hit, hbats_hit, cherryb_hit, snowfall_hit, snowflake_hit, fireworkhit_hit, bim_hit,
          bubbles_hit, starbounce_hit, redi_hit, vpr_hit, vbr_hit, vpp_hit, vbp_hit, vbu_hit, lhs_hit, alhs_hit,
          stings_hit, candy_hit, dya_hit, throwinacorns_hit, magician_hit, fk_hit, bolted_hit, bah_hit, ornaments_hit,
          knockedout_hit, coins_hit, cupcake_hit, popcorn_hit, firestarter_hit, icebound_hit, twinkle_hit,
          genericred_hit, pi_hit);

GAME_SCRIPT(can_learn_skin) {
  me[cl_skin] = join("", {args[0], "_icon"});
  me[cl_io] = 1;
  const Value icon = me[cl_skin];
  Value learned = 0;
  GAME_WITH(obj_islot3) {
    Me slot{self};
    slot[cl_skin_check] = slot[sprite] == icon ? 1 : 0;
    if (slot[cl_skin_check] == 1) learned = 1;
  }
  if (learned == 1) me[cl_io] = 0;
  return me[cl_io];
}

GAME_SCRIPT(cosmetic_equipped) {
  const auto player = of(obj_player);
  for (const Var* worn :
       {&mount, &equipped_weaponskin, &equipped_hitskin, &equipped_hatskin, &equipped_trailskin, &equipped_airskin,
        &equipped_sit, &equipped_balloonskin, &equipped_platformskin, &equipped_weaponeffect}) {
    if (args[0] == player[*worn]) return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Learning

namespace {

Value LearnCosmetic(const Value& key) {
  const Value open = get_next_open_inventory_slot("cos");
  const Value slot = open > 0 ? inventory_slot(of(obj_inventory)[iarray3], open) : Value();
  // A full tab takes nothing: the learning item is kept for later.
  if (slot.IsUndefined()) return 0;
  const Value learned = get_item_info(key, "name");
  const auto s = of(slot);
  s[name] = learned;
  s[sprite] = join("", {key, "_icon"});
  s[count] = 1;
  display_chat("", 5, join("", {"Learned: ", learned}));
  return 1;
}

}  // namespace

GAME_SCRIPT(learn_sit_pose) { return LearnCosmetic(args[0]); }
GAME_SCRIPT(learn_mount) { return LearnCosmetic(args[0]); }
GAME_SCRIPT(learn_weaponskin) { return LearnCosmetic(args[0]); }
GAME_SCRIPT(learn_hatskin) { return LearnCosmetic(args[0]); }
GAME_SCRIPT(learn_guiskin) { return LearnCosmetic(args[0]); }
GAME_SCRIPT(learn_hitskin) { return LearnCosmetic(args[0]); }
GAME_SCRIPT(learn_inairskin) { return LearnCosmetic(args[0]); }
GAME_SCRIPT(learn_trailskin) { return LearnCosmetic(args[0]); }
GAME_SCRIPT(learn_balloonskin) { return LearnCosmetic(args[0]); }
GAME_SCRIPT(learn_platformskin) { return LearnCosmetic(args[0]); }
GAME_SCRIPT(learn_weaponeffect) { return LearnCosmetic(args[0]); }
GAME_SCRIPT(learn_finisher) { return LearnCosmetic(args[0]); }

// ---------------------------------------------------------------------------
// Hit skins

namespace {

struct HitSkinFlag {
  const char* key;
  const Var& flag;
};

// clang-format off
const HitSkinFlag kHitSkins[] = {
    {"spr_hitskin_comical1_icon", comical_hit},       {"spr_hitskin_confetti_icon", confetti_hit},
    {"spr_hitskin_hbats_icon", hbats_hit},            {"spr_hitskin_cherryblossoms_icon", cherryb_hit},
    {"spr_hitskin_snowfall_icon", snowfall_hit},      {"spr_hitskin_snowflake_icon", snowflake_hit},
    {"spr_hitskin_firework_icon", fireworkhit_hit},   {"spr_hitskin_bim_icon", bim_hit},
    {"spr_hitskin_bubbles_icon", bubbles_hit},        {"spr_hitskin_starbounce_icon", starbounce_hit},
    {"spr_hitskin_redi_icon", redi_hit},              {"spr_hitskin_rhp_icon", vpr_hit},
    {"spr_hitskin_rhb_icon", vbr_hit},                {"spr_hitskin_php_icon", vpp_hit},
    {"spr_hitskin_phb_icon", vbp_hit},                {"spr_hitskin_uhb_icon", vbu_hit},
    {"spr_hitskin_leafy_icon", lhs_hit},              {"spr_hitskin_autumnleafy_icon", alhs_hit},
    {"spr_hitskin_stings_icon", stings_hit},          {"spr_hitskin_candy_icon", candy_hit},
    {"spr_hitskin_dya_icon", dya_hit},                {"spr_hitskin_throwinacorns_icon", throwinacorns_hit},
    {"spr_hitskin_magician_icon", magician_hit},      {"spr_hitskin_fk_icon", fk_hit},
    {"spr_hitskin_bolted_icon", bolted_hit},          {"spr_hitskin_bah_icon", bah_hit},
    {"spr_hitskin_ornaments_icon", ornaments_hit},    {"spr_hitskin_knockedout_icon", knockedout_hit},
    {"spr_hitskin_coins_icon", coins_hit},            {"spr_hitskin_cupcake_icon", cupcake_hit},
    {"spr_hitskin_popcorn_icon", popcorn_hit},        {"spr_hitskin_firestarter_icon", firestarter_hit},
    {"spr_hitskin_icebound_icon", icebound_hit},      {"spr_hitskin_twinkle_icon", twinkle_hit},
    {"spr_hitskin_genericred_icon", genericred_hit},  {"spr_hitskin_pi_icon", pi_hit},
};
// clang-format on

// A target that is a live instance or an object index with instances.
bool Reachable(const Value& target) { return target.IsNumber() && instance_exists(target).Bool(); }

}  // namespace

GAME_SCRIPT(check_hitskin) {
  const Value target = args[0];
  const Value key = args[1];
  if (!Reachable(target)) return 0;
  for (const HitSkinFlag& skin : kHitSkins) {
    if (key == skin.key) {
      of(target)[skin.flag] = 1;
      break;
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// What a skin covers

namespace {

// The display names of the items of `type` whose key followed by "_", the
// skin's word and `ending` names a sprite.
Value SkinIncludes(const Value& key, const char* type, const char* ending) {
  const Value word = get_word(key, 3, kUnderscore);
  Value list = "";
  int n = 0;
  const int rows = ItemTable::Rows();
  for (int i = 0; i < rows; ++i) {
    if (!(ItemTable::Cell(i, ItemTable::kType) == type)) continue;
    const Value picture = join("", {ItemTable::Cell(i, ItemTable::kSprite), "_", word, ending});
    if (sprite_exists(asset_get_index(picture)).Bool()) list.set(0, n++, ItemTable::Cell(i, ItemTable::kName));
  }
  return list;
}

}  // namespace

GAME_SCRIPT(get_hatskin_includes) { return SkinIncludes(args[0], "Hat", ""); }
GAME_SCRIPT(get_weaponskin_includes) { return SkinIncludes(args[0], "Weapon", "_attack"); }

// ---------------------------------------------------------------------------
// The headphones' notes

namespace {

// Whether hat_particles made the wearer's notes (a wearer that never had
// them holds nothing there yet).
bool NotesMade(Of wearer) {
  const Value made = wearer[headphones_on];
  return made.IsNumber() && made == 1;
}

void FreeNotes(Of wearer) {
  part_type_destroy(wearer[notes]);
  part_emitter_destroy(wearer[headphones], wearer[hat_emit]);
  part_system_destroy(wearer[headphones]);
  // No id is kept that a later system could take.
  SetEach(wearer, {{headphones, -1}, {notes, -1}, {hat_emit, -1}, {headphones_on, 0}});
}

}  // namespace

GAME_SCRIPT(hat_particles) {
  const Value target = args[0];
  const Value on = args[2];
  if (!(args[1] == "spr_headphones") || !on.IsNumber() || !Reachable(target)) return 0;
  const auto wearer = of(target);
  if (on == 1) {
    if (NotesMade(wearer)) FreeNotes(wearer);
    wearer[headphones] = part_system_create();
    wearer[notes] = part_type_create();
    wearer[hat_emit] = part_emitter_create(wearer[headphones]);
    wearer[headphones_on] = 1;
  } else if (on == 0) {
    if (NotesMade(wearer)) FreeNotes(wearer);
  }
  return 0;
}

}  // namespace game
