#include "core/builtins.h"

void ResultText(RValue& result, std::string_view text) {
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  ResultBytes(result, text);
}

void ResultBytes(RValue& result, std::string_view text, bool oneByte, bool standing) {
  ResultRecord(result, StringRef_CreateSearched(text.empty() ? "" : text.data(), text.size(), oneByte, standing));
}
