// Joined into core/text_form.h.
#pragma once
#include "core/text_form.h"
