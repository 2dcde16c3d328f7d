// The code-error form: the report laid out for the dialog, which shows it
// with Windows line ends whatever the report's own line ends were.
#include <string>

#include "core/diagnostics.h"
#include "platform/dialog.h"

ErrorForm& Error_Form() {
  static ErrorForm form;
  return form;
}

std::string ErrorForm_Format(std::string_view report) {
  std::string out;
  out.reserve(report.size() * 2 + 256);
  out += "\r\n" + std::string(43, '_') + "\r\n";
  bool lineOpen = false;
  for (size_t i = 0; i < report.size(); ++i) {
    const char c = report[i];
    if (c == '\r' || c == '\n') {
      // A CR-LF or LF-CR pair is one line end.
      const char next = i + 1 < report.size() ? report[i + 1] : '\0';
      if ((next == '\r' || next == '\n') && next != c) ++i;
      out += "\r\n";
      lineOpen = false;
    } else {
      if (c == '\t') {
        out.append(7, ' ');
      } else {
        out += c;
      }
      lineOpen = true;
    }
  }
  if (lineOpen) out += "\r\n";
  return out;
}

bool ErrorForm_Show(const char* report, bool mayIgnore) {
  ErrorForm& form = Error_Form();
  form.text = ErrorForm_Format(report != nullptr ? report : "");
  form.mayIgnore = mayIgnore;
  return Dialog_Current().showCodeError(form.text, !mayIgnore) == DialogChoice::Abort;
}
