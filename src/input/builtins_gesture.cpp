// The gesture settings' builtins: each setter takes one argument (times in
// seconds) and leaves its result alone; each getter answers a real.
#include "core/builtins.h"
#include "gesture.h"
#include "input/input.h"

namespace {

GestureSettings& S() { return Gesture_Settings(); }
int64_t Microseconds(RValue* args) { return int64_t(Arg_Real(args, 0) * 1000000.0); }
double Seconds(int64_t us) { return double(us) / 1000000.0; }

#define GESTURE_TIME(Name, field)                                                                          \
  void F_Set##Name(RValue&, CInstance*, CInstance*, int, RValue* args) { S().field = Microseconds(args); } \
  void F_Get##Name(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, Seconds(S().field)); }
#define GESTURE_FLOAT(Name, field)                                                                         \
  void F_Set##Name(RValue&, CInstance*, CInstance*, int, RValue* args) { S().field = Arg_Float(args, 0); } \
  void F_Get##Name(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, S().field); }

GESTURE_TIME(DragTime, dragTime)
GESTURE_FLOAT(DragDistance, dragDistance)
GESTURE_FLOAT(FlickSpeed, flickSpeed)
GESTURE_TIME(DoubleTapTime, doubleTapTime)
GESTURE_FLOAT(DoubleTapDistance, doubleTapDistance)
GESTURE_FLOAT(PinchDistance, pinchDistance)
GESTURE_FLOAT(PinchAngleTowards, pinchAngleTowards)
GESTURE_FLOAT(PinchAngleAway, pinchAngleAway)
GESTURE_TIME(RotateTime, rotateTime)
GESTURE_FLOAT(RotateAngle, rotateAngle)
void F_SetTapCount(RValue&, CInstance*, CInstance*, int, RValue* args) { S().tapCount = Arg_Bool(args, 0); }
void F_GetTapCount(RValue& r, CInstance*, CInstance*, int, RValue*) { ResultReal(r, S().tapCount ? 1 : 0); }

#undef GESTURE_TIME
#undef GESTURE_FLOAT

const BuiltinSpec kGesture[] = {
    {"gesture_drag_time", F_SetDragTime, 1},
    {"gesture_drag_distance", F_SetDragDistance, 1},
    {"gesture_flick_speed", F_SetFlickSpeed, 1},
    {"gesture_double_tap_time", F_SetDoubleTapTime, 1},
    {"gesture_double_tap_distance", F_SetDoubleTapDistance, 1},
    {"gesture_pinch_distance", F_SetPinchDistance, 1},
    {"gesture_pinch_angle_towards", F_SetPinchAngleTowards, 1},
    {"gesture_pinch_angle_away", F_SetPinchAngleAway, 1},
    {"gesture_rotate_time", F_SetRotateTime, 1},
    {"gesture_rotate_angle", F_SetRotateAngle, 1},
    {"gesture_tap_count", F_SetTapCount, 1},
    {"gesture_get_drag_time", F_GetDragTime, 0},
    {"gesture_get_drag_distance", F_GetDragDistance, 0},
    {"gesture_get_flick_speed", F_GetFlickSpeed, 0},
    {"gesture_get_double_tap_time", F_GetDoubleTapTime, 0},
    {"gesture_get_double_tap_distance", F_GetDoubleTapDistance, 0},
    {"gesture_get_pinch_distance", F_GetPinchDistance, 0},
    {"gesture_get_pinch_angle_towards", F_GetPinchAngleTowards, 0},
    {"gesture_get_pinch_angle_away", F_GetPinchAngleAway, 0},
    {"gesture_get_rotate_time", F_GetRotateTime, 0},
    {"gesture_get_rotate_angle", F_GetRotateAngle, 0},
    {"gesture_get_tap_count", F_GetTapCount, 0},
};

}  // namespace

void InitGestureFunctions() { Builtin_RegisterTable(kGesture); }
