// How much of the processor the main thread asks for (set_program_priority).
#pragma once

#include <cstdint>

// Levels as the game gives them: 1 above normal, 2 high, 3 the highest
// there is, -1 below normal, -2 low, -3 idle, anything else normal. The
// calling thread's nice value follows (-2, -10, -20, 2, 4, 19 or 0). False
// when the system refuses: raising it above what the process may use
// needs the right to (RLIMIT_NICE or CAP_SYS_NICE), and it is then left.
bool Priority_SetMainThread(int32_t level);
// The calling thread's nice value now.
int32_t Priority_MainThreadNice();
