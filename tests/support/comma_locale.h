// German number formatting ("1,5") for the scope of a test, for the whole
// process (threads that chose no locale of their own), so that text written
// with the C library's locale-aware printing shows it. The locale is compiled once per process
// from the system's own definitions (localedef, Debian's "locales") into a
// scratch folder.
#pragma once

#include <locale.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "support/scratch_dir.h"

namespace testing_support {

class CommaDecimalLocale {
 public:
  CommaDecimalLocale() {
    const std::string& folder = Folder();
    if (folder.empty()) return;
    previous_ = setlocale(LC_NUMERIC, nullptr);
    // LOCPATH only while the locale is found: later lookups keep the system's.
    setenv("LOCPATH", folder.c_str(), 1);
    setlocale(LC_NUMERIC, kName);
    unsetenv("LOCPATH");
  }
  ~CommaDecimalLocale() {
    if (!previous_.empty()) setlocale(LC_NUMERIC, previous_.c_str());
  }
  CommaDecimalLocale(const CommaDecimalLocale&) = delete;
  CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

  // True when reals now print with a decimal comma.
  bool ok() const {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    return std::string(text) == "1,5";
  }

 private:
  static constexpr const char* kName = "de_DE.UTF-8";

  // The folder holding the compiled locale ("" when it could not be made),
  // removed when the process ends.
  static const std::string& Folder() {
    static const ScratchDir scratch;
    static const std::string folder = [] {
      const std::string command = "localedef -i de_DE -f UTF-8 " + scratch / kName + " >/dev/null 2>&1";
      return std::system(command.c_str()) == 0 ? scratch / "" : std::string();
    }();
    return folder;
  }

  std::string previous_;
};

}  // namespace testing_support
