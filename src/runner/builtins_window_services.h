// The window services of the miscellaneous family: window_handle,
// window_device, set_program_priority, set_application_title and the
// clipboard builtins.
#pragma once

void InitWindowServiceFunctions();
