// The game's start-up (start_up.cpp): every catalogue, table and particle
// set the game builds from its data is made there, once, in one written
// order, before the game's names are bound and its first room starts.
//
// Nothing else is built while the program starts: a namespace-scope object
// of the game has no initialiser to run but a variable's or builtin's name,
// a unit's registration, the load check and the start-up itself (a check in
// the tests refuses the rest). A catalogue is kept in a `constinit`
// BuiltAtStartUp, empty until its turn comes, so no file's start can read
// another's before it exists.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace game {

template <class T>
class BuiltAtStartUp {
 public:
  constexpr explicit BuiltAtStartUp(const char* name) : name_(name) {}
  BuiltAtStartUp(const BuiltAtStartUp&) = delete;
  BuiltAtStartUp& operator=(const BuiltAtStartUp&) = delete;

  // Its turn in the start-up.
  template <class... Args>
  void Build(Args&&... args) {
    value_.emplace(std::forward<Args>(args)...);
  }

  const T& operator*() const {
    if (!value_.has_value()) {
      // A read before its turn: the order of the start-up is wrong.
      std::fprintf(stderr, "The game's %s was read before the start-up built it\n", name_);
      std::abort();
    }
    return *value_;
  }
  const T* operator->() const { return &**this; }

 private:
  const char* name_;
  std::optional<T> value_;
};

}  // namespace game
