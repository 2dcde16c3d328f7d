// A unit frame with a try block, as a script's try statement makes one, for
// code that calls into the object-script runtime from outside a script
// (tests and fuzz targets).
#pragma once

#include "core/game_api.h"
#include "core/value.h"
#include "objscript/js_hooks.h"
#include "objscript/js_runtime.h"

namespace testing_support {

class ScriptTry {
 public:
  ScriptTry() : frame_("probe", self_, other_) {
    RValue offsets[2] = {RValue_MakeReal(1), RValue_MakeReal(-1)};
    JS_Hook_TryHook(*scratch_.Raw(), nullptr, nullptr, 2, offsets);
  }
  ~ScriptTry() {
    if (caught_) JS_Hook_FinishCatch(*scratch_.Raw(), nullptr, nullptr, 0, nullptr);
    JS_Hook_TryUnhook(*scratch_.Raw(), nullptr, nullptr, 0, nullptr);
  }
  ScriptTry(const ScriptTry&) = delete;
  ScriptTry& operator=(const ScriptTry&) = delete;

  // True when what ran threw and this try block caught it: the exception
  // stays in Script_Exception() until the block ends.
  bool Catch() {
    if (!caught_) caught_ = game::UnitFrame::Throwing() && frame_.Catch(nullptr) == 1;
    return caught_;
  }

 private:
  CInstance* self_ = nullptr;
  CInstance* other_ = nullptr;
  game::UnitFrame frame_;
  JSValue scratch_;
  bool caught_ = false;
};

}  // namespace testing_support
