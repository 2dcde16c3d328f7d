// The image readers' one way out of a failed read.
#pragma once

#include <string>

// `text` into `*error` when the caller asked for it; false, for the reader to
// return.
inline bool Image_Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}
