// The log of an audio worker thread. Workers never write to a console: they
// append here (each line cut to 255 characters, the whole log to 2047) and
// the main thread prints and clears the text once per frame.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

class WorkerLog {
 public:
  void Append(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char line[256];
    va_list list;
    va_start(list, format);
    std::vsnprintf(line, sizeof line, format, list);
    va_end(list);
    std::lock_guard<std::mutex> hold(lock_);
    text_.append(line, std::min(std::string::traits_type::length(line), kCapacity - text_.size()));
  }
  // The text so far, emptied.
  std::string Take() {
    std::lock_guard<std::mutex> hold(lock_);
    std::string out;
    out.swap(text_);
    return out;
  }

 private:
  static constexpr size_t kCapacity = 2047;
  std::mutex lock_;
  std::string text_;
};
