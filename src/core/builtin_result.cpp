#include "core/builtins.h"

#include <cstring>

void ResultText(RValue& result, std::string_view text) {
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  ResultBytes(result, text);
}

void ResultBytes(RValue& result, std::string_view text) {
  StringRef* record = StringRef_Allocate(text.size());
  if (!text.empty()) std::memcpy(record->text, text.data(), text.size());
  record->text[text.size()] = 0;
  ResultRecord(result, record);
}

void ResultRecord(RValue& result, StringRef* record) {
  ResultUndefined(result);
  result.str = record;
  result.kind = VALUE_STRING;
}
