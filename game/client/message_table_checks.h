// What the dispatch table's build proves of its rows (message_table.cpp):
// each id named and handled once, each layout well written, the numbers a
// row names in texts the frame keeps for its check, and the reference
// tables' rows as wide as their owners' columns.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "client/layout_texts.h"
#include "client/message_table_numbers.h"
#include "client/server_messages.h"
#include "systems/message_layout.h"

namespace game::dispatch_table {

// A handled message: its id, its layout, its handler and the numbers its
// texts carry.
struct HandledMessage {
  int id;
  const char* layout;
  MessageHandler handler;
  MessageNumbers numbers = {};
};

// Whether `what` is "message <id> <name>", the id written in decimal.
constexpr bool NamesItsMessage(const char* what, int id, const char* name) {
  const char prefix[] = "message ";
  size_t at = 0;
  for (; prefix[at] != '\0'; ++at) {
    if (what[at] != prefix[at]) return false;
  }
  int number = 0;
  for (; what[at] >= '0' && what[at] <= '9'; ++at) number = number * 10 + (what[at] - '0');
  if (number != id || what[at++] != ' ') return false;
  for (size_t i = 0;; ++i, ++at) {
    if (what[at] != name[i]) return false;
    if (name[i] == '\0') return true;
  }
}

// A number names one of `texts` texts, and a field only with a delimiter.
constexpr bool NamesATextOf(const NumberInText& number, size_t texts) {
  return number.text >= 1 && number.text <= texts && (number.field.word == 0 || number.field.delimiter != '\0');
}

// Every number a row names lies in one of the layout's leading texts, which
// the frame's check keeps for it, and so does the text its presence
// depends on. The numbers of its rows lie in a row's texts, of a layout
// whose one counted group, of flat fields, lays the last of its texts.
constexpr bool NumbersAreItsTexts(const HandledMessage& h) {
  const size_t texts = std::min(LeadingTexts(h.layout), Incoming::kFoundTexts);
  for (const NumberInText& number : h.numbers.texts) {
    if (!NamesATextOf(number, texts) || number.when.text > texts) return false;
  }
  if (h.numbers.rows.empty()) return true;
  const LayoutParts parts = PartsOf(h.layout);
  const size_t perRow = RowTexts(h.layout);
  if (perRow == 0 || parts.group.find('[') != std::string_view::npos || TextsOf(parts.after) > 0 ||
      parts.after.find('[') != std::string_view::npos)
    return false;
  for (const NumberInText& number : h.numbers.rows) {
    if (!NamesATextOf(number, perRow) || number.when.text != 0) return false;
  }
  return true;
}

// Every handled id of `rows` is named in `table`, handled once, with a
// well-written layout and numbers in its texts; every named id's scope
// names it; and the table names `named` ids, `gated` of them gated.
constexpr bool TableIsSound(std::span<const ServerMessage> table, std::span<const HandledMessage> rows, int named,
                            int gated) {
  int names = 0, gates = 0;
  for (size_t id = 0; id < table.size(); ++id) {
    const ServerMessage& m = table[id];
    names += m.name[0] != '\0' ? 1 : 0;
    gates += m.gated ? 1 : 0;
    if (m.name[0] != '\0' && !NamesItsMessage(m.what, int(id), m.name)) return false;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    const HandledMessage& h = rows[i];
    if (h.id <= 0 || h.id > 255 || size_t(h.id) >= table.size() || table[size_t(h.id)].name[0] == '\0' ||
        !is_layout(h.layout) || !NumbersAreItsTexts(h))
      return false;
    for (size_t j = 0; j < i; ++j) {
      if (rows[j].id == h.id) return false;
    }
  }
  return names == named && gates == gated;
}

// The layout of the row of `id`; "" when no row handles it.
constexpr std::string_view LayoutOf(std::span<const HandledMessage> rows, int id) {
  for (const HandledMessage& h : rows) {
    if (h.id == id) return h.layout;
  }
  return "";
}

// Whether `layout` is "u16[N*s]": a u16 count, then rows of N texts.
constexpr bool IsRowsOfTexts(std::string_view layout, int texts) {
  constexpr std::string_view head = "u16[", tail = "*s]";
  if (!layout.starts_with(head) || !layout.ends_with(tail) || layout.size() == head.size() + tail.size()) return false;
  int n = 0;
  for (const char c : layout.substr(head.size(), layout.size() - head.size() - tail.size())) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n == texts;
}

}  // namespace game::dispatch_table
