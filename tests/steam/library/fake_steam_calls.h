// What the test library's generated slot tables (steam_abi_tables.h) stand
// on: the library's objects as the runner sees them, and how a call through
// one is written into the call log.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace steam_abi {

// The warning hook the client object is handed: severity, text.
using WarningHook = void (*)(int32_t severity, const char* text);

// One of the library's interface objects: its first word points at its
// slot table, as every object of the library's; the rest is the fake's.
struct Object {
  void* const* table;
  void* answers;          // the fake's answer class for this interface
  const char* interface;  // the interface's published name
};

// A call through slot `slot` of `self`'s table, the operation's published
// name and its arguments as written below; the log line is
// "<interface>::<name>(<arguments>)".
void OnCall(const Object& self, int slot, const char* name, std::initializer_list<std::string> args);

// Arguments in the call log: texts in quotes, flags as true or false,
// integers in decimal, floats with an "f" after them, a list of texts in
// brackets, and any other pointer as its published type in angle brackets
// ("null" for a null pointer).
std::string ArgString(const char* text);
std::string ArgBool(bool flag);
std::string ArgFloat(float value);
std::string ArgDouble(double value);
std::string ArgStrings(const void* steamParamStringArray);
std::string ArgPointer(const void* pointer, const char* type);
template <typename Integer>
std::string ArgInteger(Integer value) {
  return std::to_string(value);
}

}  // namespace steam_abi
