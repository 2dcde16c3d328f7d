// The dispatch fuzz target's input: a short run of server messages, each
// delivered in a frame of its own, and the mutations that keep a run a run.
//
// A run is at most kMostMessages records, each a length and that many
// bytes (a message, its id first). A length is written in 7-bit groups,
// low group first, the top bit of a byte set when another follows (at most
// four: a text of megabytes fits, and a message of under 128 bytes takes
// one byte); a length of 0 is a frame in which no message comes, and a
// length past the input's end takes what is left. The mutations work on
// whole records and know their layouts from the client's one table: a
// record's bytes mutated as libFuzzer mutates bytes; the numbers in its
// texts (each numeric field between the game's separators, or a whole
// text) turned into numbers no world has; a text given the shape of one of
// the seed world's texts (the recorded login's); a record added (a message
// of the seed world, a valid message of any handled id, a copy, an empty
// frame), removed or moved; two runs cross over record by record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "game_face.h"
#include "support/message_seeds.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {

inline constexpr size_t kMostMessages = 8;
using Record = std::vector<uint8_t>;
using Run = std::vector<Record>;

inline Run ReadRun(std::span<const uint8_t> input) {
  Run run;
  size_t at = 0;
  while (run.size() < kMostMessages && at < input.size()) {
    size_t length = 0;
    for (int group = 0; group < 4 && at < input.size(); ++group) {
      const uint8_t byte = input[at++];
      length |= size_t(byte & 0x7f) << (7 * group);
      if ((byte & 0x80) == 0) break;
    }
    length = std::min(length, input.size() - at);
    run.emplace_back(input.begin() + long(at), input.begin() + long(at + length));
    at += length;
  }
  return run;
}

inline constexpr size_t kLongestRecord = (size_t(1) << 28) - 1;

inline std::vector<uint8_t> WriteRun(const Run& run) {
  std::vector<uint8_t> bytes;
  for (const Record& record : run) {
    const size_t length = std::min(record.size(), kLongestRecord);
    for (size_t left = length;; left >>= 7) {
      bytes.push_back(uint8_t((left & 0x7f) | (left > 0x7f ? 0x80 : 0)));
      if (left <= 0x7f) break;
    }
    bytes.insert(bytes.end(), record.begin(), record.begin() + long(length));
  }
  return bytes;
}

// Numbers no world has, as a server could write them into a text: past
// the single-precision range, past the squared distance it can hold, the
// ends of the doubles and of the integers, the smallest subnormal, both
// zeros, and no number at all.
inline constexpr std::string_view kHostileNumbers[] = {"1e20",       "-1e20",       "99999999999999999999",
                                                       "1e30",       "1e39",        "-1e39",
                                                       "1e308",      "-1e308",      "inf",
                                                       "-inf",       "nan",         "1e9",
                                                       "-1e9",       "0",           "-0",
                                                       "1e-320",     "-2147483648", "2147483648",
                                                       "4294967296", "-2147483649", "65536",
                                                       "-1"};

// The separators the game's texts put between their fields.
inline constexpr std::string_view kSeparators = "-:;>_|~, ";

// The texts of a message, where its layout puts them: [start, end) each.
struct TextPlaces final : game::TextSink {
  std::vector<std::pair<size_t, size_t>> places;
  size_t Text(std::span<const uint8_t> bytes, size_t start) override {
    const size_t end = game::text_end(bytes, start);
    if (end < bytes.size()) places.emplace_back(start, end);
    return end;
  }
};

// The texts of `record` as its id's layout places them (none for an id
// without a layout).
inline std::vector<std::pair<size_t, size_t>> TextsOf(const Record& record) {
  if (record.empty()) return {};
  const game::ServerMessage& message = game::server_message(record[0]);
  if (message.layout == nullptr) return {};
  TextPlaces texts;
  game::LayoutWalk(record, 1, &texts).Sequence(message.layout);
  return std::move(texts.places);
}

// A field of a text that a handler would read as a number.
inline bool LooksNumeric(std::string_view field) {
  if (field.empty()) return false;
  const char c = field[0] == '-' || field[0] == '+' ? (field.size() > 1 ? field[1] : 'x') : field[0];
  return (c >= '0' && c <= '9') || c == '.';
}

// The fields of `text` between the separators, [start, end) each; a
// leading sign belongs to the number, not to a "-" separator.
inline std::vector<std::pair<size_t, size_t>> FieldsOf(std::string_view text) {
  std::vector<std::pair<size_t, size_t>> fields;
  for (size_t at = 0; at <= text.size();) {
    size_t end = at;
    if (end < text.size() && text[end] == '-') ++end;
    while (end < text.size() && kSeparators.find(text[end]) == std::string_view::npos) ++end;
    fields.emplace_back(at, end);
    at = end + 1;
  }
  return fields;
}

// Where a record's numbers are: each numeric field of its texts, and each
// text without one as a whole (a text a handler reads as one number).
inline std::vector<std::pair<size_t, size_t>> NumberPlaces(const Record& record) {
  std::vector<std::pair<size_t, size_t>> places;
  for (const auto& [start, end] : TextsOf(record)) {
    const std::string_view text(reinterpret_cast<const char*>(record.data()) + start, end - start);
    const size_t before = places.size();
    for (const auto& [from, to] : FieldsOf(text)) {
      if (LooksNumeric(text.substr(from, to - from))) places.emplace_back(start + from, start + to);
    }
    if (places.size() == before) places.emplace_back(start, end);
  }
  return places;
}

// `record` with the bytes of each place (ascending, apart) replaced by
// the place's text.
inline Record Replaced(const Record& record,
                       const std::vector<std::pair<std::pair<size_t, size_t>, std::string_view>>& edits) {
  Record out;
  size_t copied = 0;
  for (const auto& [place, text] : edits) {
    out.insert(out.end(), record.begin() + long(copied), record.begin() + long(place.first));
    out.insert(out.end(), text.begin(), text.end());
    copied = place.second;
  }
  out.insert(out.end(), record.begin() + long(copied), record.end());
  return out;
}

// Some of the numbers of `record` made numbers no world has: one at least,
// each other with odds of one in `odds`, each its own number. False when
// the record has no text the layout finds.
inline bool MakeNumbersHostile(Record& record, std::minstd_rand& random, unsigned odds = 3) {
  const std::vector<std::pair<size_t, size_t>> places = NumberPlaces(record);
  if (places.empty()) return false;
  const size_t surely = random() % places.size();
  std::vector<std::pair<std::pair<size_t, size_t>, std::string_view>> edits;
  for (size_t i = 0; i < places.size(); ++i) {
    if (i == surely || random() % odds == 0)
      edits.emplace_back(places[i], kHostileNumbers[random() % std::size(kHostileNumbers)]);
  }
  record = Replaced(record, edits);
  return true;
}

// The messages of the world the target logs into (the recorded login),
// one of each id: swapped into runs as whole messages, and their texts'
// shapes (fields between separators) written into other messages' texts.
struct SeedWorld {
  std::vector<Record> messages;
  std::vector<std::string> shapes;  // texts and fields that hold fields of their own, numbers among them
};

inline SeedWorld& TheSeedWorld() {
  static SeedWorld world;
  return world;
}

// Keeps one message of each id of `messages`, and the shapes of their
// texts: each text, and each field of it between one separator, that has
// a numeric field of its own.
inline void SetSeedWorld(const std::vector<Record>& messages) {
  SeedWorld& world = TheSeedWorld();
  std::vector<bool> seen(256);
  std::vector<std::string> shapes;
  for (const Record& message : messages) {
    if (message.empty()) continue;
    if (!seen[message[0]]) world.messages.push_back(message);
    seen[message[0]] = true;
    for (const auto& [start, end] : TextsOf(message)) {
      const std::string text(reinterpret_cast<const char*>(message.data()) + start, end - start);
      std::vector<std::string> candidates{text};
      for (const char separator : kSeparators) {
        for (size_t at = 0; at <= text.size();) {
          const size_t next = std::min(text.find(separator, at), text.size());
          candidates.push_back(text.substr(at, next - at));
          at = next + 1;
        }
      }
      for (const std::string& shape : candidates) {
        const auto fields = FieldsOf(shape);
        const bool numbered = std::any_of(fields.begin(), fields.end(), [&](const auto& f) {
          return LooksNumeric(std::string_view(shape).substr(f.first, f.second - f.first));
        });
        if (fields.size() > 1 && numbered && shape.size() < 64) shapes.push_back(shape);
      }
    }
  }
  // One shape of each pattern (its separators, and which fields are
  // numbers), so that the many item names of one pattern count as one.
  std::set<std::string> patterns;
  for (const std::string& shape : shapes) {
    std::string pattern;
    for (const auto& [from, to] : FieldsOf(shape)) {
      pattern += LooksNumeric(std::string_view(shape).substr(from, to - from)) ? 'n' : 'w';
      if (to < shape.size()) pattern += shape[to];
    }
    if (patterns.insert(pattern).second) world.shapes.push_back(shape);
  }
}

// A valid message of a handled id picked at random.
inline Record AnyHandledMessage(std::minstd_rand& random) {
  for (;;) {
    Record message = testing_support::MessageOfLayout(int(random() % 256), 1);
    if (!message.empty()) return message;
  }
}

// A message to add to a run: one of the seed world's (one in four) or a
// valid one of any handled id.
inline Record NewMessage(std::minstd_rand& random) {
  const SeedWorld& world = TheSeedWorld();
  if (!world.messages.empty() && random() % 4 == 0) return world.messages[random() % world.messages.size()];
  return AnyHandledMessage(random);
}

// One text of `record` replaced by a shape of the seed world's texts, its
// numbers then made hostile; false without a text or a shape.
inline bool ShapeAText(Record& record, std::minstd_rand& random) {
  const std::vector<std::string>& shapes = TheSeedWorld().shapes;
  const std::vector<std::pair<size_t, size_t>> texts = TextsOf(record);
  if (texts.empty() || shapes.empty()) return false;
  record = Replaced(record, {{texts[random() % texts.size()], shapes[random() % shapes.size()]}});
  MakeNumbersHostile(record, random, 2);
  return true;
}

// One mutation of a run, out of sixteen: three the record's bytes as
// libFuzzer mutates bytes; five numbers no world has written into a
// record's numbers, two into a new message's (of the seed world or any
// handled id, so the ids the corpus holds few of get them as often as the
// rest); two a text given a shape of the world's texts; a message of the
// seed world or a valid one added or swapped in; a record copied, removed,
// moved; an empty frame added.
inline size_t MutateRun(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::minstd_rand random(seed);
  Run run = ReadRun({data, size});
  if (run.empty()) run.push_back(NewMessage(random));
  const size_t picked = random() % run.size();
  Record& record = run[picked];
  const auto add = [&](Record added) {
    if (run.size() < kMostMessages) {
      run.insert(run.begin() + long(random() % (run.size() + 1)), std::move(added));
    } else {
      run[random() % run.size()] = std::move(added);
    }
  };
  switch (random() % 16) {
    case 0:
    case 1:
    case 2: {  // its bytes, as libFuzzer mutates bytes
      const size_t room = std::max<size_t>(record.size() * 2 + 16, 64);
      record.resize(std::max(record.size(), size_t(1)));
      const size_t length = record.size();
      record.resize(room);
      record.resize(LLVMFuzzerMutate(record.data(), length, room));
      break;
    }
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
      if (MakeNumbersHostile(record, random)) {
        // Each other record of the run too, with even odds: a run's frames
        // cost the same whatever their numbers.
        for (Record& other : run) {
          if (&other != &record && random() % 2 == 0) MakeNumbersHostile(other, random);
        }
        break;
      }
      [[fallthrough]];
    case 8:
    case 9: {
      Record added = NewMessage(random);
      MakeNumbersHostile(added, random);
      add(std::move(added));
      break;
    }
    case 10:
    case 11:
      if (!ShapeAText(record, random)) add(NewMessage(random));
      break;
    case 12: add(NewMessage(random)); break;
    case 13: add(random() % 4 == 0 ? Record() : record); break;
    case 14:
      if (run.size() > 1) run.erase(run.begin() + long(picked));
      break;
    default: std::swap(record, run[random() % run.size()]); break;
  }
  const std::vector<uint8_t> bytes = WriteRun(run);
  if (bytes.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, bytes.data(), bytes.size());
  return bytes.size();
}

// The first records of one run, then the last of the other.
inline size_t CrossRuns(std::span<const uint8_t> a, std::span<const uint8_t> b, uint8_t* out, size_t maxOut,
                        unsigned int seed) {
  std::minstd_rand random(seed);
  const Run first = ReadRun(a), second = ReadRun(b);
  Run run(first.begin(), first.begin() + long(random() % (first.size() + 1)));
  const size_t from = second.empty() ? 0 : random() % second.size();
  for (size_t i = from; i < second.size() && run.size() < kMostMessages; ++i) run.push_back(second[i]);
  const std::vector<uint8_t> bytes = WriteRun(run);
  if (bytes.size() > maxOut) return 0;
  std::memcpy(out, bytes.data(), bytes.size());
  return bytes.size();
}

}  // namespace fuzz
