#include "dialog_zenity.h"

#include "platform/spawn.h"

namespace {

// The separator of the login form's two fields: a control character no one
// types into a user name.
constexpr char kFieldSeparator = '\x1f';

std::string Cut(std::string_view text) { return std::string(Dialog_CutText(text)); }

// "a|b|c|d" into its fields; an empty text gives none.
std::vector<std::string> SplitBars(std::string_view text) {
  std::vector<std::string> fields;
  if (text.empty()) return fields;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    fields.emplace_back(text.substr(start, bar == std::string_view::npos ? text.npos : bar - start));
    if (bar == std::string_view::npos) return fields;
    start = bar + 1;
  }
}

// "*.png;*.jpg" as zenity's space-separated list; blanks and empty patterns go.
std::string Patterns(const std::string& list) {
  std::string out, pattern;
  auto flush = [&] {
    if (!pattern.empty()) out += (out.empty() ? "" : " ") + pattern;
    pattern.clear();
  };
  for (char c : list) {
    if (c == ';' || c == ' ' || c == '\t') flush();
    else pattern += c;
  }
  flush();
  return out;
}

// Output without its final line end.
std::string Line(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

std::vector<std::string> Zenity_AskArguments(const DialogAsk& ask) {
  std::vector<std::string> argv{"zenity", "--no-markup", "--title=" + Cut(ask.caption)};
  switch (ask.kind) {
    case DialogKind::Message:
      argv.insert(argv.begin() + 1, "--info");
      argv.push_back("--text=" + Cut(ask.prompt));
      break;
    case DialogKind::Question:
      argv.insert(argv.begin() + 1, "--question");
      argv.push_back("--text=" + Cut(ask.prompt));
      break;
    case DialogKind::InputQuery:
      argv.insert(argv.begin() + 1, "--entry");
      argv.push_back("--text=" + Cut(ask.prompt));
      argv.push_back("--entry-text=" + Cut(ask.defaultText));
      break;
    case DialogKind::Login:
      argv.insert(argv.begin() + 1, "--forms");
      argv.push_back("--text=" + Cut(ask.prompt));
      argv.push_back("--add-entry=Username");
      argv.push_back("--add-password=Password");
      argv.push_back(std::string("--separator=") + kFieldSeparator);
      break;
  }
  return argv;
}

std::vector<std::string> Zenity_FileArguments(const FileDialogAsk& ask) {
  std::vector<std::string> argv{"zenity", "--file-selection"};
  if (ask.save) {
    argv.push_back("--save");
    argv.push_back("--confirm-overwrite");
  }
  if (!ask.title.empty()) argv.push_back("--title=" + Cut(ask.title));
  std::string start(ask.folder);
  if (!start.empty() && start.back() != '/') start += '/';
  start += ask.defaultName;
  if (!start.empty()) argv.push_back("--filename=" + Cut(start));
  // Pairs of description and patterns; a pair without a pattern is left out.
  const std::vector<std::string> fields = SplitBars(ask.filter);
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    const std::string patterns = Patterns(fields[i + 1]);
    if (patterns.empty()) continue;
    // zenity splits its filter at " | ": a description keeps no bar (none can
    // remain after the split above).
    argv.push_back("--file-filter=" + Cut(fields[i]) + " | " + patterns);
  }
  return argv;
}

std::optional<DialogAnswer> Zenity_Ask(const DialogAsk& ask) {
  if (!Process_OnPath("zenity")) return std::nullopt;
  std::string output;
  const int code = Process_RunCapture(Zenity_AskArguments(ask), &output);
  if (code != 0 && code != 1) return std::nullopt;
  DialogAnswer answer;
  answer.ok = code == 0;
  if (!answer.ok) return answer;
  output = Line(output);
  if (ask.kind == DialogKind::Login) {
    const size_t separator = output.find(kFieldSeparator);
    answer.text = output.substr(0, separator);
    if (separator != std::string::npos) answer.second = output.substr(separator + 1);
  } else if (ask.kind == DialogKind::InputQuery) {
    answer.text = output;
  }
  return answer;
}

std::optional<std::optional<std::string>> Zenity_PickFile(const FileDialogAsk& ask) {
  if (!Process_OnPath("zenity")) return std::nullopt;
  std::string output;
  const int code = Process_RunCapture(Zenity_FileArguments(ask), &output);
  if (code == 1) return std::optional<std::string>();
  if (code != 0) return std::nullopt;
  return std::optional<std::string>(Line(output));
}
