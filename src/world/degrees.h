// Pi as the runner's motion and collision turn degrees into radians and back,
// to the precision of a float.
#pragma once

inline constexpr double kPi = 3.1415927;
