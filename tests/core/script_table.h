// Builds a script table the way the loader does: a small container image
// holding names and script records, and an SCPT body pointing into it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/program.h"

class ScriptTable {
 public:
  // Each entry: {name, code index}; an empty name leaves a hole.
  explicit ScriptTable(std::vector<std::pair<std::string, uint32_t>> scripts) {
    image_.assign(8, 0);  // stands for the "FORM" header: offset 0 means none
    std::vector<uint32_t> records;
    for (const auto& [name, codeIndex] : scripts) {
      if (name.empty()) {
        records.push_back(0);
        continue;
      }
      const uint32_t nameOffset = uint32_t(image_.size());
      image_.insert(image_.end(), name.begin(), name.end());
      image_.push_back(0);
      while (image_.size() % 4) image_.push_back(0);
      records.push_back(uint32_t(image_.size()));
      Put(nameOffset);
      Put(codeIndex);
    }
    body_.resize(4 + 4 * records.size());
    const uint32_t count = uint32_t(records.size());
    std::memcpy(body_.data(), &count, 4);
    std::memcpy(body_.data() + 4, records.data(), 4 * records.size());
  }
  void Load() const { Script_Load(body_.data(), uint32_t(body_.size()), image_.data()); }
  const std::vector<uint8_t>& Body() const { return body_; }
  const uint8_t* Base() const { return image_.data(); }

 private:
  void Put(uint32_t v) {
    const size_t at = image_.size();
    image_.resize(at + 4);
    std::memcpy(image_.data() + at, &v, 4);
  }
  std::vector<uint8_t> image_;
  std::vector<uint8_t> body_;
};
