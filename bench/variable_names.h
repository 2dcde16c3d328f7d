// Names like a game's variables for the name-table benchmarks: the first
// `count` of one fixed sequence, spread over the hash's range.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> VariableNames(int count) {
  std::vector<std::string> names;
  names.reserve(size_t(count));
  for (int i = 0; i < count; ++i) names.push_back("variable_" + std::to_string(i * 2654435761u));
  return names;
}
