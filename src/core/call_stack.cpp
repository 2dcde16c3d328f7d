#include "core/program/calls.h"

ScriptException& Script_Exception() {
  static ScriptException state;
  return state;
}
