// The dispatch fuzz target's input: a short run of server messages, each
// delivered in a frame of its own, and the mutations that keep a run a run.
//
// A run is at most kMostMessages records, each a length and that many
// bytes (a message, its id first). A length is written in 7-bit groups,
// low group first, the top bit of a byte set when another follows (at most
// four: a text of megabytes fits, and a message of under 128 bytes takes
// one byte); a length of 0 is a frame in which no message comes, and a
// length past the input's end takes what is left. The mutations work on whole records: a record's bytes mutated
// as libFuzzer mutates bytes, the numbers in its texts turned into numbers
// no world has (found where the message's layout puts its texts), a record
// added (a copy, a valid message of any handled id, an empty frame),
// removed or moved; two runs cross over record by record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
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
// ends of the doubles and of the integers, and no number at all.
inline constexpr std::string_view kHostileNumbers[] = {"1e20",       "-1e20",      "99999999999999999999",
                                                       "1e30",       "1e39",       "-1e39",
                                                       "1e308",      "-1e308",     "inf",
                                                       "-inf",       "nan",        "1e9",
                                                       "-1e9",       "2147483648", "4294967296",
                                                       "-2147483649"};

// The texts of a message, where its layout puts them: [start, end) each.
struct TextPlaces final : game::TextSink {
  std::vector<std::pair<size_t, size_t>> places;
  size_t Text(std::span<const uint8_t> bytes, size_t start) override {
    const size_t end = game::text_end(bytes, start);
    if (end < bytes.size()) places.emplace_back(start, end);
    return end;
  }
};

// A field of a text that a handler would read as a number.
inline bool LooksNumeric(std::string_view field) {
  if (field.empty()) return false;
  const char c = field[0] == '-' || field[0] == '+' ? (field.size() > 1 ? field[1] : 'x') : field[0];
  return (c >= '0' && c <= '9') || c == '.';
}

// Each numeric field of `text` (between the separators the game's texts
// use) becomes `number`; a text with none becomes `number` whole.
inline std::vector<uint8_t> WithHostileNumbers(std::string_view text, std::string_view number) {
  constexpr std::string_view kSeparators = "-:;>_|~, ";
  std::vector<uint8_t> out;
  bool replaced = false;
  for (size_t at = 0; at <= text.size();) {
    size_t end = at;
    // A leading sign belongs to the number, not to a "-" separator.
    if (end < text.size() && text[end] == '-') ++end;
    while (end < text.size() && kSeparators.find(text[end]) == std::string_view::npos) ++end;
    const std::string_view field = text.substr(at, end - at);
    const std::string_view written = LooksNumeric(field) ? number : field;
    replaced |= LooksNumeric(field);
    out.insert(out.end(), written.begin(), written.end());
    if (end < text.size()) out.push_back(uint8_t(text[end]));
    at = end + 1;
  }
  if (!replaced) out.assign(number.begin(), number.end());
  return out;
}

// The texts of `record` (as its id's layout places them) with their numbers
// made hostile, each text with even odds, one at least; false when the
// record has no text the layout finds.
inline bool MakeNumbersHostile(Record& record, std::minstd_rand& random) {
  if (record.empty()) return false;
  const game::ServerMessage& message = game::server_message(record[0]);
  if (message.layout == nullptr) return false;
  TextPlaces texts;
  game::LayoutWalk(record, 1, &texts).Sequence(message.layout);
  if (texts.places.empty()) return false;
  const std::string_view number = kHostileNumbers[random() % std::size(kHostileNumbers)];
  const size_t surely = random() % texts.places.size();
  Record out(record.begin(), record.begin() + long(texts.places.front().first));
  size_t copied = texts.places.front().first;
  for (size_t i = 0; i < texts.places.size(); ++i) {
    const auto [start, end] = texts.places[i];
    out.insert(out.end(), record.begin() + long(copied), record.begin() + long(start));
    const std::string_view text(reinterpret_cast<const char*>(record.data()) + start, end - start);
    if (i == surely || random() % 2 == 0) {
      const std::vector<uint8_t> hostile = WithHostileNumbers(text, number);
      out.insert(out.end(), hostile.begin(), hostile.end());
    } else {
      out.insert(out.end(), text.begin(), text.end());
    }
    copied = end;
  }
  out.insert(out.end(), record.begin() + long(copied), record.end());
  record = std::move(out);
  return true;
}

// A valid message of a handled id picked at random.
inline Record AnyHandledMessage(std::minstd_rand& random) {
  for (;;) {
    Record message = testing_support::MessageOfLayout(int(random() % 256), 1);
    if (!message.empty()) return message;
  }
}

// One mutation of a run. Four in nine write numbers no world has into the
// texts of a record of the run, or of a new valid message of any handled
// id (so the ids the corpus holds few of get them as often as the rest).
inline size_t MutateRun(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::minstd_rand random(seed);
  Run run = ReadRun({data, size});
  if (run.empty()) run.push_back(AnyHandledMessage(random));
  const size_t picked = random() % run.size();
  Record& record = run[picked];
  switch (random() % 9) {
    case 0:
    case 1: {  // its bytes, as libFuzzer mutates bytes
      const size_t room = std::max<size_t>(record.size() * 2 + 16, 64);
      record.resize(std::max(record.size(), size_t(1)));
      const size_t length = record.size();
      record.resize(room);
      record.resize(LLVMFuzzerMutate(record.data(), length, room));
      break;
    }
    case 2:
    case 3:
      if (MakeNumbersHostile(record, random)) break;
      [[fallthrough]];
    case 4:
    case 5: {
      Record added = AnyHandledMessage(random);
      MakeNumbersHostile(added, random);
      if (run.size() < kMostMessages) {
        run.insert(run.begin() + long(random() % (run.size() + 1)), std::move(added));
      } else {
        record = std::move(added);
      }
      break;
    }
    case 6:
      if (run.size() < kMostMessages) {
        const unsigned kind = random() % 3;
        Record added = kind == 0 ? record : kind == 1 ? AnyHandledMessage(random) : Record();
        run.insert(run.begin() + long(random() % (run.size() + 1)), std::move(added));
      }
      break;
    case 7:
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
