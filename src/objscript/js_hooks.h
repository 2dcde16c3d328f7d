// The hook builtins that object code calls by their reserved names.
#pragma once

#include "core/builtins.h"

void JS_Hook_TryHook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Hook_TryUnhook(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Hook_Throw(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Hook_FinishCatch(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Hook_FinishFinally(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Hook_ScriptRef(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Hook_New(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void JS_Hook_InstanceOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
