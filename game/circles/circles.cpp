// The local player's circle. The roster and the unlocks are texts of the
// server's, read field by field with get_word's rules; a long text costs one
// pass, never one per field.
#include "circles/circles.h"

#include <set>
#include <string>

#include "client/save_messages.h"
#include "systems/game_code.h"
#include "text/formatting.h"
#include "text/words.h"

namespace game {

GAME_VARS(royal, elite, trainee, data_twelve, character, circle_rank, circle_unlocks, name, sprite, count, unique);

namespace {

// The number of times a one-byte delimiter occurs in the text form of v.
int Delimiters(const Value& v, char delimiter) {
  const std::string text = string(v).Text();
  int found = 0;
  for (char c : text) found += c == delimiter ? 1 : 0;
  return found;
}

const Var* const kRankLists[] = {&royal, &elite, &trainee};

// The list of a rank cut to a whole number: 3 royal, 2 elite, 1 trainee;
// none for any other (the server's "1e308" and "nan" among them).
const Var* RankList(const Value& rank) {
  const int32_t whole_rank = whole_int(rank);
  if (whole_rank == 3) return &royal;
  if (whole_rank == 2) return &elite;
  if (whole_rank == 1) return &trainee;
  return nullptr;
}

}  // namespace

GAME_SCRIPT(init_roster) {
  // The lists belong to the circle window, which the local player makes
  // before the first roster is read; without it there is nowhere to sort to.
  if (instance_number(obj_mycircle) == 0) {
    show_debug_message("A circle roster arrived before the circle window exists; not read");
    return 0;
  }
  const auto window = of(obj_mycircle);
  for (const Var* list : kRankLists) {
    const Value id = window[*list];
    if (!id.IsNumber() || !ds_exists(id, ds_type_list)) window[*list] = ds_list_create();
  }
  for (const Var* list : kRankLists) ds_list_clear(window[*list]);

  const Value roster = global[data_twelve];
  const Fields entries(roster, kSemicolon);
  const bool player = instance_exists(obj_player).Bool();
  const Value own = player ? string_lower(of(obj_player)[character]) : Value();
  // An entry counts only once its ";" closes it.
  const int members = Delimiters(roster, ';');
  for (int i = 1; i <= members; ++i) {
    const Value entry = entries(i);
    const Value member = get_word(entry, 1, kColon);
    const Value rank = real(get_word(entry, 2, kColon));
    if (const Var* list = RankList(rank)) ds_list_add(window[*list], string(member));
    if (player && own == string_lower(member)) of(obj_player)[circle_rank] = rank;
  }
  for (const Var* list : kRankLists) ds_list_sort(window[*list], true);
  return 0;
}

int CircleMembers() {
  int members = 0;
  for (const Var* rank : kRankLists) {
    const Value list = of(obj_mycircle)[*rank];
    if (list.IsNumber() && ds_exists(list, ds_type_list)) members += ds_list_size(list).Int();
  }
  return members;
}

GAME_SCRIPT(circlename_format) {
  const Value name = string(args[0]);
  if (string_count(" ", name) == 0) return string_letters(name);
  const int words = string_count(" ", name).Int() + 1;
  Value shown = "";
  for (int n = 1; n <= words; ++n) {
    const Value letters = string_letters(string(get_word(name, n, kSpace)));
    shown = n == 1 ? letters : shown + " " + letters;
  }
  return trim_text(shown);
}

// A substring test, not a comparison of whole keys: the beginning of an
// owned key counts as owned.
GAME_SCRIPT(has_circle_unlockable) {
  const Value unlocks = of(obj_player)[circle_unlocks];
  if (!unlocks.IsString()) return 0;
  return string_count(args[0], unlocks) > 0 ? 1 : 0;
}

GAME_SCRIPT(remove_circle_unlockables) {
  const Value unlocks = of(obj_player)[circle_unlocks];
  if (unlocks.IsString() && string_length(unlocks) > 0) {
    // Every key the unlocks close with ":"; the slots are visited once.
    const Fields fields(unlocks, kColon);
    std::set<std::string> keys;
    const int listed = Delimiters(unlocks, ':');
    for (int i = 1; i <= listed; ++i) keys.insert(string(fields(i)).Text());
    GAME_WITH(obj_islot2) {
      const Value held = me[sprite];
      if (held.IsString() && keys.count(held.Text()) > 0) {
        SetEach(me, {{name, "open"}, {sprite, ""}, {unique, ""}, {count, 0}});
      }
    }
  }
  save_state();
  return 0;
}

}  // namespace game
